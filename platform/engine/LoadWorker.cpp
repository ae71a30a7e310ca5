/*
 * Runs posted jobs one by one from a mutex-guarded queue, on a thread of its own or inside Wait
 * when kInline is set. Tickets count up from 1 and jobs finish in that order, so the single
 * counter finished_ can answer Done and Wait. RunFront is where a job runs, with the mutex
 * released so that Post and Done need not wait for it.
 */
#include "platform/engine/LoadWorker.h"

#include <exception>

namespace Platform {

LoadWorker::LoadWorker() {
    if (!kInline)
        thread_ = std::thread([this] { Run(); });
}

LoadWorker::~LoadWorker() {
    Stop();
}

LoadWorker::Ticket LoadWorker::Post(Function<void()> job) {
    Ticket ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = ++posted_;
        // Nothing runs a job posted after Stop, so its ticket counts as finished at once and a
        // Wait on it returns.
        if (stop_) {
            finished_ = ticket;
            return ticket;
        }
        jobs_.push_back(std::move(job));
    }
    activity_.fetch_add(1, std::memory_order_relaxed);
    wake_.notify_one();
    return ticket;
}

bool LoadWorker::Done(Ticket ticket) const {
    std::lock_guard lock(mutex_);
    return finished_ >= ticket;
}

void LoadWorker::Wait(Ticket ticket) {
    std::unique_lock lock(mutex_);
    if (kInline) {
        while (!stop_ && finished_ < ticket && !jobs_.empty())
            RunFront(lock);
        return;
    }
    done_.wait(lock, [&] { return stop_ || finished_ >= ticket; });
}

size_t LoadWorker::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void LoadWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Dropped jobs count as finished: with two run and three queued, finished_ goes from 2 to
        // 5.
        finished_ += jobs_.size();
        jobs_.clear();
    }
    wake_.notify_all();
    done_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void LoadWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_)
            return;
        RunFront(lock);
    }
}

void LoadWorker::RunFront(std::unique_lock<std::mutex>& lock) {
    Function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    running_.fetch_add(1, std::memory_order_relaxed);
    activity_.fetch_add(1, std::memory_order_relaxed);
    lock.unlock();
    // A job reports its own failures in its result; one that throws has simply not filled it.
    try {
        job();
    } catch (const std::exception&) {
    } catch (...) {
    }
    // Lets go of the job's captures before finished_ rises, so they are gone by the time a waiter
    // returns.
    job = nullptr;
    activity_.fetch_add(1, std::memory_order_relaxed);
    running_.fetch_sub(1, std::memory_order_relaxed);
    lock.lock();
    ++finished_;
    done_.notify_all();
}

}  // namespace Platform
