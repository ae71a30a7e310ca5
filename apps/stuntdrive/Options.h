// Options: the command line of stuntdrive. Parse never exits: it returns the options or an
// error naming the offending option; main prints the error and the usage and exits with 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace StuntDrive {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    int windowWidth = 1280;  // --window WxH
    int windowHeight = 720;
    bool fullscreen = false;        // --fullscreen
    std::optional<int64_t> frames;  // --frames N: stop after N frames
    std::optional<double> seconds;  // --seconds S: stop after S seconds of real (or headless) time
    uint64_t seed = 1;
    std::string dataDir;  // empty: $XDG_DATA_HOME/stuntdrive or ~/.local/share/stuntdrive
    bool offline = false;
    // Ad network overrides in the order given: --ads-fill, --ads-latency, --consent-region,
    // --ads-viewer, each with its value.
    std::vector<std::pair<std::string, std::string>> adsOverrides;
    std::string consentChoice;  // --consent-choice granted|denied|unset; empty: the stored one
    std::string logFile;
    std::optional<std::string> validateDir;  // --validate [DIR]
    bool listTypes = false;                  // --list-types
    std::string script;                      // --script FILE: automation steps to play
    std::string report;                      // --report FILE: where the run's report goes
    std::string screenshotDir;               // --screenshot-dir DIR: where screenshots are written
    std::string record;                      // --record FILE: write the run's journal
    std::string replay;                      // --replay FILE: play a journal back
    bool autopilot = false;                  // --autopilot: the game plays its built-in route
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace StuntDrive
