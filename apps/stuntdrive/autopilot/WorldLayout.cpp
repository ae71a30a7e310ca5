/*
 * Turns the layout JSON into sorted road lines and a spawn point, and holds one shared copy for
 * the process. Parsing checks the fields in turn and stops at the first bad one, before any value
 * is stored. The shared copy goes through that same parser, and a failed read or parse leaves it
 * with no lines.
 */
#include "apps/stuntdrive/autopilot/WorldLayout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace StuntDrive {

namespace {

using Json = nlohmann::json;

// The type test must come first: get<double>() throws on a JSON value that isn't a number.
bool Finite(const Json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

}  // namespace

std::optional<WorldLayout> ParseWorldLayout(const std::string& text, std::string& error) {
    Platform::JsonError parseError;
    const std::optional<Json> parsed = Platform::ParseJson(text, parseError);
    if (!parsed || !parsed->is_object()) {
        error = parsed ? "not a JSON object"
                       : "line " + std::to_string(parseError.line) + ": " + parseError.message;
        return std::nullopt;
    }
    const Json& doc = *parsed;
    WorldLayout layout;
    // An empty list passes, since all_of holds for no elements; the layout then has just the two
    // ring lines.
    const auto roads = doc.find("roads");
    if (roads == doc.end() || !roads->is_array() ||
        !std::all_of(roads->begin(), roads->end(), Finite)) {
        error = "\"roads\" must be a list of numbers";
        return std::nullopt;
    }
    const auto ring = doc.find("ring");
    if (ring == doc.end() || !Finite(*ring) || ring->get<double>() <= 0) {
        error = "\"ring\" must be a positive number";
        return std::nullopt;
    }
    const auto spawn = doc.find("spawn");
    if (spawn == doc.end() || !spawn->is_array() || spawn->size() != 3 ||
        !std::all_of(spawn->begin(), spawn->end(), Finite)) {
        error = "\"spawn\" must be [x, y, z]";
        return std::nullopt;
    }
    layout.ring = ring->get<float>();
    for (const Json& r : *roads)
        layout.lines.push_back(r.get<float>());
    // Roads -400, -150, 100, 350 with ring 520 become -520, -400, -150, 100, 350, 520. Duplicates
    // are kept.
    layout.lines.push_back(-layout.ring);
    layout.lines.push_back(layout.ring);
    std::sort(layout.lines.begin(), layout.lines.end());
    // The height is checked above but dropped: spawn lies on y = 0.
    layout.spawn = {(*spawn)[0].get<float>(), 0, (*spawn)[2].get<float>()};
    return layout;
}

const WorldLayout& ShippedWorldLayout() {
    // Initialised once, even with concurrent first callers, so the returned reference stays valid
    // and a failure isn't retried.
    static const WorldLayout layout = [] {
        const std::string file = std::string(SD_CONTENT_DIR) + "/world/Layout.json";
        std::string text, error;
        std::optional<WorldLayout> read;
        if (!Platform::ReadFileText(file, text, error)) {
            Platform::Log::Error("[autopilot] " + error + "; ways run straight");
            return WorldLayout{};
        }
        if (!(read = ParseWorldLayout(text, error))) {
            Platform::Log::Error("[autopilot] " + file + ": " + error + "; ways run straight");
            return WorldLayout{};
        }
        return *read;
    }();
    return layout;
}

}  // namespace StuntDrive
