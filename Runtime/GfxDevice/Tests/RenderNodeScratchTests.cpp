// The render nodes' scratch: sizes rounded to 8, a new block of at least 32768 bytes when one is full
// (exactly the request when larger), blocks taken over from another scratch.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/RenderNodeScratch.h"

TEST(RenderNodeScratch, SizesRoundToEightAndLargeRequestsGetABlockOfTheirOwnSize)
{
    RenderNodeScratch scratch(kMemRenderer);
    uint8_t* first = static_cast<uint8_t*>(scratch.Allocate(20));
    EXPECT_EQ(scratch.UsedInCurrentBlock(), 24u);
    EXPECT_EQ(static_cast<uint8_t*>(scratch.Allocate(8)), first + 24);
    EXPECT_EQ(scratch.UsedInCurrentBlock(), 32u);
    // Fill the block, then ask for more than a block holds.
    scratch.Allocate(RenderNodeScratch::kBlockBytes - 32);
    EXPECT_EQ(scratch.BlockCount(), 1u);
    scratch.Allocate(40001);
    EXPECT_EQ(scratch.BlockCount(), 2u);
    EXPECT_EQ(scratch.UsedInCurrentBlock(), 40008u);
    // The earlier block stays valid.
    first[19] = 7;
    EXPECT_EQ(first[19], 7);
}

TEST(RenderNodeScratch, AdoptedBlocksAreFreedWithTheAdopterWhichKeepsItsCurrentBlock)
{
    RenderNodeScratch queue(kMemRenderer);
    RenderNodeScratch job(kMemRenderer);
    uint8_t* own = static_cast<uint8_t*>(queue.Allocate(16));
    job.Allocate(100);
    job.Allocate(RenderNodeScratch::kBlockBytes);
    queue.Adopt(job);
    EXPECT_EQ(queue.BlockCount(), 3u);
    EXPECT_EQ(job.BlockCount(), 0u);
    // Allocation goes on in the adopter's own block.
    EXPECT_EQ(static_cast<uint8_t*>(queue.Allocate(8)), own + 16);

    // An empty adopter continues in the adopted current block.
    RenderNodeScratch empty(kMemRenderer);
    RenderNodeScratch other(kMemRenderer);
    uint8_t* block = static_cast<uint8_t*>(other.Allocate(40));
    empty.Adopt(other);
    EXPECT_EQ(static_cast<uint8_t*>(empty.Allocate(8)), block + 40);
}

// A scratch kept from frame to frame: rewinding keeps its standard blocks as spares that the next
// frame's records (its own, or a job scratch's it lends them to) go into, with no new block made.
TEST(RenderNodeScratch, RewoundStandardBlocksAreReusedByItselfAndByTheScratchesItLendsThemTo)
{
    RenderNodeScratch queue(kMemRenderer);
    uint8_t* first = static_cast<uint8_t*>(queue.Allocate(16));
    queue.Allocate(RenderNodeScratch::kBlockBytes);  // a second standard block
    queue.Allocate(40001);                           // and one of its own size
    ASSERT_EQ(queue.BlockCount(), 3u);
    queue.Rewind();
    EXPECT_EQ(queue.BlockCount(), 0u);
    EXPECT_EQ(queue.SpareCount(), 2u);  // the large block was freed

    // A job scratch lent a spare writes its records into it.
    RenderNodeScratch job(kMemRenderer);
    queue.LendSpareTo(job);
    EXPECT_EQ(queue.SpareCount(), 1u);
    uint8_t* lent = static_cast<uint8_t*>(job.Allocate(8));
    EXPECT_EQ(job.SpareCount(), 0u);
    // The queue's own next records take its remaining spare, at the block's start.
    uint8_t* own = static_cast<uint8_t*>(queue.Allocate(8));
    EXPECT_EQ(queue.SpareCount(), 0u);
    EXPECT_NE(own, lent);
    EXPECT_TRUE(own == first || lent == first);
    // Adopting the job's block brings it back; the next rewind keeps both again.
    queue.Adopt(job);
    EXPECT_EQ(queue.BlockCount(), 2u);
    queue.Rewind();
    EXPECT_EQ(queue.SpareCount(), 2u);
}

TEST(RenderNodeScratch, SparesAreLentOnlyToAScratchOfTheSameLabelAndComeBackWithAnAdoptedOne)
{
    RenderNodeScratch queue(kMemRenderer);
    queue.Allocate(8);
    queue.Rewind();
    RenderNodeScratch otherLabel(kMemTempAlloc);
    queue.LendSpareTo(otherLabel);
    EXPECT_EQ(queue.SpareCount(), 1u);
    // A job that was lent a spare and wrote nothing gives the spare back when adopted.
    RenderNodeScratch idle(kMemRenderer);
    queue.LendSpareTo(idle);
    EXPECT_EQ(idle.SpareCount(), 1u);
    queue.Adopt(idle);
    EXPECT_EQ(queue.SpareCount(), 1u);
    EXPECT_EQ(idle.SpareCount(), 0u);
}
