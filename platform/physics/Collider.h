// Collider: the base of the shapes that take part in physics (BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider). A collider belongs to the nearest RigidBody on its object or
// an ancestor and moves with it; without one it is static geometry.
//
// A collider joins the world when it becomes enabled and active and leaves it when it stops
// being so (its pairs end silently: nobody hears an exit or gets further callbacks). The join
// takes effect at the next physics step or query, so an object may be placed in the frame it is
// created. A static collider's pose and size are read when it joins; after moving one (or
// changing its size fields) call SyncPose(). Anything that moves every frame belongs on a
// RigidBody (kinematic if scripts move it).
//
// A trigger (`isTrigger`) reports OnTriggerEnter / OnTriggerExit and never blocks. Triggers are
// kept out of the dynamics world altogether, so wheel rays and solid contacts never see them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"

class btCollisionShape;
class btCollisionObject;
struct btDbvtNode;

namespace Platform {

template <class T>
class TypeBuilder;

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Editor fields.
    bool isTrigger = false;   // reports overlaps instead of blocking
    Vector3 center{0, 0, 0};  // shape centre in the object's local space (metres)
    float friction = 0.6f;    // 0..1 and above
    float bounciness = 0.0f;  // restitution, 0..1

    // The rigid body this collider moves with, or null for static geometry.
    RigidBody* AttachedRigidbody() const;
    // True while the collider is part of the simulation.
    bool InWorld() const { return state_ == State::InWorld; }
    // Re-reads pose, scale and size fields at the next step or query.
    void SyncPose();
    // A stable number given when the collider first joins a world: contacts are delivered in
    // this order, so runs repeat exactly.
    uint32_t Id() const { return id_; }
    // World-space axis-aligned bounds (valid while in the world).
    void WorldBounds(Vector3& min, Vector3& max) const;

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<Collider>& t);

protected:
    // The shape in the collider's own frame with the object's world scale applied; null (with
    // an error logged) when the fields describe no shape.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // Triangle meshes cannot move with a dynamic body.
    virtual bool IsConcave() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class ContactDispatcher;
    friend class RigidBody;
    enum class State { Out, Pending, InWorld };

    State state_ = State::Out;
    uint32_t id_ = 0;
    PhysicsWorld* world_ = nullptr;
    Ref<RigidBody> body_;
    std::unique_ptr<btCollisionShape> shape_;
    // Static solids: the static btRigidBody in the dynamics world. Everything else: a probe
    // that is never added to the dynamics world, kept at the collider's pose for trigger tests.
    std::unique_ptr<btCollisionObject> object_;
    btDbvtNode* triggerLeaf_ = nullptr;
    // The first of the trigger pairs it is in (ContactDispatcher's pair lists).
    uint32_t triggerPairs_ = UINT32_MAX;
    int childIndex_ = -1;       // index in the body's compound shape
    Vector3 localPosition_{0};  // pose relative to the body's object (attached colliders)
    Quaternion localRotation_{1, 0, 0, 0};
};

}  // namespace Platform
