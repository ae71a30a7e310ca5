// WorldLayout: the open world's road layout as content/world/Layout.json writes it, the file the
// world generator builds the roads from: the road lines, the ring road and the spawn crossing.
// The autopilot finds its ways by these at run time, so the roads are written down once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

namespace StuntDrive {

struct WorldLayout {
    // Every avenue's x and street's z (they lie on the same lines), the ring road's two
    // included, ascending. Metres.
    std::vector<float> lines;
    float ring = 0;  // the ring road's distance from the centre on x and z
    Platform::Vector3 spawn{0, 0, 0};  // the crossing where the car starts (y = 0)
};

// Parses a layout file's text; nullopt with `error` naming the field that is wrong.
std::optional<WorldLayout> ParseWorldLayout(const std::string& text, std::string& error);

// The shipped layout (content/world/Layout.json), read at the first call. When it cannot be
// read, an error naming the file and the fault is logged once and the layout is empty (no
// roads: ways run straight).
const WorldLayout& ShippedWorldLayout();

}  // namespace StuntDrive
