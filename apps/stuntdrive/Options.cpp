/*
 * Turns the command line into an Options value in one pass from left to right, checking each value
 * as it is read and stopping at the first error. Combinations that exclude each other are checked
 * after the pass, so the order of options does not matter there. When a single-valued option is
 * repeated the last one wins, while ad overrides pile up in order. ReplayJournal feeds recorded
 * arguments through the same parser, so accepting less here can make existing journals unplayable.
 */
#include "apps/stuntdrive/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <string_view>

#include "platform/ads/SimulatedNetworkSetup.h"

namespace StuntDrive {

namespace {

// Succeeds only if the number uses up the whole text: for "12x" from_chars stops at the "x", so
// the result is false, though `out` may already hold 12. A value too large for T is refused
// through `ec`, and an unsigned T refuses "-1".
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Not every standard library has from_chars for floating point (libc++ 14, the web build's, has
// not): the classic locale's stream reader, held to the whole text and the same plain form (no
// sign but '-', no leading space).
bool ParseNumber(std::string_view text, double& out) {
    // A double argument picks this overload over the template. The first character decides early,
    // so "+1", " 1", "inf" and "nan" never reach the stream.
    if (text.empty() || !(text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9')))
        return false;
    std::istringstream in{std::string(text)};
    // Without this the global locale would apply, and one with a decimal comma would read "1.5"
    // differently.
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // The order matters: peek on a stream already at its end sets the fail bit itself, so fail has
    // to be asked first. For "1.5s" the read succeeds but peek finds the "s", and the text is
    // refused.
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return false;
    out = value;
    return true;
}

// "1280x720": two whole numbers of sensible window size.
bool ParseWindowSize(std::string_view text, int& width, int& height) {
    // For "1280x720" the split is at index 4, giving "1280" and "720". In "1280x720x2" the second
    // part is "720x2", which ParseNumber refuses, and "x720" fails on its empty first part.
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h))
        return false;
    if (w < 160 || h < 120 || w > 16384 || h > 16384)
        return false;
    // Written only once both numbers have passed, so a refused text leaves the caller's size as it
    // was.
    width = w;
    height = h;
    return true;
}

// At 60 frames a second this comes to 6e10 frames, too many for 32 bits but far inside the int64_t
// that RunHeadless converts to.
constexpr double kMaxSeconds = 1e9;

// The names come from the network's own configuration, so an override added there is parsed here,
// and allowed in journals by MayBeRecorded, without a change to either. Its line in Usage still
// has to be written by hand.
bool IsAdsOverride(const std::string& option) {
    const auto& known = Platform::Ads::SimulatedNetworkConfig::OverrideOptions();
    return std::find(known.begin(), known.end(), option) != known.end();
}

}  // namespace

// Kept by hand: a new option in ParseOptions needs a line here, and the defaults quoted, such as
// 1280x720 and seed 1, repeat those in Options.
std::string Usage() {
    return "usage: stuntdrive [options]\n"
           "  --help               show this help and exit\n"
           "  --version            print the version and exit\n"
           "  --headless           run without a window or sound\n"
           "  --window WxH         window size in pixels (default 1280x720)\n"
           "  --fullscreen         start in full screen (F11 switches)\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds\n"
           "  --seed N             seed of the shared random generator (default 1)\n"
           "  --data-dir DIR       where progress and settings are kept\n"
           "  --offline            behave as if the device had no network\n"
           "  --ads-fill F         share of ad requests that get an ad, 0 to 1\n"
           "  --ads-latency S      seconds from an ad request to its result\n"
           "  --consent-region R   eea (a consent form is asked for) or other\n"
           "  --ads-viewer V       who answers ads in a headless run: watch, close or ignore\n"
           "  --consent-choice C   start as if the consent form had been answered: granted,\n"
           "                       denied, or unset (never); the stored choice is left alone\n"
           "  --log-file FILE      also write the log to FILE\n"
           "  --validate [DIR]     check every scene and prefab under DIR (default: content)\n"
           "  --list-types         print every type scene files may use, with fields and methods\n"
           "  --script FILE        play the automation steps in FILE, then stop\n"
           "  --autopilot          the game plays itself: privacy, menu, world, a mission,\n"
           "                       coins, a jump, a drift, a speed zone and the garage\n"
           "  --report FILE        write the run's report (state dumps, log lines) to FILE\n"
           "  --screenshot-dir DIR where screenshots are written (default: the current folder)\n"
           "  --record FILE        write everything the run takes from outside to a journal\n"
           "  --replay FILE        play a journal back: the same run, frame for frame\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` onto it, so the loop carries on with the option
        // after it. A next argument starting with "--" counts as a missing value: "--script
        // --report r.json" is an error about --script. One dash is let through, so "--seconds -1"
        // reaches the range check and gets the more exact message.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A file or folder name: an empty one would quietly mean "none" or the default.
        auto path = [&](std::string& out, const char* what) -> bool {
            if (!value(out))
                return false;
            if (out.empty()) {
                r.error = "option " + a + " needs " + what + ", not an empty name";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--window") {
            if (!value(v))
                return r;
            if (!ParseWindowSize(v, o.windowWidth, o.windowHeight)) {
                r.error =
                    "option --window needs a size WIDTHxHEIGHT of at least 160x120, such as "
                    "1280x720, not \"" +
                    v + "\"";
                return r;
            }
        } else if (a == "--offline") {
            o.offline = true;
        } else if (IsAdsOverride(a)) {
            if (!value(v))
                return r;
            // Checked on a scratch configuration; the network applies it at start-up.
            Platform::Ads::SimulatedNetworkConfig scratch;
            // Each override is tried on a fresh configuration, so it is checked alone and not in
            // combination with the earlier ones.
            if (std::string error = scratch.ApplyOverride(a, v); !error.empty()) {
                r.error = "option " + error;
                return r;
            }
            o.adsOverrides.emplace_back(a, v);
        } else if (a == "--consent-choice") {
            if (!value(v))
                return r;
            // Checked here so that a bad choice stops the start with a message. When the option is
            // absent the field stays empty, and ShapingArgs then leaves it out of a journal.
            if (std::string error = Platform::Ads::CheckConsentChoice(v); !error.empty()) {
                r.error = "option " + error;
                return r;
            }
            o.consentChoice = v;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v))
                return r;
            // Zero is allowed and makes a headless run end before its first frame. The number goes
            // through `n` because o.frames must stay unset until a good value is known:
            // RunHeadless treats "not given" differently from 0.
            if (!ParseNumber(v, n) || n < 0) {
                r.error = "option --frames needs a whole number of 0 or more, not \"" + v + "\"";
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v))
                return r;
            double s = 0;
            // (at most about 30 years: the run counts its frames in whole numbers)
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s > kMaxSeconds) {
                r.error =
                    "option --seconds needs a number of seconds from 0 to 1000000000, not \"" + v +
                    "\"";
                return r;
            }
            // RunHeadless rounds this to whole frames: 2.5 gives int64_t(150.5), so 150 frames. It
            // also lets --seconds override --frames when both are given.
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v))
                return r;
            // The field is unsigned, so the parser itself refuses a minus sign and no range test
            // is needed.
            if (!ParseNumber(v, o.seed)) {
                r.error = "option --seed needs a whole number of 0 or more, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!path(o.dataDir, "a folder"))
                return r;
        } else if (a == "--log-file") {
            if (!path(o.logFile, "a file"))
                return r;
        } else if (a == "--script") {
            if (!path(o.script, "a file"))
                return r;
        } else if (a == "--report") {
            if (!path(o.report, "a file"))
                return r;
        } else if (a == "--screenshot-dir") {
            // Read with `value` rather than `path`, so unlike the other file and folder options
            // this one accepts an empty name.
            if (!value(o.screenshotDir))
                return r;
        } else if (a == "--record") {
            if (!path(o.record, "a file"))
                return r;
        } else if (a == "--replay") {
            if (!path(o.replay, "a file"))
                return r;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--list-types") {
            o.listTypes = true;
        } else if (a == "--validate") {
            // The optional is set before looking for a folder, so "given without DIR" (an empty
            // string) can be told from "not given" (no value). The folder is taken only if the
            // next argument does not start with "--".
            o.validateDir = std::string();
            if (i + 1 < args.size() && !args[i + 1].starts_with("--"))
                o.validateDir = args[++i];
        } else {
            // Stray words without a dash end up here as well, since there are no positional
            // arguments.
            r.error = "unknown option " + a;
            return r;
        }
    }
    // Only the first conflict found is reported: --replay with both --record and --autopilot names
    // just --record. The options come back filled in even then, so callers have to test `error`
    // first.
    if (!o.replay.empty() && !o.record.empty())
        r.error = "options --record and --replay cannot be used together";
    else if (!o.replay.empty() && !o.script.empty())
        r.error = "option --script cannot be used with --replay (the journal holds its actions)";
    else if (!o.replay.empty() && o.autopilot)
        r.error = "option --autopilot cannot be used with --replay (the journal holds its actions)";
    else if (!o.script.empty() && o.autopilot)
        r.error = "options --script and --autopilot cannot be used together";
    return r;
}

}  // namespace StuntDrive
