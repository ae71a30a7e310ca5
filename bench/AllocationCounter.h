// AllocationCounter: counts every operator new of a benchmark program, so a benchmark can show
// that a warm frame allocates nothing. It replaces the global operator new and delete: include it
// from exactly one source file of a program (each bench_* program is one file).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Bench {
inline std::atomic<uint64_t> gAllocations{0};
}  // namespace Bench

// GCC sees malloc in the replaced new and free in the replaced delete and warns of a mismatch
// that replacing both makes intended.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    Bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
