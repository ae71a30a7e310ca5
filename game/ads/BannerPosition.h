// BannerPosition: where a banner sits on the screen; handed unchanged to the ad SDK when a
// banner is created or moved.
#pragma once

namespace Velkar::Ads {

enum class BannerPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

}  // namespace Velkar::Ads
