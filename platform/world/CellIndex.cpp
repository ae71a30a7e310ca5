/*
 * Turns the JSON list of world cells into a checked CellIndex and measures how far a ground point
 * lies from a cell. Read fetches the text and hands it to Parse, which validates each entry before
 * adding it. The first problem ends the parse with a message and no index, so callers never see a
 * half-filled one.
 */
#include "platform/world/CellIndex.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/scene/Assets.h"
#include "platform/scene/DocumentReader.h"

namespace Platform {

// On each axis at most one of the two differences is positive, and the 0 wins between the edges.
// For a cell from 0 to 250 on both axes, the point (280, 290) gives 30 and 40, so the distance is
// 50.
float CellIndex::Cell::DistanceTo(float x, float z) const {
    const float dx = std::max({minX - x, 0.0f, x - maxX});
    const float dz = std::max({minZ - z, 0.0f, z - maxZ});
    return std::sqrt(dx * dx + dz * dz);
}

std::optional<CellIndex> CellIndex::Read(const std::string& path, std::string& error) {
    auto text = Assets::Instance().ReadText(path, error);
    if (!text)
        return std::nullopt;
    return Parse(path, *text, error);
}

namespace {

// A missing key passes and leaves `out` untouched; callers that require the key must test for it
// themselves.
bool ContentPath(const Json& j, const char* key, std::string& out) {
    if (!j.contains(key))
        return true;
    if (!j[key].is_string() || !Assets::IsSafePath(j[key].get<std::string>()))
        return false;
    out = j[key].get<std::string>();
    return true;
}

}  // namespace

std::optional<CellIndex> CellIndex::Parse(const std::string& file, const std::string& text,
                                          std::string& error) {
    SceneError parseError;
    auto json = DocumentReader::Parse(file, text, parseError);
    if (!json) {
        error = parseError.ToString();
        return std::nullopt;
    }
    auto fail = [&](const std::string& message) {
        error = file + ": " + message;
        return std::nullopt;
    };
    if (!json->is_object() || !json->contains("cells") || !(*json)["cells"].is_array())
        return fail("a cell index is {\"cellSize\", \"base\", \"cells\": [...]}");
    CellIndex index;
    // A missing key becomes a null value, which fails the number test below, so absent and
    // mistyped sizes share one message.
    const Json& size = json->contains("cellSize") ? (*json)["cellSize"] : Json();
    if (!size.is_number() || !(size.get<double>() > 0))
        return fail("\"cellSize\" must be a number above 0");
    index.cellSize = size.get<float>();
    if (!ContentPath(*json, "base", index.base))
        return fail("\"base\" must be a content path");
    std::set<std::string> names;
    const Json& list = (*json)["cells"];
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        const std::string where = "cells[" + std::to_string(i) + "]: ";
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string() ||
            c["name"].get<std::string>().empty())
            return fail(where + "\"name\" must be a non-empty string");
        Cell cell;
        cell.name = c["name"].get<std::string>();
        const Json& b = c.contains("bounds") ? c["bounds"] : Json();
        if (!b.is_array() || b.size() != 4 ||
            !std::all_of(b.begin(), b.end(), [](const Json& v) { return v.is_number(); }))
            return fail(where + "\"bounds\" must be [x0, z0, x1, z1]");
        // The order in the file is x, z, x, z, so the second number is the smaller z and not the
        // larger x.
        cell.minX = b[0].get<float>();
        cell.minZ = b[1].get<float>();
        cell.maxX = b[2].get<float>();
        cell.maxZ = b[3].get<float>();
        // Equal edges are allowed, so a cell may be a line or a point.
        if (!(cell.minX <= cell.maxX && cell.minZ <= cell.maxZ))
            return fail(where + "\"bounds\" must have x0 <= x1 and z0 <= z1");
        if (!c.contains("file") || !ContentPath(c, "file", cell.file))
            return fail(where + "\"file\" must be a content path");
        // A cell without a far version keeps an empty path, which the streamer takes as having
        // none.
        if (!ContentPath(c, "far", cell.far))
            return fail(where + "\"far\" must be a content path");
        // insert reports false for a name already present. Lookup by name stops at the first
        // match, so a second cell of that name could never be found.
        if (!names.insert(cell.name).second)
            return fail(where + "cell \"" + cell.name + "\" is listed twice");
        index.cells.push_back(std::move(cell));
    }
    return index;
}

}  // namespace Platform
