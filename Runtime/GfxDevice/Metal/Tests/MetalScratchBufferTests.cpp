// The scratch buffer's pool against frames the test steps itself (the GPU's completed frame held back or let go):
// a chunk is bump-allocated only within its frame, reused only once the GPU is done with it, a full pool of busy
// chunks renews the oldest instead of waiting, large requests get a power-of-two chunk, trimming keeps the floor.
#include <string>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Runtime/GfxDevice/Metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalScratch : public MetalDeviceTest
{
protected:
    bool MakesDevice() const override { return false; }
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        m_SavedCurrent = GetMetalFrameCounters().current.load();
        m_SavedCompleted = GetMetalFrameCounters().completed.load();
        SetFrames(10, 9);
    }
    void TearDown() override
    {
        GetMetalFrameCounters().current = m_SavedCurrent;
        GetMetalFrameCounters().completed = m_SavedCompleted;
        MetalDeviceTest::TearDown();
    }
    static void SetFrames(uint32_t current, uint32_t completed)
    {
        GetMetalFrameCounters().current = current;
        GetMetalFrameCounters().completed = completed;
    }
    // One allocation in each of frames first .. first + count - 1 (each begun as the device begins a frame) while
    // the GPU completes nothing new.
    static void OnePerFrame(MetalScratchBuffer& scratch, uint32_t first, int count, ScratchAllocation& last)
    {
        for (int i = 0; i < count; ++i)
        {
            GetMetalFrameCounters().current = first + uint32_t(i);
            scratch.FrameTick();
            ASSERT_NE(scratch.Allocate(64, &last, 16), nullptr);
        }
    }

private:
    uint32_t m_SavedCurrent = 1, m_SavedCompleted = 0;
};

TEST_F(MetalScratch, AChunkServesOneFrameAndReturnsOnlyOnceTheGpuIsDone)
{
    MetalScratchBuffer scratch(layerDevice, 0, 4096, 16, 4);
    ScratchAllocation a, b, c, d;
    ASSERT_NE(scratch.Allocate(10, &a, 0), nullptr);
    ASSERT_NE(scratch.Allocate(8, &b, 16), nullptr);
    EXPECT_EQ(a.buffer, b.buffer);
    EXPECT_EQ(a.offset, 0u);
    EXPECT_EQ(b.offset, 16u);
    EXPECT_STREQ(a.buffer->label(), "ScratchBuffer0_0");
    // Frame 11 while frame 10 is still on the GPU: another chunk, though the first has room.
    SetFrames(11, 9);
    ASSERT_NE(scratch.Allocate(8, &c, 0), nullptr);
    EXPECT_NE(c.buffer, a.buffer);
    EXPECT_STREQ(c.buffer->label(), "ScratchBuffer0_1");
    // Frame 12 once frame 10 completed: the first chunk again, from its start.
    SetFrames(12, 11);
    ASSERT_NE(scratch.Allocate(8, &d, 0), nullptr);
    EXPECT_EQ(d.buffer, a.buffer);
    EXPECT_EQ(d.offset, 0u);
    EXPECT_EQ(d.frame, 12);
    EXPECT_EQ(scratch.ChunkCount(), 2u);
    for (ScratchAllocation* allocation : {&a, &b, &c, &d})
        ReleaseScratchAllocation(*allocation);
}

TEST_F(MetalScratch, ARequestLargerThanTheRegionGetsThePowerOfTwoAbove)
{
    MetalScratchBuffer scratch(layerDevice, 0, 0x400000, 16, 4);
    ScratchAllocation big;
    ASSERT_NE(scratch.Allocate(5u << 20, &big, 0), nullptr);
    EXPECT_EQ(big.buffer->length(), 8u << 20);
    EXPECT_EQ(big.size, 5u << 20);
    // Reused once the GPU is past its frame, for a small request, the 8 MiB chunk stays as it is.
    SetFrames(12, 11);
    ScratchAllocation small;
    ASSERT_NE(scratch.Allocate(16, &small, 0), nullptr);
    EXPECT_EQ(small.buffer, big.buffer);
    ReleaseScratchAllocation(big);
    ReleaseScratchAllocation(small);
}

TEST_F(MetalScratch, WithEveryChunkBusyTheOldestGetsANewBufferAndThePoolStaysAtItsMaximum)
{
    MetalScratchBuffer scratch(layerDevice, 0, 1024, 16, 4);
    SetFrames(10, 0);
    ScratchAllocation last;
    OnePerFrame(scratch, 10, 16, last);
    EXPECT_EQ(scratch.ChunkCount(), 16u);
    OnePerFrame(scratch, 26, 1, last);
    EXPECT_EQ(scratch.ChunkCount(), 16u);
    EXPECT_STREQ(last.buffer->label(), "ScratchBuffer0_16");
    ReleaseScratchAllocation(last);
}

TEST_F(MetalScratch, TrimmingFreesOnlyCompletedChunksAndKeepsTheFloor)
{
    MetalScratchBuffer scratch(layerDevice, 0, 1024, 16, 4);
    SetFrames(10, 0);
    ScratchAllocation last;
    OnePerFrame(scratch, 10, 12, last);
    ReleaseScratchAllocation(last);
    ASSERT_EQ(scratch.ChunkCount(), 12u);
    // One switch a frame makes the target 3 chunks. Every frame completed, then frames without allocations:
    // trimming runs every 60th tick and frees a third of the surplus each time, down to the floor.
    EXPECT_EQ(scratch.TargetChunkCount(), 3);
    for (uint32_t frame = 30; frame < 30 + 60 * 8; ++frame)
    {
        SetFrames(frame, frame - 1);
        scratch.FrameTick();
    }
    EXPECT_EQ(scratch.FreeChunkCount(), 4u);
    // While the GPU still reads them, no chunk is freed.
    MetalScratchBuffer busy(layerDevice, 0, 1024, 16, 4);
    SetFrames(600, 0);
    OnePerFrame(busy, 600, 12, last);
    ReleaseScratchAllocation(last);
    for (uint32_t frame = 700; frame < 700 + 60 * 4; ++frame)
    {
        SetFrames(frame, 0);
        busy.FrameTick();
    }
    EXPECT_EQ(busy.ChunkCount(), 12u);
}
}  // namespace
