// RigidBody: puts its object under physics control. The solid colliders on its object and its
// descendants (down to another RigidBody) form its shape; triggers among them move with it.
//
// Pose: after every step the body writes its object's world pose. Moving the object by hand
// between steps teleports the body (its velocity is kept). A kinematic body is not pushed by
// anything; scripts move it (its object's pose, or MovePosition / MoveRotation) and it pushes
// dynamic bodies with the velocity of that move.
//
// Units: kg, m/s, degrees per second for angular velocity, newtons for forces. AddForce in the
// default Force mode acts over the next step: the velocity changes by f x step / mass.
// Values set while the body is outside the world are kept and applied when it joins.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class btRigidBody;
class btCompoundShape;
struct btDbvtNode;

namespace Platform {

template <class T>
class TypeBuilder;

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the next step, divided by mass
    Acceleration,    // m/s^2, over the next step, mass ignored
    Impulse,         // N s, at once, divided by mass
    VelocityChange,  // m/s, at once, mass ignored
};

class RigidBody : public Component, private TransformWatcher {
public:
    RigidBody();
    ~RigidBody() override;

    // Editor fields; change them through the setters once the body is in the world.
    float mass = 1.0f;          // kg, above 0
    float drag = 0.0f;          // linear damping per second, 0..1
    float angularDrag = 0.05f;  // angular damping per second, 0..1
    bool useGravity = true;
    bool isKinematic = false;
    bool interpolate = false;  // drawn between steps (see PhysicsWorld::DrawMatrix)

    float Mass() const { return mass; }
    void SetMass(float kg);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool kinematic);
    void SetUseGravity(bool on);
    void SetDrag(float linear, float angular);

    // World-space linear velocity (m/s) and angular velocity (degrees per second).
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& degreesPerSecond);
    // Velocity of the body's material at a world point (m/s).
    Vector3 PointVelocity(const Vector3& worldPoint) const;
    // The same at the start of the last step, before that step's contacts were resolved.
    Vector3 PointVelocityBeforeStep(const Vector3& worldPoint) const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Torque in N m (Force mode) about the centre of mass, world axes.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    // Centre of mass in the object's local space: by default the volume-weighted centre of
    // its solid colliders; SetCenterOfMass fixes it until ResetCenterOfMass.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;

    // Pose of the body's object (world).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Kinematic bodies: move there during the next step, pushing what is in the way. Dynamic
    // bodies: teleport.
    void MovePosition(const Vector3& world);
    void MoveRotation(const Quaternion& world);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // True while simulated.
    bool InWorld() const { return inWorld_; }
    // True while at rest out of Bullet's world with nothing awake near (see PhysicsWorld).
    bool IsParked() const { return parkedLeaf_ != nullptr; }
    // The Bullet body while in the world (the vehicle package drives it), else null.
    btRigidBody* Bullet() const { return bullet_.get(); }
    // Raised just before the Bullet body is freed or replaced (leaving the world, a rebuild):
    // whatever holds Bullet() must let go of it.
    Signal<>& BulletReplaced() { return bulletReplaced_; }
    // Solid and trigger colliders currently attached, in attachment order.
    const std::vector<Collider*>& Colliders() const { return colliders_; }
    // Interpolated world pose of the object for drawing, `alpha` (0..1) between the last two
    // steps; the current pose when interpolation is off.
    Matrix4 InterpolatedMatrix(float alpha) const;

    // Its editor fields, for scene files.
    static void Reflect(TypeBuilder<RigidBody>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class ContactDispatcher;

    void ApplyMassProperties();
    void ApplyPendingState();
    // Back onto the world's awake list if it was resting.
    void Stir();
    void TransformChanged() override { Stir(); }

    PhysicsWorld* world_ = nullptr;
    Signal<> bulletReplaced_;
    bool inWorld_ = false;
    bool pending_ = false;
    std::unique_ptr<btRigidBody> bullet_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_;  // attached, solid and trigger
    std::vector<Collider*> solids_;     // in compound child order
    std::optional<Vector3> fixedCenterOfMass_;
    Vector3 centerOfMass_{0, 0, 0};  // local, in use
    // Kept while outside the world.
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};  // radians per second
    Vector3 pendingForce_{0, 0, 0};     // Force mode, applied at the join
    // Velocities at the start of the last step, before contacts were resolved.
    Vector3 stepStartVelocity_{0, 0, 0};
    Vector3 stepStartAngular_{0, 0, 0};  // radians per second
    // The pose last written to (or read from) the object, to notice moves by hand.
    Vector3 syncedPosition_{0, 0, 0};
    Quaternion syncedRotation_{1, 0, 0, 0};
    // A kinematic body asleep where it was for a whole step, untouched since: the step leaves
    // it alone (it is off the world's awake list) until its transform changes or a method of
    // this class changes it.
    bool resting_ = false;
    // A resting body with nothing awake near it is parked: out of Bullet's world altogether (so
    // Bullet's per-step loops never visit it), its bounds a leaf of the world's parked tree. It
    // goes back in when something awake comes near or anything wakes it.
    btDbvtNode* parkedLeaf_ = nullptr;
    bool listedResting_ = false;  // on the world's list of resting bodies still in Bullet's world
    // Kinematic move targets for the next step.
    std::optional<Vector3> targetPosition_;
    std::optional<Quaternion> targetRotation_;
    // Object poses at the last two steps, for drawing.
    Vector3 previousPosition_{0, 0, 0};
    Quaternion previousRotation_{1, 0, 0, 0};
    uint32_t order_ = 0;
    // Its colliders moved (or joined) since the contact dispatcher last tested them against the
    // triggers; `triggerTested_` says whether it did so in the current step.
    bool triggerTestDue_ = true;
    bool triggerTested_ = false;
};

}  // namespace Platform
