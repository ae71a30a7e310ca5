// IOSIDs: the same identifier set for iOS, carried in the configuration but not read by the
// controller. It has no non-video interstitial slot, and its second-banner field is
// `reactBannerId`. Defaults come from the configuration (AdsConfig).
#pragma once

#include <optional>
#include <string>

#include "platform/scene/TypeBuilder.h"

namespace Velkar::Ads {

struct IOSIDs {
    IOSIDs();

    std::string AdsAppId;
    std::string appOpenId;
    std::string smallBannerId;
    std::string reactBannerId;
    std::string InterstitialId;
    std::string RewardedInterstitialId;
    std::string RewardedId;
    std::optional<std::string> nativeId;

    static void Reflect(Platform::TypeBuilder<IOSIDs>& t);
};

}  // namespace Velkar::Ads
