/*
 * Drives MetalCommandContext on the display's command queue and checks what Commit leaves behind,
 * that it closes an open compute encoder, and in which order two contexts' buffers complete. A
 * context has a command buffer from Begin until Commit, which drops it, so the tests retain
 * whatever they want to look at afterwards.
 */
#include <mutex>
#include <vector>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Runtime/GfxDevice/Metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalContext : public MetalDeviceTest
{
protected:
    bool MakesDevice() const override { return false; }
};

TEST_F(MetalContext, CommitWithWaitReturnsAfterCompletionAndLeavesNoBuffer)
{
    MetalCommandContext context;
    ASSERT_TRUE(context.Begin(display->CommandQueue()));
    // Commit makes the context let go of the buffer; without this reference its status could not
    // be read below.
    MTKCommandBuffer* buffer = MTKRetain(context.CommandBuffer());
    context.Commit(true);
    EXPECT_EQ(buffer->status(), kMTKCommandBufferStatusCompleted);
    EXPECT_EQ(context.CommandBuffer(), nullptr);
    buffer->release();
}

TEST_F(MetalContext, CommitEndsAnOpenComputeEncoderFirst)
{
    MetalCommandContext context;
    ASSERT_TRUE(context.Begin(display->CommandQueue()));
    MTKComputeCommandEncoder* compute = MTKRetain(context.BeginCompute());
    ASSERT_NE(compute, nullptr);
    // The count runs on across tests, so the comparison is with its value before the commit and
    // not with zero.
    const int32_t errors = MTKValidationErrorCount();
    context.Commit(true);
    EXPECT_TRUE(compute->ended());
    EXPECT_EQ(context.ComputeEncoder(), nullptr);
    EXPECT_EQ(MTKValidationErrorCount(), errors) << "nothing committed with an encoder open";
    compute->release();
}

TEST_F(MetalContext, BuffersCompleteInTheOrderTheyWereBegun)
{
    MetalCommandContext first, second;
    ASSERT_TRUE(first.Begin(display->CommandQueue()));
    ASSERT_TRUE(second.Begin(display->CommandQueue()));
    std::mutex mutex;
    std::vector<int> order;
    // The handlers may run on another thread, hence the mutex around the list.
    first.CommandBuffer()->addCompletedHandler([&](MTKCommandBuffer*) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(1);
    });
    second.CommandBuffer()->addCompletedHandler([&](MTKCommandBuffer*) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(2);
    });
    MTKCommandBuffer* last = MTKRetain(second.CommandBuffer());
    // Committed against the order of Begin, and without waiting: the second buffer completes after
    // the first, which is not committed yet, so a wait here would not end.
    second.Commit(false);
    first.Commit(true);
    last->waitUntilCompleted();
    last->release();
    // A buffer can count as completed before its handler has run, so the list is polled for up to
    // 200 x 5 ms, one second.
    for (int i = 0; i < 200; ++i)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (order.size() == 2)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
}
