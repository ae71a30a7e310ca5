// AdsIDs: every advertising identifier the game can use and the switch to the built-in test
// units (isTestAd changes the identifiers the controller uses and nothing else). A field of the
// ad controller, filled in the scene.
#pragma once

#include "game/ads/AndroidIDs.h"
#include "game/ads/IOSIDs.h"

namespace Velkar::Ads {

struct AdsIDs {
    bool isTestAd = false;
    AndroidIDs androidIDs;
    IOSIDs iOSIDs;

    static void Reflect(Platform::TypeBuilder<AdsIDs>& t) {
        t.Field("isTestAd", &AdsIDs::isTestAd)
            .Field("androidIDs", &AdsIDs::androidIDs)
            .Field("iOSIDs", &AdsIDs::iOSIDs);
    }
};

}  // namespace Velkar::Ads
