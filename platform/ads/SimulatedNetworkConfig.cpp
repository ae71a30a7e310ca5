/*
 * Turns JSON text into the settings of the simulated ad network and lets single text options
 * change them afterwards. Parsing starts from a default config, reads the "network" section and
 * then the "units" list into it, and stops at the first problem. Errors travel as text through
 * every step, and an empty text means success. A failed parse hands back defaults together with
 * the error, so half-read settings do not reach the caller. Overrides act on an existing config,
 * so they belong after loading: each parse builds a new config that knows nothing of them.
 */
#include "platform/ads/SimulatedNetworkConfig.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonFile.h"

namespace Platform::Ads {

namespace {

using Json = nlohmann::json;

// Reads an optional number field in [lo, hi]; false with `error` set on a bad value.
bool ReadNumber(const Json& obj, const char* field, double lo, double hi, double& out,
                const std::string& where, std::string& error) {
    // A missing field counts as success and leaves `out` alone, which is how defaults survive a
    // partial file. This test must also come before the lookup, because operator[] on a const Json
    // requires the key to exist.
    if (!obj.contains(field))
        return true;
    const Json& v = obj[field];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
        v.get<double>() > hi) {
        std::ostringstream msg;
        msg << where << field << ": must be a number from " << lo << " to " << hi;
        error = msg.str();
        return false;
    }
    out = v.get<double>();
    return true;
}

// Shared by the file and the --consent-region option, so both accept the same names. `out` changes
// only on success.
bool ReadRegion(const std::string& text, std::string& out) {
    if (text != "eea" && text != "other")
        return false;
    out = text;
    return true;
}

// Writes into `c` as it goes, so on an error the fields already read stay changed; Parse discards
// them.
std::string ParseNetwork(const Json& net, const std::string& file, SimulatedNetworkConfig& c) {
    const std::string where = file + ": network.";
    if (!net.is_object())
        return file + ": network: must be an object";
    std::string error;
    // The seed passes through a double because ReadNumber only fills doubles. The upper limit,
    // 4294967295, is well within what a double holds exactly.
    double seed = double(c.seed);
    constexpr double kBig = 1e9;
    if (!ReadNumber(net, "seed", 0, 4294967295.0, seed, where, error) ||
        !ReadNumber(net, "fillRate", 0, 1, c.fillRate, where, error) ||
        !ReadNumber(net, "errorRate", 0, 1, c.errorRate, where, error) ||
        !ReadNumber(net, "latencySeconds", 0, 600, c.latencySeconds, where, error) ||
        !ReadNumber(net, "rewardWatchSeconds", 0, kBig, c.rewardWatchSeconds, where, error) ||
        !ReadNumber(net, "interstitialWatchSeconds", 0, kBig, c.interstitialWatchSeconds, where,
                    error) ||
        !ReadNumber(net, "closeButtonDelaySeconds", 0, kBig, c.closeButtonDelaySeconds, where,
                    error) ||
        !ReadNumber(net, "consentReadSeconds", 0, kBig, c.consentReadSeconds, where, error)) {
        return error;
    }
    // The cast drops a fraction: a seed of 12.7 becomes 12.
    c.seed = uint64_t(seed);
    if (net.contains("consentRegion")) {
        const Json& v = net["consentRegion"];
        if (!v.is_string() || !ReadRegion(v.get<std::string>(), c.consentRegion)) {
            return where + "consentRegion: must be \"eea\" or \"other\"";
        }
    }
    if (net.contains("headlessViewer")) {
        const Json& v = net["headlessViewer"];
        // A value that is not text and an unknown name both end up as nullopt and share one error.
        auto viewer = v.is_string() ? ViewerFromName(v.get<std::string>()) : std::nullopt;
        if (!viewer)
            return where + "headlessViewer: must be \"watch\", \"close\" or \"ignore\"";
        c.viewer = viewer;
    }
    if (net.contains("reward")) {
        const Json& r = net["reward"];
        // The order matters: each member is looked up only after contains() has confirmed it. Both
        // members are required, so a reward is replaced as a whole and never mixed with the
        // default one.
        if (!r.is_object() || !r.contains("amount") || !r["amount"].is_number() ||
            !r.contains("type") || !r["type"].is_string()) {
            return where + "reward: must be an object with a number \"amount\" and a text \"type\"";
        }
        c.reward = {r["amount"].get<double>(), r["type"].get<std::string>()};
    }
    if (net.contains("currencyCode")) {
        const Json& v = net["currencyCode"];
        if (!v.is_string() || v.get<std::string>().size() != 3) {
            return where + "currencyCode: must be a three-letter currency code";
        }
        c.currencyCode = v.get<std::string>();
    }
    if (net.contains("paidMicros")) {
        const Json& p = net["paidMicros"];
        if (!p.is_object())
            return where + "paidMicros: must be an object";
        // Only the formats named here are assigned; the others keep the amounts they had.
        for (auto it = p.begin(); it != p.end(); ++it) {
            auto format = AdFormatFromName(it.key());
            if (!format)
                return where + "paidMicros." + it.key() + ": not an ad format";
            if (!it.value().is_number_integer() || it.value().get<int64_t>() < 0) {
                return where + "paidMicros." + it.key() + ": must be a whole number >= 0";
            }
            c.paidMicros[*format] = it.value().get<int64_t>();
        }
    }
    return {};
}

std::string ParseUnits(const Json& units, const std::string& file, SimulatedNetworkConfig& c) {
    if (!units.is_array())
        return file + ": units: must be a list";
    for (size_t i = 0; i < units.size(); ++i) {
        const std::string where = file + ": units[" + std::to_string(i) + "]";
        const Json& u = units[i];
        if (!u.is_object() || !u.contains("id") || !u["id"].is_string() ||
            u["id"].get<std::string>().empty()) {
            return where + ".id: must be a non-empty text";
        }
        // A missing format, one that is not text and an unknown name all become nullopt, so the
        // single check below covers them.
        auto format = u.contains("format") && u["format"].is_string()
                          ? AdFormatFromName(u["format"].get<std::string>())
                          : std::nullopt;
        if (!format) {
            return where +
                   ".format: must be one of banner, interstitial, rewarded, "
                   "rewarded_interstitial, app_open";
        }
        // emplace does not overwrite: for an id already present it returns false in `second`, so a
        // repeated unit is an error and cannot silently change the format.
        if (!c.units.emplace(u["id"].get<std::string>(), *format).second) {
            return where + ".id: the same unit is listed twice";
        }
    }
    return {};
}

}  // namespace

std::optional<ViewerBehaviour> ViewerFromName(const std::string& name) {
    if (name == "watch")
        return ViewerBehaviour::Watch;
    if (name == "close")
        return ViewerBehaviour::Close;
    if (name == "ignore")
        return ViewerBehaviour::Ignore;
    return std::nullopt;
}

// The path doubles as the file name that prefixes parse errors.
SimulatedNetworkConfig::LoadResult SimulatedNetworkConfig::LoadFile(const std::string& path) {
    std::string text, error;
    if (!ReadFileText(path, text, error))
        return {{}, error};
    return Parse(text, path);
}

SimulatedNetworkConfig::LoadResult SimulatedNetworkConfig::Parse(const std::string& text,
                                                                 const std::string& fileName) {
    LoadResult result;
    JsonError syntax;
    std::optional<Json> parsed = ParseJson(text, syntax);
    if (!parsed || !parsed->is_object()) {
        // Text that parses to something else, such as a list, has no syntax error to report and
        // needs its own message.
        result.error = parsed ? fileName + ": not a JSON object" : syntax.ToString(fileName);
        return result;
    }
    Json root = std::move(*parsed);
    if (root.contains("network"))
        result.error = ParseNetwork(root["network"], fileName, result.config);
    // Units are read only if the network section passed; otherwise their result would overwrite
    // its error.
    if (result.error.empty() && root.contains("units")) {
        result.error = ParseUnits(root["units"], fileName, result.config);
    }
    if (!result.error.empty())
        result.config = SimulatedNetworkConfig();
    return result;
}

// Must list the same names that ApplyOverride handles. The static vector keeps the returned
// reference valid between calls.
const std::vector<std::string>& SimulatedNetworkConfig::OverrideOptions() {
    static const std::vector<std::string> kOptions = {"--ads-fill", "--ads-latency",
                                                      "--consent-region", "--ads-viewer"};
    return kOptions;
}

// Returns an empty text on success, otherwise the message, with the setting left unchanged.
std::string SimulatedNetworkConfig::ApplyOverride(const std::string& option,
                                                  const std::string& value) {
    auto number = [&](double lo, double hi, double& out) -> std::string {
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
        // strtod stops at the first character it cannot use, so "0.5x" leaves `end` on the x and
        // is refused. Empty text leaves `end` on the terminator and needs its own test. strtod
        // also accepts "nan", which would pass both range comparisons without the isfinite test.
        if (value.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream msg;
            msg << option << ": \"" << value << "\" is not a number from " << lo << " to " << hi;
            return msg.str();
        }
        out = v;
        return {};
    };
    // These limits repeat those ParseNetwork sets for fillRate and latencySeconds; change them
    // together.
    if (option == "--ads-fill")
        return number(0, 1, fillRate);
    if (option == "--ads-latency")
        return number(0, 600, latencySeconds);
    if (option == "--consent-region") {
        if (!ReadRegion(value, consentRegion))
            return option + ": must be eea or other";
        return {};
    }
    if (option == "--ads-viewer") {
        auto v = ViewerFromName(value);
        if (!v)
            return option + ": must be watch, close or ignore";
        viewer = v;
        return {};
    }
    return option + ": not an ad network option";
}

}  // namespace Platform::Ads
