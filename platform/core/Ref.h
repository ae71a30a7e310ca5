// Object and Ref<T>: every scene object and component is an Object with a handle (slot index and
// generation) in one process-wide table. Ref<T> is a weak reference by handle: it reads empty
// once its target is destroyed, so `if (ref)` means "set and still alive", and a stale Ref never
// touches freed memory. Handles are main-thread only; the table is not locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Platform {

class Object;

struct ObjectHandle {
    uint32_t index = 0;  // 0 is the null handle
    uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

// The process-wide slot table behind every handle.
class ObjectTable {
public:
    static ObjectHandle Acquire(Object* object);
    static void Release(ObjectHandle handle);
    static Object* Resolve(ObjectHandle handle) {
        auto& s = Slots();
        if (handle.index == 0 || handle.index >= s.size())
            return nullptr;
        const Slot& slot = s[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    // Number of live objects (for leak checks in tests).
    static size_t LiveCount();
    // Objects made so far, ever growing: a walk of the scenes that saw this count finds the same
    // objects while it stays the same (objects can only have gone, which their Refs tell).
    static uint64_t MadeCount() { return Acquired(); }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
    static uint64_t& Acquired();
};

// Base of everything a Ref can point to.
class Object {
public:
    Object() : handle_(ObjectTable::Acquire(this)) {}
    virtual ~Object() { ObjectTable::Release(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return handle_; }

private:
    ObjectHandle handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
        : handle_(target ? static_cast<const Object*>(target)->Handle() : ObjectHandle{}) {}
    Ref(T& target) : handle_(static_cast<const Object&>(target).Handle()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr when unset or destroyed.
    T* Get() const { return static_cast<T*>(ObjectTable::Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the Ref was set to something at some point, alive or not.
    bool IsAssigned() const { return handle_.index != 0; }
    void Reset() { handle_ = {}; }
    ObjectHandle Handle() const { return handle_; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // Ref of a derived type when the target is one, else empty.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    ObjectHandle handle_{};
};

}  // namespace Platform
