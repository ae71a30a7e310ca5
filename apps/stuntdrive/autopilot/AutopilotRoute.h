// AutopilotRoute: the built-in route of `stuntdrive --autopilot`, a whole session of the game
// played the way a player would, through the screens' own buttons and the car's own controls:
//
//   accept privacy (a later launch finds the menu up and skips it), picture "menu"; from the
//   menu into the world (Play, Free Ride and Day City, or else whatever the mode and level
//   screens offer, until the gameplay screen is up and the open world is there), picture
//   "world"; follow "Path guides/Path 1" to "Missions/Start point 1" and accept the mission,
//   picture "level" after the countdown; drive the level to its finish (the level's waypoints
//   from content/levels/LevelRoutes.json, then its FinishPoint); claim the reward (or Next when
//   no rewarded video comes up) and get back to driving; open the garage from the gameplay
//   screen, browse to the next vehicle, picture "garage", back to the car the player owns and
//   Play; pick up coins until three have paid in the run (the ones on the way count); pass a
//   speed zone at speed, take "Small ramp 1" flat out, drift.
//
// A failed level is given one more try from the marker. Getting about the open world goes by
// road (RoadGrid). Without a boot scene (free drive) the screens' part of the route is skipped.
#pragma once

#include <string>
#include <vector>

#include "apps/stuntdrive/autopilot/Autopilot.h"
#include "apps/stuntdrive/autopilot/LevelRoutes.h"
#include "platform/core/MathUtil.h"

namespace Platform {
class Engine;
}

namespace StuntDrive {

class CashLedger;

// Appends the route to `pilot`. Pictures go to `screenshotDir` (created if missing) as
// menu.png, world.png, level.png and garage.png. The ledger (kept by the caller for the run)
// tells the route which stunts have paid.
void PlanGameRoute(Autopilot& pilot, Platform::Engine& engine, const CashLedger& ledger,
                   const std::string& screenshotDir);

}  // namespace StuntDrive
