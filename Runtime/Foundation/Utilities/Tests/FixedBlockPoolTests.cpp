/*
 * Exercises a pool that cuts large chunks into equal blocks and obtains a chunk only when a
 * request finds no free block. The chunk count is the main probe: it shows when the pool grew,
 * reused a block, refused a request or dropped its memory. Error cases install a
 * RecordedLogEntries before the pool so that messages can be inspected. The last test covers pools
 * owned by a global registry, whose lifetime follows the runtime initialize and cleanup passes.
 */
#include "Runtime/Foundation/Utilities/FixedBlockPool.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <set>

TEST(FixedBlockPool, NormalisesBlockAndChunkSizes)
{
    struct Case
    {
        int32_t blockSize, chunkSize;
        int32_t expectedBlock, expectedChunk, expectedPerChunk;
    };
    // Worked sizes: a 4-byte block is raised to 8 and a 5000-byte chunk to 8192, giving 8192 / 8 =
    // 1024 blocks. With 12-byte blocks, 4096 / 12 gives 341 and the last 4 bytes stay unused.
    const Case cases[] = {
        {4, 5000, 8, 8192, 1024},
        {32, 4096, 32, 4096, 128},
        {12, 4096, 12, 4096, 341},
        {6000, 4096, 6000, 8192, 1},   // a chunk always holds a block
        {64, 0, 64, 4096, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blockSize);
        FixedBlockPool pool(kMemDefault, false, "Test", c.blockSize, c.chunkSize, 16);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlock);
        EXPECT_EQ(pool.GetChunkSize(), c.expectedChunk);
        EXPECT_EQ(pool.GetBlocksPerChunk(), c.expectedPerChunk);
        EXPECT_EQ(pool.GetChunkCount(), 0u);

        // Every block of a first chunk is distinct and inside it; the next one starts a second chunk.
        std::set<uintptr_t> blocks;
        for (int32_t i = 0; i < c.expectedPerChunk; ++i)
            blocks.insert(reinterpret_cast<uintptr_t>(pool.Allocate()));
        EXPECT_EQ(blocks.size(), size_t(c.expectedPerChunk));
        // The span between the lowest and highest block must be exactly n - 1 blocks; for 12-byte
        // blocks that is 340 * 12 = 4080.
        EXPECT_EQ(*blocks.rbegin() - *blocks.begin(), uintptr_t(c.expectedBlock) * (c.expectedPerChunk - 1));
        EXPECT_EQ(pool.GetChunkCount(), 1u);
        EXPECT_NE(pool.Allocate(), nullptr);
        EXPECT_EQ(pool.GetChunkCount(), 2u);
    }
}

TEST(FixedBlockPool, HandsOutBlocksInAddressOrderAndReusesFreedOnesFirst)
{
    FixedBlockPool pool(kMemDefault, false, "SpeedTreeLocalWind", 32, 4096, 16);
    char* first = static_cast<char*>(pool.Allocate(32));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    char* previous = first;
    // A 4096-byte chunk holds 128 blocks of 32 and one is already taken, so 127 more fill it.
    for (int i = 1; i < 128; ++i)
    {
        // A smaller request still consumes a whole block, hence the step of 32 below.
        char* block = static_cast<char*>(pool.Allocate(16));
        EXPECT_EQ(block, previous + 32);
        previous = block;
    }
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    void* block129 = pool.Allocate();
    EXPECT_EQ(pool.GetChunkCount(), 2u);

    pool.Free(first + 64);
    // Freeing null must leave the free list alone: the next Allocate still returns the block freed
    // just before.
    pool.Free(nullptr);
    EXPECT_EQ(pool.Allocate(), first + 64);
    pool.Free(block129);
    EXPECT_EQ(pool.Allocate(), block129);

    // Every pointer handed out so far dangles after this, but the pool itself stays usable.
    pool.FreeAll();
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
}

TEST(FixedBlockPool, RefusesOversizeRequestsWithTheSizesInTheMessage)
{
    RecordedLogEntries log;
    FixedBlockPool pool(kMemDefault, false, "EventManager", 32, 4096, 16);
    EXPECT_EQ(pool.Allocate(33), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "requested larger amount than block size! requested: 33, blocksize: 32");
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    // The refusal comes before any chunk is obtained.
    EXPECT_EQ(pool.GetChunkCount(), 0u);
}

TEST(FixedBlockPool, PoolThatMayNotGrowReturnsNullWhenEmpty)
{
    RecordedLogEntries log;
    FixedBlockPool pool(kMemDefault, false, "mempoolalloc", 32, 4096, 16);
    void* block = pool.Allocate();
    // Growth is barred only after the first Allocate, because a new pool has no chunk and needs
    // growth to get one.
    pool.SetMayGrow(false);
    for (int i = 1; i < 128; ++i)
        ASSERT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_TRUE(log.Contains("out of memory!"));
    EXPECT_EQ(pool.GetChunkCount(), 1u);

    pool.Free(block);   // freed blocks are still served
    EXPECT_EQ(pool.Allocate(), block);
}

TEST(FixedBlockPool, RegisteredPoolsAreDestroyedByTheCleanupPass)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    // Other pools may already be registered, so the check below compares against this count.
    size_t before = GetRegisteredFixedBlockPoolCount();
    FixedBlockPool* a = CreateRegisteredFixedBlockPool(kMemDefault, "QuadTreeNodeRenderer", 32, 4096, 16);
    FixedBlockPool* b = CreateRegisteredFixedBlockPool(kMemDefault, "MeshIntermediateRenderer", 64, 8192, 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->Allocate(), nullptr);
    EXPECT_NE(b->Allocate(), nullptr);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), before + 2);

    // The pools and their chunks are freed here; a leak would show in the sanitizer build.
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 0u);

    // Registration after shutdown makes a new list, which the next cleanup pass frees.
    CreateRegisteredFixedBlockPool(kMemDefault, "Late", 32, 4096, 16);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 1u);
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 0u);
}
