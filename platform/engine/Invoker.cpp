/*
 * Runs component methods at a due time, once or repeatedly. Entries due soon sit in a ring of time
 * buckets, each a linked list of fixed-size chunks; later ones wait in a heap and move over as the
 * cursor advances. Tick walks the cursor up to the current time and fires each bucket in sorted
 * order. Cancelling only marks an entry, which is dropped when its bucket fires, while a pending
 * count on each component lets Cancel and IsPending return early.
 */
#include "platform/engine/Invoker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace Platform {

Invoker::Invoker() {
    chunks_.reserve(kRoom);
    freeChunks_.reserve(kRoom);
    firing_.reserve(kRoom);
    overflow_.reserve(kRoom);
}

int64_t Invoker::BucketOf(double due) {
    return int64_t(std::floor(due / kBucketSeconds));
}

void Invoker::Place(Entry e) {
    // Anything due in a bucket already drained goes into the cursor's bucket (it fires next).
    int64_t bucket = std::max(BucketOf(e.due), cursor_);
    // The ring covers buckets cursor_ to cursor_ + kBuckets - 1, so a slot never mixes two laps.
    // Bucket cursor_ + kBuckets would land in the cursor's own slot and has to wait in the heap.
    if (bucket >= cursor_ + kBuckets) {
        overflow_.push_back(e);
        std::push_heap(overflow_.begin(), overflow_.end(), Later);
        return;
    }
    Link(size_t(bucket % kBuckets), e);
}

void Invoker::Link(size_t slot, const Entry& e) {
    uint32_t head = ring_[slot];
    if (head == kNone || chunks_[head].count == kChunk) {
        uint32_t index;
        if (!freeChunks_.empty()) {
            index = freeChunks_.back();
            freeChunks_.pop_back();
        } else {
            index = uint32_t(chunks_.size());
            chunks_.emplace_back();
        }
        // The new chunk goes in front of the full one, so only the head of a list can have free
        // room.
        chunks_[index].next = head;
        chunks_[index].count = 0;
        ring_[slot] = head = index;
    }
    // Taken only now, because emplace_back above may move the chunks; lists link by index for the
    // same reason.
    Chunk& chunk = chunks_[head];
    chunk.entries[chunk.count++] = e;
    ++inRing_;
}

void Invoker::MigrateOverflow() {
    // This is the same bound Place checks, so a migrated entry cannot return to the heap and the
    // loop ends.
    while (!overflow_.empty() && BucketOf(overflow_.front().due) < cursor_ + kBuckets) {
        std::pop_heap(overflow_.begin(), overflow_.end(), Later);
        Entry e = overflow_.back();
        overflow_.pop_back();
        Place(e);
    }
}

void Invoker::Schedule(Component& target, MethodTable::Method method, double due, double interval) {
    ++Component::Internal::PendingInvokes(target);
    Place({due, nextSeq_++, interval, Ref<Component>(target), method, false});
}

// A null method matches all of the target's invocations. Recycled chunks have a count of 0, so
// scanning every chunk meets live entries only.
void Invoker::Cancel(Component& target, MethodTable::Method method) {
    uint32_t& pending = Component::Internal::PendingInvokes(target);
    if (pending == 0)
        return;
    // Marked in place; they are dropped when their bucket fires.
    auto mark = [&](Entry& e) {
        if (!e.cancelled && e.target.Handle() == target.Handle() &&
            (!method || e.method == method)) {
            e.cancelled = true;
            ++cancelled_;
            --pending;
        }
    };
    for (auto& chunk : chunks_) {
        for (uint32_t k = 0; k < chunk.count; ++k)
            mark(chunk.entries[k]);
    }
    for (auto& e : overflow_)
        mark(e);
    // Entries before firingNext_ are finished or running now and have had their pending count
    // settled, so they must not be marked.
    for (size_t i = firingNext_; i < firing_.size(); ++i)
        mark(firing_[i]);
}

bool Invoker::IsPending(const Component& target, MethodTable::Method method) const {
    if (Component::Internal::PendingInvokes(target) == 0)
        return false;
    auto matches = [&](const Entry& e) {
        return !e.cancelled && e.target.Handle() == target.Handle() &&
               (!method || e.method == method);
    };
    for (const auto& chunk : chunks_) {
        if (std::any_of(chunk.entries, chunk.entries + chunk.count, matches))
            return true;
    }
    if (firingNext_ < firing_.size() &&
        std::any_of(firing_.begin() + ptrdiff_t(firingNext_), firing_.end(), matches)) {
        return true;
    }
    return std::any_of(overflow_.begin(), overflow_.end(), matches);
}

// Fires what is due in the cursor's bucket and returns true if the bucket ends up empty. False
// tells Tick to keep the cursor here, as entries remain for a later call.
bool Invoker::FireBucket(double now, uint64_t limit) {
    constexpr double kEpsilon = 1e-7;
    const size_t slot = size_t(cursor_ % kBuckets);
    if (ring_[slot] == kNone)
        return true;
    // Fire from a private copy: what the invoked methods schedule lands in the ring, and is
    // merged back below when it is not yet due.
    firing_.clear();
    for (uint32_t index = ring_[slot]; index != kNone;) {
        Chunk& chunk = chunks_[index];
        firing_.insert(firing_.end(), chunk.entries, chunk.entries + chunk.count);
        chunk.count = 0;
        freeChunks_.push_back(index);
        index = chunk.next;
    }
    ring_[slot] = kNone;
    inRing_ -= firing_.size();
    std::sort(firing_.begin(), firing_.end(),
              [](const Entry& a, const Entry& b) { return Before(a, b); });
    size_t i = 0;
    for (; i < firing_.size(); ++i) {
        firingNext_ = i + 1;
        Entry& e = firing_[i];
        // The list is sorted, so nothing after the first entry that is not yet due can be due
        // either.
        if (e.due > now + kEpsilon || e.seq >= limit)
            break;
        // Checked before the target, so that a cancelled entry still lowers cancelled_ when its
        // component is gone.
        if (e.cancelled) {
            --cancelled_;
            continue;
        }
        Component* target = e.target.Get();
        if (!target)
            continue;  // destroyed: its invocations die with it
        MethodTable::Method method = e.method;
        if (e.interval <= 0) {
            // Lowered before the call, so the running invocation no longer counts as pending
            // inside its own method.
            --Component::Internal::PendingInvokes(*target);
        } else {
            // The repeat is queued before the call, so the method can cancel it. Its due time
            // builds on the old one, not on now, which avoids drift. With due 1.0 and interval
            // 0.5, a Tick at 2.2 fires once and leaves 1.5 for the next Tick, because the new
            // sequence number is past the limit.
            Entry next = e;
            next.due += e.interval;
            next.seq = nextSeq_++;
            Place(next);
        }
        Engine::SafeCall(*target, "invoked method", [&] { (target->*method)(); });
    }
    // The rest is not due yet: back into its bucket (the order in a bucket is set when it fires).
    for (size_t k = i; k < firing_.size(); ++k)
        Link(slot, firing_[k]);
    firing_.clear();
    firingNext_ = 0;
    return ring_[slot] == kNone;
}

void Invoker::Tick(double now) {
    // Invocations scheduled while this runs (sequence at or past the limit) wait a frame.
    const uint64_t limit = nextSeq_;
    // Uses the same tolerance as FireBucket, so an entry due just past a bucket edge is reached in
    // the frame that may fire it.
    const int64_t nowBucket = BucketOf(now + 1e-7);
    while (cursor_ <= nowBucket) {
        if (inRing_ == 0) {
            // Nothing in the ring: jump to the next bucket that holds anything.
            if (overflow_.empty()) {
                cursor_ = nowBucket;
            } else {
                // Limited on both sides: the cursor never moves back, and never passes the current
                // bucket.
                cursor_ = std::min(nowBucket, std::max(cursor_, BucketOf(overflow_.front().due)));
            }
        }
        MigrateOverflow();
        bool drained = FireBucket(now, limit);
        // The current bucket is not stepped past even when empty, since entries due later within
        // it may still be added.
        if (!drained || cursor_ == nowBucket)
            break;
        ++cursor_;
    }
}

size_t Invoker::Count() const {
    size_t overflow = overflow_.size();
    // Cancelled entries stay stored until their bucket fires, so they are subtracted.
    return inRing_ + overflow - cancelled_;
}

void Invoker::Clear() {
    // Ring slots hold indices into chunks_, so both have to be emptied together.
    std::fill(ring_.begin(), ring_.end(), kNone);
    chunks_.clear();
    freeChunks_.clear();
    overflow_.clear();
    firing_.clear();
    inRing_ = 0;
    cancelled_ = 0;
}

}  // namespace Platform
