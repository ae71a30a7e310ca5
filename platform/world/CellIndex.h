// CellIndex: a world cut into square cells for streaming (written by tools/worldgen/cells.py):
//   {"cellSize": 250, "base": "cells/Base.json",
//    "cells": [{"name": "Cell 0 0", "bounds": [x0, z0, x1, z1],
//               "file": "cells/Cell 0 0.json", "far": "cells/Far 0 0.json"}, ...]}
// "base" is what is never streamed (optional); "bounds" is the ground rectangle the cell's
// objects cover (x0 <= x1, z0 <= z1); "far" is its low-detail version (optional). Names are unique.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

class CellIndex {
public:
    struct Cell {
        std::string name;
        float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
        std::string file;
        std::string far;
        // Ground distance from (x, z) to the cell's rectangle (0 inside).
        float DistanceTo(float x, float z) const;
    };

    // Reads the index at content path `path`; nothing (and `error` set, naming the file and the
    // entry) when it is missing or malformed.
    static std::optional<CellIndex> Read(const std::string& path, std::string& error);
    static std::optional<CellIndex> Parse(const std::string& file, const std::string& text,
                                          std::string& error);

    float cellSize = 0;
    std::string base;
    std::vector<Cell> cells;
};

}  // namespace Platform
