// RoadGrid: getting about the open world by road. The world's avenues (x fixed) and streets
// (z fixed) lie on the same lines (content/world/Layout.json: -520, -400, -150, 100, 350 and
// 520 m today), the outer two being the ring road, so every pair of lines meets at a crossing. A way by road goes from the road a
// point is on to one of its two nearest crossings, the shortest way over the grid, and from a
// crossing on the goal's road to the goal. A ramp is only ever driven up its slope: a leg that
// would meet its back wall (or cross it sideways) is left out.
#pragma once

#include <array>
#include <vector>

#include "platform/core/MathUtil.h"

namespace Platform {
class Engine;
}

namespace StuntDrive {

// A ramp of the open world: the foot of its slope, the way up, its length and width (metres).
struct Ramp {
    Platform::Vector3 foot{0, 0, 0};
    Platform::Vector3 up{0, 0, 1};
    float length = 0;
    float width = 0;
};
// The ramps under the loaded world's "Ramps" (each ramp's "Wedge" is its footprint).
std::vector<Ramp> FindRamps(Platform::Engine& engine);

// The road a point is nearest to, and the crossings on either side of it along that road.
struct RoadPosition {
    bool avenue = true;  // a north-south road (x fixed); else an east-west one (z fixed)
    float line = 0;      // its x (avenue) or z (street)
    std::array<Platform::Vector3, 2> crossings;
};
RoadPosition LocateOnRoads(const Platform::Vector3& p);

// Distance on the ground (x and z only).
float FlatDistance(const Platform::Vector3& a, const Platform::Vector3& b);

// True when the straight leg from `a` to `b` runs over one of `ramps` other than up its slope.
bool CrossesRampWrongly(const Platform::Vector3& a, const Platform::Vector3& b,
                        const std::vector<Ramp>& ramps);

// Road waypoints from `from` to `to` (corners only, on y = 0, ending at `to`).
std::vector<Platform::Vector3> RoadRoute(const Platform::Vector3& from, const Platform::Vector3& to,
                                         const std::vector<Ramp>& ramps = {});

}  // namespace StuntDrive
