// RaycastHit: the nearest collider a ray met, answered by PhysicsWorld::Raycast.
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace Platform {

class Collider;
class RigidBody;

struct RaycastHit {
    Vector3 point{0, 0, 0};   // world position of the hit (metres)
    Vector3 normal{0, 1, 0};  // world surface normal at the hit
    float distance = 0;       // from the ray's origin (metres)
    Ref<Collider> collider;   // the collider that was hit
    Ref<RigidBody> body;      // its rigid body, empty for static geometry

    Collider* GetCollider() const;
    RigidBody* GetBody() const;
};

// Whether a query reports trigger volumes.
enum class TriggerQuery { Ignore, Collide };

}  // namespace Platform
