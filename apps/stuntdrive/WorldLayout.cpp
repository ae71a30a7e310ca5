/*
 * Reads the road lines, the ring and the spawn point of the world from JSON. ParseWorldLayout
 * checks the three fields first and fills a layout after all have passed, reporting the first
 * problem through `error`. ShippedWorldLayout runs the file from the content folder through it
 * once and keeps the result.
 */
#include "apps/stuntdrive/WorldLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace StuntDrive {

namespace {

using Json = nlohmann::json;

// The type is tested first because get<double>() throws on a value that is not a number.
bool Finite(const Json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

}  // namespace

std::optional<WorldLayout> ParseWorldLayout(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value to test for.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    WorldLayout layout;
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
    // The ring closes the grid on both sides: roads [50, 0] with ring 100 give the sorted lines
    // -100, 0, 50, 100.
    layout.lines.push_back(-layout.ring);
    layout.lines.push_back(layout.ring);
    std::sort(layout.lines.begin(), layout.lines.end());
    // The height must be a finite number but is not kept; y is set to 0.
    layout.spawn = {(*spawn)[0].get<float>(), 0, (*spawn)[2].get<float>()};
    return layout;
}

// The lambda runs on the first call. A failure is logged that one time, and later callers get the
// same empty layout.
const WorldLayout& ShippedWorldLayout() {
    static const WorldLayout layout = [] {
        const std::string file = std::string(SD_CONTENT_DIR) + "/world/Layout.json";
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string error = text.str().empty() ? "cannot be read" : "";
        std::optional<WorldLayout> read;
        if (error.empty())
            read = ParseWorldLayout(text.str(), error);
        if (!read) {
            Platform::Log::Error("[autopilot] " + file + ": " + error + "; ways run straight");
            return WorldLayout{};
        }
        return *read;
    }();
    return layout;
}

}  // namespace StuntDrive
