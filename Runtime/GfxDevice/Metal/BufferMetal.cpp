#include "Platform/MetalKit/MTKBuffer.h"
#include <cstring>
#include "Platform/MetalKit/MTKDevice.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

namespace
{
// A device buffer over a layer buffer in shared memory: writes go straight into what the GPU reads.
class BufferMetal : public GfxBuffer
{
public:
    BufferMetal(const GfxBufferDesc& desc, MTKBuffer* buffer) : GfxBuffer(desc), storage(buffer) {}
    ~BufferMetal() override { MTKReleaseAndClear(storage); }
    MTKBuffer* storage;
};
}

GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& requested, const void* initialData, uint32_t)
{
    // The layer makes no empty buffers: a buffer of no size is reported and continues as one of 1 byte.
    GfxBufferDesc desc = requested;
    if (desc.size == 0)
    {
        ConsolePrintf("Metal: buffer with 0 size was requested\n");
        desc.size = 1;
        initialData = nullptr;
    }
    MTKBuffer* storage = m_LayerDevice->newBufferWithLength(desc.size);
    if (storage == nullptr)
    {
        VELMO_LOG_ERROR("Metal: a buffer could not be made");
        return nullptr;
    }
    if (initialData != nullptr)
        memcpy(storage->contents(), initialData, desc.size);
    BufferMetal* buffer = VELMO_NEW(BufferMetal, kMemGfxDevice)(desc, storage);
    LinkBuffer(buffer);
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr || data == nullptr)
        return;
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    memcpy(metal->storage->contents(), data, buffer->GetSize());
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr || offset > buffer->GetSize() || size > buffer->GetSize() - offset)
        return nullptr;
    return static_cast<uint8_t*>(static_cast<BufferMetal*>(buffer)->storage->contents()) + offset;
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer*, size_t)
{
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    VELMO_DELETE(static_cast<BufferMetal*>(buffer), kMemGfxDevice);
}
