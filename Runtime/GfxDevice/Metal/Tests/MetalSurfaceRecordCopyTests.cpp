// Copying a display's surface record into a back-buffer record: the device's thread does it every frame while the
// threaded client reads the record's size on the main thread, so a copy that changes nothing writes nothing.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/Metal/RenderSurfaceMetal.h"

namespace
{
RenderSurfaceMetal DisplaySurface(int width, int height)
{
    RenderSurfaceMetal surface{};
    MetalExternalSurfaceDesc desc;
    desc.width = width;
    desc.height = height;
    SetupExternalRenderSurface(surface, true, 7, desc);
    return surface;
}

// The flags are relaxed on purpose: only the record's own accesses could order the two threads, so a write of
// the unchanged record is a race the thread sanitizer reports.
TEST(MetalSurfaceRecordCopy, AnUnchangedCopyLeavesTheRecordToItsReaders)
{
    const RenderSurfaceMetal display = DisplaySurface(320, 480);
    RenderSurfaceMetal backBuffer{};
    backBuffer.backBuffer = true;
    CopyRenderSurfaceRecord(backBuffer, display);

    std::atomic<int> step{0};
    int width = 0, height = 0;
    std::thread mainThread([&] {
        step.store(1, std::memory_order_relaxed);
        while (step.load(std::memory_order_relaxed) != 2)
            std::this_thread::yield();
        width = backBuffer.width;
        height = backBuffer.height;
    });
    std::thread deviceThread([&] {
        while (step.load(std::memory_order_relaxed) != 1)
            std::this_thread::yield();
        CopyRenderSurfaceRecord(backBuffer, display);
        step.store(2, std::memory_order_relaxed);
    });
    mainThread.join();
    deviceThread.join();
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(backBuffer.backBuffer) << "the record stays the back buffer's";
}

TEST(MetalSurfaceRecordCopy, AChangedDisplayIsCopiedAndTheBackBufferFlagKept)
{
    RenderSurfaceMetal backBuffer{};
    backBuffer.backBuffer = true;
    CopyRenderSurfaceRecord(backBuffer, DisplaySurface(320, 480));
    CopyRenderSurfaceRecord(backBuffer, DisplaySurface(480, 320));
    EXPECT_EQ(backBuffer.width, 480);
    EXPECT_EQ(backBuffer.height, 320);
    EXPECT_EQ(backBuffer.textureID, 7);
    EXPECT_TRUE(backBuffer.colorSurface);
    EXPECT_TRUE(backBuffer.backBuffer);
}
} // namespace
