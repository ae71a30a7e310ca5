// Collision and ContactPoint: what OnCollisionEnter hands to each side of a new touching pair of
// solid colliders. Every reference is a Ref, so a receiver that destroys the other side leaves
// the record safe to read (the accessors answer null).
#pragma once

#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace Platform {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    Vector3 point{0, 0, 0};   // world position on the other collider's surface (metres)
    Vector3 normal{0, 0, 1};  // world direction from the other collider towards this one
    float separation = 0;     // negative when the shapes overlap (metres)
};

struct Collision {
    Ref<Collider> thisCollider;   // the receiver's collider in the pair
    Ref<Collider> otherCollider;  // the collider that was hit
    Ref<RigidBody> otherBody;     // the hit collider's rigid body (empty for static geometry)
    Vector3 relativeVelocity{0, 0,
                             0};  // this side's velocity minus the other's at the contact (m/s)
    std::vector<ContactPoint> contacts;

    // The collider that was hit, or null once it is destroyed.
    Collider* OtherCollider() const;
    // The hit body, or null (static geometry or destroyed).
    RigidBody* OtherBody() const;
    // The object the engine reports as hit: the hit body's object, else the hit collider's.
    SceneObject* Object() const;
};

}  // namespace Platform
