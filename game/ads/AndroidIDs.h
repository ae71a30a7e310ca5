// AndroidIDs: the advertising identifiers of the Android build, one per ad format plus the
// application's own. A new record takes the configured defaults (AdsConfig, from
// content/ads/ads.json); scene data may replace them. An empty identifier switches its format
// off; `nativeId` has no default (nothing).
#pragma once

#include <optional>
#include <string>

#include "platform/scene/TypeBuilder.h"

namespace Velkar::Ads {

struct AndroidIDs {
    AndroidIDs();

    std::string AdsAppId;
    std::string appOpenId;
    std::string smallBannerId;
    std::string ReactBannerId;
    std::string InterstitialId;
    std::string InterstitialNonVideoId;
    std::string RewardedInterstitialId;
    std::string RewardedId;
    std::optional<std::string> nativeId;

    static void Reflect(Platform::TypeBuilder<AndroidIDs>& t);
};

}  // namespace Velkar::Ads
