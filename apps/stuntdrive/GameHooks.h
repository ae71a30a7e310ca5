// GameHooks: what a script can do to the game, wired to the packages that own each part: a press
// goes to the target's Button (as a click would), a drive is held in the player's driver input
// under the source "script", a move teleports the active player vehicle, and each state dump
// lists the current and active screens (the screen manager's, and any other panel directly on
// its canvas, such as the garage) and the vehicle's pose and speed.
#pragma once

#include "apps/stuntdrive/AutomationHost.h"

namespace Platform {
class Engine;
}

namespace StuntDrive {

// Installs the hooks on `host`; the engine outlives the host.
void InstallAutomationHooks(Platform::Engine& engine, EngineAutomationHost& host);

}  // namespace StuntDrive
