// LevelRoutes: the way through each level that the autopilot drives, from
// content/levels/LevelRoutes.json.
#pragma once

#include <string>
#include <vector>

#include "apps/stuntdrive/autopilot/Autopilot.h"

namespace StuntDrive {

// The route of level `level` (0-based) from the text of content/levels/LevelRoutes.json:
//   {"levels": [{"level": 1, "radius": 6, "waypoints": [[x, y, z], ...],
//                "cruiseKmh": [kmh, ...]}, ...]}
// (levels numbered from 1; radius and cruiseKmh optional, defaults 6 m and 50 km/h). Empty when
// it has none or the text is wrong in any way (`error` then says why: the line and column of a
// syntax error, the level and waypoint of a bad value).
std::vector<Autopilot::Waypoint> LevelWaypoints(const std::string& text, int level,
                                                std::string& error);

}  // namespace StuntDrive
