// Invoker: delayed invocations of component methods, by member pointer or by registered name.
// Due invocations run in the invocation phase of the frame, earliest first and first scheduled
// first on ties; an invocation scheduled while the phase runs waits for the next frame. They
// count scaled game time, run whether or not the component's object is active, and are
// cancelled only when the component is destroyed or by Cancel. Owned by the Engine; main thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/MethodTable.h"

namespace Platform {

class Component;

class Invoker {
public:
    // Makes room for kRoom invocations pending at once.
    Invoker();
    // Schedules `method` on `target` at `due` (game time); `interval` > 0 repeats it.
    void Schedule(Component& target, MethodTable::Method method, double due, double interval);
    // Cancels every pending invocation of `target` (of `method` only, when given).
    void Cancel(Component& target, MethodTable::Method method = nullptr);
    bool IsPending(const Component& target, MethodTable::Method method = nullptr) const;
    // Runs what is due at `now`.
    void Tick(double now);
    size_t Count() const;
    void Clear();

private:
    // A timing wheel: buckets of kBucketSeconds of game time, kBuckets of them in a ring (about
    // 16 s ahead); invocations due later wait in a min-heap and move into the ring as time
    // comes near. Scheduling is O(1); firing sorts one bucket at a time (due time, then order of
    // scheduling), which stays cheap and cache-friendly with 100,000 pending.
    //
    // The ring's invocations live in one pool of chunks, each bucket a list of chunks of up to
    // kChunk entries: firing a bucket reads its entries a chunk at a time instead of chasing one
    // node per entry through the pool, and freed chunks sit on a stack, so neither scheduling
    // nor firing waits on one memory read after another. Once the pool has held the most
    // invocations pending at once, scheduling and firing never reach the heap.
    struct Entry {
        double due;
        uint64_t seq;
        double interval;
        Ref<Component> target;
        MethodTable::Method method;
        bool cancelled;
    };
    static constexpr double kBucketSeconds = 1.0 / 2048.0;
    static constexpr int64_t kBuckets = 32768;
    static bool Before(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    }
    static bool Later(const Entry& a, const Entry& b) { return Before(b, a); }
    static int64_t BucketOf(double due);
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr size_t kRoom = 256;
    static constexpr uint32_t kChunk = 16;
    struct Chunk {
        Entry entries[kChunk];
        uint32_t next;   // next chunk of the same bucket
        uint32_t count;  // entries in use; 0 when the chunk is free
    };
    void Place(Entry e);
    // Adds `e` to ring bucket `slot`.
    void Link(size_t slot, const Entry& e);
    void MigrateOverflow();
    // Fires what is due in the cursor's bucket; true when the bucket is empty afterwards.
    bool FireBucket(double now, uint64_t limit);

    std::vector<uint32_t> ring_ = std::vector<uint32_t>(kBuckets, kNone);  // first chunk of each
    std::vector<Chunk> chunks_;
    std::vector<uint32_t> freeChunks_;
    std::vector<Entry> overflow_;  // heap, earliest on top
    std::vector<Entry> firing_;    // the bucket being fired (swapped out of the ring)
    size_t firingNext_ = 0;        // firing_[firingNext_...] have not run yet
    int64_t cursor_ = 0;           // bucket number of the earliest bucket not yet drained
    size_t inRing_ = 0;
    size_t cancelled_ = 0;
    uint64_t nextSeq_ = 0;
};

}  // namespace Platform
