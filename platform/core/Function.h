// Function<R(Args...)>: a callable wrapper like std::function that never takes memory from the
// heap. What it wraps is kept in place when it fits in kInlineSize bytes and moves without
// throwing (a lambda holding an object reference, a shared handle and a flag or two, a
// std::function), otherwise in a block of the engine's pool (Pool.h). Copies copy the wrapped
// callable, as std::function's do, so it must be copyable.
//
// Empty when made from nothing, nullptr, a null function pointer or an empty std::function;
// calling an empty one throws std::bad_function_call. Not thread-safe (like std::function): one
// object is called, copied or assigned from one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/Pool.h"

namespace Platform {

template <class Signature>
class Function;

namespace FunctionDetail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace FunctionDetail

template <class R, class... Args>
class Function<R(Args...)> {
public:
    static constexpr size_t kInlineSize = 48;

    Function() noexcept = default;
    Function(std::nullptr_t) noexcept {}
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Function> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    Function(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      FunctionDetail::IsStdFunction<D>::value) {
            if (!f)
                return;
        }
        Manager<D>::Make(storage_, std::forward<F>(f));
        ops_ = &Manager<D>::kOps;
    }
    Function(const Function& other) {
        if (other.ops_) {
            other.ops_->copy(other.storage_, storage_);
            ops_ = other.ops_;
        }
    }
    Function(Function&& other) noexcept { Take(other); }
    ~Function() { Reset(); }

    Function& operator=(const Function& other) {
        if (this != &other)
            *this = Function(other);
        return *this;
    }
    Function& operator=(Function&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    Function& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Function> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    Function& operator=(F&& f) {
        return *this = Function(std::forward<F>(f));
    }

    R operator()(Args... args) const {
        if (!ops_)
            throw std::bad_function_call();
        return ops_->invoke(storage_, std::forward<Args>(args)...);
    }
    explicit operator bool() const noexcept { return ops_ != nullptr; }
    friend bool operator==(const Function& f, std::nullptr_t) noexcept { return !f.ops_; }
    // True when the wrapped callable is kept in place rather than in a pool block.
    bool IsInline() const noexcept { return ops_ && ops_->local; }

private:
    union Storage {
        alignas(std::max_align_t) unsigned char bytes[kInlineSize];
        void* pooled;
    };
    struct Ops {
        R (*invoke)(Storage&, Args&&...);
        void (*copy)(const Storage& from, Storage& to);
        void (*move)(Storage& from, Storage& to) noexcept;  // `from` is left with nothing
        void (*destroy)(Storage&) noexcept;
        bool local;
    };

    template <class D>
    struct Manager {
        static constexpr bool kLocal = sizeof(D) <= kInlineSize &&
                                       alignof(D) <= alignof(std::max_align_t) &&
                                       std::is_nothrow_move_constructible_v<D>;
        static D& Get(Storage& s) {
            if constexpr (kLocal)
                return *std::launder(reinterpret_cast<D*>(s.bytes));
            else
                return *static_cast<D*>(s.pooled);
        }
        static const D& Get(const Storage& s) { return Get(const_cast<Storage&>(s)); }
        template <class A>
        static void Make(Storage& s, A&& a) {
            if constexpr (kLocal) {
                ::new (static_cast<void*>(s.bytes)) D(std::forward<A>(a));
            } else {
                void* block = PoolAllocate(sizeof(D), alignof(D));
                try {
                    s.pooled = ::new (block) D(std::forward<A>(a));
                } catch (...) {
                    PoolRelease(block);
                    throw;
                }
            }
        }
        static R Invoke(Storage& s, Args&&... args) {
            if constexpr (std::is_void_v<R>)
                std::invoke(Get(s), std::forward<Args>(args)...);
            else
                return std::invoke(Get(s), std::forward<Args>(args)...);
        }
        static void Copy(const Storage& from, Storage& to) { Make(to, Get(from)); }
        static void Move(Storage& from, Storage& to) noexcept {
            if constexpr (kLocal) {
                ::new (static_cast<void*>(to.bytes)) D(std::move(Get(from)));
                Get(from).~D();
            } else {
                to.pooled = from.pooled;
                from.pooled = nullptr;
            }
        }
        static void Destroy(Storage& s) noexcept {
            if constexpr (kLocal) {
                Get(s).~D();
            } else {
                D* held = static_cast<D*>(s.pooled);
                held->~D();
                PoolRelease(held);
            }
        }
        static constexpr Ops kOps = {&Invoke, &Copy, &Move, &Destroy, kLocal};
    };

    void Take(Function& other) noexcept {
        if (other.ops_) {
            other.ops_->move(other.storage_, storage_);
            ops_ = other.ops_;
            other.ops_ = nullptr;
        }
    }
    void Reset() noexcept {
        if (ops_) {
            const Ops* ops = ops_;
            ops_ = nullptr;  // a callable whose destructor reaches back here finds it empty
            ops->destroy(storage_);
        }
    }

    mutable Storage storage_;
    const Ops* ops_ = nullptr;
};

}  // namespace Platform
