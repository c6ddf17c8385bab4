/*
 * Follows one vertex buffer handle through repeated Acquire calls, which take over the caller's
 * handle and return the one to use next, either the same or a new one. The caller must drop the
 * old pointer each time and end with a Release for each reference it holds.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GpuBufferHandle.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

TEST(GpuBufferHandle, KeptWhenAloneAndFittingRenewedWhenShared)
{
    RecordingGfxDevice device;
    GfxBufferDesc desc;
    desc.size = 256;
    desc.target = kGfxBufferTargetVertex;
    GpuBufferHandle* handle = GpuBufferHandle::Acquire(device, nullptr, desc, false);
    ASSERT_NE(handle->buffer, nullptr);
    EXPECT_EQ(GpuBufferHandle::Acquire(device, handle, desc, false), handle);
    GfxBufferDesc smaller = desc;
    smaller.size = 128;
    // With the last argument true, 128 bytes fit the existing 256, so the handle is kept.
    EXPECT_EQ(GpuBufferHandle::Acquire(device, handle, smaller, true), handle);
    GfxBufferDesc larger = desc;
    larger.size = 512;
    GpuBufferHandle* grown = GpuBufferHandle::Acquire(device, handle, larger, true);
    ASSERT_NE(grown->buffer, nullptr);
    EXPECT_EQ(grown->buffer->GetDesc().size, 512u);

    // A shared handle always gives a new buffer; the other holder keeps the old one.
    grown->AddRef();
    GpuBufferHandle* fresh = GpuBufferHandle::Acquire(device, grown, larger, false);
    EXPECT_NE(fresh, grown);
    EXPECT_NE(fresh->buffer, grown->buffer);
    // Acquire gave up the caller's reference, taking the count from 2 to 1.
    EXPECT_EQ(grown->refCount.load(), 1);
    grown->Release(device);
    fresh->Release(device);
}
