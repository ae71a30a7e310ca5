// RegisterDrivingTypes: puts the driving-feel and stunt-scoring components in the type registry
// so that scene files can hold them and `Invoke("OffJump", 1)` and the like find their methods.
// Idempotent; called at start-up before any scene loads.
#pragma once

void RegisterDrivingTypes();
