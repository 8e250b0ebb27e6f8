// Bullet's small blocks come from the arena and are reused once freed; large ones go to the
// heap. (Under the address sanitizer everything goes to the heap, and there is nothing to test.)
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <vector>

#include "platform/physics/BulletAllocator.h"

namespace ks {
namespace {

TEST(BulletAllocatorTest, SmallBlocksAreReusedFromTheArenaAndLargeOnesGoToTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the heap serves Bullet under the address sanitizer";
#else
    BulletAllocator::Install();
    const BulletAllocator::Stats before = BulletAllocator::GetStats();
    std::vector<void*> blocks;
    for (const size_t size : {1u, 24u, 64u, 100u, 700u, 4000u}) {
        void* p = btAlignedAlloc(size, 16);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        blocks.push_back(p);
    }
    const BulletAllocator::Stats carved = BulletAllocator::GetStats();
    EXPECT_EQ(carved.pooled - before.pooled, blocks.size());
    EXPECT_EQ(carved.heap, before.heap);
    // Freed and asked for again in the same sizes: the same blocks, the arena no bigger.
    const std::vector<void*> first = blocks;
    for (void* p : blocks) btAlignedFree(p);
    blocks.clear();
    for (const size_t size : {1u, 24u, 64u, 100u, 700u, 4000u})
        blocks.push_back(btAlignedAlloc(size, 16));
    EXPECT_EQ(blocks, first);
    EXPECT_EQ(BulletAllocator::GetStats().arenaUsed, carved.arenaUsed);
    for (void* p : blocks) btAlignedFree(p);
    void* large = btAlignedAlloc(1 << 20, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(BulletAllocator::GetStats().heap, before.heap + 1);
    btAlignedFree(large);
#endif
}

}  // namespace
}  // namespace ks
