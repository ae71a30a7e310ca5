// MainThreadExecutor: work posted from any thread (the ad network's worker, for one) and run on
// the main loop in the executor phase of the frame. A drain runs what was queued before it
// started; work posted while it runs waits for the next frame. Thread-safe.
// Room for kQueueRoom actions a frame is made up front (the queue and the list being run swap
// at each drain, so both keep theirs): posting in play does not grow the queue, and the actions
// are Functions, which keep a lambda of a few captures in place (bigger ones in the engine's
// pool): posting takes nothing from the heap.
#pragma once

#include <mutex>
#include <vector>

#include "platform/core/Function.h"

namespace Platform {

class MainThreadExecutor {
public:
    static constexpr size_t kQueueRoom = 64;

    MainThreadExecutor() {
        queue_.reserve(kQueueRoom);
        running_.reserve(kQueueRoom);
    }

    // Queues `work` for the main loop. Safe from any thread.
    void Post(Function<void()> work);
    // Runs everything queued so far, in order; an action that throws is logged and skipped.
    void Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Function<void()>> queue_;
    std::vector<Function<void()>> running_;
};

}  // namespace Platform
