// TweenCallback: a callable without arguments stored inside the tween's own slot (up to 48 bytes
// of captures: a pointer and a few values), so attaching a callback never allocates. A larger
// callable does not compile.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Platform {

class TweenCallback {
public:
    static constexpr size_t kCapacity = 48;

    TweenCallback() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TweenCallback>>>
    TweenCallback(F&& f) {  // NOLINT: implicit on purpose, callers pass lambdas
        Assign(std::forward<F>(f));
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    TweenCallback(TweenCallback&& o) noexcept { MoveFrom(o); }
    TweenCallback& operator=(TweenCallback&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    ~TweenCallback() { Reset(); }

    template <class F>
    void Assign(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= kCapacity, "tween callback captures too much");
        static_assert(alignof(Fn) <= alignof(std::max_align_t));
        static_assert(std::is_nothrow_move_constructible_v<Fn>);
        Reset();
        new (storage_) Fn(std::forward<F>(f));
        ops_ = &kOps<Fn>;
    }
    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(storage_); }
    void Reset() {
        if (ops_)
            ops_->destroy(storage_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        void (*call)(void*);
        void (*destroy)(void*);
        void (*move)(void* to, void* from);
    };
    template <class Fn>
    static constexpr Ops kOps = {
        [](void* p) { (*static_cast<Fn*>(p))(); }, [](void* p) { static_cast<Fn*>(p)->~Fn(); },
        [](void* to, void* from) { new (to) Fn(std::move(*static_cast<Fn*>(from))); }};

    void MoveFrom(TweenCallback& o) {
        if (!o.ops_)
            return;
        o.ops_->move(storage_, o.storage_);
        ops_ = o.ops_;
        o.Reset();
    }

    alignas(std::max_align_t) unsigned char storage_[kCapacity];
    const Ops* ops_ = nullptr;
};

}  // namespace Platform
