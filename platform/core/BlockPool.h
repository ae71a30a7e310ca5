// BlockPool: small blocks from free lists of a few sizes, refilled from 64 KB chunks that are
// kept for the life of the process, for libraries whose allocations would otherwise reach
// malloc in the middle of a frame (SQLite saving the cash, Bullet's per-step scratch arrays).
// Once a program's working set has been reached, allocating and freeing take nothing from the
// heap. Blocks past 8 KB, and alignments above 16 bytes, go to malloc. Every block is 16-byte
// aligned and carries a 16-byte header in front of it, so Release needs only the pointer.
// Thread-safe (one mutex per pool).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Platform {

class BlockPool {
public:
    static constexpr size_t kAlignment = 16;

    BlockPool() = default;
    // Gives its chunks back (blocks still handed out go with them).
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // `size` bytes aligned to `alignment` (a power of two); null when out of memory or for 0.
    void* Allocate(size_t size, size_t alignment = kAlignment);
    void Release(void* block);
    // Grows or shrinks a block, keeping its contents (as realloc).
    void* Resize(void* block, size_t size);
    // Cuts `chunks` chunks of every block size from `smallest` to `largest` bytes now, so the
    // first uses take nothing from the heap.
    void Reserve(size_t chunks, size_t smallest = 0, size_t largest = SIZE_MAX);
    // What the caller may use of a block from this pool.
    static size_t SizeOf(const void* block);
    // The size a request of `size` bytes is given.
    static size_t RoundUp(size_t size);

private:
    struct alignas(16) Header {
        uint32_t sizeClass;
        uint32_t size;  // what the caller may use
        void* base;     // a big block: what malloc gave
    };
    static_assert(sizeof(Header) == kAlignment);
    struct Free {
        Free* next;
    };
    static constexpr uint32_t kBig = 0xffffffffu;
    static constexpr size_t kSizes[] = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
    static constexpr size_t kClasses = std::size(kSizes);
    static constexpr size_t kChunk = 64 * 1024;
    static int ClassOf(size_t size);
    bool Refill(size_t sizeClass);

    std::mutex mutex_;
    std::array<Free*, kClasses> heads_{};
    void* chunks_ = nullptr;  // every chunk, linked through its first bytes
};

}  // namespace Platform
