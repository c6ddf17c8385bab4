// The buffer pool on a scripted driver without fences: reuse by size, in-flight buffers, pruning.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/RecordingGL.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
class DataBufferPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recgl::S() = recgl::Script();
        ResetGraphicsCaps();
        GraphicsCapsInstance().gles.bufferCopyMethod = kGLBufferArray;
        recgl::Install(gl);
        gl.SetCaching(true);
    }
    void TearDown() override { ResetGraphicsCaps(); }
    // A free buffer of the size in the pool, used by the GPU long ago.
    DataBufferGLES* Pooled(uint64_t size, int32_t usage)
    {
        // Nothing marks the buffer as used by the GPU, so the release puts it straight on the free
        // list. The pool still owns it, and the tests compare the returned pointer to see whether
        // it is handed out again.
        DataBufferGLES* buffer = pool.Acquire(size, usage, false);
        pool.Release(buffer);
        return buffer;
    }
    GLInterfaceGLES gl;
    DataBufferPoolGLES pool{gl};
};
}  // namespace

TEST_F(DataBufferPoolTest, ReuseWithinOneAndAHalfTimesOrTheMinimum)
{
    DataBufferGLES* b140 = Pooled(140, 1);
    // A request for 100 accepts a free buffer of up to 150, so the 140 is reused and the 160
    // further down is not.
    DataBufferGLES* got = pool.Acquire(100, 1, false);
    EXPECT_EQ(got, b140);
    pool.Release(got);
    // Not released, so that the 140 is off the free list and the next request can find only the
    // 160.
    pool.Acquire(100, 1, false);  // takes the 140 again
    DataBufferGLES* b160 = Pooled(160, 1);
    DataBufferGLES* fresh = pool.Acquire(100, 1, false);
    EXPECT_NE(fresh, b160);
    EXPECT_EQ(fresh->GetSize(), 100u);

    // The 64 bytes are far beyond one and a half times 10, yet the buffer is reused: up to the
    // minimum size the ratio does not count.
    DataBufferGLES* b64 = Pooled(10, 1);
    EXPECT_EQ(b64->GetSize(), 64u) << "the minimum size";
    EXPECT_EQ(pool.Acquire(10, 1, false), b64);

    DataBufferGLES* compute = Pooled(120, 9);
    EXPECT_EQ(compute->GetSize(), 120u);
    // 120 would be within the ratio for 100, so it is the compute usage alone that rules it out.
    EXPECT_NE(pool.Acquire(100, 9, false), compute) << "compute buffers are reused at their exact size only";
    EXPECT_EQ(pool.Acquire(120, 9, false), compute);
}

TEST_F(DataBufferPoolTest, InFlightBuffersWaitForTheFrameLag)
{
    // Moves to a known frame, so that the numbers below hold whatever frame the pool starts in.
    for (uint32_t f = pool.CurrentFrame(); f < 7; ++f)
        pool.AdvanceFrame();
    DataBufferGLES* buffer = pool.Acquire(256, 1, false);
    buffer->MarkUsedByGPU();  // frame 7
    pool.AdvanceFrame();      // frame 8
    buffer->Release();
    EXPECT_EQ(pool.PendingCount(), 1u);
    pool.AdvanceFrame();
    pool.AdvanceFrame();
    EXPECT_EQ(pool.CurrentFrame(), 10u);
    // Without fences only the age counts. Last used in frame 7, the buffer still waits in frame
    // 10, three frames on, and is free in frame 11, four frames on.
    EXPECT_EQ(pool.PendingCount(), 1u);
    pool.AdvanceFrame();
    EXPECT_EQ(pool.CurrentFrame(), 11u);
    EXPECT_EQ(pool.PendingCount(), 0u);
    EXPECT_EQ(pool.FreeCount(1), 1u);
}

TEST_F(DataBufferPoolTest, IdleBuffersArePrunedBySizeAndAge)
{
    while (pool.CurrentFrame() < 20)
        pool.AdvanceFrame();
    // The two buffers have different usages so that FreeCount can tell them apart. Both are last
    // used in frame 20: the large one is gone in frame 30, after 10 frames, and the small one only
    // in frame 80, after 60.
    DataBufferGLES* big = pool.Acquire(1000000, 1, false);
    DataBufferGLES* small = pool.Acquire(1000, 2, false);
    big->MarkUsedByGPU();
    small->MarkUsedByGPU();
    pool.Release(big);
    pool.Release(small);
    while (pool.CurrentFrame() < 29)
        pool.AdvanceFrame();
    EXPECT_EQ(pool.FreeCount(1), 1u);
    pool.AdvanceFrame();  // 30: the first pruning from 29 on
    EXPECT_EQ(pool.FreeCount(1), 0u);
    while (pool.CurrentFrame() < 79)
        pool.AdvanceFrame();
    EXPECT_EQ(pool.FreeCount(2), 1u);
    pool.AdvanceFrame();  // 80
    EXPECT_EQ(pool.FreeCount(2), 0u);
}

TEST_F(DataBufferPoolTest, UploadsAllocateOnceAndInvalidUsageBindsAsVertices)
{
    // With false, Acquire creates no GL buffer yet, which is why glGenBuffers is recorded during
    // the first upload.
    DataBufferGLES* whole = pool.Acquire(128, 0, false);
    recgl::S().calls.clear();
    char data[128] = {};
    whole->Upload(0, 128, data);
    EXPECT_EQ(recgl::S().calls, (std::vector<std::string>{"glGenBuffers", "glBindBuffer(0x8892, 100)", "glBufferData(0x8892, 128, data, 0x88E4)"}))
        << "a whole upload is one glBufferData with the data";

    DataBufferGLES* part = pool.Acquire(128, 1, false);
    recgl::S().calls.clear();
    // A part cannot be written before the buffer has storage, so the full 128 bytes are allocated
    // without data first and the 32 bytes follow.
    part->Upload(16, 32, data);
    ASSERT_EQ(recgl::S().calls.size(), 4u);
    EXPECT_EQ(recgl::S().calls[2], "glBufferData(0x8892, 128, null, 0x88E8)");
    EXPECT_EQ(recgl::S().calls[3], "glBufferSubData(0x8892, 16, 32)");
    recgl::S().calls.clear();
    // 120 plus 32 is 152, beyond the 128 bytes. The refusal comes before any GL call, so not even
    // a bind is recorded.
    part->Upload(120, 32, data);
    EXPECT_TRUE(recgl::S().calls.empty()) << "an upload past the end is refused";

    LogCapture capture;
    DataBufferGLES* invalid = pool.Acquire(64, 12, false);
    EXPECT_EQ(LogCapture::Console().back(), "ERROR: Invalid DataBufferGLES usage: 12\n");
    // The invalid usage has a marker for its target kind, but the upload below still binds to
    // 0x8892, the target that usages 0 and 1 got.
    EXPECT_EQ(DataBufferTargetKind(12), 0xDEADDEADu);
    invalid->Upload(0, 64, data);
    EXPECT_EQ(recgl::S().calls.back(), "glBufferData(0x8892, 64, data, 0x88E8)");
    pool.Release(invalid);
    for (DataBufferGLES* b : {whole, part})
        pool.Release(b);
}
