// AdWorker: the simulated ad network's own thread. Jobs are scheduled with a due time on the
// network's clock (the engine's unscaled time, published by the main thread every frame) and run
// on the worker in due order, first scheduled first on ties.
//
// Two pacings:
//  - free running (desktop): the worker runs a job as soon as the published clock passes its
//    due time, while the main loop goes on, as a real SDK's threads do;
//  - lockstep (headless): at Advance the worker runs exactly the jobs that are due and were
//    scheduled before that call, and Advance waits until it has, so a seeded run repeats frame
//    for frame.
// A build without threads (the web's) runs the jobs on the main thread instead, in Advance, with
// the lockstep's order: the same interface, the same results.
// Thread-safe; Stop joins the thread (pending jobs are dropped). Jobs are Functions (no heap) in a
// list with room for kJobRoom of them made up front.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Function.h"
#include "platform/core/Log.h"

namespace Platform::Ads {

class AdWorker {
public:
    static constexpr size_t kJobRoom = 32;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kInline = true;  // no threads: jobs run in Advance
#else
    static constexpr bool kInline = false;
#endif

    // `log` receives the failures of jobs (the worker has no engine of its own).
    AdWorker(bool lockstep, Logger& log);
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Runs `job` on the worker once the clock reaches `due`. Any thread.
    void Schedule(double due, Function<void()> job);
    // Runs `job` on the worker as soon as the pacing allows.
    void Post(Function<void()> job) { Schedule(Now(), std::move(job)); }
    // Main thread, once a frame: publishes the clock (and in lockstep waits for the due jobs).
    void Advance(double now);
    double Now() const;
    bool OnWorkerThread() const {
        return kInline ? inJob_ : std::this_thread::get_id() == thread_.get_id();
    }
    size_t Pending() const;
    void Stop();

private:
    struct Job {
        double due;
        uint64_t seq;
        Function<void()> work;
    };
    void Run();
    // Runs the job at `index` with the lock released; the caller holds `lock`.
    void RunJob(std::unique_lock<std::mutex>& lock, int index);
    // The index of the next job allowed to run now, or -1. Caller holds the lock.
    int NextRunnable() const;

    const bool lockstep_;
    Logger& log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Job> jobs_;
    double clock_ = 0;
    uint64_t nextSeq_ = 0;
    uint64_t released_ = 0;  // lockstep: jobs with seq below this may run
    bool running_ = false;   // a job is running
    bool stop_ = false;
    bool inJob_ = false;     // inline: a job is running on this thread
    std::thread thread_;
};

}  // namespace Platform::Ads
