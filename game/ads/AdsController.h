// AdsController: the one component that loads and shows ads and runs the consent step, through
// the ad SDK (platform/ads). Every other part of the game asks it for ads through `Instance`.
// It sits in the boot scene next to the loader and survives every later scene load.
//
// Relies on: an ad network installed on the engine (without one every SDK call is logged and
// skipped); the main-thread switch, which it turns on at its first run, so every ad callback
// runs on the main loop; the engine's MainThreadExecutor, through which status lines
// (PrintStatus) and a few follow-ups run at a later frame update; the preference store
// ("Privacy") and GlobalManager::EnableAds for removed ads. Callbacks hold the controller by Ref
// and do nothing once it is gone.
//
// Start-up: the consent step (online only), then the SDK's initialization, which also releases
// the boot scene's loader. A consent step that has not answered after kConsentTimeoutSeconds of
// real time releases the loader anyway, so the game goes on to its menu as it does offline; the
// SDK is still initialized when the answer comes.
//
// Formats: the main banner (with its backdrop canvas) and the second, medium-rectangle banner;
// interstitial, non-video interstitial, rewarded and rewarded interstitial; app open. Closing
// an interstitial, a non-video interstitial, a rewarded or an app-open ad starts a quiet period
// of APPOPEN_TIMEOUT during which no app-open ad counts as available.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AdsIDs.h"
#include "game/ads/AdsResult.h"
#include "game/ads/BannerPosition.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/engine/Component.h"

namespace Velkar::Ads {

class AdsController : public Platform::Component {
public:
    using Clock = std::chrono::system_clock;
    using RewardCallback = std::function<void(AdsResult)>;

    AdsController();

    // The registered controller (the first one created); never cleared.
    static Platform::Ref<AdsController> Instance;

    void Awake() override;
    // Status lines still queued are written now.
    void OnDestroy() override;
    // The start-up: identifiers, consent, initialization, preloading.
    void Start() override;
    // On resume, ShowAppOpenAd is scheduled 0.2 s later.
    void OnApplicationPause(bool paused) override;

    // A new default ad request (every load takes a fresh one).
    Platform::Ads::AdRequest CreateAdRequest() const { return {}; }

    // Main banner.
    void RequestBannerAd(BannerPosition position);
    void ShowBanner(BannerPosition position);
    void HideBannerAd();
    void DestroyBannerAd();
    // Second banner.
    void RequestReactBannerAd(BannerPosition position);
    void ShowReactBanner(BannerPosition position);
    void HideReactBannerAd();
    void DestroyReactBannerAd();

    // Full-screen formats. Reward callbacks get Failed at once when no ad is held, Finished when
    // the shown ad grants its reward.
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadNonVideoInterstitialAd();
    void ShowInterstitialNonVideoAd();
    void DestroyInterstitialNonVideoAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd(RewardCallback callback);
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd(RewardCallback callback);
    // The same for a scene control, which has no callback to give.
    void ShowRewardedInterstitialAdFromControl() { ShowRewardedInterstitialAd(nullptr); }

    // App open.
    bool IsAppOpenAdAvailable();
    void RequestAndLoadAppOpenAd();
    void DestroyAppOpenAd();
    // Shows the held app-open ad when IsAppOpenAdAvailable answers true.
    void ShowAppOpenAd();
    void OpenAdInspector();
    // Shows the consent form again at the player's request (Settings); a choice made there is
    // recorded like one made at start-up.
    void ShowPrivacyOptionsForm();

    static void Reflect(Platform::TypeBuilder<AdsController>& t);

    // Scene fields.
    AdsIDs adsIDs;
    Platform::Ref<Platform::SceneObject> canvas;
    // The boot scene's loader, enabled once the consent step is over (may be none).
    Platform::Ref<Platform::Component> sceneLoader;

    const std::chrono::seconds APPOPEN_TIMEOUT{20};
    // Real seconds the consent step may take before the boot scene goes on without it.
    static constexpr float kConsentTimeoutSeconds = 10.0f;
    Clock::time_point appOpenExpireTime = Clock::time_point::min();

    std::shared_ptr<Platform::Ads::AppOpenAd> appOpenAd;
    std::unique_ptr<Platform::Ads::BannerView> bannerView;
    std::unique_ptr<Platform::Ads::BannerView> reactBannerView;
    std::shared_ptr<Platform::Ads::InterstitialAd> interstitialAd;
    std::shared_ptr<Platform::Ads::InterstitialAd> interstitialAdNonVideo;
    std::shared_ptr<Platform::Ads::RewardedAd> rewardedAd;
    std::shared_ptr<Platform::Ads::RewardedInterstitialAd> rewardedInterstitialAd;

    std::string smallBannerAdUnitId;
    std::string reactBannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string interstitialNonVideoAdUnitId;
    std::string rewardedInterstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string appOpenAdUnitId;

    Platform::WaitForSeconds wait{1.5f};
    bool IsBannerLoaded = false;
    RewardCallback mRewardCallback;
    RewardCallback mRewardInterstitialCallback;

    // The device's local date and time, as the quiet period counts it.
    Clock::time_point LocalNow() const;

private:
    void SetIDs();
    // Queues the line made of `parts`, one after the other, for the engine log at information
    // level through the main-thread executor. It is written at a frame update after the frame
    // of the call (a call made between frames comes out in the next frame), never within the
    // frame that produced it; lines come out in the order queued. The pending lines keep their
    // text in one buffer with room made up front, and what is posted is a call small enough to
    // need no heap, so a status line takes nothing from the heap in a warm game.
    void PrintStatus(std::initializer_list<std::string_view> parts);
    void PrintStatus(std::string_view message) { PrintStatus({message}); }
    // `sentence` (in parts) as PaidEventLine writes it.
    void PrintPaidStatus(std::string_view name, std::string_view sentence,
                         const Platform::Ads::AdValue& value);
    // Writes the oldest pending status line.
    void WriteOldestStatus();
    static void PostStatusWrite(Platform::Engine& engine, Platform::Ref<AdsController> controller,
                                int64_t frame);
    static bool Online();
    static bool AdsEnabled();
    void StartQuietPeriod() { appOpenExpireTime = LocalNow() + APPOPEN_TIMEOUT; }
    void QueueBackdropHide();

    // Start-up.
    void OnConsentInfoUpdated(std::optional<Platform::Ads::FormError> error);
    void OnConsentFormDismissed(std::optional<Platform::Ads::FormError> formError);
    void OnPrivacyOptionsDismissed(std::optional<Platform::Ads::FormError> formError);
    void InitializeAds();
    // Enables the boot scene's loader (once; none is tolerated).
    void ReleaseLoader();
    Platform::Routine ConsentTimeOut();
    void OnInitializationComplete(const std::optional<Platform::Ads::InitializationStatus>& status);
    Platform::Routine RequestDelay();

    // Event wiring.
    template <class View>
    void SubscribeBannerEvents(View& view, bool mainBanner);
    void OnInterstitialLoaded(std::shared_ptr<Platform::Ads::InterstitialAd> ad,
                              std::optional<Platform::Ads::LoadAdError> error);
    void OnNonVideoLoaded(std::shared_ptr<Platform::Ads::InterstitialAd> ad,
                          std::optional<Platform::Ads::LoadAdError> error);
    void OnRewardedLoaded(std::shared_ptr<Platform::Ads::RewardedAd> ad,
                          std::optional<Platform::Ads::LoadAdError> error);
    void OnRewardedInterstitialLoaded(std::shared_ptr<Platform::Ads::RewardedInterstitialAd> ad,
                                      std::optional<Platform::Ads::LoadAdError> error);
    void OnAppOpenLoaded(std::shared_ptr<Platform::Ads::AppOpenAd> ad,
                         std::optional<Platform::Ads::LoadAdError> error);
    // `name` is a text that lives for the program (the handlers keep it, not a copy).
    void SubscribeSixEvents(Platform::Ads::FullScreenAd& ad, std::string_view name,
                            Platform::Function<void()> onClosed);
    // A callable that runs `f` on this controller while it is alive.
    template <class F>
    auto Bound(F f) {
        return [self = Platform::Ref<AdsController>(this), f](auto&&... args) {
            if (AdsController* c = self.Get())
                f(*c, std::forward<decltype(args)>(args)...);
        };
    }

    bool loaderReleased_ = false;
    Clock::time_point createdWall_;
    double createdUnscaled_ = 0;
    // Status lines queued and not yet written, oldest first: their text, one after the other,
    // in statusText_ from statusTextHead_ on.
    static constexpr size_t kStatusRoomLines = 32;
    static constexpr size_t kStatusRoomBytes = 4096;
    std::vector<size_t> statusSizes_;
    size_t statusHead_ = 0;
    std::string statusText_;
    size_t statusTextHead_ = 0;
};

// "{0} (currency: {1}, value: {2}" with the event sentence, the currency code and the amount.
std::string PaidEventLine(const std::string& sentence, const Platform::Ads::AdValue& value);

}  // namespace Velkar::Ads
