/*
 * Provides the memory of coroutine frames and the suspending half of several waits. Allocate and
 * Free recycle frames through per-thread free lists, one for each 64-byte size class. The timed
 * and next-frame waits only note in the promise what the routine waits for, and RoutineScheduler
 * reads it later to decide when to resume. Awaiting a Routine instead hands its frame to the
 * running scheduler, which runs it at once.
 */
#include "platform/engine/Routine.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Platform {

namespace {

constexpr size_t kBlockStep = 64;
constexpr size_t kClasses = 64;  // frames up to 4 KiB are pooled

// The link lies in the free block's own bytes, so a free list needs no memory besides the blocks.
struct FreeBlock {
    FreeBlock* next;
};

struct PoolState {
    std::array<FreeBlock*, kClasses> heads{};
    ~PoolState() {
        for (FreeBlock* head : heads) {
            while (head) {
                FreeBlock* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }
};

PoolState& Pool() {
    thread_local PoolState pool;
    return pool;
}

size_t ClassOf(size_t size) {
    // Rounds up: 64 bytes give class 1, 65 give class 2, a block of 128.
    return (size + kBlockStep - 1) / kBlockStep;
}

}  // namespace

void* RoutinePool::Allocate(size_t size) {
    size_t c = ClassOf(size);
    // Class 63, up to 4032 bytes, is the last with a list. Free repeats this test, so it must be
    // given the same size.
    if (c >= kClasses)
        return ::operator new(size);
    FreeBlock*& head = Pool().heads[c];
    if (head) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    return ::operator new(c* kBlockStep);
}

void RoutinePool::Free(void* block, size_t size) noexcept {
    size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = Pool().heads[c];
    Pool().heads[c] = b;
}

void RoutinePool::Reserve(size_t largest, size_t count) {
    const size_t top = std::min(ClassOf(largest), kClasses - 1);
    for (size_t c = 1; c <= top; ++c) {
        FreeBlock*& head = Pool().heads[c];
        size_t have = 0;
        for (FreeBlock* b = head; b && have < count; b = b->next)
            ++have;
        for (; have < count; ++have) {
            auto* b = static_cast<FreeBlock*>(::operator new(c* kBlockStep));
            b->next = head;
            head = b;
        }
    }
}

void Routine::promise_type::unhandled_exception() {
    Component* owner = RoutineScheduler::RunningOwner();
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("[engine] routine of " + (owner ? owner->DebugName() : std::string("?")) +
               " threw: " + what);
    // The coroutine still goes on to final_suspend, so a parent waiting for it resumes as after a
    // normal end.
    done = true;
}

bool Routine::await_suspend(coro::coroutine_handle<promise_type> parent) {
    RoutineScheduler* scheduler = RoutineScheduler::Running();
    if (!scheduler) {
        Log::Error("[engine] a routine was awaited outside a running routine");
        return false;
    }
    // The scheduler destroys the frame from here on; without Release this object's destructor
    // would destroy it a second time.
    Handle child = Release();
    scheduler->StartChild(child, parent.promise());
    // Do not suspend when the child ended in its first run.
    return parent.promise().wait == WaitKind::Child;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    // An absolute time: awaited at 10.0 for 1.5 seconds, it is 11.5. It is kept in the promise, so
    // several routines can share one awaiter.
    h.promise().wakeAt = Time::GameTime() + double(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::RealSeconds;
    h.promise().wakeAt = Time::UnscaledTime() + double(seconds);
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().frame = Time::FrameCount();
}

}  // namespace Platform
