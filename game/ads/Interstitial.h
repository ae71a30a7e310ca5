// Interstitial: one interstitial request `interstitialWait` seconds after each activation of a
// screen, made only when `showInterstitial` is on.
#pragma once

#include "platform/scene/TypeBuilder.h"

namespace Velkar::Ads {

struct Interstitial {
    bool showInterstitial = false;
    float interstitialWait = 0;  // seconds

    static void Reflect(Platform::TypeBuilder<Interstitial>& t) {
        t.Field("showInterstitial", &Interstitial::showInterstitial)
            .Field("interstitialWait", &Interstitial::interstitialWait);
    }
};

}  // namespace Velkar::Ads
