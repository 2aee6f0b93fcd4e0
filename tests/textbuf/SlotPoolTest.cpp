#include "textbuf/SlotPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::size_t SlotsPerSlab(std::size_t slot)
{
    return zelvo::SlotPool::kSlabBytes / slot - 1;
}

// Every block handed out is whole (a pattern written into each survives every other block's
// writes), aligned for any object, and taken once; freeing all of them in any order leaves at
// most one slab held.
TEST(SlotPool, BlocksAreWholeApartAndGoBackInAnyOrder)
{
    if (!zelvo::SlotPool::Pooled())
        GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
    struct Case {
        std::size_t slot;
        std::size_t blocks;
        unsigned seed;
    };
    for (const Case& c : {Case{128, 5'000, 1}, Case{128, 511, 2}, Case{64, 10'000, 3}, Case{1024, 300, 4}}) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", blocks " << c.blocks);
        zelvo::SlotPool pool(c.slot);
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < c.blocks; ++i) {
            auto* block = static_cast<unsigned char*>(pool.Allocate());
            ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % 16);
            std::memset(block, static_cast<int>(i % 251), c.slot);
            blocks.push_back(block);
        }
        std::vector<unsigned char*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
        const std::size_t perSlab = SlotsPerSlab(c.slot);
        EXPECT_EQ((c.blocks + perSlab - 1) / perSlab, pool.Slabs()) << "slabs are filled before a new one";
        for (std::size_t i = 0; i < blocks.size(); ++i)
            ASSERT_EQ(std::vector<unsigned char>(c.slot, static_cast<unsigned char>(i % 251)),
                      std::vector<unsigned char>(blocks[i], blocks[i] + c.slot))
                << "block " << i;
        std::shuffle(blocks.begin(), blocks.end(), std::mt19937(c.seed));
        for (unsigned char* block : blocks)
            pool.Free(block);
        EXPECT_LE(pool.Slabs(), 1u) << "emptied slabs go back to the heap";
    }
}

// Blocks freed are taken again before a new slab is made, and taking and freeing one block in
// turn at a full slab's edge makes no slab each time.
TEST(SlotPool, FreedBlocksAreTakenAgain)
{
    if (!zelvo::SlotPool::Pooled())
        GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
    zelvo::SlotPool pool(128);
    const std::size_t perSlab = SlotsPerSlab(128);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < perSlab; ++i)
        blocks.push_back(pool.Allocate());
    EXPECT_EQ(1u, pool.Slabs());
    for (int round = 0; round < 1'000; ++round) {
        void* extra = pool.Allocate();
        pool.Free(extra);
        pool.Free(blocks.back());
        blocks.back() = pool.Allocate();
    }
    EXPECT_LE(pool.Slabs(), 2u);
    for (std::size_t i = 0; i < perSlab; i += 2)
        pool.Free(blocks[i]);
    for (std::size_t i = 0; i < perSlab; i += 2)
        blocks[i] = pool.Allocate();
    EXPECT_LE(pool.Slabs(), 2u);
    for (void* block : blocks)
        pool.Free(block);
    EXPECT_LE(pool.Slabs(), 1u);
}

TEST(SlotPool, RefusesSlotsItCannotCut)
{
    for (std::size_t slot : {0u, 8u, 32u, 100u, 2048u})
        EXPECT_THROW(zelvo::SlotPool{slot}, std::invalid_argument) << slot;
}

} // namespace
