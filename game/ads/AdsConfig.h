// AdsConfig: the game's advertising identifiers as configured in the "identifiers" section of
// content/ads/ads.json: the Android and iOS sets (the defaults of AndroidIDs and IOSIDs) and
// the built-in test units the controller switches to when AdsIDs.isTestAd is on. Identifiers
// are configuration, never literals in code, and never written to a log in full.
//
//   "identifiers": {
//     "android": { "AdsAppId": "...", "appOpenId": "...", ..., "nativeId": null },
//     "ios":     { "AdsAppId": "...", ..., "nativeId": null },
//     "test":    { "banner": "...", "interstitial": "...", "rewardedInterstitial": "...",
//                  "rewarded": "...", "appOpen": "..." }
//   }
//
// The file is outside input: a missing or mistyped field, or one that is not an identifier of
// that set, is reported with the file and the field, and then no identifier of the file is used
// (every one reads empty, which switches its ad format off).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Velkar::Ads {

class AdsConfig {
public:
    // Identifier fields of each set, in declaration order.
    static const std::vector<std::string>& AndroidFields();
    static const std::vector<std::string>& IOSFields();
    static const std::vector<std::string>& TestFields();

    struct LoadResult;
    static LoadResult LoadFile(const std::string& path);
    static LoadResult Parse(const std::string& text, const std::string& fileName);

    // The configuration every AndroidIDs / IOSIDs / test-unit lookup reads: the shipped file,
    // loaded on first use (an error is logged once). Tests replace it.
    static const AdsConfig& Shared();
    static void SetShared(AdsConfig config);
    static void ResetShared();
    static std::string DefaultPath();

    // An identifier of a set, or nothing when it is null or not configured.
    std::optional<std::string> Android(const std::string& field) const;
    std::optional<std::string> IOS(const std::string& field) const;
    // A test unit ("banner", "interstitial", "rewardedInterstitial", "rewarded", "appOpen").
    std::string Test(const std::string& field) const;

    std::map<std::string, std::optional<std::string>> android, ios;
    std::map<std::string, std::string> test;
};

struct AdsConfig::LoadResult {
    AdsConfig config;
    std::string error;  // empty on success
};

}  // namespace Velkar::Ads
