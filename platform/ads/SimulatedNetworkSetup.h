// SimulatedNetworkSetup: how a program puts the simulated ad network on its engine: the
// configuration file (content/ads/ads.json), the command-line overrides, the run's seed, who
// answers the ads (the headless viewer or a person at the window) and where the player's consent
// choice is kept. A bad configuration file is reported (file and field) and the defaults are
// used, so the game still runs with ads.
//
// The network's own seed is the file's seed mixed with the run's --seed: the same seed, file and
// options give the same fills, frame for frame (the worker runs in lockstep with the frames).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"

namespace Platform::Ads {

struct SimulatedNetworkSetup {
    std::string configPath;  // empty: the shipped content/ads/ads.json
    // Command-line overrides in the order given ("--ads-fill" "0.5", ...); see
    // SimulatedNetworkConfig::ApplyOverride.
    std::vector<std::pair<std::string, std::string>> overrides;
    uint64_t runSeed = 1;
    // A person answers at the window: the headless viewer stays off unless "--ads-viewer" says
    // otherwise.
    bool person = false;
    std::string consentFile;  // where the consent choice is kept; empty: in memory
    // "granted", "denied" or "unset": start with this choice in memory and leave the file alone
    // (tests, replays); empty: the file's.
    std::string consentChoice;
};

// The file the game ships with.
std::string DefaultAdsConfigPath();

// Installs the simulated network on `engine` as `setup` says.
SimulatedAdNetwork& InstallSimulatedAdNetwork(Engine& engine, const SimulatedNetworkSetup& setup);

// The viewer a headless run of `setup` uses (for a run that meant to open a window and could
// not): "--ads-viewer" if given, else the file's.
std::optional<ViewerBehaviour> HeadlessViewer(const SimulatedNetworkSetup& setup);

// The options that make a replay answer ads as this run does: "--ads-viewer" with the network's
// viewer and "--consent-choice" with the choice it started from, unless `setup` gave them.
std::vector<std::string> AdsArgsForRecording(const SimulatedAdNetwork& network,
                                             const SimulatedNetworkSetup& setup);

// Checks the value of "--consent-choice"; an error text naming the option, or empty.
std::string CheckConsentChoice(const std::string& value);

}  // namespace Platform::Ads
