// RegisterVehicleTypes: puts the car controller (with its tuning record "CarTuning" and its four
// wheel visuals) and the follow camera in the type registry so that scene and prefab files can
// hold whole cars of their own handling. Tuning numbers a file leaves out keep the code's
// defaults. Idempotent; called at start-up before any scene loads.
#pragma once

namespace Platform {

void RegisterVehicleTypes();

}  // namespace Platform
