/*
 * Turns the life cycle of a screen into requests to the shared ad controller. OnEnable asks for
 * banners and schedules one interstitial, Start sets up the repeating one, and OnDisable hides
 * what the screen's options name.
 */
#include "game/ads/ShowAds.h"

#include "game/ads/AdsController.h"

namespace Velkar::Ads {

namespace {
// The first repeating interstitial comes this long after the first run.
constexpr float kMagicFirstDelay = 30.0f;
}  // namespace

void ShowAds::OnEnable() {
    AdsController* controller = AdsController::Instance.Get();
    if (banner.showBannerOnStart) {
        // Start tests this flag, so clearing it here leaves the banner request to Start. The
        // change stays in the field for later activations.
        banner.showBannerOnEnable = false;
    } else if (banner.showBannerOnEnable && controller) {
        controller->ShowBanner(banner.bannerAdPosition);
    }
    if (reactBanner.showReactBanner && controller) {
        controller->ShowReactBanner(reactBanner.reactAdPosition);
    }
    // Scheduled whether or not the option is on; the callback checks it when it fires.
    Invoke(&ShowAds::ShowInterstitial, interstitial.interstitialWait);
}

void ShowAds::Start() {
    if (!banner.showBannerOnEnable) {
        if (AdsController* controller = AdsController::Instance.Get()) {
            controller->ShowBanner(banner.bannerAdPosition);
        }
    }
    // With the default wait of 60, the calls come 30, 90 and 150 seconds after the first run.
    InvokeRepeating(&ShowAds::ShowInterstitialMagic, kMagicFirstDelay,
                    interstitialMagic.interstitialWait);
}

void ShowAds::OnDisable() {
    AdsController* controller = AdsController::Instance.Get();
    if (!controller)
        return;
    if (reactBanner.showReactBanner && controller->reactBannerView)
        controller->HideReactBannerAd();
    if (banner.hideBannerOnClose)
        controller->HideBannerAd();
}

void ShowAds::ShowInterstitial() {
    if (!interstitial.showInterstitial)
        return;
    // Looked up again here, since the controller may have changed during the wait.
    if (AdsController* controller = AdsController::Instance.Get())
        controller->ShowInterstitialAd();
}

void ShowAds::ShowInterstitialMagic() {
    if (!interstitialMagic.showInterstitialMagic)
        return;
    if (AdsController* controller = AdsController::Instance.Get())
        controller->ShowInterstitialAd();
}

void ShowAds::Reflect(Platform::TypeBuilder<ShowAds>& t) {
    t.Field("banner", &ShowAds::banner)
        .Field("reactBanner", &ShowAds::reactBanner)
        .Field("interstitial", &ShowAds::interstitial)
        .Field("interstitialMagic", &ShowAds::interstitialMagic);
}

}  // namespace Velkar::Ads
