// SimulatedNetworkConfig: how the simulated ad network behaves, read from the "network" and
// "units" sections of the ads configuration file (content/ads/ads.json) and adjusted by command-
// line overrides. The file is outside input: every problem is reported with the file and the
// field ("content/ads/ads.json: network.fillRate: must be a number from 0 to 1"), and a file
// with a problem is not used at all.
//
//   "network": {
//     "seed": 1,                      fill and error draws; same seed, same run
//     "fillRate": 0.9,                share of requests that get an ad (0..1)
//     "errorRate": 0.02,              share of requests that fail with an internal error (0..1)
//     "latencySeconds": 1.0,          time from request to load result (>= 0)
//     "consentRegion": "eea",         "eea" (a consent form is required) or "other"
//     "headlessViewer": "watch",      what the headless viewer does: "watch", "close", "ignore"
//     "rewardWatchSeconds": 5,        watch time before a rewarded format grants
//     "interstitialWatchSeconds": 3,  how long the headless viewer watches other formats
//     "closeButtonDelaySeconds": 1,   the close button of a full-screen ad appears after this
//     "consentReadSeconds": 2,        how long the headless viewer reads the consent form
//     "reward": { "amount": 10, "type": "coins" },
//     "paidMicros": { "banner": 1200, "interstitial": 18000, ... }   value of one impression
//   },
//   "units": [ { "id": "...", "format": "banner" }, ... ]  the ad units the network serves
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace Platform::Ads {

enum class ViewerBehaviour { Watch, Close, Ignore };

struct SimulatedNetworkConfig {
    uint64_t seed = 1;
    double fillRate = 0.9;
    double errorRate = 0.02;
    double latencySeconds = 1.0;
    std::string consentRegion = "eea";
    // Headless runs: what the viewer does with full-screen ads and the consent form. Unset: a
    // person answers (desktop), through Tap or Press.
    std::optional<ViewerBehaviour> viewer;
    double rewardWatchSeconds = 5;
    double interstitialWatchSeconds = 3;
    double closeButtonDelaySeconds = 1;
    double consentReadSeconds = 2;
    Reward reward{10, "coins"};
    std::string currencyCode = "USD";
    std::map<AdFormat, int64_t> paidMicros;
    // Ad unit id -> the format it serves.
    std::map<std::string, AdFormat> units;

    // Reads the "network" and "units" sections of `path`; an error names the file and field.
    struct LoadResult;
    static LoadResult LoadFile(const std::string& path);
    static LoadResult Parse(const std::string& text, const std::string& fileName);

    // Applies one command-line override: "--ads-fill" F, "--ads-latency" S,
    // "--consent-region" eea|other, "--ads-viewer" watch|close|ignore. Returns an error text
    // naming the option, or empty. Options it does not know are refused.
    std::string ApplyOverride(const std::string& option, const std::string& value);
    // The options ApplyOverride takes (each with one value).
    static const std::vector<std::string>& OverrideOptions();
};

struct SimulatedNetworkConfig::LoadResult {
    SimulatedNetworkConfig config;
    std::string error;  // empty on success
};

std::optional<ViewerBehaviour> ViewerFromName(const std::string& name);

}  // namespace Platform::Ads
