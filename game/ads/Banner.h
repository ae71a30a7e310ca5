// Banner: how one screen uses the main banner (see ShowAds): shown at each activation, or once
// at its first run, hidden when the screen goes, and where.
#pragma once

#include "game/ads/BannerPosition.h"
#include "platform/scene/TypeBuilder.h"

namespace Velkar::Ads {

struct Banner {
    bool showBannerOnEnable = false;
    bool showBannerOnStart = false;
    bool hideBannerOnClose = false;
    BannerPosition bannerAdPosition = BannerPosition::TopRight;

    static void Reflect(Platform::TypeBuilder<Banner>& t) {
        t.Field("showBannerOnEnable", &Banner::showBannerOnEnable)
            .Field("showBannerOnStart", &Banner::showBannerOnStart)
            .Field("hideBannerOnClose", &Banner::hideBannerOnClose)
            .Field("bannerAdPosition", &Banner::bannerAdPosition);
    }
};

}  // namespace Velkar::Ads
