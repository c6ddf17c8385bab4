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
