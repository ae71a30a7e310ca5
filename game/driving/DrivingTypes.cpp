/*
 * Ties each driving component class to the string that names it in the type registry; scene data
 * depends on these strings, so a class can be renamed freely but its string cannot.
 */
#include "game/driving/DrivingTypes.h"

#include "game/driving/DrivingAudio.h"
#include "game/driving/DrivingEffects.h"
#include "game/driving/HandleTyreGrip.h"
#include "game/driving/SpeedCapture.h"
#include "game/driving/StuntMessageTimer.h"
#include "platform/scene/TypeRegistry.h"

void RegisterDrivingTypes() {
    Platform::RegisterType<DrivingEffects>("DrivingEffects");
    Platform::RegisterType<DrivingAudio>("DrivingAudio");
    Platform::RegisterType<HandleTyreGrip>("HandleTyreGrip");
    Platform::RegisterType<SpeedCapture>("SpeedCapture");
    Platform::RegisterType<Game::Driving::StuntMessageTimer>("StuntMessageTimer");
}
