/*
 * Binds the names used in scene data to the C++ enums and types of the ads code. The enums go in
 * first, then the small records, then the types that hold them, so parts precede wholes.
 */
#include "game/ads/AdsTypes.h"

#include "game/ads/AdsController.h"
#include "game/ads/ShowAds.h"
#include "platform/scene/TypeRegistry.h"

namespace Velkar::Ads {

void RegisterAdsTypes() {
    using Platform::RegisterEnum;
    using Platform::RegisterType;
    // The names are written out by hand, so a new enumerator needs its own entry here before data
    // can name it.
    RegisterEnum<BannerPosition>("BannerPosition", {{"Top", BannerPosition::Top},
                                                    {"Bottom", BannerPosition::Bottom},
                                                    {"TopLeft", BannerPosition::TopLeft},
                                                    {"TopRight", BannerPosition::TopRight},
                                                    {"BottomLeft", BannerPosition::BottomLeft},
                                                    {"BottomRight", BannerPosition::BottomRight},
                                                    {"Center", BannerPosition::Center}});
    RegisterEnum<AdsResult>("AdsResult", {{"Failed", AdsResult::Failed},
                                          {"Skipped", AdsResult::Skipped},
                                          {"Finished", AdsResult::Finished}});
    RegisterType<AndroidIDs>("AndroidIDs");
    RegisterType<IOSIDs>("IOSIDs");
    // Holds the two platform records registered just above as fields.
    RegisterType<AdsIDs>("AdsIDs");
    RegisterType<Banner>("Banner");
    RegisterType<ReactBanner>("ReactBanner");
    RegisterType<Interstitial>("Interstitial");
    RegisterType<InterstitialMagic>("InterstitialMagic");
    RegisterType<AdsController>("AdsController");
    // Its four fields are the placement records registered above.
    RegisterType<ShowAds>("ShowAds");
}

}  // namespace Velkar::Ads
