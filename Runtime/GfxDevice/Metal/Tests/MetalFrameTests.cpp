/*
 * Checks how the Metal device paces its frames: beginning, ending and presenting, the frame
 * counters, the limit on frames in flight and the current command buffer. PresentFrame() commits
 * the frame's command buffer and steps the current counter; the completed counter follows once the
 * GPU is done, and a semaphore holds back a present that would go beyond four uncompleted frames.
 * Further tests cover autorelease pools around commands and the events sent to plug-ins when a
 * device is made or destroyed.
 */
#include <atomic>
#include <thread>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Runtime/Foundation/Threads/CountingSemaphore.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalFrame : public MetalDeviceTest
{
};

TEST_F(MetalFrame, TwoBeginFramesInOneFrameRefreshTheBackBufferOnce)
{
    const uint32_t before = device->BackBufferRefreshCount();
    device->BeginFrame();
    device->BeginFrame();
    EXPECT_EQ(device->BackBufferRefreshCount(), before + 1);
    device->EndFrame();
    device->PresentFrame();
    device->BeginFrame();
    EXPECT_EQ(device->BackBufferRefreshCount(), before + 2);
}

TEST_F(MetalFrame, APresentWithoutDrawsCommitsAndStepsTheFrame)
{
    device->BeginFrame();
    MTKCommandBuffer* buffer = device->CommandContext().CommandBuffer();
    ASSERT_NE(buffer, nullptr);
    // Held past the present, so that its status can still be read once the device has let go of
    // it.
    buffer->retain();
    const uint32_t frame = GetMetalFrameCounters().current.load();
    device->EndFrame();
    device->PresentFrame();
    EXPECT_EQ(GetMetalFrameCounters().current.load(), frame + 1);
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), kMTKCommandBufferStatusCompleted);
    buffer->release();
    // The counter may be stepped shortly after the wait returns, so it is polled for up to 200 * 5
    // ms, about a second.
    for (int i = 0; i < 200 && GetMetalFrameCounters().completed.load() != frame; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(GetMetalFrameCounters().completed.load(), frame);
}

TEST_F(MetalFrame, TheFifthPresentWaitsForTheOldestOfFourUncompletedFrames)
{
    // A buffer enqueued first and not committed holds every later one of the queue back from the GPU.
    device->FinishRendering();
    MTKCommandBuffer* blocker = display->CommandQueue()->newCommandBuffer();
    blocker->enqueue();
    device->CommandContext().Commit(false);
    for (int i = 0; i < 4; ++i)
    {
        device->BeginFrame();
        device->PresentFrame();
    }
    // Four presents have taken all the slots, and no frame can complete to give one back.
    EXPECT_EQ(device->FrameSemaphoreCount(), 0);
    std::atomic<bool> fifthDone{false};
    std::thread fifth([&] {
        device->BeginFrame();
        device->PresentFrame();
        fifthDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(fifthDone) << "the fifth present went on with four frames uncompleted";
    // This must come before the join: until the blocker is committed the fifth present cannot
    // return.
    blocker->commit();
    fifth.join();
    EXPECT_TRUE(fifthDone);
    blocker->waitUntilCompleted();
    blocker->release();
}

TEST_F(MetalFrame, TheCurrentCommandBufferIsNullBetweenACommitAndTheNextBegin)
{
    device->BeginFrame();
    EXPECT_EQ(CurrentMetalCommandBuffer(), device->CommandContext().CommandBuffer());
    EXPECT_NE(CurrentMetalCommandBuffer(), nullptr);
    device->CommandContext().Commit(true);
    EXPECT_EQ(CurrentMetalCommandBuffer(), nullptr);
}

struct PoolProbe
{
    MTKDevice* device;
    void MakeAutoreleased(int count)
    {
        for (int i = 0; i < count; ++i)
            device->newBufferWithLength(16)->autorelease();
    }
};

TEST_F(MetalFrame, ACommandRunInItsOwnPoolFreesWhatItAutoreleased)
{
    const int32_t before = MTKLiveObjectCount(kMTKKindBuffer);
    PoolProbe probe{layerDevice};
    RunInAutoreleasePool(&probe, &PoolProbe::MakeAutoreleased, 3);
    EXPECT_EQ(MTKLiveObjectCount(kMTKKindBuffer), before);
}

TEST(MetalFrameSemaphore, NeverRisesAboveItsMaximum)
{
    CountingSemaphore semaphore(GfxDeviceMetal::kFramesInFlight);
    semaphore.Release(GfxDeviceMetal::kFramesInFlight);
    // The count goes 4, still 4, down to 3 after the wait, and back to 4 rather than 13.
    semaphore.Release(3);
    EXPECT_EQ(semaphore.Count(), 4);
    semaphore.Wait();
    semaphore.Release(10);
    EXPECT_EQ(semaphore.Count(), 4);
}

int s_Events[2] = {};
int s_EventRenderer = 0;
// The listener is a plain function, so its results sit in globals. Event 0 is creation and 1
// destruction.
void CountDeviceEvent(int eventType, int renderer)
{
    if (eventType >= 0 && eventType < 2)
        ++s_Events[eventType];
    s_EventRenderer = renderer;
}

class MetalPluginEvents : public MetalDeviceTest
{
protected:
    // The fixture makes no device, which lets the tests register a listener or remove the display
    // before Create() runs.
    bool MakesDevice() const override { return false; }
};

TEST_F(MetalPluginEvents, CreationAndDestructionTellPlugInsWithTheMetalRenderer)
{
    s_Events[0] = s_Events[1] = 0;
    RegisterPluginDeviceEventListener(&CountDeviceEvent);
    device = GfxDeviceMetal::Create();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_Events[0], 1);
    EXPECT_EQ(s_EventRenderer, kRendererMetal);
    DestroyDevice();
    EXPECT_EQ(s_Events[1], 1);
    UnregisterPluginDeviceEventListener(&CountDeviceEvent);
}

TEST_F(MetalPluginEvents, NoDisplayDeviceGivesNoDevice)
{
    SetMainMetalDisplay(nullptr);
    EXPECT_EQ(GfxDeviceMetal::Create(), nullptr);
}
}
