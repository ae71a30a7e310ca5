/*
 * Collects actions under a mutex and runs them with it released, so an action can itself call Post
 * without deadlock.
 */
#include "platform/engine/MainThreadExecutor.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace Platform {

void MainThreadExecutor::Post(Function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void MainThreadExecutor::Drain() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return;
        // running_ was cleared by the previous drain, so the swap gives Post an empty list that
        // still has its capacity.
        running_.swap(queue_);
    }
    for (auto& work : running_) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("[engine] main-thread action threw: ") + e.what());
        } catch (...) {
            Log::Error("[engine] main-thread action threw an unknown exception");
        }
    }
    running_.clear();
}

size_t MainThreadExecutor::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace Platform
