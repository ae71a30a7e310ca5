// AdsController: creation, identifiers, status lines, and the start-up (consent, initialization,
// preloading).
#include "game/ads/AdsController.h"

#include <charconv>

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
    statusSizes_.reserve(kStatusRoomLines);
    statusText_.reserve(kStatusRoomBytes);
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

// Writes the oldest pending status line once the frame `frame` is over: a line queued during
// a frame's updates would otherwise come out in that same frame's executor phase, so the call
// queues itself once more for the next one. Each call writes one line; the calls run in the
// order posted, and the line they write is the oldest, so the lines come out in order.
// The call holds only the controller's handle and the frame: small enough for the executor's
// Function to keep in place.
void AdsController::PostStatusWrite(Engine& engine, Ref<AdsController> controller, int64_t frame) {
    engine.Executor().Post([controller, frame] {
        Engine* current = Engine::Current();
        if (current && Time::FrameCount() == frame)
            return PostStatusWrite(*current, controller, frame);
        if (AdsController* c = controller.Get())
            c->WriteOldestStatus();
    });
}

void AdsController::PrintStatus(std::initializer_list<std::string_view> parts) {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    const size_t before = statusText_.size();
    for (std::string_view part : parts)
        statusText_.append(part);
    statusSizes_.push_back(statusText_.size() - before);
    PostStatusWrite(*engine, Ref<AdsController>(this), Time::FrameCount());
}

void AdsController::PrintPaidStatus(std::string_view name, std::string_view sentence,
                                    const AdValue& value) {
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, value.value).ptr;
    PrintStatus({name, sentence, " (currency: ", value.currencyCode,
                 ", value: ", std::string_view(number, size_t(end - number))});
}

void AdsController::WriteOldestStatus() {
    if (statusHead_ == statusSizes_.size())
        return;
    const size_t size = statusSizes_[statusHead_++];
    Log::Info(std::string_view(statusText_).substr(statusTextHead_, size));
    statusTextHead_ += size;
    if (statusHead_ == statusSizes_.size()) {
        statusSizes_.clear();
        statusText_.clear();
        statusHead_ = statusTextHead_ = 0;
    } else if (statusHead_ * 2 >= statusSizes_.size()) {
        // Mostly written: move the rest to the front (within the room both have).
        statusSizes_.erase(statusSizes_.begin(), statusSizes_.begin() + ptrdiff_t(statusHead_));
        statusText_.erase(0, statusTextHead_);
        statusHead_ = statusTextHead_ = 0;
    }
}

void AdsController::OnDestroy() {
    while (statusHead_ < statusSizes_.size())
        WriteOldestStatus();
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
    // Kept now, at start-up, so the first ad of each unit copies no text in play.
    for (const std::string* id : {&smallBannerAdUnitId, &reactBannerAdUnitId, &interstitialAdUnitId,
                                  &interstitialNonVideoAdUnitId, &rewardedInterstitialAdUnitId,
                                  &rewardedAdUnitId, &appOpenAdUnitId}) {
        if (!id->empty())
            KeptUnitId(*id);
    }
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
    StartRoutine(ConsentTimeOut());
}

// The consent module may never answer (no network after all, a server that hangs): the boot
// screen must not wait for it forever.
Routine AdsController::ConsentTimeOut() {
    co_await WaitForSecondsRealtime(kConsentTimeoutSeconds);
    if (loaderReleased_)
        co_return;
    Log::Warning("Consent step has not answered after " +
                 std::to_string(int(kConsentTimeoutSeconds)) +
                 " s: going on without ads until it does");
    ReleaseLoader();
}

void AdsController::ReleaseLoader() {
    loaderReleased_ = true;
    if (Component* loader = sceneLoader.Get())
        loader->SetEnabled(true);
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

void AdsController::ShowPrivacyOptionsForm() {
    ConsentForm::ShowPrivacyOptionsForm(Bound([](AdsController& c, std::optional<FormError> e) {
        c.OnPrivacyOptionsDismissed(std::move(e));
    }));
}

void AdsController::OnPrivacyOptionsDismissed(std::optional<FormError> formError) {
    // Offline, or a form that would not load: the player pressed a button and nothing came, so
    // say why, but it is no fault of the game's.
    if (formError) {
        Log::Warning("Privacy choices could not be shown: " + formError->ToString());
        return;
    }
    Prefs::SetInt(kPrivacyKey, kMarker);
    Log::Info("Privacy: " + std::to_string(Prefs::GetInt(kPrivacyKey)));
}

void AdsController::InitializeAds() {
    if (!Prefs::HasKey(kPrivacyKey))
        Log::Info("Privacy Required");
    ReleaseLoader();
    MobileAds::Initialize(
        Bound([](AdsController& c, const std::optional<InitializationStatus>& status) {
            c.OnInitializationComplete(status);
        }));
}

void AdsController::OnInitializationComplete(const std::optional<InitializationStatus>& status) {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    engine->Executor().Post([self = Ref<AdsController>(this), ready = status.has_value()] {
        AdsController* c = self.Get();
        if (!c || !Online() || !ready)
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
