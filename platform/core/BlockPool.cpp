/*
 * Serves small requests from one free list per block size and passes the rest to malloc. The
 * header in front of a block tells Release which of the two it came from. While a block is free,
 * its list link lies over the start of that header, so the lists need no memory of their own. The
 * mutex guards the lists and the chain of chunks; the malloc path runs without it.
 */
#include "platform/core/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Platform {

BlockPool::~BlockPool() {
    while (chunks_) {
        // The link lies inside the chunk, so it has to be read before the chunk is freed.
        void* next = *static_cast<void**>(chunks_);
        std::free(chunks_);
        chunks_ = next;
    }
}

// Answers the index of the smallest size that fits, or -1 past the largest: 100 gives 2, the class
// of 128 bytes.
int BlockPool::ClassOf(size_t size) {
    for (size_t c = 0; c < kClasses; ++c) {
        if (size <= kSizes[c])
            return int(c);
    }
    return -1;
}

void* BlockPool::Allocate(size_t size, size_t alignment) {
    // The header keeps sizes in 32 bits, which sets the upper limit.
    if (size == 0 || size > UINT32_MAX || alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    const int c = alignment <= kAlignment ? ClassOf(size) : -1;
    if (c < 0) {
        // Room for the header and for moving the block up to its alignment.
        const size_t align = std::max(alignment, kAlignment);
        void* base = std::malloc(sizeof(Header) + size + align);
        if (!base)
            return nullptr;
        uintptr_t at = reinterpret_cast<uintptr_t>(base) + sizeof(Header);
        at = (at + align - 1) & ~uintptr_t(align - 1);
        // The header sits right before the aligned block, not always at the start of what malloc
        // gave, so base keeps the pointer that free needs. With alignment 64 and base 0x1010, the
        // block lands at 0x1040 and its header at 0x1030.
        auto* h = reinterpret_cast<Header*>(at) - 1;
        *h = {kBig, uint32_t(size), base};
        return h + 1;
    }
    std::lock_guard lock(mutex_);
    Free*& head = heads_[size_t(c)];
    if (!head && !Refill(size_t(c)))
        return nullptr;
    Free* block = head;
    // The link must be read before the header is written, since both use the same bytes.
    head = block->next;
    auto* h = reinterpret_cast<Header*>(block);
    *h = {uint32_t(c), uint32_t(kSizes[size_t(c)]), nullptr};
    return h + 1;
}

void BlockPool::Release(void* block) {
    if (!block)
        return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->sizeClass == kBig) {
        std::free(h->base);
        return;
    }
    std::lock_guard lock(mutex_);
    auto* free = reinterpret_cast<Free*>(h);
    Free*& head = heads_[h->sizeClass];
    free->next = head;
    head = free;
}

void* BlockPool::Resize(void* block, size_t size) {
    if (!block)
        return Allocate(size);
    const size_t old = SizeOf(block);
    // A pooled block offers its whole class, so one asked for with 100 bytes can grow to 128 in
    // place. Blocks past the largest class move even when they shrink.
    if (size <= old && ClassOf(size) == ClassOf(old) && ClassOf(old) >= 0)
        return block;
    void* moved = Allocate(size);
    // On failure the old block is left as it was and still belongs to the caller.
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(old, size));
    Release(block);
    return moved;
}

void BlockPool::Reserve(size_t chunks, size_t smallest, size_t largest) {
    std::lock_guard lock(mutex_);
    // The sizes rise, so the loop can stop at the first one above the limit.
    for (size_t c = 0; c < kClasses && kSizes[c] <= largest; ++c) {
        if (kSizes[c] < smallest)
            continue;
        for (size_t i = 0; i < chunks; ++i)
            Refill(c);
    }
}

size_t BlockPool::SizeOf(const void* block) {
    return block ? (static_cast<const Header*>(block) - 1)->size : 0;
}

size_t BlockPool::RoundUp(size_t size) {
    const int c = ClassOf(size);
    return c < 0 ? (size + kAlignment - 1) & ~(kAlignment - 1) : kSizes[size_t(c)];
}

// A new chunk cut into blocks of one class (the mutex is held). Its first 16 bytes link it to
// the other chunks; blocks are header + size, both multiples of 16, so every block stays aligned.
bool BlockPool::Refill(size_t sizeClass) {
    auto* chunk = static_cast<unsigned char*>(std::aligned_alloc(kAlignment, kChunk));
    if (!chunk)
        return false;
    *reinterpret_cast<void**>(chunk) = chunks_;
    chunks_ = chunk;
    const size_t stride = sizeof(Header) + kSizes[sizeClass];
    Free*& head = heads_[sizeClass];
    // A tail too short for a whole block is left unused. The 32-byte class has a stride of 48 and
    // gets 1365 blocks from a chunk; the 8192-byte class gets 7.
    for (size_t at = kAlignment; at + stride <= kChunk; at += stride) {
        auto* block = reinterpret_cast<Free*>(chunk + at);
        block->next = head;
        head = block;
    }
    return true;
}

}  // namespace Platform
