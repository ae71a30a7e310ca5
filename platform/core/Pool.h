// Pool: the engine's own small objects (callbacks too big to be kept in place, ad slots and
// their handles, signal connection lists) taken from one process-wide block pool instead of
// malloc, so making and dropping them in the middle of play takes nothing from the heap once
// the pool has reached the game's working set (see BlockPool.h). Under AddressSanitizer every
// block comes from malloc, so each one stays checked on its own.
//   PoolAllocate / PoolRelease   raw blocks (any thread)
//   PoolAllocator<T>             a standard allocator over them (containers, allocate_shared)
//   PoolAllocated                a base whose operator new and delete use them (make_unique)
#pragma once

#include <cstddef>
#include <new>

namespace Platform {

// `size` bytes aligned to `alignment` (a power of two; past 16 bytes goes to malloc). Throws
// std::bad_alloc when out of memory, as operator new does.
void* PoolAllocate(size_t size, size_t alignment = alignof(std::max_align_t));
// A block from PoolAllocate (null does nothing).
void PoolRelease(void* block) noexcept;

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t) noexcept { PoolRelease(p); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

struct PoolAllocated {
    static void* operator new(size_t size) { return PoolAllocate(size); }
    static void operator delete(void* block) noexcept { PoolRelease(block); }
};

}  // namespace Platform
