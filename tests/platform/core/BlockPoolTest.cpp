// The block pool behind SQLite's and Bullet's memory: aligned, distinct, reused, resized with
// their contents, and safe from two threads.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/BlockPool.h"

namespace {

using Platform::BlockPool;

bool Aligned(const void* p, size_t alignment) {
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

TEST(BlockPoolTest, BlocksAreAlignedDistinctAndReused) {
    BlockPool pool;
    // Every class, past one chunk's worth of the smallest, plus big blocks and big alignments.
    std::vector<void*> blocks;
    std::set<void*> seen;
    for (size_t size : {1, 16, 32, 33, 100, 1000, 2048, 2049, 8192, 8193, 100000}) {
        for (int i = 0; i < 2100; i += (size > 8192 ? 500 : 1)) {
            void* p = pool.Allocate(size);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Aligned(p, 16)) << size;
            EXPECT_EQ(BlockPool::SizeOf(p), size <= 8192 ? BlockPool::RoundUp(size) : size);
            std::memset(p, 0xab, size);  // all of it is the caller's
            EXPECT_TRUE(seen.insert(p).second) << "a block handed out twice";
            blocks.push_back(p);
        }
    }
    for (size_t alignment : {32, 64, 4096}) {
        void* p = pool.Allocate(40, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p, alignment)) << alignment;
        blocks.push_back(p);
    }
    EXPECT_EQ(pool.Allocate(0), nullptr);
    EXPECT_EQ(pool.Allocate(8, 24), nullptr) << "not a power of two";
    // A freed block is the next one of its size handed out: nothing new is taken.
    void* last = blocks[10];
    pool.Release(last);
    EXPECT_EQ(pool.Allocate(20), last);
    for (void* p : blocks)
        pool.Release(p);
    pool.Release(nullptr);
}

TEST(BlockPoolTest, ResizeKeepsTheContentsAcrossSizes) {
    BlockPool pool;
    auto* p = static_cast<unsigned char*>(pool.Allocate(24));
    for (int i = 0; i < 24; ++i)
        p[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(pool.Resize(p, 30), p) << "still fits its block";
    for (size_t size : {size_t(500), size_t(5000), size_t(10)}) {
        p = static_cast<unsigned char*>(pool.Resize(p, size));
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(p[i], i) << "after resizing to " << size;
    }
    pool.Release(p);
}

TEST(BlockPoolTest, TwoThreadsShareAPool) {
    BlockPool pool;
    auto work = [&pool](unsigned char mark) {
        std::vector<unsigned char*> mine;
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 50; ++i) {
                auto* p = static_cast<unsigned char*>(pool.Allocate(size_t(16 + i * 8)));
                std::memset(p, mark, 16);
                mine.push_back(p);
            }
            for (unsigned char* p : mine) {
                EXPECT_EQ(p[0], mark);
                EXPECT_EQ(p[15], mark);
                pool.Release(p);
            }
            mine.clear();
        }
    };
    std::thread other(work, 0x11);
    work(0x22);
    other.join();
}

}  // namespace
