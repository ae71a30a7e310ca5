/*
 * Ties a collider's life to the PhysicsWorld: enabling queues it, disabling or destroying it takes
 * it out, and SyncPose queues it again. The accessors of Collision and RaycastHit are here too;
 * they read through Refs.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_ && state_ != State::Out)
        world_->Remove(*this);
}

RigidBody* Collider::AttachedRigidbody() const {
    return body_.Get();
}

void Collider::OnEnable() {
    PhysicsWorld::Of(GetSceneObject().GetEngine()).Enqueue(*this);
}

void Collider::OnDisable() {
    if (world_)
        world_->Remove(*this);
}

void Collider::SyncPose() {
    // A collider that is out needs no request, since its pose is read when it joins.
    if (world_ && state_ != State::Out)
        world_->Enqueue(*this);
}

void Collider::WorldBounds(Vector3& min, Vector3& max) const {
    // Without a shape or object the bounds shrink to a single point at the transform's position.
    if (!object_ || !shape_) {
        min = max = GetTransform().Position();
        return;
    }
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    min = BulletConvert::ToGlm(lo);
    max = BulletConvert::ToGlm(hi);
}

Collider* Collision::OtherCollider() const {
    return otherCollider.Get();
}

RigidBody* Collision::OtherBody() const {
    return otherBody.Get();
}

Collider* RaycastHit::GetCollider() const {
    return collider.Get();
}

RigidBody* RaycastHit::GetBody() const {
    return body.Get();
}

SceneObject* Collision::Object() const {
    if (RigidBody* b = otherBody.Get())
        return &b->GetSceneObject();
    // Reached for static geometry and also when the hit body is gone but its collider still lives.
    if (Collider* c = otherCollider.Get())
        return &c->GetSceneObject();
    return nullptr;
}

}  // namespace Platform
