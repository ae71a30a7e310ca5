/*
 * Turns the text of a route file into the waypoints of one level. The text is parsed, the level's
 * entry is looked up, and each point is paired with a cruise speed and the shared radius. Number
 * marks an unusable value as NaN, so its callers test for finiteness to reject it or use a
 * default. A failed check writes `error` and returns an empty list, never a partial route.
 */
#include "apps/stuntdrive/autopilot/LevelRoutes.h"

#include <cfloat>
#include <cmath>

#include "platform/core/JsonFile.h"

namespace StuntDrive {

using Json = nlohmann::json;
using namespace Platform;

namespace {

// A number a float holds, else NaN.
float Number(const Json& j) {
    if (!j.is_number())
        return NAN;
    const double d = j.get<double>();
    // The range is tested before narrowing: 1e39 fits a double but not a float, so it becomes NaN.
    return std::isfinite(d) && std::fabs(d) <= double(FLT_MAX) ? float(d) : NAN;
}

// Two numbers are x and z with y at 0, so [10, 20] gives (10, 0, 20); an object may leave out y
// too.
bool ReadPoint(const Json& p, Vector3& out) {
    const auto num = Number;
    if (p.is_array() && p.size() == 3)
        out = {num(p[0]), num(p[1]), num(p[2])};
    else if (p.is_array() && p.size() == 2)
        out = {num(p[0]), 0, num(p[1])};
    else if (p.is_object() && p.contains("x") && p.contains("z"))
        out = {num(p["x"]), p.contains("y") ? num(p["y"]) : 0.0f, num(p["z"])};
    else
        return false;
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

}  // namespace

std::vector<Autopilot::Waypoint> LevelWaypoints(const std::string& text, int level,
                                                std::string& error) {
    const std::string name = "level " + std::to_string(level + 1);
    JsonError syntax;
    std::optional<Json> parsed = ParseJson(text, syntax);
    if (!parsed) {
        error = "not valid JSON at line " + std::to_string(syntax.line) + ", column " +
                std::to_string(syntax.column) + ": " + syntax.message;
        return {};
    }
    Json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = "\"levels\" must be a list";
        return {};
    }
    const Json* entry = nullptr;
    const Json& levels = doc["levels"];
    for (size_t i = 0; i < levels.size(); ++i) {
        const Json& e = levels[i];
        if (!e.is_object() || !e.contains("level") || !e["level"].is_number_integer()) {
            error = "levels[" + std::to_string(i) + "]: \"level\" must be a whole number";
            return {};
        }
        // No break here: later entries are still checked, and the last of several with the same
        // number wins.
        if (e["level"].get<int64_t>() == level + 1)
            entry = &e;
    }
    if (!entry) {
        error = "no route for " + name;
        return {};
    }
    // A missing "waypoints" becomes null, which the list check below rejects; the other two have
    // usable defaults.
    const Json points = entry->value("waypoints", Json());
    const Json speeds = entry->value("cruiseKmh", Json::array());
    const Json radius = entry->value("radius", Json(6.0));
    if (!points.is_array() || !speeds.is_array() || !std::isfinite(Number(radius))) {
        error = name + ": \"waypoints\" and \"cruiseKmh\" must be lists, \"radius\" a number";
        return {};
    }
    std::vector<Autopilot::Waypoint> out;
    for (size_t i = 0; i < points.size(); ++i) {
        Autopilot::Waypoint w;
        w.radius = Number(radius);
        // Speeds pair with points by index; a missing or non-numeric one becomes 50, whereas a bad
        // point rejects the whole route.
        w.cruiseKmh =
            i < speeds.size() && std::isfinite(Number(speeds[i])) ? Number(speeds[i]) : 50.0f;
        if (!ReadPoint(points[i], w.point)) {
            error = name + ": waypoint " + std::to_string(i + 1) +
                    " is not [x, y, z]: " + DumpJson(points[i]);
            return {};
        }
        out.push_back(w);
    }
    return out;
}

}  // namespace StuntDrive
