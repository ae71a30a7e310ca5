// RoutineScheduler: keeps every suspended routine with its owning component and resumes those
// whose wait is over in the routine phase of the frame. Stopping marks a routine; its frame is
// destroyed once it is not running. Owned by the Engine; main thread only.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/Routine.h"

namespace Platform {

class Component;

class RoutineScheduler {
public:
    // Room for kRoutineRoom routines at once, and pooled frames for the first few of each
    // size up to kFrameRoomBytes, is made here: starting a routine in play allocates nothing.
    static constexpr size_t kRoutineRoom = 128;
    static constexpr size_t kFrameRoomBytes = 2048;
    static constexpr size_t kFramesPerSize = 4;

    RoutineScheduler();
    ~RoutineScheduler();

    // Runs the routine up to its first wait and keeps it if it has not ended.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    // Resumes the routines whose wait is over; `gameTime`, `realTime`, `frame` are now.
    void Tick(double gameTime, double realTime, int64_t frame);
    // Destroys every routine (engine shutdown).
    void Clear();
    size_t Count() const;

    // The component whose routine is running now (for awaiting a child), or null.
    static Component* RunningOwner();
    static RoutineScheduler* Running();
    // Starts `child` under the running routine's owner; used by Routine::await_suspend.
    RoutineId StartChild(Routine::Handle child, Routine::promise_type& parent);

private:
    struct Entry {
        Routine::Handle handle;
        Ref<Component> owner;
    };
    bool IsReady(const Routine::promise_type& p, double gameTime, double realTime,
                 int64_t frame) const;
    void Resume(Routine::Handle h, Component* owner);
    void Sweep();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 0;
    int depth_ = 0;
};

}  // namespace Platform
