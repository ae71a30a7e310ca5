// InterstitialMagic: a repeating interstitial request while a screen exists: the first 30 s
// after its first run, then every `interstitialWait` seconds, made only when
// `showInterstitialMagic` is on.
#pragma once

#include "platform/scene/TypeBuilder.h"

namespace Velkar::Ads {

struct InterstitialMagic {
    bool showInterstitialMagic = false;
    float interstitialWait = 60;  // seconds between requests

    static void Reflect(Platform::TypeBuilder<InterstitialMagic>& t) {
        t.Field("showInterstitialMagic", &InterstitialMagic::showInterstitialMagic)
            .Field("interstitialWait", &InterstitialMagic::interstitialWait);
    }
};

}  // namespace Velkar::Ads
