// Routines: C++20 coroutines owned by a component, the engine's timed scripts.
//
//   Routine Countdown() {
//       static WaitForSeconds second(1.0f);     // reusable, counts scaled game time
//       for (int i = 3; i > 0; --i) co_await second;
//       co_await NextFrame();
//       co_await WaitUntil([this] { return ready_; });
//   }
//   StartRoutine(Countdown());
//
// A started routine runs at once up to its first wait, then resumes in the routine phase of the
// frame in which its wait is over. It stops when its component's object is deactivated or the
// component is destroyed, and goes on while only the component is disabled. Awaiting a Routine
// runs it as a child and resumes the parent when the child ends. Coroutine frames come from a
// pool, and waiting allocates nothing. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coroutine.h"

namespace Platform {

class Component;

enum class WaitKind : uint8_t { None, Seconds, RealSeconds, NextFrame, Until, Child };

// Fixed-size block pool behind every coroutine frame.
class RoutinePool {
public:
    static void* Allocate(size_t size);
    static void Free(void* block, size_t size) noexcept;
    // Tops this thread's pool up to `count` free blocks of every size up to `largest` bytes,
    // so the first routines of a size started in play take no memory from the heap.
    static void Reserve(size_t largest, size_t count);
};

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;               // Seconds / RealSeconds
        int64_t frame = 0;               // NextFrame: the frame of the wait
        bool (*until)(void*) = nullptr;  // Until: predicate and its state
        void* untilState = nullptr;
        promise_type* child = nullptr;   // Child: the routine awaited
        promise_type* parent = nullptr;  // set on a child: who waits for it
        bool done = false;
        bool stopped = false;
        uint64_t id = 0;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(size_t size) { return RoutinePool::Allocate(size); }
        static void operator delete(void* p, size_t size) noexcept { RoutinePool::Free(p, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return bool(handle_); }
    // Gives up ownership (the scheduler takes the frame).
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(coro::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine for StopRoutine; stale ids are ignored.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// Waits this many seconds of scaled game time from the moment it is awaited. Reusable.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of real (unscaled) time. Reusable.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline NextFrameAwaiter NextFrame() {
    return {};
}

// Resumes in the first routine phase in which `pred()` is true (checked every frame).
template <class Pred>
struct WaitUntilAwaiter {
    Pred pred;
    bool await_ready() { return pred(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = WaitKind::Until;
        h.promise().until = [](void* state) { return (*static_cast<Pred*>(state))(); };
        h.promise().untilState = &pred;
    }
    void await_resume() const noexcept {}
};
template <class Pred>
WaitUntilAwaiter<Pred> WaitUntil(Pred pred) {
    return {std::move(pred)};
}

}  // namespace Platform
