// AdsController: creation, identifiers, status lines, and the start-up (consent, initialization,
// preloading).
#include "game/ads/AdsController.h"

#include "game/ads/AdsConfig.h"
#include "game/state/GlobalManager.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace Velkar::Ads {

using namespace Platform;
using namespace Platform::Ads;

Ref<AdsController> AdsController::Instance;

namespace {
constexpr const char* kPrivacyKey = "Privacy";
constexpr int kMarker = Global::GlobalManager::Marker;
}  // namespace

AdsController::AdsController() : createdWall_(Clock::now()) {
    if (Engine* engine = Engine::Current())
        createdUnscaled_ = engine->GetTimeState().unscaledTime;
}

void AdsController::Awake() {
    if (!Instance)
        Instance = Ref<AdsController>(this);
    DontDestroyOnLoad(GetSceneObject());
}

AdsController::Clock::time_point AdsController::LocalNow() const {
    const double elapsed = Time::UnscaledTime() - createdUnscaled_;
    return createdWall_ +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(elapsed));
}

bool AdsController::Online() {
    return Application::InternetReachability() != NetworkReachability::NotReachable;
}

bool AdsController::AdsEnabled() {
    return Global::GlobalManager::EnableAds();
}

namespace {
// Writes `message` once the frame that produced it is over: a line queued during a frame's
// updates would otherwise come out in that same frame's executor phase, so it queues itself
// once more for the next one.
void LogAfter(Engine& engine, int64_t frame, std::string message) {
    engine.Executor().Post([&engine, frame, message = std::move(message)]() mutable {
        if (Time::FrameCount() == frame)
            return LogAfter(engine, frame, std::move(message));
        Log::Info(message);
    });
}
}  // namespace

void AdsController::PrintStatus(const std::string& message) {
    if (Engine* engine = Engine::Current())
        LogAfter(*engine, Time::FrameCount(), message);
}

void AdsController::SetIDs() {
    const AndroidIDs& ids = adsIDs.androidIDs;
    if (adsIDs.isTestAd) {
        const AdsConfig& c = AdsConfig::Shared();
        smallBannerAdUnitId = c.Test("banner");
        reactBannerAdUnitId = c.Test("banner");
        interstitialAdUnitId = c.Test("interstitial");
        interstitialNonVideoAdUnitId = c.Test("interstitial");
        rewardedInterstitialAdUnitId = c.Test("rewardedInterstitial");
        rewardedAdUnitId = c.Test("rewarded");
        appOpenAdUnitId = c.Test("appOpen");
        return;
    }
    smallBannerAdUnitId = ids.smallBannerId;
    reactBannerAdUnitId = ids.ReactBannerId;
    interstitialAdUnitId = ids.InterstitialId;
    interstitialNonVideoAdUnitId = ids.InterstitialNonVideoId;
    rewardedInterstitialAdUnitId = ids.RewardedInterstitialId;
    rewardedAdUnitId = ids.RewardedId;
    appOpenAdUnitId = ids.appOpenId;
}

// --- start-up -----------------------------------------------------------------------------

void AdsController::Start() {
    SetIDs();
    MobileAds::RaiseAdEventsOnMainThread(true);
    MobileAds::SetRequestConfiguration(RequestConfiguration{});
    if (!Online()) {
        // No consent step in this run of the application.
        InitializeAds();
        return;
    }
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    ConsentInformation::Update(parameters, Bound([](AdsController& c, std::optional<FormError> e) {
                                   c.OnConsentInfoUpdated(std::move(e));
                               }));
}

void AdsController::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (error) {
        Log::Error(error->ToString());
        InitializeAds();
        return;
    }
    // The privacy-options requirement decides, not the consent requirement.
    if (ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
            PrivacyOptionsRequirementStatus::Required &&
        ConsentInformation::GetConsentStatus() != ConsentStatus::Obtained) {
        Log::Info("Obtaining Consent");
        ConsentForm::LoadAndShowConsentFormIfRequired(
            Bound([](AdsController& c, std::optional<FormError> e) {
                c.OnConsentFormDismissed(std::move(e));
            }));
        return;
    }
    Log::Info("Consent Not Required");
    InitializeAds();
}

void AdsController::OnConsentFormDismissed(std::optional<FormError> formError) {
    // A form that failed was never answered: writing the marker would count it as accepted and
    // hide the privacy screen from a player who saw no notice.
    if (!formError) {
        Prefs::SetInt(kPrivacyKey, kMarker);
        Log::Info("Privacy: " + std::to_string(Prefs::GetInt(kPrivacyKey)));
    }
    InitializeAds();
    if (formError)
        Log::Error(formError->ToString());
}

void AdsController::InitializeAds() {
    if (!Prefs::HasKey(kPrivacyKey))
        Log::Info("Privacy Required");
    if (Component* loader = sceneLoader.Get())
        loader->SetEnabled(true);
    MobileAds::Initialize(Bound([](AdsController& c, std::optional<InitializationStatus> status) {
        c.OnInitializationComplete(std::move(status));
    }));
}

void AdsController::OnInitializationComplete(std::optional<InitializationStatus> status) {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    engine->Executor().Post([self = Ref<AdsController>(this), status = std::move(status)] {
        AdsController* c = self.Get();
        if (!c || !Online() || !status)
            return;
        c->PrintStatus("Initialization complete.");
        c->StartRoutine(c->RequestDelay());
    });
}

Routine AdsController::RequestDelay() {
    const bool enabled = AdsEnabled();
    if (enabled) {
        co_await wait;
        RequestBannerAd(BannerPosition::Top);
        co_await wait;
        RequestAndLoadInterstitialAd();
        co_await wait;
        RequestAndLoadRewardedAd();
    } else {
        co_await wait;
        RequestAndLoadRewardedAd();
    }
}

std::string PaidEventLine(const std::string& sentence, const AdValue& value) {
    return sentence + " (currency: " + value.currencyCode +
           ", value: " + std::to_string(value.value);
}

}  // namespace Velkar::Ads
