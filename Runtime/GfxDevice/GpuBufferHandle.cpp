/*
 * Reuse rests on the reference count: Acquire either returns the caller's handle or gives up the
 * caller's hold and makes a handle whose count starts at 1.
 */
#include "Runtime/GfxDevice/GpuBufferHandle.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
bool SameDescription(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    return a.size == b.size && a.target == b.target && a.usage == b.usage && a.stride == b.stride && a.computeID == b.computeID;
}
}  // namespace

GpuBufferHandle* GpuBufferHandle::Acquire(GfxDevice& device, GpuBufferHandle* current, const GfxBufferDesc& desc, bool allowLarger)
{
    // A count of 1 is the caller's own hold. The acquire load pairs with the decrement in Release,
    // so a former holder's work is visible before reuse.
    if (current != nullptr && current->refCount.load(std::memory_order_acquire) == 1 && current->buffer != nullptr)
    {
        const GfxBufferDesc& held = current->buffer->GetDesc();
        if (SameDescription(held, desc) || (allowLarger && held.size >= desc.size))
            return current;
    }
    if (current != nullptr)
        current->Release(device);
    GpuBufferHandle* handle = VELMO_NEW(GpuBufferHandle, kMemGeometry)();
    handle->buffer = device.CreateBuffer(desc, nullptr, 0);
    return handle;
}

void GpuBufferHandle::Release(GfxDevice& device)
{
    // fetch_sub returns the old count, so 1 means this was the last hold.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (buffer != nullptr)
        device.DeleteBuffer(buffer);
    // The label lives inside the object being freed, so it is copied out first.
    const MemoryLabel label = memoryLabel;
    VELMO_DELETE(this, label);
}
