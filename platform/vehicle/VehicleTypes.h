// RegisterVehicleTypes: puts the car controller and the follow camera in the type registry so
// that scene and prefab files can hold them (the car's tuning stays the code's defaults).
// Idempotent; called at start-up before any scene loads.
#pragma once

namespace Platform {

void RegisterVehicleTypes();

}  // namespace Platform
