// PhysicsWorld: the engine's Bullet dynamics world, an EngineSystem stepped once per fixed step
// (0.02 s) after every FixedUpdate. Each step:
//  1. pending joins and leaves of colliders and bodies take effect;
//  2. objects moved by hand teleport their bodies, kinematic bodies move to their targets;
//  3. one Bullet step of exactly the fixed step;
//  4. bodies write their poses back to their objects;
//  5. trigger enter / exit and collision enter callbacks are delivered (ContactDispatcher).
// Bodies at rest cost nothing per step: a kinematic body that stays put, or a dynamic one Bullet
// has put to sleep, leaves the step's lists, and once nothing awake is near it, Bullet's world too
// (it is parked: raycasts, trigger tests and anything awake coming within reach still find it, and
// any change to it brings it back). Gravity is (0, -9.81, 0). The world is found through the engine
// (`Of`), which adds one the first time it is asked, so any engine that creates a collider has a
// world. A headless run with a seed repeats exactly: bodies and colliders enter Bullet in creation
// order and contacts are delivered sorted by collider Id.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Signal.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btDbvt;

namespace Platform {

class Collider;
class RigidBody;
class ContactDispatcher;
struct BulletCore;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The engine's world, added on first use.
    static PhysicsWorld& Of(Engine& engine);
    // The current engine's world.
    static PhysicsWorld& Current();
    // The engine's world if it has one.
    static PhysicsWorld* Find(Engine& engine);

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);

    // The nearest collider along the ray within `maxDistance` metres (direction need not be
    // normalised; a zero direction finds nothing). Triggers answer unless told to be ignored.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance = 1e6f,
                                      TriggerQuery triggers = TriggerQuery::Collide);

    // World matrix to draw `transform` with: bodies with interpolation on (and everything
    // under them) are drawn between their last two steps; everything else as it stands.
    Matrix4 DrawMatrix(const Transform& transform) const;

    // Bullet itself, for the vehicle package.
    btDiscreteDynamicsWorld& Bullet();
    // The collider behind a Bullet object (and compound child index), or null.
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex = -1);
    // Brings pending joins, leaves and pose syncs into the world now (steps and queries do).
    void Flush();
    // How many colliders have joined a world as static geometry in this process so far (a level
    // or a cell switched on builds a Bullet object for each): a frame in which it moves built
    // something, as one in which SceneObject::CreatedCount moves.
    static uint64_t StaticsBuiltCount() { return staticsBuilt_.load(std::memory_order_relaxed); }

    size_t ColliderCount() const { return colliderCount_; }
    size_t TriggerCount() const;
    size_t BodyCount() const { return bodies_.size(); }
    // Bodies parked out of Bullet's world (resting, nothing awake near them).
    size_t ParkedCount() const { return parkedCount_; }
    size_t AwakeCount() const { return awake_.size(); }
    size_t RestingInWorldCount() const { return restingInWorld_.size(); }
    uint64_t StepCount() const { return steps_; }

    void OnFixedStep(float dt) override;
    void OnShutdown() override;

    // Called by Collider and RigidBody.
    void Enqueue(Collider& c);
    void Remove(Collider& c);
    void Enqueue(RigidBody& b);
    void Remove(RigidBody& b);
    // A resting body changed: back onto the awake list.
    void Wake(RigidBody& b);
    ContactDispatcher& Contacts() { return *contacts_; }
    // Fires once per step with the step length, after the Bullet step and before contacts
    // (the vehicle package reads wheel contacts here).
    Signal<float>& AfterStep() { return afterStep_; }

private:
    static inline std::atomic<uint64_t> staticsBuilt_{0};
    void JoinBody(RigidBody& b);
    void LeaveBody(RigidBody& b);
    void PullPose(RigidBody& b);
    void JoinCollider(Collider& c);
    void LeaveCollider(Collider& c, bool rebuildBody = true);
    void BuildBody(RigidBody& b);
    void AttachCollider(Collider& c, RigidBody& b);
    void PlaceStatic(Collider& c);
    void PullPoses(float dt);
    void RestOrWake(RigidBody& b, bool moved);
    void PushPoses();
    void UpdateProbes(RigidBody& b);
    // Parking: resting bodies leave Bullet's world when nothing awake is within reach of them,
    // and come back when something is (or when they wake).
    void ParkAndUnpark(float dt);
    void Park(RigidBody& b);
    void Unpark(RigidBody& b);
    void DropParked(RigidBody& b);
    void UnlistResting(RigidBody& b);
    float Alpha() const;

    Engine& engine_;
    std::unique_ptr<BulletCore> core_;
    std::unique_ptr<ContactDispatcher> contacts_;
    Vector3 gravity_{0, -9.81f, 0};
    std::vector<Ref<Collider>> pendingColliders_;
    std::vector<Ref<RigidBody>> pendingBodies_;
    std::vector<RigidBody*> bodies_;  // in the world, in join order
    // The bodies the step looks at: every body in the world but the resting ones (kinematic and
    // still, or asleep in Bullet; untouched since), in no particular order. A world of props at
    // rest costs nothing.
    std::vector<RigidBody*> awake_;
    // Resting bodies still in Bullet's world, looked at each step to be parked; and the parked
    // ones' bounds.
    std::vector<RigidBody*> restingInWorld_;
    std::unique_ptr<btDbvt> parked_;
    size_t parkedCount_ = 0;
    size_t parkedSinceBalance_ = 0;    // leaves inserted since the parked tree was rebuilt
    size_t unparkedSinceBalance_ = 0;  // bodies back in Bullet's world since its broadphase was
    struct Reach {
        Vector3 min, max;  // an awake body's bounds
        float reach;       // how far out it may touch something by the next step
        bool asleep;       // Bullet has it asleep
    };
    std::vector<Reach> reaches_;
    std::vector<RigidBody*> unparking_;
    std::vector<Collider*> leaving_, joining_;  // BuildBody's working lists
    std::vector<Collider*> detaching_;          // LeaveBody's
    size_t colliderCount_ = 0;
    uint32_t nextId_ = 1;
    uint64_t steps_ = 0;
    Signal<float> afterStep_;
    friend class ContactDispatcher;
};

}  // namespace Platform
