#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletCore.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactDispatcher.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

using BulletConvert::ToBt;
using BulletConvert::ToGlm;

namespace {

// Bullet's memory. A step takes scratch arrays, pair and contact records and, when bodies join,
// shapes and proxies; through malloc that is a handful of calls in many frames. All of it comes
// from a block pool instead, installed before anything in the process allocates through Bullet
// (a static initializer), so once the world's working set is reached a step takes nothing from
// the heap. Under AddressSanitizer Bullet keeps the system allocator, so its blocks stay checked
// one by one.
#if !defined(__SANITIZE_ADDRESS__)
BlockPool& BulletPool() {
    static BlockPool* pool = new BlockPool();  // lives as long as Bullet may free into it
    return *pool;
}
void* BulletAlignedAlloc(size_t size, int alignment) {
    return BulletPool().Allocate(size ? size : 1, alignment > 0 ? size_t(alignment) : 16);
}
void* BulletAlloc(size_t size) {
    return BulletPool().Allocate(size ? size : 1);
}
void BulletFree(void* block) {
    BulletPool().Release(block);
}
[[maybe_unused]] const bool kBulletPoolInstalled = [] {
    // Room for a world like the shipped one (about two and a half megabytes), so the first level
    // switched on does not have to grow the pool: its bodies (744 bytes each, the 1 KB blocks)
    // are the most numerous big blocks, and get three chunks more.
    BulletPool().Reserve(4);
    BulletPool().Reserve(3, 1024, 1024);
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    btAlignedAllocSetCustomAligned(BulletAlignedAlloc, BulletFree);
    return true;
}();
#endif

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), core_(std::make_unique<BulletCore>()), parked_(std::make_unique<btDbvt>()) {
    core_->world.setGravity(ToBt(gravity_));
    // Static geometry moves only through SyncPose, which refreshes its bounds itself.
    core_->world.setForceUpdateAllAabbs(false);
    // The broadphase tidies its tree of resting objects a little each step after objects join
    // it, by default a hundredth of the tree per step for a hundred steps after each join: bodies
    // put back as the car passes would keep it busy for good. One leaf a step is enough, with a
    // rebuild after many joins (ParkAndUnpark).
    core_->broadphase.m_fupdates = 0;
    contacts_ = std::make_unique<ContactDispatcher>(*this);
    // Room for a world's bodies (the shipped one has a few dozen), so a car put on show or a
    // level switched on does not grow the lists.
    bodies_.reserve(256);
    awake_.reserve(256);
    restingInWorld_.reserve(256);
    reaches_.reserve(256);
    unparking_.reserve(256);
    for (auto* list : {&leaving_, &joining_, &detaching_})
        list->reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
    OnShutdown();
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* w = engine.GetService<PhysicsWorld>())
        return *w;
    return engine.AddService(std::make_unique<PhysicsWorld>(engine));
}

PhysicsWorld& PhysicsWorld::Current() {
    return Of(*Engine::Current());
}

PhysicsWorld* PhysicsWorld::Find(Engine& engine) {
    return engine.GetService<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    core_->world.setGravity(ToBt(g));
    for (RigidBody* b : bodies_) {
        if (b->useGravity && !b->isKinematic)
            b->bullet_->setGravity(ToBt(g));
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::Bullet() {
    return core_->world;
}

size_t PhysicsWorld::TriggerCount() const {
    return contacts_->TriggerCount();
}

void PhysicsWorld::OnShutdown() {
    if (!core_)
        return;
    // Anything still registered forgets this world (objects outliving the scenes).
    while (!bodies_.empty())
        LeaveBody(*bodies_.back());
    pendingBodies_.clear();
    pendingColliders_.clear();
}

// --- joining and leaving ------------------------------------------------------------------------

void PhysicsWorld::Enqueue(Collider& c) {
    if (c.id_ == 0)
        c.id_ = nextId_++;
    c.world_ = this;
    if (c.state_ == Collider::State::Out)
        c.state_ = Collider::State::Pending;
    pendingColliders_.emplace_back(&c);
}

void PhysicsWorld::Enqueue(RigidBody& b) {
    b.world_ = this;
    if (b.pending_)
        return;
    b.pending_ = true;
    pendingBodies_.emplace_back(&b);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.state_ == Collider::State::InWorld)
        LeaveCollider(c);
    c.state_ = Collider::State::Out;
}

void PhysicsWorld::Remove(RigidBody& b) {
    if (b.inWorld_)
        LeaveBody(b);
}

void PhysicsWorld::Flush() {
    // Colliders first: those under a body ask it to rebuild, the others become static.
    for (size_t i = 0; i < pendingColliders_.size(); ++i) {
        Collider* c = pendingColliders_[i].Get();
        if (!c || c->state_ == Collider::State::Out)
            continue;
        if (!c->IsActiveAndEnabled()) {
            Remove(*c);
            continue;
        }
        if (c->state_ == Collider::State::InWorld)
            LeaveCollider(*c);
        auto* body = c->GetSceneObject().GetComponentInParent<RigidBody>();
        if (body && body->IsActiveAndEnabled()) {
            c->state_ = Collider::State::Pending;
            Enqueue(*body);
        } else {
            JoinCollider(*c);
        }
    }
    pendingColliders_.clear();
    for (size_t i = 0; i < pendingBodies_.size(); ++i) {
        RigidBody* b = pendingBodies_[i].Get();
        if (!b)
            continue;
        b->pending_ = false;
        if (b->IsActiveAndEnabled()) {
            BuildBody(*b);
        } else if (b->inWorld_) {
            LeaveBody(*b);
        }
    }
    pendingBodies_.clear();
}

void PhysicsWorld::JoinCollider(Collider& c) {
    c.shape_ = c.BuildShape(c.GetTransform().LossyScale());
    if (!c.shape_) {
        c.state_ = Collider::State::Out;
        return;
    }
    c.body_.Reset();
    c.state_ = Collider::State::InWorld;
    ++colliderCount_;
    staticsBuilt_.fetch_add(1, std::memory_order_relaxed);
    PlaceStatic(c);
    contacts_->StaticJoined(c);
}

void PhysicsWorld::PlaceStatic(Collider& c) {
    const Transform& t = c.GetTransform();
    btTransform pose = ToBt(t.TransformPoint(c.center), t.Rotation());
    if (c.isTrigger) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setCollisionShape(c.shape_.get());
        c.object_->setWorldTransform(pose);
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(kColliderTag);
        contacts_->AddTrigger(c);
        return;
    }
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape_.get());
    info.m_startWorldTransform = pose;
    info.m_friction = c.friction;
    info.m_restitution = c.bounciness;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&c);
    body->setUserIndex(kColliderTag);
    core_->world.addRigidBody(body.get());
    c.object_ = std::move(body);
}

void PhysicsWorld::LeaveCollider(Collider& c, bool rebuildBody) {
    contacts_->Forget(c);
    if (c.triggerLeaf_)
        contacts_->RemoveTrigger(c);
    if (RigidBody* b = c.body_.Get()) {
        std::erase(b->colliders_, &c);
        auto it = std::find(b->solids_.begin(), b->solids_.end(), &c);
        if (rebuildBody && it != b->solids_.end()) {
            // The compound must not keep the shape about to be freed; the rebuild at the
            // next flush restores the child order.
            b->compound_->removeChildShape(c.shape_.get());
            b->solids_.erase(it);
            Enqueue(*b);
        }
    } else if (c.object_ && !c.isTrigger && c.object_->getUserIndex() == kColliderTag &&
               c.object_->getBroadphaseHandle()) {
        core_->world.removeRigidBody(static_cast<btRigidBody*>(c.object_.get()));
    }
    c.body_.Reset();
    c.object_.reset();
    c.shape_.reset();
    c.childIndex_ = -1;
    c.state_ = Collider::State::Out;
    if (colliderCount_ > 0)
        --colliderCount_;
}

void PhysicsWorld::AttachCollider(Collider& c, RigidBody& b) {
    if (c.state_ == Collider::State::InWorld)
        LeaveCollider(c);
    const Transform& bt = b.GetTransform();
    const Transform& ct = c.GetTransform();
    if (c.IsConcave() && !c.isTrigger && !b.isKinematic) {
        Log::Error("[physics] " + c.DebugName() +
                   ": a triangle mesh cannot move with a dynamic body; it is left out");
        return;
    }
    c.shape_ = c.BuildShape(ct.LossyScale());
    if (!c.shape_)
        return;
    Quaternion inv = glm::inverse(bt.Rotation());
    c.localPosition_ = inv * (ct.TransformPoint(c.center) - bt.Position());
    c.localRotation_ = glm::normalize(inv * ct.Rotation());
    c.body_ = Ref<RigidBody>(&b);
    c.state_ = Collider::State::InWorld;
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kColliderTag);
    ++colliderCount_;
    b.colliders_.push_back(&c);
    if (c.isTrigger) {
        c.object_->setWorldTransform(ToBt(bt.Position() + bt.Rotation() * c.localPosition_,
                                          bt.Rotation() * c.localRotation_));
        contacts_->AddTrigger(c);
    } else {
        b.solids_.push_back(&c);
    }
}

void PhysicsWorld::JoinBody(RigidBody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) {
        b.order_ = nextId_++;
        bodies_.push_back(&b);
    }
    if (b.resting_ || std::find(awake_.begin(), awake_.end(), &b) == awake_.end())
        awake_.push_back(&b);
    b.resting_ = false;
    b.inWorld_ = true;
    b.GetTransform().SetWatcher(&b);
}

void PhysicsWorld::Wake(RigidBody& b) {
    if (b.resting_ && b.inWorld_)
        awake_.push_back(&b);
    b.resting_ = false;
    if (b.parkedLeaf_)
        Unpark(b);
}

void PhysicsWorld::LeaveBody(RigidBody& b) {
    DropParked(b);
    UnlistResting(b);
    if (b.bullet_)
        b.bulletReplaced_.Raise();
    if (b.bullet_ && b.bullet_->isInWorld()) {
        b.velocity_ = ToGlm(b.bullet_->getLinearVelocity());
        b.angularVelocity_ = ToGlm(b.bullet_->getAngularVelocity());
        core_->world.removeRigidBody(b.bullet_.get());
    }
    // Its colliders leave with it; those still active become static geometry.
    detaching_.assign(b.colliders_.begin(), b.colliders_.end());
    for (Collider* c : detaching_) {
        LeaveCollider(*c, false);
        if (c->IsActiveAndEnabled())
            Enqueue(*c);
    }
    b.colliders_.clear();
    b.solids_.clear();
    b.bullet_.reset();
    b.compound_.reset();
    b.inWorld_ = false;
    b.resting_ = false;
    std::erase(bodies_, &b);
    std::erase(awake_, &b);
    if (b.GetTransform().Watcher() == &b)
        b.GetTransform().SetWatcher(nullptr);
}

void PhysicsWorld::BuildBody(RigidBody& b) {
    DropParked(b);
    UnlistResting(b);
    if (b.bullet_)
        b.bulletReplaced_.Raise();
    if (b.bullet_ && b.bullet_->isInWorld()) {
        b.velocity_ = ToGlm(b.bullet_->getLinearVelocity());
        b.angularVelocity_ = ToGlm(b.bullet_->getAngularVelocity());
        core_->world.removeRigidBody(b.bullet_.get());
    }
    // Kept lists: a body built again (a level switched on, a car put on show) takes no room.
    leaving_.assign(b.colliders_.begin(), b.colliders_.end());
    for (Collider* c : leaving_)
        LeaveCollider(*c, false);
    b.colliders_.clear();
    b.solids_.clear();
    b.GetSceneObject().GetComponentsInChildren(joining_);
    for (Collider* c : joining_) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (c->GetSceneObject().GetComponentInParent<RigidBody>() != &b)
            continue;
        if (c->id_ == 0)
            c->id_ = nextId_++;
        c->world_ = this;
        AttachCollider(*c, b);
    }
    b.ApplyMassProperties();
    core_->world.addRigidBody(b.bullet_.get());
    b.ApplyPendingState();
    JoinBody(b);
    UpdateProbes(b);
}

// --- the step -----------------------------------------------------------------------------------

void PhysicsWorld::OnFixedStep(float dt) {
    Flush();
    PullPoses(dt);
    core_->world.stepSimulation(dt, 0, dt);
    ++steps_;
    PushPoses();
    afterStep_.Raise(dt);
    contacts_->Dispatch();
}

void PhysicsWorld::PullPoses(float dt) {
    // Bodies coming to rest leave the awake list; a body woken meanwhile (a move of a parent
    // reaching a resting child) is appended and visited in this same pass.
    size_t kept = 0;
    for (size_t i = 0; i < awake_.size(); ++i) {
        RigidBody* b = awake_[i];
        PullPose(*b);
        if (!b->resting_) {
            awake_[kept++] = b;
        } else if (!b->listedResting_) {
            b->listedResting_ = true;
            restingInWorld_.push_back(b);
        }
    }
    awake_.resize(kept);
    ParkAndUnpark(dt);
}

namespace {

// How near (metres) something awake may come to a parked body before it is put back into
// Bullet's world, on top of twice what it travels in a step; a body is parked again once
// nothing awake is within twice that. Wheel rays reach well under a metre below a car's body.
constexpr float kParkReach = 2.0f;

struct BodyCollector : btDbvt::ICollide {
    std::vector<RigidBody*>* out;
    void Process(const btDbvtNode* leaf) override {
        out->push_back(static_cast<RigidBody*>(leaf->data));
    }
};

void BodyBounds(const btRigidBody& body, btVector3& lo, btVector3& hi) {
    body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
}

}  // namespace

void PhysicsWorld::ParkAndUnpark(float dt) {
    reaches_.clear();
    for (RigidBody* b : awake_) {
        btVector3 lo, hi;
        BodyBounds(*b->bullet_, lo, hi);
        // Triggers moving with it meet solids through Bullet's world too.
        for (Collider* c : b->colliders_) {
            if (!c->isTrigger)
                continue;
            btVector3 l, h;
            c->shape_->getAabb(c->object_->getWorldTransform(), l, h);
            lo.setMin(l);
            hi.setMax(h);
        }
        const float travel = b->bullet_->getLinearVelocity().length() * dt;
        reaches_.push_back(
            {ToGlm(lo), ToGlm(hi), kParkReach + 2 * travel, !b->bullet_->isActive()});
    }
    if (parked_->m_root) {
        unparking_.clear();
        BodyCollector collector;
        collector.out = &unparking_;
        for (const Reach& r : reaches_) {
            // A body asleep where it is has nothing parked within twice its reach (that kept it
            // all in Bullet's world) and wakes with little speed: it need not look.
            if (r.asleep)
                continue;
            const btVector3 e(r.reach, r.reach, r.reach);
            parked_->collideTV(parked_->m_root,
                               btDbvtVolume::FromMM(ToBt(r.min) - e, ToBt(r.max) + e), collector);
        }
        for (RigidBody* b : unparking_) {
            if (!b->parkedLeaf_)
                continue;  // found twice
            Unpark(*b);
            b->listedResting_ = true;
            restingInWorld_.push_back(b);
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < restingInWorld_.size(); ++i) {
        RigidBody* b = restingInWorld_[i];
        if (!b->resting_) {  // woken: on the awake list again
            b->listedResting_ = false;
            continue;
        }
        btVector3 lo, hi;
        BodyBounds(*b->bullet_, lo, hi);
        bool near = b->solids_.empty();  // nothing for Bullet to hit: not worth a leaf
        for (size_t k = 0; k < reaches_.size() && !near; ++k) {
            const Reach& r = reaches_[k];
            const float m = 2 * r.reach;
            near = lo.x() <= r.max.x + m && hi.x() >= r.min.x - m && lo.y() <= r.max.y + m &&
                   hi.y() >= r.min.y - m && lo.z() <= r.max.z + m && hi.z() >= r.min.z - m;
        }
        if (near) {
            restingInWorld_[kept++] = b;
            continue;
        }
        b->listedResting_ = false;
        Park(*b);
    }
    restingInWorld_.resize(kept);
    // Parked one by one (a world of props coming to rest) the tree grows lopsided: rebuilt
    // top-down once a quarter of its leaves are new.
    if (parkedSinceBalance_ > 16 && parkedSinceBalance_ * 4 > size_t(parked_->m_leaves)) {
        parked_->optimizeTopDown(16);
        parkedSinceBalance_ = 0;
    }
    // So do Bullet's broadphase trees as bodies come and go past the car, and its own upkeep
    // (a few leaves taken out and put back each step) then walks them deep: rebuilt once a
    // quarter of its objects have come back since the last time.
    const size_t objects = size_t(core_->world.getNumCollisionObjects());
    if (unparkedSinceBalance_ > 16 && unparkedSinceBalance_ * 4 > objects) {
        core_->broadphase.optimize();
        unparkedSinceBalance_ = 0;
    }
}

void PhysicsWorld::Park(RigidBody& b) {
    btRigidBody& body = *b.bullet_;
    btVector3 lo, hi;
    BodyBounds(body, lo, hi);
    core_->world.removeRigidBody(&body);
    b.parkedLeaf_ = parked_->insert(btDbvtVolume::FromMM(lo, hi), &b);
    ++parkedCount_;
    ++parkedSinceBalance_;
}

void PhysicsWorld::Unpark(RigidBody& b) {
    DropParked(b);
    core_->world.addRigidBody(b.bullet_.get());
    ++unparkedSinceBalance_;
}

void PhysicsWorld::DropParked(RigidBody& b) {
    if (!b.parkedLeaf_)
        return;
    parked_->remove(b.parkedLeaf_);
    b.parkedLeaf_ = nullptr;
    --parkedCount_;
}

void PhysicsWorld::UnlistResting(RigidBody& b) {
    if (b.listedResting_)
        std::erase(restingInWorld_, &b);
    b.listedResting_ = false;
}

void PhysicsWorld::PullPose(RigidBody& body) {
    RigidBody* b = &body;
    b->stepStartVelocity_ = ToGlm(b->bullet_->getLinearVelocity());
    b->stepStartAngular_ = ToGlm(b->bullet_->getAngularVelocity());
    const Transform& t = b->GetTransform();
    Vector3 p = t.Position();
    Quaternion q = t.Rotation();
    bool moved = p != b->syncedPosition_ || q != b->syncedRotation_;
    if (b->targetPosition_)
        p = *b->targetPosition_, moved = true;
    if (b->targetRotation_)
        q = *b->targetRotation_, moved = true;
    b->targetPosition_.reset();
    b->targetRotation_.reset();
    if (b->isKinematic) {
        RestOrWake(*b, moved);
    } else if (!moved && !b->triggerTestDue_ &&
               b->bullet_->getActivationState() == ISLAND_SLEEPING) {
        // Asleep where it lies, untouched since: off the awake list until Bullet or a change
        // wakes it (PushPoses looks at the resting bodies still in Bullet's world).
        b->resting_ = true;
        b->triggerTested_ = false;
    }
    if (!moved)
        return;
    if (b->GetTransform().Position() != p || b->GetTransform().Rotation() != q) {
        b->GetTransform().SetPositionAndRotation(p, q);
    }
    btTransform pose = ToBt(p + q * b->centerOfMass_, q);
    btRigidBody& bullet = *b->bullet_;
    bullet.setWorldTransform(pose);
    if (!b->isKinematic) {
        // A teleport: no sweep from the old pose.
        bullet.setInterpolationWorldTransform(pose);
        bullet.activate(true);
    }
    // Kinematic bodies keep their old interpolation pose: Bullet derives the push velocity
    // from the difference over this step.
    core_->world.updateSingleAabb(&bullet);
    b->syncedPosition_ = b->GetTransform().Position();
    b->syncedRotation_ = b->GetTransform().Rotation();
    UpdateProbes(*b);
}

// A kinematic body that did not move this step sleeps, so Bullet neither integrates nor
// re-bounds it every step (a world of props at rest costs nothing); it stays a solid that awake
// bodies hit. Its velocity is zeroed, as the step would have made it. A move wakes it for good
// until it rests again.
void PhysicsWorld::RestOrWake(RigidBody& b, bool moved) {
    btRigidBody& body = *b.bullet_;
    const bool asleep = body.getActivationState() == ISLAND_SLEEPING;
    // At rest for a whole step, with no trigger test pending: off the awake list. Its transform
    // was just read, so the next change to it reaches the body (Transform::SetWatcher).
    if (!moved && asleep && !b.triggerTestDue_) {
        b.resting_ = true;
        b.triggerTested_ = false;
    }
    if (moved) {
        if (body.getActivationState() != DISABLE_DEACTIVATION)
            body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (!asleep) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::PushPoses() {
    // A dynamic body resting in Bullet's world that the step woke (something awake hit it) is
    // awake again, and its pose is written with the others'.
    for (RigidBody* b : restingInWorld_) {
        if (b->resting_ && !b->isKinematic && b->bullet_->isActive())
            Wake(*b);
    }
    for (size_t i = 0; i < awake_.size(); ++i) {
        RigidBody* b = awake_[i];
        b->previousPosition_ = b->syncedPosition_;
        b->previousRotation_ = b->syncedRotation_;
        if (b->isKinematic || !b->bullet_->isActive())
            continue;
        const btTransform& w = b->bullet_->getWorldTransform();
        Quaternion q = glm::normalize(ToGlm(w.getRotation()));
        Vector3 p = ToGlm(w.getOrigin()) - q * b->centerOfMass_;
        Transform& t = b->GetTransform();
        t.SetPositionAndRotation(p, q);
        // Read back: a parent's matrix may round, and the next step compares exact values.
        b->syncedPosition_ = t.Position();
        b->syncedRotation_ = t.Rotation();
        UpdateProbes(*b);
    }
}

void PhysicsWorld::UpdateProbes(RigidBody& b) {
    const Vector3 p = b.syncedPosition_;
    const Quaternion q = b.syncedRotation_;
    b.triggerTestDue_ = true;
    for (Collider* c : b.colliders_) {
        c->object_->setWorldTransform(ToBt(p + q * c->localPosition_, q * c->localRotation_));
        if (c->triggerLeaf_)
            contacts_->MoveTrigger(*c);
    }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o)
        return nullptr;
    if (o->getUserIndex() == kColliderTag)
        return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyTag)
        return nullptr;
    auto* b = static_cast<RigidBody*>(o->getUserPointer());
    if (b->solids_.empty())
        return nullptr;
    if (childIndex < 0 || size_t(childIndex) >= b->solids_.size())
        return b->solids_.front();
    return b->solids_[size_t(childIndex)];
}

// --- queries ------------------------------------------------------------------------------------

namespace {

// Closest hit that remembers which compound child was hit.
struct ChildRayCallback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int childIndex = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, TriggerQuery triggers) {
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0))
        return std::nullopt;
    Flush();
    Vector3 to = origin + direction / len * std::min(maxDistance, 1e6f);
    btVector3 from = ToBt(origin), end = ToBt(to);
    ChildRayCallback cb(from, end);
    core_->world.rayTest(from, end, cb);
    std::optional<RaycastHit> best;
    auto offer = [&](Collider* c, const btVector3& point, const btVector3& normal, float f) {
        if (!c)
            return;
        float d = f * glm::distance(origin, to);
        if (best && best->distance <= d)
            return;
        RaycastHit hit;
        hit.point = ToGlm(point);
        hit.normal = glm::normalize(ToGlm(normal));
        hit.distance = d;
        hit.collider = Ref<Collider>(c);
        hit.body = Ref<RigidBody>(c->AttachedRigidbody());
        best = hit;
    };
    if (cb.hasHit()) {
        offer(ColliderOf(cb.m_collisionObject, cb.childIndex), cb.m_hitPointWorld,
              cb.m_hitNormalWorld, cb.m_closestHitFraction);
    }
    if (parked_->m_root) {
        // Parked bodies are out of Bullet's world: each one the ray's bounds cross is tried.
        std::vector<RigidBody*> parked;
        BodyCollector collector;
        collector.out = &parked;
        btDbvt::rayTest(parked_->m_root, from, end, collector);
        const btTransform rayFrom(btQuaternion::getIdentity(), from);
        const btTransform rayTo(btQuaternion::getIdentity(), end);
        for (RigidBody* b : parked) {
            ChildRayCallback pcb(from, end);
            btRigidBody& body = *b->bullet_;
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, &body, body.getCollisionShape(),
                                            body.getWorldTransform(), pcb);
            if (pcb.hasHit()) {
                offer(ColliderOf(&body, pcb.childIndex), pcb.m_hitPointWorld, pcb.m_hitNormalWorld,
                      pcb.m_closestHitFraction);
            }
        }
    }
    if (triggers == TriggerQuery::Collide) {
        std::vector<Collider*> candidates;
        contacts_->TriggersAlongRay(origin, to, candidates);
        for (Collider* c : candidates) {
            btCollisionWorld::ClosestRayResultCallback tcb(from, end);
            btTransform rayFrom(btQuaternion::getIdentity(), from);
            btTransform rayTo(btQuaternion::getIdentity(), end);
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, c->object_.get(), c->shape_.get(),
                                            c->object_->getWorldTransform(), tcb);
            if (tcb.hasHit()) {
                offer(c, tcb.m_hitPointWorld, tcb.m_hitNormalWorld, tcb.m_closestHitFraction);
            }
        }
    }
    return best;
}

float PhysicsWorld::Alpha() const {
    const TimeState& t = engine_.GetTimeState();
    return float(std::clamp(t.fixedAccumulator / Time::FixedDeltaTime(), 0.0, 1.0));
}

Matrix4 PhysicsWorld::DrawMatrix(const Transform& transform) const {
    const Matrix4& world = transform.LocalToWorldMatrix();
    for (const SceneObject* o = &transform.GetSceneObject(); o; o = o->Parent()) {
        auto* b = o->GetComponent<RigidBody>();
        if (!b || !b->interpolate || !b->inWorld_ || b->isKinematic)
            continue;
        const Matrix4& bodyWorld = o->GetTransform().LocalToWorldMatrix();
        return b->InterpolatedMatrix(Alpha()) * glm::inverse(bodyWorld) * world;
    }
    return world;
}

}  // namespace Platform
