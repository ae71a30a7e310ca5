/*
 * Binds each world class to the name the type registry knows it by. A new class needs both its
 * include and a line in the function.
 */
#include "game/world/WorldTypes.h"

#include "game/world/Coins.h"
#include "game/world/DynamicalObjects.h"
#include "game/world/FailPoint.h"
#include "game/world/FinishPoint.h"
#include "game/world/MissionMarker.h"
#include "game/world/OpenDoor.h"
#include "game/world/PathGuider.h"
#include "game/world/WaterReset.h"
#include "platform/scene/TypeRegistry.h"

void RegisterWorldTypes() {
    // Scene files find the types by these strings, so changing one cuts off the scenes that use
    // it.
    Platform::RegisterType<MissionMarker>("MissionMarker");
    Platform::RegisterType<PathGuider>("PathGuider");
    Platform::RegisterType<FinishPoint>("FinishPoint");
    Platform::RegisterType<FailPoint>("FailPoint");
    Platform::RegisterType<Coins>("Coins");
    Platform::RegisterType<DynamicalObjects>("DynamicalObjects");
    Platform::RegisterType<OpenDoor>("OpenDoor");
    Platform::RegisterType<WaterReset>("WaterReset");
}
