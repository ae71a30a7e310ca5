// ShowAds: the ad placement of one screen. Put on a screen's object, it asks the registered
// AdsController (skipping every request when there is none) for the main banner and the second
// banner while the screen is up, hides them when it goes, and asks for interstitials once after
// each activation and repeatedly while it exists. Its delayed calls are never cancelled by it.
#pragma once

#include "game/ads/Banner.h"
#include "game/ads/Interstitial.h"
#include "game/ads/InterstitialMagic.h"
#include "game/ads/ReactBanner.h"
#include "platform/engine/Component.h"

namespace Velkar::Ads {

class ShowAds : public Platform::Component {
public:
    // Scene fields.
    Banner banner;
    ReactBanner reactBanner;
    Interstitial interstitial;
    InterstitialMagic interstitialMagic;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(Platform::TypeBuilder<ShowAds>& t);

private:
    // Delayed calls (by method).
    void ShowInterstitial();
    void ShowInterstitialMagic();
};

}  // namespace Velkar::Ads
