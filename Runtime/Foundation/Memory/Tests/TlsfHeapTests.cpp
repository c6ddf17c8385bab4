/*
 * Drives the TLSF heap through its C interface on real memory areas, checking returned pointers,
 * block sizes and contents. The fixture builds a fresh heap for each of its tests and runs
 * tlsf_check on it at the end, so damage to lists or flags fails a test even when its own
 * expectations pass. Walk turns the pool into a vector, and many tests end by expecting a single
 * block there, since one block left over means that every merge took place.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "Runtime/Foundation/Memory/TlsfHeap.h"

namespace
{
struct Block
{
    void* pointer;
    size_t size;
    int used;
};

// The lambda captures nothing, so it converts to the plain function pointer the walker needs; the
// vector travels through the user argument instead.
std::vector<Block> Walk(tlsf_t heap)
{
    std::vector<Block> blocks;
    tlsf_walk_pool(heap, [](void* p, size_t size, int used, void* user) { static_cast<std::vector<Block>*>(user)->push_back(Block{p, size, used}); }, &blocks);
    return blocks;
}

class TlsfHeapTest : public ::testing::Test
{
protected:
    static const size_t kBytes = 64 * 1024;
    void SetUp() override
    {
        m_Memory = aligned_alloc(16, kBytes);
        m_Heap = tlsf_create(m_Memory, kBytes);
        ASSERT_NE(m_Heap, nullptr);
    }
    // The check has to come before the memory is released, because the control data lies inside
    // m_Memory.
    void TearDown() override
    {
        EXPECT_EQ(tlsf_check(m_Heap), 0);
        tlsf_destroy(m_Heap);
        free(m_Memory);
    }
    // Mirrors the sum in tlsf_create: 65536 - 6552 = 58984, already a multiple of 8.
    size_t InitialFreeSize() const { return (kBytes - kTlsfPoolOverhead) & ~size_t(7); }

    void* m_Memory = nullptr;
    tlsf_t m_Heap = nullptr;
};

TEST(TlsfHeapCreate, RefusesAreasBelowTheMinimumAndAcceptsTheMinimum)
{
    alignas(16) static unsigned char area[kTlsfMinimumPoolBytes];
    testing::internal::CaptureStdout();
    // 6575 - 6552 leaves 23 bytes, which rounds down to 16 and misses the minimum block of 24. An
    // area of 100 bytes is smaller than the overhead itself and counts as an empty pool.
    EXPECT_EQ(tlsf_create(area, 6575), nullptr);
    EXPECT_EQ(tlsf_create(area, 100), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tlsf_create: Pool size must be at least 6576 bytes.\n"
              "tlsf_create: Pool size must be at least 6576 bytes.\n");

    tlsf_t heap = tlsf_create(area, 6576);
    ASSERT_NE(heap, nullptr);
    std::vector<Block> blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, 24u);
    EXPECT_EQ(blocks[0].used, 0);
    EXPECT_EQ(tlsf_check(heap), 0);

    // The 24-byte request takes the whole pool, as nothing is left to split off, so even one more
    // byte must fail.
    void* p = tlsf_malloc(heap, 24);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tlsf_malloc(heap, 1), nullptr);
    tlsf_free(heap, p);
    EXPECT_EQ(tlsf_check(heap), 0);
}

TEST_F(TlsfHeapTest, RoundsRequestsToEightByteBlocksOfAtLeastTwentyFour)
{
    struct Case
    {
        size_t request, block;
    };
    // Requests on both sides of a rounding step: 24 stays 24 while 25 becomes 32, and 1000 stays
    // while 1001 becomes 1008. Each block is freed before the next case, so each request is cut
    // from the one large block.
    const Case cases[] = {{1, 24}, {24, 24}, {25, 32}, {100, 104}, {256, 256}, {1000, 1000}, {1001, 1008}};
    for (const Case& c : cases)
    {
        void* p = tlsf_malloc(m_Heap, c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(tlsf_block_size(p), c.block) << c.request;
        EXPECT_EQ((uintptr_t)p % 8, 0u);
        tlsf_free(m_Heap, p);
    }
    EXPECT_EQ(tlsf_malloc(m_Heap, 0), nullptr);
    // 4 GB is the first size refused for its magnitude alone, whatever the pool holds.
    EXPECT_EQ(tlsf_malloc(m_Heap, size_t(1) << 32), nullptr);
    EXPECT_EQ(tlsf_block_size(nullptr), 0u);
}

TEST_F(TlsfHeapTest, AlignedAllocationReturnsTheLeadingGapOnFree)
{
    // Offset the free block so the first user pointer is not already aligned.
    void* offset = tlsf_malloc(m_Heap, 40);
    for (size_t alignment : {16u, 32u, 64u, 256u, 4096u})
    {
        void* p = tlsf_memalign(m_Heap, alignment, 100);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % alignment, 0u) << alignment;
        EXPECT_EQ(tlsf_check(m_Heap), 0);
        tlsf_free(m_Heap, p);
        EXPECT_EQ(tlsf_check(m_Heap), 0);
    }
    tlsf_free(m_Heap, offset);
    // A gap that was split off but not merged again would show up as a second block.
    std::vector<Block> blocks = Walk(m_Heap);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, InitialFreeSize());
}

TEST_F(TlsfHeapTest, FreeingEveryBlockLeavesOneFreeBlockOfTheInitialSize)
{
    std::vector<void*> blocks;
    // The sizes are 1, 4, 13, 40, 121, 364 and 1093, seven neighbouring blocks.
    for (size_t size = 1; size < 2000; size = size * 3 + 1)
        blocks.push_back(tlsf_malloc(m_Heap, size));
    // Free every other block first so both merge directions are exercised.
    for (size_t i = 0; i < blocks.size(); i += 2)
        tlsf_free(m_Heap, blocks[i]);
    EXPECT_EQ(tlsf_check(m_Heap), 0);
    for (size_t i = 1; i < blocks.size(); i += 2)
        tlsf_free(m_Heap, blocks[i]);
    std::vector<Block> walked = Walk(m_Heap);
    ASSERT_EQ(walked.size(), 1u);
    EXPECT_EQ(walked[0].size, InitialFreeSize());
}

TEST_F(TlsfHeapTest, ReallocationStaysInPlaceWhenItCan)
{
    char* p = (char*)tlsf_malloc(m_Heap, 200);
    memset(p, 0x42, 200);
    // Shrinking from 200 to 64 cuts off the tail, which joins the free block behind it.
    EXPECT_EQ(tlsf_realloc(m_Heap, p, 8, 64), p);
    EXPECT_EQ(tlsf_block_size(p), 64u);
    // The successor is free: growing merges it.
    EXPECT_EQ(tlsf_realloc(m_Heap, p, 8, 1000), p);
    EXPECT_EQ(p[63], 0x42);

    // A used successor forces a move that keeps the contents.
    void* blocker = tlsf_malloc(m_Heap, 32);
    char* moved = (char*)tlsf_realloc(m_Heap, p, 8, 5000);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, p);
    EXPECT_EQ(moved[0], 0x42);
    EXPECT_EQ(moved[63], 0x42);

    // A request that cannot be met leaves the block as it was.
    EXPECT_EQ(tlsf_realloc(m_Heap, moved, 8, kBytes * 2), nullptr);
    EXPECT_EQ(moved[0], 0x42);
    // Size 0 frees the block, so null is the expected result here and not a failure; moved must
    // not be used afterwards.
    EXPECT_EQ(tlsf_realloc(m_Heap, moved, 8, 0), nullptr);
    tlsf_free(m_Heap, blocker);
    EXPECT_EQ(Walk(m_Heap).size(), 1u);
}

TEST_F(TlsfHeapTest, WalkWithoutWalkerPrintsEachBlock)
{
    testing::internal::CaptureStdout();
    tlsf_walk_pool(m_Heap, nullptr, nullptr);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find(" free size: "), std::string::npos);
    // The first newline is also the last character, so exactly one line was printed for the one
    // block.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

TEST_F(TlsfHeapTest, StaysConsistentUnderRandomizedUse)
{
    std::mt19937 random(1234);
    std::vector<void*> live;
    for (int step = 0; step < 4000; ++step)
    {
        const unsigned action = random() % 4;
        if (action < 2 || live.empty())
        {
            // About one request in eight may reach 4000 bytes, which mixes large blocks among
            // small ones.
            const size_t size = 1 + random() % (random() % 8 == 0 ? 4000 : 200);
            const size_t alignment = size_t(8) << (random() % 4);
            if (void* p = tlsf_memalign(m_Heap, alignment, size))
            {
                EXPECT_EQ((uintptr_t)p % alignment, 0u);
                live.push_back(p);
            }
        }
        else if (action == 2)
        {
            const size_t i = random() % live.size();
            tlsf_free(m_Heap, live[i]);
            // The last entry fills the hole, so removal is cheap; order in the vector has no
            // meaning.
            live[i] = live.back();
            live.pop_back();
        }
        else
        {
            const size_t i = random() % live.size();
            // The size is at least 1, so null means failure and the old pointer stays live in the
            // vector.
            if (void* p = tlsf_realloc(m_Heap, live[i], 8, 1 + random() % 600))
                live[i] = p;
        }
        if (step % 97 == 0)
        {
            ASSERT_EQ(tlsf_check(m_Heap), 0) << "step " << step;
        }
    }
    for (void* p : live)
        tlsf_free(m_Heap, p);
    EXPECT_EQ(Walk(m_Heap).size(), 1u);
}
}  // namespace
