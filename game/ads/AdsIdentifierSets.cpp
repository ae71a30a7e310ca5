// Defaults and scene fields of AndroidIDs and IOSIDs.
#include "game/ads/AdsConfig.h"
#include "game/ads/AndroidIDs.h"
#include "game/ads/IOSIDs.h"

namespace Velkar::Ads {

namespace {

// A null identifier reads as "" in scene files and back.
template <class T>
void NativeField(Platform::TypeBuilder<T>& t) {
    // A property rather than a plain field, because the member is an optional string while the
    // scene side deals in strings. Both records name the member alike, so one template serves
    // them.
    t.Property(
        "nativeId", [](const T& ids) { return ids.nativeId.value_or(""); },
        [](T& ids, const std::string& v) {
            // Empty text turns into nullopt, so an identifier that was set but empty comes back as
            // no identifier after a round trip.
            ids.nativeId = v.empty() ? std::nullopt : std::optional<std::string>(v);
        });
}

}  // namespace

// Runs before scene data can reach the record, so a field the scene leaves out keeps its
// configured value.
AndroidIDs::AndroidIDs() {
    const AdsConfig& c = AdsConfig::Shared();
    // A lookup that yields nothing becomes an empty string here and in the lines below.
    AdsAppId = c.Android("AdsAppId").value_or("");
    appOpenId = c.Android("appOpenId").value_or("");
    smallBannerId = c.Android("smallBannerId").value_or("");
    ReactBannerId = c.Android("ReactBannerId").value_or("");
    InterstitialId = c.Android("InterstitialId").value_or("");
    InterstitialNonVideoId = c.Android("InterstitialNonVideoId").value_or("");
    RewardedInterstitialId = c.Android("RewardedInterstitialId").value_or("");
    RewardedId = c.Android("RewardedId").value_or("");
    // Stays optional, without value_or, so a missing entry remains distinct from an empty one.
    nativeId = c.Android("nativeId");
}

void AndroidIDs::Reflect(Platform::TypeBuilder<AndroidIDs>& t) {
    t.Field("AdsAppId", &AndroidIDs::AdsAppId)
        .Field("appOpenId", &AndroidIDs::appOpenId)
        .Field("smallBannerId", &AndroidIDs::smallBannerId)
        .Field("ReactBannerId", &AndroidIDs::ReactBannerId)
        .Field("InterstitialId", &AndroidIDs::InterstitialId)
        .Field("InterstitialNonVideoId", &AndroidIDs::InterstitialNonVideoId)
        .Field("RewardedInterstitialId", &AndroidIDs::RewardedInterstitialId)
        .Field("RewardedId", &AndroidIDs::RewardedId);
    NativeField(t);
}

IOSIDs::IOSIDs() {
    const AdsConfig& c = AdsConfig::Shared();
    AdsAppId = c.IOS("AdsAppId").value_or("");
    appOpenId = c.IOS("appOpenId").value_or("");
    smallBannerId = c.IOS("smallBannerId").value_or("");
    // The lower-case r matters: the text is the lookup key, and the Android set spells its own
    // with a capital.
    reactBannerId = c.IOS("reactBannerId").value_or("");
    InterstitialId = c.IOS("InterstitialId").value_or("");
    RewardedInterstitialId = c.IOS("RewardedInterstitialId").value_or("");
    RewardedId = c.IOS("RewardedId").value_or("");
    nativeId = c.IOS("nativeId");
}

void IOSIDs::Reflect(Platform::TypeBuilder<IOSIDs>& t) {
    t.Field("AdsAppId", &IOSIDs::AdsAppId)
        .Field("appOpenId", &IOSIDs::appOpenId)
        .Field("smallBannerId", &IOSIDs::smallBannerId)
        .Field("reactBannerId", &IOSIDs::reactBannerId)
        .Field("InterstitialId", &IOSIDs::InterstitialId)
        .Field("RewardedInterstitialId", &IOSIDs::RewardedInterstitialId)
        .Field("RewardedId", &IOSIDs::RewardedId);
    // Goes through the helper so that scene data sees a string and not the optional.
    NativeField(t);
}

}  // namespace Velkar::Ads
