// LoadWorker: the thread that scene loads read and parse their files on, so the frame that asks
// for a scene does not wait for the disk or the parser. Jobs run one at a time in the order they
// were posted; a job must not touch the engine, its scenes or anything else the main thread
// owns (it fills a result that the main thread picks up once the job is done).
//
// A build without threads (the web's) runs the jobs on the main thread instead, as main-loop
// jobs: each Wait runs the jobs up to the ticket waited for, so the same calls give the same
// results, only without the overlap.
//
// Thread-safe. Stop (and the destructor) drops the jobs not yet started and joins the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/Function.h"

namespace Platform {

class LoadWorker {
public:
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kInline = true;  // no threads: jobs run in Wait
#else
    static constexpr bool kInline = false;
#endif
    using Ticket = uint64_t;

    LoadWorker();
    ~LoadWorker();
    LoadWorker(const LoadWorker&) = delete;
    LoadWorker& operator=(const LoadWorker&) = delete;

    // Queues `job`; the ticket names it for Done and Wait.
    Ticket Post(Function<void()> job);
    // True once the job of `ticket` (and every one posted before it) has run.
    bool Done(Ticket ticket) const;
    // Returns once the job of `ticket` has run (at once when it has, or when stopped).
    void Wait(Ticket ticket);
    size_t Pending() const;
    void Stop();

    // Jobs posted, started and finished by every worker of the process so far: a frame in which
    // this moves, or that a job runs through, has load work going on beside it (the benchmarks
    // count such frames apart from the steady ones).
    static uint64_t ActivityCount() {
        return activity_.load(std::memory_order_relaxed);
    }
    static bool AnyRunning() {
        return running_.load(std::memory_order_relaxed) > 0;
    }

private:
    void Run();
    // Runs the first queued job with `lock` released; the caller holds it.
    void RunFront(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Function<void()>> jobs_;
    Ticket posted_ = 0;    // tickets handed out
    Ticket finished_ = 0;  // jobs run (or dropped), in ticket order
    bool stop_ = false;
    std::thread thread_;
    static inline std::atomic<uint64_t> activity_{0};
    static inline std::atomic<int> running_{0};
};

}  // namespace Platform
