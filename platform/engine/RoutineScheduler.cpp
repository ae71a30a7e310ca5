/*
 * Resumes coroutines and owns their frames, from Start or StartChild until Sweep or Clear destroys
 * them. Tick passes over the entries, asks IsReady about each live one and lets Resume run it;
 * Resume also goes on to a parent whose child has just ended. Stop and StopAll set a flag and
 * leave the freeing to Sweep, which does nothing while depth_ shows a resume or tick in progress.
 * The thread-local gRunning and gRunningOwner tell code inside a routine which scheduler and
 * component it runs under.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace Platform {

namespace {
thread_local Component* gRunningOwner = nullptr;
thread_local RoutineScheduler* gRunning = nullptr;
}  // namespace

Component* RoutineScheduler::RunningOwner() {
    return gRunningOwner;
}
RoutineScheduler* RoutineScheduler::Running() {
    return gRunning;
}

RoutineScheduler::RoutineScheduler() {
    entries_.reserve(kRoutineRoom);
    RoutinePool::Reserve(kFrameRoomBytes, kFramesPerSize);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine)
        return {};
    Routine::Handle h = routine.Release();
    uint64_t id = ++nextId_;
    h.promise().id = id;
    // Entered before the first run, so Stop and StopAll can already find the routine while it
    // runs.
    entries_.push_back({h, Ref<Component>(owner)});
    Resume(h, &owner);
    Sweep();
    return {id};
}

RoutineId RoutineScheduler::StartChild(Routine::Handle child, Routine::promise_type& parent) {
    Component* owner = gRunningOwner;
    uint64_t id = ++nextId_;
    child.promise().id = id;
    entries_.push_back({child, Ref<Component>(owner)});
    // First run of the child; the parent is still inside its co_await.
    RoutineScheduler* prevScheduler = std::exchange(gRunning, this);
    ++depth_;
    child.resume();
    --depth_;
    gRunning = prevScheduler;
    // A child that ended in its first run leaves parent.wait at None, and Routine::await_suspend
    // then lets the parent go on without suspending.
    if (!child.promise().done) {
        child.promise().parent = &parent;
        parent.child = &child.promise();
        parent.wait = WaitKind::Child;
    }
    return {id};
}

void RoutineScheduler::Resume(Routine::Handle h, Component* owner) {
    Component* prevOwner = std::exchange(gRunningOwner, owner);
    RoutineScheduler* prevScheduler = std::exchange(gRunning, this);
    ++depth_;
    Routine::promise_type& p = h.promise();
    // Clears the old wait. Otherwise a parent that had waited for an earlier child would still
    // show Child in Routine::await_suspend and suspend for one that has already ended.
    p.wait = WaitKind::None;
    h.resume();
    --depth_;
    gRunning = prevScheduler;
    gRunningOwner = prevOwner;
    // A finished child resumes its parent at once, in the same frame.
    if (p.done && p.parent) {
        Routine::promise_type* parent = std::exchange(p.parent, nullptr);
        parent->child = nullptr;
        if (!parent->stopped && !parent->done) {
            Resume(Routine::Handle::from_promise(*parent), owner);
        }
    }
}

bool RoutineScheduler::IsReady(const Routine::promise_type& p, double gameTime, double realTime,
                               int64_t frame) const {
    // Clocks are doubles summed from float steps: allow a rounding hair.
    constexpr double kEpsilon = 1e-7;
    switch (p.wait) {
        case WaitKind::Seconds:
            return gameTime + kEpsilon >= p.wakeAt;
        case WaitKind::RealSeconds:
            return realTime + kEpsilon >= p.wakeAt;
        case WaitKind::NextFrame:
            // Awaited in frame 10, it is ready from frame 11 on, even when the tick of frame 10 is
            // still to come.
            return frame > p.frame;
        case WaitKind::Until:
            return p.until(p.untilState);
        case WaitKind::Child:
            // Not polled: Resume wakes the parent itself when the child ends.
            return false;
        case WaitKind::None:
            return true;
    }
    return false;
}

void RoutineScheduler::Tick(double gameTime, double realTime, int64_t frame) {
    ++depth_;
    size_t n = entries_.size();  // routines started during the tick wait for the next one
    for (size_t i = 0; i < n; ++i) {
        // A copy, since a resumed routine may start others and push_back can move the vector's
        // storage.
        Entry e = entries_[i];
        Routine::promise_type& p = e.handle.promise();
        if (p.done || p.stopped)
            continue;
        Component* owner = e.owner.Get();
        if (!owner) {
            p.stopped = true;
            continue;
        }
        if (IsReady(p, gameTime, realTime, frame))
            Resume(e.handle, owner);
    }
    --depth_;
    Sweep();
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!id)
        return;
    for (auto& e : entries_) {
        if (e.handle.promise().id == id.value) {
            // Children are entries with ids of their own, so the chain is followed down to stop
            // those being waited for as well.
            for (Routine::promise_type* p = &e.handle.promise(); p; p = p->child)
                p->stopped = true;
        }
    }
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_) {
        // Children match too, since StartChild gave them the owner of their parent.
        if (e.owner.Handle() == owner.Handle())
            e.handle.promise().stopped = true;
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (depth_ > 0)
        return;  // a routine is running: its frame must stay
    auto keep = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        Routine::promise_type& p = e.handle.promise();
        if (!p.done && !p.stopped)
            return false;
        // Unlinks both directions before the frame goes, so that no surviving promise points into
        // freed memory.
        if (p.parent)
            p.parent->child = nullptr;
        if (p.child)
            p.child->parent = nullptr;
        e.handle.destroy();
        return true;
    });
    entries_.erase(keep, entries_.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        e.handle.destroy();
    entries_.clear();
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& e : entries_) {
        const auto& p = e.handle.promise();
        // Entries that ended or were stopped may still await a sweep, so the size of entries_
        // could be too high.
        n += !p.done && !p.stopped;
    }
    return n;
}

}  // namespace Platform
