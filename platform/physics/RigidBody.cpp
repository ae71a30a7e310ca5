#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletCore.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

using BulletConvert::ToBt;
using BulletConvert::ToGlm;

RigidBody::RigidBody() {
    // Room for a typical body's colliders, so building it when it is switched on takes none.
    colliders_.reserve(4);
    solids_.reserve(4);
}

RigidBody::~RigidBody() {
    if (world_)
        world_->Remove(*this);
}

void RigidBody::Stir() {
    if (resting_ && world_)
        world_->Wake(*this);
    resting_ = false;
}

void RigidBody::OnEnable() {
    Stir();
    PhysicsWorld::Of(GetSceneObject().GetEngine()).Enqueue(*this);
}

void RigidBody::OnDisable() {
    Stir();
    if (world_)
        world_->Remove(*this);
}

// --- mass and shape ------------------------------------------------------------------------------

void RigidBody::ApplyMassProperties() {
    Stir();
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("[physics] " + DebugName() + ": mass must be above 0; using 1 kg");
        mass = 1;
    }
    // Centre of mass: fixed, or the volume-weighted centre of the solid colliders.
    if (fixedCenterOfMass_) {
        centerOfMass_ = *fixedCenterOfMass_;
    } else {
        Vector3 sum(0);
        float total = 0;
        for (Collider* c : solids_) {
            btVector3 lo, hi;
            c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = hi - lo;
            float volume = std::max(e.x() * e.y() * e.z(), 1e-6f);
            sum += c->localPosition_ * volume;
            total += volume;
        }
        centerOfMass_ = total > 0 ? sum / total : Vector3(0);
    }
    compound_ = std::make_unique<btCompoundShape>();
    for (Collider* c : solids_) {
        c->childIndex_ = compound_->getNumChildShapes();
        compound_->addChildShape(ToBt(c->localPosition_ - centerOfMass_, c->localRotation_),
                                 c->shape_.get());
    }
    btVector3 inertia(0, 0, 0);
    if (solids_.empty()) {
        float i = 0.4f * mass * 0.25f;  // a solid ball of 0.5 m
        inertia = btVector3(i, i, i);
    } else {
        compound_->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(isKinematic ? 0.0f : mass, nullptr,
                                                  compound_.get(),
                                                  isKinematic ? btVector3(0, 0, 0) : inertia);
    const Transform& t = GetTransform();
    info.m_startWorldTransform = ToBt(t.Position() + t.Rotation() * centerOfMass_, t.Rotation());
    if (!solids_.empty()) {
        info.m_friction = solids_.front()->friction;
        info.m_restitution = solids_.front()->bounciness;
    }
    info.m_linearDamping = std::clamp(drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(angularDrag, 0.0f, 1.0f);
    bullet_ = std::make_unique<btRigidBody>(info);
    bullet_->setUserPointer(this);
    bullet_->setUserIndex(kBodyTag);
    int flags = bullet_->getCollisionFlags();
    if (solids_.empty())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        bullet_->setActivationState(DISABLE_DEACTIVATION);
    }
    bullet_->setCollisionFlags(flags);
    if (!useGravity)
        bullet_->setFlags(bullet_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    syncedPosition_ = previousPosition_ = t.Position();
    syncedRotation_ = previousRotation_ = t.Rotation();
}

void RigidBody::ApplyPendingState() {
    if (!useGravity)
        bullet_->setGravity(btVector3(0, 0, 0));
    if (!isKinematic) {
        bullet_->setLinearVelocity(ToBt(velocity_));
        bullet_->setAngularVelocity(ToBt(angularVelocity_));
        bullet_->applyCentralForce(ToBt(pendingForce_));
    }
    pendingForce_ = Vector3(0);
}

void RigidBody::SetMass(float kg) {
    Stir();
    if (!(kg > 0) || !std::isfinite(kg)) {
        Log::Error("[physics] " + DebugName() + ": mass must be above 0; it stays " +
                   std::to_string(mass));
        return;
    }
    mass = kg;
    if (bullet_ && !isKinematic) {
        btVector3 inertia(0, 0, 0);
        if (compound_->getNumChildShapes() > 0) {
            compound_->calculateLocalInertia(mass, inertia);
        } else {
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
        }
        bullet_->setMassProps(mass, inertia);
        bullet_->updateInertiaTensor();
    }
}

void RigidBody::SetKinematic(bool kinematic) {
    Stir();
    if (isKinematic == kinematic)
        return;
    isKinematic = kinematic;
    if (kinematic)
        velocity_ = angularVelocity_ = Vector3(0);
    // The body changes kind in Bullet: rebuild at the next step.
    if (world_ && inWorld_) {
        velocity_ = kinematic ? Vector3(0) : Velocity();
        world_->Enqueue(*this);
    }
}

void RigidBody::SetUseGravity(bool on) {
    Stir();
    useGravity = on;
    if (!bullet_ || isKinematic)
        return;
    int flags = bullet_->getFlags();
    bullet_->setFlags(on ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    bullet_->setGravity(on && world_ ? ToBt(world_->Gravity()) : btVector3(0, 0, 0));
}

void RigidBody::SetDrag(float linear, float angular) {
    Stir();
    drag = linear;
    angularDrag = angular;
    if (bullet_)
        bullet_->setDamping(std::clamp(drag, 0.0f, 1.0f), std::clamp(angularDrag, 0.0f, 1.0f));
}

Vector3 RigidBody::CenterOfMass() const {
    return centerOfMass_;
}

void RigidBody::SetCenterOfMass(const Vector3& local) {
    Stir();
    fixedCenterOfMass_ = local;
    if (world_ && inWorld_)
        world_->Enqueue(*this);
    centerOfMass_ = local;
}

void RigidBody::ResetCenterOfMass() {
    Stir();
    fixedCenterOfMass_.reset();
    if (world_ && inWorld_)
        world_->Enqueue(*this);
}

Vector3 RigidBody::WorldCenterOfMass() const {
    return Position() + Rotation() * centerOfMass_;
}

// --- motion -------------------------------------------------------------------------------------

Vector3 RigidBody::Velocity() const {
    return bullet_ ? ToGlm(bullet_->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(const Vector3& v) {
    Stir();
    if (isKinematic)
        return;
    velocity_ = v;
    if (bullet_) {
        bullet_->setLinearVelocity(ToBt(v));
        if (glm::length(v) > 0)
            bullet_->activate(true);
    }
}

Vector3 RigidBody::AngularVelocity() const {
    Vector3 w = bullet_ ? ToGlm(bullet_->getAngularVelocity()) : angularVelocity_;
    return w * Math::Rad2Deg;
}

void RigidBody::SetAngularVelocity(const Vector3& degreesPerSecond) {
    Stir();
    if (isKinematic)
        return;
    angularVelocity_ = degreesPerSecond * Math::Deg2Rad;
    if (bullet_) {
        bullet_->setAngularVelocity(ToBt(angularVelocity_));
        if (glm::length(angularVelocity_) > 0)
            bullet_->activate(true);
    }
}

Vector3 RigidBody::PointVelocity(const Vector3& worldPoint) const {
    if (!bullet_)
        return velocity_ + glm::cross(angularVelocity_, worldPoint - WorldCenterOfMass());
    return ToGlm(
        bullet_->getVelocityInLocalPoint(ToBt(worldPoint) - bullet_->getCenterOfMassPosition()));
}

Vector3 RigidBody::PointVelocityBeforeStep(const Vector3& worldPoint) const {
    return stepStartVelocity_ + glm::cross(stepStartAngular_, worldPoint - WorldCenterOfMass());
}

void RigidBody::AddForce(const Vector3& force, ForceMode mode) {
    Stir();
    if (isKinematic)
        return;
    if (!bullet_) {
        // Kept for the join: a body created this frame is pushed in its first step.
        if (mode == ForceMode::Force)
            pendingForce_ += force;
        if (mode == ForceMode::Acceleration)
            pendingForce_ += force * mass;
        if (mode == ForceMode::Impulse)
            velocity_ += force / mass;
        if (mode == ForceMode::VelocityChange)
            velocity_ += force;
        return;
    }
    bullet_->activate(true);
    switch (mode) {
        case ForceMode::Force:
            bullet_->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            bullet_->applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            bullet_->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            bullet_->applyCentralImpulse(ToBt(force * mass));
            break;
    }
}

void RigidBody::AddTorque(const Vector3& torque, ForceMode mode) {
    Stir();
    if (isKinematic || !bullet_)
        return;
    bullet_->activate(true);
    switch (mode) {
        case ForceMode::Force:
            bullet_->applyTorque(ToBt(torque));
            break;
        case ForceMode::Impulse:
            bullet_->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent kinds: scale by the inertia about the torque's axis.
            btVector3 t = ToBt(torque);
            btVector3 scaled = bullet_->getInvInertiaTensorWorld().inverse() * t;
            if (mode == ForceMode::Acceleration) {
                bullet_->applyTorque(scaled);
            } else {
                bullet_->applyTorqueImpulse(scaled);
            }
            break;
        }
    }
}

void RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
    Stir();
    if (isKinematic || !bullet_)
        return;
    bullet_->activate(true);
    btVector3 rel = ToBt(worldPoint) - bullet_->getCenterOfMassPosition();
    btVector3 f =
        ToBt(mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? force * mass
                                                                                  : force);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        bullet_->applyForce(f, rel);
    } else {
        bullet_->applyImpulse(f, rel);
    }
}

Vector3 RigidBody::Position() const {
    return GetTransform().Position();
}

Quaternion RigidBody::Rotation() const {
    return GetTransform().Rotation();
}

void RigidBody::MovePosition(const Vector3& world) {
    Stir();
    if (isKinematic) {
        targetPosition_ = world;
    } else {
        GetTransform().SetPosition(world);
    }
}

void RigidBody::MoveRotation(const Quaternion& world) {
    Stir();
    if (isKinematic) {
        targetRotation_ = glm::normalize(world);
    } else {
        GetTransform().SetRotation(world);
    }
}

bool RigidBody::IsSleeping() const {
    return bullet_ && !bullet_->isActive();
}

void RigidBody::WakeUp() {
    Stir();
    if (bullet_)
        bullet_->activate(true);
}

void RigidBody::Sleep() {
    Stir();
    if (!bullet_ || isKinematic)
        return;
    bullet_->setLinearVelocity(btVector3(0, 0, 0));
    bullet_->setAngularVelocity(btVector3(0, 0, 0));
    bullet_->setActivationState(ISLAND_SLEEPING);
}

Matrix4 RigidBody::InterpolatedMatrix(float alpha) const {
    const Transform& t = GetTransform();
    if (!interpolate || !inWorld_)
        return t.LocalToWorldMatrix();
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    Vector3 p = glm::mix(previousPosition_, syncedPosition_, alpha);
    Quaternion q = glm::slerp(previousRotation_, syncedRotation_, alpha);
    return glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(q) *
           glm::scale(Matrix4(1.0f), t.LossyScale());
}

}  // namespace Platform
