// AdsController: app-open ads (availability with the quiet period, the resume hook), the ad
// inspector, and the controller's scene fields and methods.
#include "game/ads/AdsController.h"
#include "game/flow/SceneLoader.h"
#include "platform/engine/Engine.h"

namespace Velkar::Ads {

using namespace Platform;
using namespace Platform::Ads;

bool AdsController::IsAppOpenAdAvailable() {
    // The tests run left to right and stop at the first false one, so CanShowAd is never called
    // without an ad. The time test is strict: an ad closed at 12:00:00 puts the expiry at
    // 12:00:20, and the answer can turn true only after that instant. The expiry starts at the
    // clock's minimum, so nothing is held back before a first ad has closed. LocalNow adds engine
    // time to the wall time read at construction and does not read the device clock again.
    const bool available = appOpenAd && appOpenAd->CanShowAd() && LocalNow() > appOpenExpireTime;
    PrintStatus({"IsAppOpenAdAvailable_", available ? "True" : "False"});
    return available;
}

void AdsController::OnApplicationPause(bool paused) {
    // Going to the background does nothing; only the return to the foreground leads to an ad.
    if (paused)
        return;
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    // The hook itself only posts. The handle is resolved when the executor runs the call, so a
    // controller destroyed in between is skipped, and the 0.2 s delay counts from that run, not
    // from the resume.
    engine->Executor().Post([self = Ref<AdsController>(this)] {
        if (AdsController* c = self.Get())
            c->Invoke(&AdsController::ShowAppOpenAd, 0.2f);
    });
}

// Requests nothing when no ad is available, so RequestAndLoadAppOpenAd must have been called
// earlier. A resume within 20 seconds of an ad that started the quiet period shows nothing.
void AdsController::ShowAppOpenAd() {
    if (IsAppOpenAdAvailable())
        appOpenAd->Show();
}

void AdsController::RequestAndLoadAppOpenAd() {
    if (appOpenAdUnitId.empty())
        return;
    PrintStatus("Requesting App Open ad.");
    // The old ad goes before the new one is asked for, so IsAppOpenAdAvailable answers false from
    // here until a load succeeds.
    if (appOpenAd)
        DestroyAppOpenAd();
    AppOpenAd::Load(
        appOpenAdUnitId, CreateAdRequest(),
        Bound([](AdsController& c, std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> e) {
            c.OnAppOpenLoaded(std::move(ad), std::move(e));
        }));
}

void AdsController::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad,
                                    std::optional<LoadAdError> error) {
    if (error || !ad)
        return;  // failures are ignored; nothing retries
    PrintStatus("App Open ad loaded. Please background the app and return.");
    appOpenAd = std::move(ad);
    // Handlers belong to one ad object, so each newly loaded ad has to be wired again here.
    appOpenAd->OnAdFullScreenContentOpened().Connect(
        Bound([](AdsController& c) { c.PrintStatus("App open ad opened."); }));
    appOpenAd->OnAdFullScreenContentClosed().Connect(Bound([](AdsController& c) {
        // The scale becomes 1 whatever it was before the ad, so a value set earlier by the game is
        // not restored.
        Time::SetTimeScale(1);
        c.PrintStatus("App open ad closed.");
        // Starts before the reload, so a replacement that arrives quickly still has to wait out
        // the 20 seconds.
        c.StartQuietPeriod();
        c.RequestAndLoadAppOpenAd();
    }));
}

// Dropping the handle as well as destroying the ad makes a second call do nothing.
void AdsController::DestroyAppOpenAd() {
    if (!appOpenAd)
        return;
    appOpenAd->Destroy();
    appOpenAd.reset();
}

void AdsController::OpenAdInspector() {
    PrintStatus("Opening Ad inspector.");
    MobileAds::OpenAdInspector(Bound([](AdsController& c, std::optional<AdInspectorError> e) {
        if (e) {
            // The text from ToString is a temporary. That is enough, because PrintStatus copies
            // its parts into the status buffer before it returns.
            c.PrintStatus({"Ad inspector failed to open with error: ", e->ToString()});
        } else {
            c.PrintStatus("Ad inspector opened successfully.");
        }
    }));
}

// The strings are independent of the C++ names, so renaming a method here does not rename its
// entry. ShowRewardedAd has no entry: it takes a callback.
void AdsController::Reflect(TypeBuilder<AdsController>& t) {
    t.Field("adsIDs", &AdsController::adsIDs)
        .Field("canvas", &AdsController::canvas)
        // In scene files the loader is the boot scene's SceneLoader; code may hold any component.
        .Property(
            "sceneLoader",
            [](const AdsController& c) {
                // The cast gives null when the held component is of another type or there is none,
                // so the property then reads as an empty reference.
                return Ref<Loadings::SceneLoader>(
                    dynamic_cast<Loadings::SceneLoader*>(c.sceneLoader.Get()));
            },
            [](AdsController& c, const Ref<Loadings::SceneLoader>& loader) {
                c.sceneLoader = Ref<Component>(static_cast<Component*>(loader.Get()));
            })
        .Method("RequestBannerAd", &AdsController::RequestBannerAd)
        .Method("ShowBanner", &AdsController::ShowBanner)
        .Method("DestroyBannerAd", &AdsController::DestroyBannerAd)
        .Method("HideBannerAd", &AdsController::HideBannerAd)
        .Method("HideReactBannerAd", &AdsController::HideReactBannerAd)
        .Method("DestroyReactBannerAd", &AdsController::DestroyReactBannerAd)
        .Method("RequestReactBannerAd", &AdsController::RequestReactBannerAd)
        .Method("ShowReactBanner", &AdsController::ShowReactBanner)
        .Method("RequestAndLoadInterstitialAd", &AdsController::RequestAndLoadInterstitialAd)
        .Method("ShowInterstitialAd", &AdsController::ShowInterstitialAd)
        .Method("DestroyInterstitialAd", &AdsController::DestroyInterstitialAd)
        .Method("RequestAndLoadNonVideoInterstitialAd",
                &AdsController::RequestAndLoadNonVideoInterstitialAd)
        .Method("ShowInterstitialNonVideoAd", &AdsController::ShowInterstitialNonVideoAd)
        .Method("DestroyInterstitialNonVideoAd", &AdsController::DestroyInterstitialNonVideoAd)
        .Method("RequestAndLoadRewardedAd", &AdsController::RequestAndLoadRewardedAd)
        .Method("RequestAndLoadRewardedInterstitialAd",
                &AdsController::RequestAndLoadRewardedInterstitialAd)
        // A control has no callback to give: the reward is granted with nobody to tell.
        .Method("ShowRewardedInterstitialAd", &AdsController::ShowRewardedInterstitialAdFromControl)
        .Method("RequestAndLoadAppOpenAd", &AdsController::RequestAndLoadAppOpenAd)
        .Method("DestroyAppOpenAd", &AdsController::DestroyAppOpenAd)
        .Method("ShowAppOpenAd", &AdsController::ShowAppOpenAd)
        .Method("OpenAdInspector", &AdsController::OpenAdInspector)
        .Method("ShowPrivacyOptionsForm", &AdsController::ShowPrivacyOptionsForm);
}

}  // namespace Velkar::Ads
