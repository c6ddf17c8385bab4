// GpuBufferHandle: one device buffer shared by counted holders (canvas and text geometry keep theirs
// across frames). A holder that is alone with a buffer that still fits keeps it; otherwise it lets go
// and takes a new one, so a buffer another holder still draws is never written.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

struct GpuBufferHandle
{
    MemoryLabel memoryLabel = kMemGeometry;
    std::atomic<int32_t> refCount{1};
    GfxBuffer* buffer = nullptr;

    // current (or null) when it is the only holder and its buffer's description equals desc, or is at
    // least as large with allowLarger; else current is released and a new handle with a new buffer
    // (no initial data) is returned.
    static GpuBufferHandle* Acquire(GfxDevice& device, GpuBufferHandle* current, const GfxBufferDesc& desc, bool allowLarger);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last holder deletes the buffer through the device and frees the handle with its label.
    void Release(GfxDevice& device);
};
