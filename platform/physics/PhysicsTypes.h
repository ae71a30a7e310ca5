// RegisterPhysicsTypes: puts the rigid body and the collider kinds in the type registry so that
// scene and prefab files can hold them. Idempotent; called at start-up before any scene loads.
#pragma once

namespace Platform {

void RegisterPhysicsTypes();

}  // namespace Platform
