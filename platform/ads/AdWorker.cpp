/*
 * Runs queued jobs against a clock that moves only when Advance is called. Schedule numbers and
 * stores a job, NextRunnable picks the next one allowed to run, and RunJob executes it. One mutex
 * guards the queue and the clock, and it is released while a job runs, so a job can itself call
 * Schedule or Now.
 */
#include "platform/ads/AdWorker.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace Platform::Ads {

AdWorker::AdWorker(bool lockstep, Logger& log) : lockstep_(lockstep), log_(log) {
    jobs_.reserve(kJobRoom);
    if (!kInline)
        thread_ = std::thread([this] { Run(); });
}

AdWorker::~AdWorker() {
    Stop();
}

void AdWorker::Schedule(double due, Function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return;
        jobs_.push_back({due, nextSeq_++, std::move(job)});
    }
    wake_.notify_all();
}

void AdWorker::Advance(double now) {
    std::unique_lock lock(mutex_);
    clock_ = now;
    // The lockstep cut-off: with nextSeq_ at 7, jobs 0 to 6 may run, while a follow-up numbered 7
    // waits for the next Advance.
    released_ = nextSeq_;
    if (kInline) {
        // The jobs due now, in order; those they schedule wait for the next Advance.
        const uint64_t released = released_;
        for (int index;
             !stop_ && (index = NextRunnable()) >= 0 && jobs_[size_t(index)].seq < released;)
            RunJob(lock, index);
        return;
    }
    // The worker sleeps until a job may run; waking it on frames where none may costs two
    // thread switches a frame for nothing.
    if (NextRunnable() >= 0)
        wake_.notify_all();
    if (!lockstep_)
        return;
    // A job may schedule follow-ups; those wait for the next Advance (their seq is past it).
    idle_.wait(lock, [this] { return stop_ || (!running_ && NextRunnable() < 0); });
}

double AdWorker::Now() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

size_t AdWorker::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void AdWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stop_ && !thread_.joinable())
            return;
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    // A job that calls Stop cannot join its own thread. The thread stays joinable, so a later Stop
    // from another thread gets past the early return above and joins it.
    if (thread_.joinable() && !OnWorkerThread())
        thread_.join();
}

// With clock_ at 5 and jobs due at 4, 3 and 6, this gives index 1; the job due at 6 is not
// eligible yet.
int AdWorker::NextRunnable() const {
    int best = -1;
    for (size_t i = 0; i < jobs_.size(); ++i) {
        const Job& j = jobs_[i];
        if (j.due > clock_ || (lockstep_ && j.seq >= released_))
            continue;
        if (best < 0 || j.due < jobs_[best].due ||
            (j.due == jobs_[best].due && j.seq < jobs_[best].seq)) {
            best = int(i);
        }
    }
    return best;
}

void AdWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || NextRunnable() >= 0; });
        if (stop_)
            break;
        RunJob(lock, NextRunnable());
        idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

void AdWorker::RunJob(std::unique_lock<std::mutex>& lock, int index) {
    // The job is moved out and erased before the lock is released, because other calls to Schedule
    // may then reallocate jobs_.
    Function<void()> work = std::move(jobs_[size_t(index)].work);
    jobs_.erase(jobs_.begin() + index);
    running_ = true;
    inJob_ = true;
    lock.unlock();
    try {
        work();
    } catch (const std::exception& e) {
        log_.Write(LogLevel::Error, std::string("[ads] network job threw: ") + e.what());
    } catch (...) {
        log_.Write(LogLevel::Error, "[ads] network job threw an unknown exception");
    }
    // Destroys the job's captures before relocking: a destructor that called back into the worker
    // would otherwise deadlock on mutex_. In lockstep, Advance also keeps waiting until they are
    // gone.
    work = nullptr;
    lock.lock();
    inJob_ = false;
    running_ = false;
}

}  // namespace Platform::Ads
