#include "platform/core/Pool.h"

#include <cstdlib>

#include "platform/core/BlockPool.h"

namespace Platform {

#if !defined(__SANITIZE_ADDRESS__)
namespace {
BlockPool& EnginePool() {
    static BlockPool* pool = [] {
        auto* made = new BlockPool();  // lives as long as anything may free into it
        // One chunk of every size up to 2 KB up front (under half a megabyte): the ads, signals
        // and callbacks of a session fit, so none of them refills the pool in play.
        made->Reserve(1, 0, 2048);
        return made;
    }();
    return *pool;
}
}  // namespace

void* PoolAllocate(size_t size, size_t alignment) {
    void* block = EnginePool().Allocate(size ? size : 1, alignment);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void PoolRelease(void* block) noexcept {
    if (block)
        EnginePool().Release(block);
}

#else
void* PoolAllocate(size_t size, size_t alignment) {
    if (alignment < alignof(std::max_align_t))
        alignment = alignof(std::max_align_t);
    // aligned_alloc wants a multiple of the alignment.
    const size_t rounded = ((size ? size : 1) + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, rounded);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void PoolRelease(void* block) noexcept {
    std::free(block);
}

#endif

}  // namespace Platform
