// ReactBanner: whether one screen shows the second (medium-rectangle) banner while it is active,
// and where.
#pragma once

#include "game/ads/BannerPosition.h"
#include "platform/scene/TypeBuilder.h"

namespace Velkar::Ads {

struct ReactBanner {
    bool showReactBanner = false;
    BannerPosition reactAdPosition = BannerPosition::BottomLeft;

    static void Reflect(Platform::TypeBuilder<ReactBanner>& t) {
        t.Field("showReactBanner", &ReactBanner::showReactBanner)
            .Field("reactAdPosition", &ReactBanner::reactAdPosition);
    }
};

}  // namespace Velkar::Ads
