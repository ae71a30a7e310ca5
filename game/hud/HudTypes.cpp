/*
 * Enters the HUD component classes and one enum in the type registry, each under a string name.
 * The names are literals, separate from the C++ identifiers, so renaming a class leaves its
 * registered name as it was.
 */
#include "game/hud/HudTypes.h"

#include "game/hud/AutoDisable.h"
#include "game/hud/Counter.h"
#include "game/hud/DisplayTimer.h"
#include "game/hud/Score.h"
#include "game/hud/SetLastSibling.h"
#include "game/hud/SoundController.h"
#include "game/hud/Speedometer.h"
#include "game/hud/TouchDriveControl.h"
#include "platform/scene/TypeRegistry.h"

void RegisterHudTypes() {
    Platform::RegisterType<Counter>("Counter");
    Platform::RegisterType<DisplayTimer>("DisplayTimer");
    // Registered without its namespace: Mossgrove::Score goes in as plain "Score", so these names
    // share one flat set.
    Platform::RegisterType<Mossgrove::Score>("Score");
    Platform::RegisterType<AutoDisable>("AutoDisable");
    Platform::RegisterType<Mossgrove::SetLastSibling>("SetLastSibling");
    Platform::RegisterType<SoundController>("SoundController");
    Platform::RegisterType<Speedometer>("Speedometer");
    // Each enumerator is paired with its own name, independent of its numeric value; a new one
    // needs a pair here too.
    Platform::RegisterEnum<DriveControl>("DriveControl", {{"Throttle", DriveControl::Throttle},
                                                          {"Brake", DriveControl::Brake},
                                                          {"Left", DriveControl::Left},
                                                          {"Right", DriveControl::Right},
                                                          {"Boost", DriveControl::Boost},
                                                          {"Handbrake", DriveControl::Handbrake}});
    Platform::RegisterType<TouchDriveControl>("TouchDriveControl");
}
