/*
 * Compares the pairs that touch now with those known from before and calls components about the
 * differences. Triggers sit in a bounding-volume tree of their own, and their pairs persist in
 * slots linked into a list per collider, so only colliders of moved bodies and newly joined
 * statics are tested. Solid pairs are instead read anew from Bullet's manifolds on each Dispatch.
 * Both kinds are collected before the first callback runs. Callbacks may remove colliders, so
 * Forget drops a collider's pairs and blanks its queued deliveries.
 */
#include "platform/physics/ContactDispatcher.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/HandleSnapshot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletCore.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace Platform {

using BulletConvert::ToBt;
using BulletConvert::ToGlm;

namespace {

// A solid pair starts touching when a point comes this close (metres) and stays touching
// while Bullet keeps any point for it, so resting contacts do not flicker.
constexpr float kTouchDistance = 0.005f;

// The first id fills the high half, so ids 3 and 7 give 3 * 2^32 + 7 and sorting goes by first id,
// then second. The order matters: (7, 3) is another key, so callers must put a pair's two sides in
// a fixed order.
uint64_t PairKey(const Collider& a, const Collider& b) {
    return (uint64_t(a.Id()) << 32) | b.Id();
}

struct LeafCollector : btDbvt::ICollide {
    std::vector<btDbvtNode*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back(const_cast<btDbvtNode*>(leaf)); }
};

struct BodyLeafCollector : btDbvt::ICollide {
    std::vector<RigidBody*>* out;
    void Process(const btDbvtNode* leaf) override {
        out->push_back(static_cast<RigidBody*>(leaf->data));
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet can report points that are near but still apart; a positive distance is a gap,
        // not an overlap.
        if (cp.getDistance() <= 0)
            hit = true;
        return 0;
    }
};

// Every solid collider a moving trigger overlaps in the dynamics world.
struct WorldOverlapCallback : btCollisionWorld::ContactResultCallback {
    // The list is the dispatcher's, emptied here and reused from step to step.
    explicit WorldOverlapCallback(std::vector<std::pair<const btCollisionObject*, int>>& out)
        : hits(out) {
        hits.clear();
    }
    const btCollisionObject* self = nullptr;
    std::vector<std::pair<const btCollisionObject*, int>>& hits;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        if (cp.getDistance() > 0)
            return 0;
        // The trigger may come as either side of the pair, so the other side is chosen by
        // comparing with `self`, which must be set before the test. The index goes along because
        // ColliderOf needs it to find the collider within a body. One object may be listed several
        // times, once per contact point.
        bool selfIsA = a->getCollisionObject() == self;
        hits.emplace_back(selfIsA ? b->getCollisionObject() : a->getCollisionObject(),
                          selfIsA ? indexB : indexA);
        return 0;
    }
};

}  // namespace

// Reads the pose of the Bullet object, not of the Transform, so the object must be built and up to
// date before this is called.
btDbvtVolume ContactDispatcher::Bounds(const Collider& c) {
    btVector3 lo, hi;
    c.shape_->getAabb(c.object_->getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

ContactDispatcher::ContactDispatcher(PhysicsWorld& world)
    : world_(world), triggers_(std::make_unique<btDbvt>()) {
    // Room for a busy step (a car in a pile of props among coins), so contacts take none.
    constexpr size_t kRoom = 256;
    for (auto* list : {&triggerPairs_, &previousTriggerPairs_, &solidPairs_, &previousSolidPairs_,
                       &entered_, &exited_, &collided_})
        list->reserve(kRoom);
    candidates_.reserve(kRoom);
    joinedStatics_.reserve(kRoom);
    taken_.reserve(kRoom);
    slots_.reserve(kRoom);
    freeSlots_.reserve(kRoom);
    overlapHits_.reserve(kRoom);
    forA_.contacts.reserve(4);
    forB_.contacts.reserve(4);
}

ContactDispatcher::~ContactDispatcher() = default;

void ContactDispatcher::AddTrigger(Collider& trigger) {
    // The leaf carries the collider's pointer as its data, which the tree queries cast back.
    trigger.triggerLeaf_ = triggers_->insert(Bounds(trigger), &trigger);
    ++triggerCount_;
    ++insertedSinceBalance_;
}

void ContactDispatcher::MoveTrigger(Collider& trigger) {
    btDbvtVolume v = Bounds(trigger);
    triggers_->update(trigger.triggerLeaf_, v);
}

void ContactDispatcher::RemoveTrigger(Collider& trigger) {
    triggers_->remove(trigger.triggerLeaf_);
    // The tree frees the leaf on removal, so the pointer must not outlive it.
    trigger.triggerLeaf_ = nullptr;
    --triggerCount_;
}

void ContactDispatcher::StaticJoined(Collider& c) {
    // Held as a raw pointer until the next CollectTriggerPairs; Forget takes it out if the
    // collider goes before then.
    joinedStatics_.push_back(&c);
}

namespace {
// Must equal the initial value of Collider::triggerPairs_, so that a new collider starts with an
// empty list.
constexpr uint32_t kNoPair = UINT32_MAX;
}

// Puts the pair at the head of two doubly linked lists, one per collider: index 0 of `prev` and
// `next` serves the first collider's list, index 1 the second's. If a collider's list starts at
// slot 4 and the pair gets slot 9, then 9's next is 4, 4's prev is 9 and the head becomes 9.
void ContactDispatcher::LinkPair(const Pair& p) {
    uint32_t s;
    if (freeSlots_.empty()) {
        s = uint32_t(slots_.size());
        slots_.emplace_back();
    } else {
        s = freeSlots_.back();
        freeSlots_.pop_back();
    }
    // Taken only now, because emplace_back above may move the whole array.
    PairSlot& slot = slots_[s];
    slot.pair = p;
    slot.takenInStep = 0;
    Collider* ends[2] = {p.first, p.second};
    for (int k = 0; k < 2; ++k) {
        const uint32_t head = ends[k]->triggerPairs_;
        slot.prev[k] = kNoPair;
        slot.next[k] = head;
        if (head != kNoPair)
            slots_[head].prev[slots_[head].pair.first == ends[k] ? 0 : 1] = s;
        ends[k]->triggerPairs_ = s;
    }
}

// Takes the slot out of both lists and frees its index for reuse. In a list 9, 4, 2, unlinking 4
// joins 9 and 2; unlinking 9, which has no predecessor, moves the collider's own head to 4.
void ContactDispatcher::UnlinkPair(uint32_t s) {
    PairSlot& slot = slots_[s];
    Collider* ends[2] = {slot.pair.first, slot.pair.second};
    for (int k = 0; k < 2; ++k) {
        const uint32_t prev = slot.prev[k], next = slot.next[k];
        if (prev != kNoPair) {
            // The neighbour may hold this collider on its other side, so the side is looked up in
            // the neighbour's own pair.
            slots_[prev].next[slots_[prev].pair.first == ends[k] ? 0 : 1] = next;
        } else {
            ends[k]->triggerPairs_ = next;
        }
        if (next != kNoPair)
            slots_[next].prev[slots_[next].pair.first == ends[k] ? 0 : 1] = prev;
    }
    slot.pair.first = slot.pair.second = nullptr;
    freeSlots_.push_back(s);
}

// Moves the stored pairs of a collider about to be tested into previousTriggerPairs_. Those that
// the tests do not find again come out as exits.
void ContactDispatcher::TakePairsOf(Collider& c) {
    // Marked as taken first, then unlinked: a pair of two tested colliders is taken once.
    taken_.clear();
    for (uint32_t s = c.triggerPairs_; s != kNoPair;) {
        PairSlot& slot = slots_[s];
        const uint32_t next = slot.next[slot.pair.first == &c ? 0 : 1];
        if (slot.takenInStep != step_) {
            slot.takenInStep = step_;
            taken_.push_back(s);
        }
        s = next;
    }
    for (uint32_t s : taken_) {
        previousTriggerPairs_.push_back(slots_[s].pair);
        UnlinkPair(s);
    }
}

// Drops all that is known of a collider without reporting exits. If it joins again while still
// touching something, that counts as a new pair.
void ContactDispatcher::Forget(const Collider& c) {
    std::erase(joinedStatics_, &c);
    // UnlinkPair advances the collider's head each time, which ends the loop.
    while (c.triggerPairs_ != kNoPair)
        UnlinkPair(c.triggerPairs_);
    auto involves = [&](const Pair& p) { return p.first == &c || p.second == &c; };
    // Erasing keeps the remaining pairs sorted, as the binary search and set difference over this
    // list require.
    std::erase_if(previousSolidPairs_, involves);
    // Deliveries still queued in this step: blank them so they are skipped.
    for (auto* list : {&entered_, &exited_, &collided_}) {
        // Blanked in place rather than erased, since erasing would shift entries under Dispatch's
        // index loops.
        for (Pair& p : *list) {
            if (involves(p))
                p.first = p.second = nullptr;
        }
    }
}

// Tests only the bounding boxes in the tree, so the results are candidates whose shapes the ray
// may still miss. They are appended to `out` in tree order, not by distance.
void ContactDispatcher::TriggersAlongRay(const Vector3& from, const Vector3& to,
                                         std::vector<Collider*>& out) const {
    struct RayCollector : btDbvt::ICollide {
        std::vector<Collider*>* out;
        void Process(const btDbvtNode* leaf) override {
            out->push_back(static_cast<Collider*>(leaf->data));
        }
    } collector;
    collector.out = &out;
    if (triggers_->m_root)
        btDbvt::rayTest(triggers_->m_root, ToBt(from), ToBt(to), collector);
}

namespace {

// Whether a sphere and a box overlap, as Bullet's own sphere-box test decides it (the sphere's
// centre within its radius of the box's core grown by the box's margin), without the setting up
// of a general pair test: coins against a car body are most of the tests a step makes.
bool SphereMeetsBox(const btCollisionObject& sphere, const btCollisionObject& box) {
    const auto& ball = static_cast<const btSphereShape&>(*sphere.getCollisionShape());
    const auto& shape = static_cast<const btBoxShape&>(*box.getCollisionShape());
    // In the box's own frame the box is axis-aligned, so its nearest point is found by clamping
    // each coordinate.
    const btVector3 local =
        box.getWorldTransform().invXform(sphere.getWorldTransform().getOrigin());
    const btVector3& core = shape.getHalfExtentsWithoutMargin();
    btVector3 nearest = local;
    nearest.setMax(-core);
    nearest.setMin(core);
    // With core half extents of 1, margin 0.04 and a sphere of radius 0.5 centred at (1.5, 0, 0),
    // the nearest point is (1, 0, 0): 0.25 is below 0.54 squared, 0.2916, so they overlap. A
    // centre inside the core gives distance 0.
    const btScalar reach = ball.getRadius() + shape.getMargin();
    return (local - nearest).length2() <= reach * reach;
}

}  // namespace

bool ContactDispatcher::Overlaps(const btCollisionObject& a, const btCollisionObject& b) const {
    const int ka = a.getCollisionShape()->getShapeType(),
              kb = b.getCollisionShape()->getShapeType();
    // SphereMeetsBox casts the shapes unchecked, so the types must be settled here and the sphere
    // passed first.
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return SphereMeetsBox(a, b);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return SphereMeetsBox(b, a);
    OverlapCallback cb;
    cb.m_closestDistanceThreshold = 0;
    // This test works on two given objects whether or not they are in the world, which trigger
    // probes are not.
    world_.core_->world.contactPairTest(const_cast<btCollisionObject*>(&a),
                                        const_cast<btCollisionObject*>(&b), cb);
    return cb.hit;
}

void ContactDispatcher::AddTriggerPair(Collider& trigger, Collider& other) {
    // The trigger goes first: DeliverTrigger relies on that order, and so does the key.
    triggerPairs_.push_back({PairKey(trigger, other), &trigger, &other, {}});
}

// Finds the trigger pairs that began or ended and appends them to entered_ and exited_, which
// Dispatch has emptied. The old pairs of the tested colliders are taken out, current ones are
// gathered, the two sets are compared, and the current ones are linked back in.
void ContactDispatcher::CollectTriggerPairs() {
    ++step_;
    triggerPairs_.clear();
    previousTriggerPairs_.clear();
    // Leaves inserted one by one (a scene of coins loading) make a lopsided tree that every
    // query then walks: rebuilt top-down once a quarter of its leaves are new.
    if (insertedSinceBalance_ > 16 && insertedSinceBalance_ * 4 > size_t(triggers_->m_leaves)) {
        // With 100 leaves, 25 insertions leave the tree alone and 26 rebuild it; 16 or fewer never
        // do. The leaves themselves survive the rebuild, so the colliders' triggerLeaf_ pointers
        // stay valid.
        triggers_->optimizeTopDown(16);  // the default 128 is a slow bottom-up merge below it
        insertedSinceBalance_ = 0;
    }
    LeafCollector collector;
    collector.out = &candidates_;
    for (RigidBody* b : world_.awake_) {
        // The request is copied for this whole pass and then cleared, so one made by a callback
        // later in this Dispatch is kept for the next.
        b->triggerTested_ = b->triggerTestDue_;
        b->triggerTestDue_ = false;
    }
    // True for a collider without a body too, which is why the uses below check `body_` as well.
    auto resting = [](const Collider& c) {
        const RigidBody* b = c.body_.Get();
        return !b || !b->triggerTested_;
    };
    // The pairs of the colliders tested now come out of the lists; those of colliders that did
    // not move stay. A static collider that just joined has none yet (it left with none).
    for (RigidBody* b : world_.awake_) {
        if (b->triggerTested_) {
            for (Collider* c : b->colliders_)
                TakePairsOf(*c);
        }
    }
    // A static collider that joined meets the colliders of the resting bodies around it; those of
    // moving bodies find it themselves below.
    for (Collider* s : joinedStatics_) {
        if (s->isTrigger) {
            WorldOverlapCallback cb(overlapHits_);
            cb.self = s->object_.get();
            cb.m_closestDistanceThreshold = 0;
            world_.core_->world.contactTest(s->object_.get(), cb);
            for (auto& [object, index] : cb.hits) {
                Collider* other = world_.ColliderOf(object, index);
                // Two statics form no pair, and a solid of a moving body finds this trigger in its
                // own pass below.
                if (other && !other->isTrigger && other->body_ && resting(*other))
                    AddTriggerPair(*s, *other);
            }
            // Parked bodies are out of Bullet's world: their solids are met one by one.
            if (world_.parked_->m_root) {
                parkedHits_.clear();
                BodyLeafCollector bodies;
                bodies.out = &parkedHits_;
                world_.parked_->collideTV(world_.parked_->m_root, Bounds(*s), bodies);
                // The tree query only shows that a body's bounds are near, so each of its solids
                // still gets the exact test.
                for (RigidBody* b : parkedHits_) {
                    for (Collider* other : b->solids_) {
                        if (Overlaps(*s->object_, *other->object_))
                            AddTriggerPair(*s, *other);
                    }
                }
            }
            continue;
        }
        candidates_.clear();
        if (triggers_->m_root)
            triggers_->collideTV(triggers_->m_root, Bounds(*s), collector);
        for (btDbvtNode* node : candidates_) {
            auto* t = static_cast<Collider*>(node->data);
            // The mirror case, a static solid that joined: triggers without a body are passed
            // over, and those of moving bodies meet the solid below.
            if (t->body_ && resting(*t) && Overlaps(*t->object_, *s->object_))
                AddTriggerPair(*t, *s);
        }
    }
    joinedStatics_.clear();
    for (RigidBody* b : world_.awake_) {
        if (!b->triggerTested_)
            continue;
        for (Collider* c : b->colliders_) {
            candidates_.clear();
            if (triggers_->m_root)
                triggers_->collideTV(triggers_->m_root, Bounds(*c), collector);
            for (btDbvtNode* node : candidates_) {
                auto* t = static_cast<Collider*>(node->data);
                // Only a solid gets past this line, and only with a trigger outside its own body,
                // so two triggers never pair here.
                if (t == c || c->isTrigger || t->body_.Get() == b)
                    continue;
                if (Overlaps(*c->object_, *t->object_))
                    AddTriggerPair(*t, *c);
            }
            if (!c->isTrigger)
                continue;
            // A trigger that moves with a body also meets static and moving solids.
            WorldOverlapCallback cb(overlapHits_);
            cb.self = c->object_.get();
            cb.m_closestDistanceThreshold = 0;
            world_.core_->world.contactTest(c->object_.get(), cb);
            for (auto& [object, index] : cb.hits) {
                Collider* other = world_.ColliderOf(object, index);
                // Static solids pass, as their null body differs from `b`. A solid of another
                // moving body may find this same trigger in its own pass, which adds the pair
                // twice.
                if (other && other->body_.Get() != b)
                    AddTriggerPair(*c, *other);
            }
        }
    }
    auto sameKey = [](const Pair& x, const Pair& y) { return x.key == y.key; };
    std::sort(triggerPairs_.begin(), triggerPairs_.end());
    // A duplicate must go before the comparison: set_difference matches copies one to one, so a
    // second copy of an old pair would count as newly entered.
    triggerPairs_.erase(std::unique(triggerPairs_.begin(), triggerPairs_.end(), sameKey),
                        triggerPairs_.end());
    std::sort(previousTriggerPairs_.begin(), previousTriggerPairs_.end());
    // Both ranges must be sorted for this. If the old pairs were A and B and the new ones are B
    // and C, then C enters, A exits and B stays silent.
    std::set_difference(triggerPairs_.begin(), triggerPairs_.end(), previousTriggerPairs_.begin(),
                        previousTriggerPairs_.end(), std::back_inserter(entered_));
    std::set_difference(previousTriggerPairs_.begin(), previousTriggerPairs_.end(),
                        triggerPairs_.begin(), triggerPairs_.end(), std::back_inserter(exited_));
    // Pairs that merely continue are linked again too, because TakePairsOf unlinked them.
    for (const Pair& p : triggerPairs_)
        LinkPair(p);
}

// Builds solidPairs_ with one entry per touching pair, sorted by key. It reads previousSolidPairs_
// to judge which pairs were touching already, so that list must still hold the last Dispatch's
// result.
void ContactDispatcher::CollectSolidPairs() {
    solidPairs_.clear();
    btDispatcher& d = world_.core_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Resolved for each point rather than once per manifold, since the index that tells a
            // body's colliders apart belongs to the point.
            Collider* a = world_.ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = world_.ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b)
                continue;
            // Bullet may list the two bodies either way round. Putting the lower id first gives
            // ids 7 and 3 the same key as 3 and 7.
            bool swap = b->Id() < a->Id();
            Collider* first = swap ? b : a;
            Collider* second = swap ? a : b;
            Pair p{PairKey(*first, *second), first, second, {}};
            bool was =
                std::binary_search(previousSolidPairs_.begin(), previousSolidPairs_.end(), p);
            // At a gap of 0.008 m a new pair is not yet counted, while one that touched last time
            // is kept.
            if (!was && pt.getDistance() > kTouchDistance)
                continue;
            // The contact as seen from `first`: the point on the other side, the normal
            // pointing from the other side towards `first`.
            p.contact.point = ToGlm(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            // Bullet's normal points from B towards A, which already suits `first` when it is A;
            // after a swap it must be reversed.
            p.contact.normal = ToGlm(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            p.contact.separation = pt.getDistance();
            solidPairs_.push_back(p);
        }
    }
    // Keep the deepest contact of each pair.
    std::sort(solidPairs_.begin(), solidPairs_.end(), [](const Pair& x, const Pair& y) {
        // Within a key the smallest separation sorts first and `unique` keeps the first: of -0.02
        // and 0.001, the overlap of -0.02 stays.
        return x.key != y.key ? x.key < y.key : x.contact.separation < y.contact.separation;
    });
    solidPairs_.erase(std::unique(solidPairs_.begin(), solidPairs_.end(),
                                  [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                      solidPairs_.end());
}

void ContactDispatcher::Dispatch() {
    entered_.clear();
    exited_.clear();
    collided_.clear();
    CollectTriggerPairs();
    CollectSolidPairs();
    // Only the new pairs are wanted, so a solid contact that ends or continues causes no callback.
    std::set_difference(solidPairs_.begin(), solidPairs_.end(), previousSolidPairs_.begin(),
                        previousSolidPairs_.end(), std::back_inserter(collided_));
    // Swapped before any delivery, so that a Forget made from a callback erases from the list the
    // next Dispatch will compare with.
    previousSolidPairs_.swap(solidPairs_);
    // Entries are read by index: a callback may blank later ones (Forget).
    for (size_t i = 0; i < entered_.size(); ++i)
        DeliverTrigger(entered_[i], true);
    for (size_t i = 0; i < exited_.size(); ++i)
        DeliverTrigger(exited_[i], false);
    for (size_t i = 0; i < collided_.size(); ++i)
        DeliverCollision(collided_[i]);
    // Emptied so that no raw collider pointers stay behind in them after the deliveries.
    entered_.clear();
    exited_.clear();
    collided_.clear();
}

SceneObject& ContactDispatcher::Receiver(Collider& c) {
    if (RigidBody* b = c.AttachedRigidbody())
        return b->GetSceneObject();
    return c.GetSceneObject();
}

// Calls the object's components from a snapshot of Refs, because a callback may add, remove or
// destroy components while the loop runs.
template <class F>
void ContactDispatcher::CallComponents(SceneObject& object, const Collider& a, const Collider& b,
                                       F&& call) {
    Ref<Collider> ra(const_cast<Collider*>(&a)), rb(const_cast<Collider*>(&b));
    HandleSnapshot<Component> receivers(object.ComponentCount(),
                                        [&](size_t i) { return &object.ComponentAt(i); });
    for (const Ref<Component>& r : receivers) {
        // Checked again before each receiver: once a callback has destroyed either collider or
        // taken it out of the world, the remaining components are not called.
        if (!ra || !rb || !ra->InWorld() || !rb->InWorld())
            return;
        Component* c = r.Get();
        if (c && c->IsActiveAndEnabled())
            call(*c);
    }
}

void ContactDispatcher::DeliverTrigger(const Pair& p, bool enter) {
    if (!p.first || !p.second)
        return;
    // Copied out of the entry first, because a Forget during a callback nulls the entry's pointers
    // in place.
    Collider& trigger = *p.first;
    Collider& other = *p.second;
    Ref<Collider> rt(&trigger), ro(&other);
    const char* what = enter ? "OnTriggerEnter" : "OnTriggerExit";
    auto deliver = [&](SceneObject& object, Collider& argument) {
        CallComponents(object, trigger, other, [&](Component& c) {
            Engine::SafeCall(c, what, [&] {
                if (enter) {
                    c.OnTriggerEnter(argument);
                } else {
                    c.OnTriggerExit(argument);
                }
            });
        });
    };
    // The trigger's side goes to the trigger's own object even when it is attached to a body,
    // while the other side goes to its body's object if it has one.
    deliver(trigger.GetSceneObject(), other);
    // The references above may dangle after the first side's callbacks, so the Refs are asked
    // before `other` is used again.
    if (!rt || !ro || !rt->InWorld() || !ro->InWorld())
        return;
    deliver(Receiver(other), trigger);
}

void ContactDispatcher::FillCollision(Collision& c, Collider& self, Collider& other) {
    c.thisCollider = Ref<Collider>(&self);
    c.otherCollider = Ref<Collider>(&other);
    c.otherBody = Ref<RigidBody>(other.AttachedRigidbody());
    c.relativeVelocity = Vector3(0);
    // Clearing keeps the capacity, so the two reused records need no new allocation for their
    // single contact.
    c.contacts.clear();
}

void ContactDispatcher::DeliverCollision(const Pair& p) {
    if (!p.first || !p.second)
        return;
    Collider& a = *p.first;
    Collider& b = *p.second;
    Ref<Collider> ra(&a), rb(&b);
    // These members are refilled for each pair, so their contents last only until the next
    // delivery.
    Collision& forA = forA_;
    Collision& forB = forB_;
    FillCollision(forA, a, b);
    FillCollision(forB, b, a);
    forA.contacts.push_back(p.contact);
    ContactPoint onA = p.contact;
    // The second side gets the same point and separation, with the normal turned to point towards
    // it.
    onA.normal = -p.contact.normal;
    forB.contacts.push_back(onA);
    // A side without a body counts as still: a body moving at (10, 0, 0) into a static wall gets
    // (10, 0, 0), and the wall gets (-10, 0, 0).
    Vector3 va(0), vb(0);
    if (RigidBody* body = a.AttachedRigidbody())
        va = body->PointVelocityBeforeStep(p.contact.point);
    if (RigidBody* body = b.AttachedRigidbody())
        vb = body->PointVelocityBeforeStep(p.contact.point);
    forA.relativeVelocity = va - vb;
    forB.relativeVelocity = vb - va;
    SceneObject& receiverA = Receiver(a);
    // Held through a Ref because the first side's callbacks may destroy the second receiver, which
    // is checked before it is dereferenced.
    Ref<SceneObject> refB(&Receiver(b));
    CallComponents(receiverA, a, b, [&](Component& c) {
        Engine::SafeCall(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(forA); });
    });
    if (!ra || !rb || !refB)
        return;
    CallComponents(*refB, a, b, [&](Component& c) {
        Engine::SafeCall(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(forB); });
    });
}

}  // namespace Platform
