// ContactDispatcher: finds which collider pairs touch after each step and calls the components.
//  - Triggers live in a bounding-volume tree of their own. Each step only the colliders of
//    bodies that moved (or joined) are tested against it, and moving triggers against the
//    dynamics world, so the cost follows the moving colliders, not the number of triggers or of
//    resting bodies. Pairs between colliders that did not move stay as they were, untouched: each
//    pair is linked into a list of each of its two colliders, so a step takes out and retests the
//    pairs of the colliders it tests and never walks the others. A static collider that joins
//    meets the resting bodies around it once.
//  - Solid contacts come from Bullet's contact manifolds: a pair is touching from the step a
//    contact point comes within 5 mm until its manifold is empty.
//  - Trigger enter / exit per pair: the trigger's object hears OnTriggerEnter(other); the other
//    collider's body object (or its own object, for static geometry) hears
//    OnTriggerEnter(trigger). Collision enter per new touching pair: each side's body object
//    (or the collider's object) hears OnCollisionEnter with the other side.
//  - Only components that are enabled and active hear them; a pair whose collider left the
//    world during delivery is skipped. Delivery is in collider-Id order.
// Triggers do not report other triggers.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"

struct btDbvt;
struct btDbvtNode;
struct btDbvtAabbMm;
class btCollisionObject;

namespace Platform {

class Collider;
class PhysicsWorld;
class RigidBody;
class SceneObject;

class ContactDispatcher {
public:
    explicit ContactDispatcher(PhysicsWorld& world);
    ~ContactDispatcher();

    void AddTrigger(Collider& trigger);
    void MoveTrigger(Collider& trigger);
    void RemoveTrigger(Collider& trigger);
    // A collider without a body joined the world (after AddTrigger, for a trigger).
    void StaticJoined(Collider& c);
    // Drops every pair of a collider that leaves the world, without exit callbacks.
    void Forget(const Collider& c);
    size_t TriggerCount() const { return triggerCount_; }

    // Finds this step's pairs and delivers the changes.
    void Dispatch();

    // Triggers whose bounds the segment crosses, nearest test left to the caller.
    void TriggersAlongRay(const Vector3& from, const Vector3& to,
                          std::vector<Collider*>& out) const;

private:
    struct Pair {
        uint64_t key;     // (first Id << 32) | second Id
        Collider* first;  // trigger pairs: the trigger; solid pairs: the lower Id
        Collider* second;
        ContactPoint contact;  // solid pairs: the deepest point, as seen from `first`
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    // Finds the trigger pairs of the colliders tested this step: `entered_` and `exited_` get
    // what changed, the pair lists what is touching now.
    void CollectTriggerPairs();
    void LinkPair(const Pair& p);
    void UnlinkPair(uint32_t slot);
    // Takes every pair of `c` out of the lists into `previousTriggerPairs_`.
    void TakePairsOf(Collider& c);
    void CollectSolidPairs();
    void AddTriggerPair(Collider& trigger, Collider& other);
    bool Overlaps(const btCollisionObject& a, const btCollisionObject& b) const;
    void DeliverTrigger(const Pair& p, bool enter);
    void DeliverCollision(const Pair& p);
    // Refills `c` for the pair; its contact list keeps its room between deliveries.
    static void FillCollision(Collision& c, Collider& self, Collider& other);
    static SceneObject& Receiver(Collider& c);
    static btDbvtAabbMm Bounds(const Collider& c);
    template <class F>
    void CallComponents(SceneObject& object, const Collider& a, const Collider& b, F&& call);

    PhysicsWorld& world_;
    size_t insertedSinceBalance_ = 0;  // trigger leaves inserted since the tree was rebuilt
    std::unique_ptr<btDbvt> triggers_;
    size_t triggerCount_ = 0;
    // The trigger pairs touching now. A pair is in the list of its first collider (through
    // next[0] / prev[0]) and of its second (next[1] / prev[1]); Collider::triggerPairs_ heads
    // each list. Free slots are reused, so a warm step takes nothing from the heap.
    struct PairSlot {
        Pair pair;
        uint32_t next[2], prev[2];
        uint64_t takenInStep;  // the step it was last taken out for a retest in
    };
    std::vector<PairSlot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint64_t step_ = 0;
    // This step's working lists: the pairs the tested colliders had (previous) and have now.
    std::vector<Pair> triggerPairs_, previousTriggerPairs_;
    std::vector<uint32_t> taken_;
    std::vector<Pair> solidPairs_, previousSolidPairs_;
    std::vector<Pair> entered_, exited_, collided_;
    std::vector<btDbvtNode*> candidates_;
    std::vector<std::pair<const btCollisionObject*, int>> overlapHits_;
    std::vector<RigidBody*> parkedHits_;
    std::vector<Collider*> joinedStatics_;  // since the last step, until they are tested
    // What DeliverCollision hands to each side, reused so that a contact takes nothing from
    // the heap once warm (handlers that keep one copy it).
    Collision forA_, forB_;
};

}  // namespace Platform
