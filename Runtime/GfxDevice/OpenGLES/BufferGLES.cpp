/*
 * Ties an engine buffer description to pooled GL storage. The constructor turns the description
 * into a usage number, takes storage from the pool, fills it and, for compute kinds, enters a
 * record in the device's map; the destructor gives all of these back. EnsureDataBuffer may put a
 * different GL buffer into a slot, so a pointer read from Storage() must be fetched again after
 * it.
 */
#include "Runtime/GfxDevice/OpenGLES/BufferGLES.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

int32_t BufferStorageUsageGLES(const GfxBufferDesc& desc)
{
    // Tested first, so a target with a compute bit gets 9 whatever other bits it has.
    if (desc.target & kGfxBufferComputeKinds)
        return 9;
    // Usage 2 gives 6; a usage above 2 falls back to 5.
    if (desc.target & kGfxBufferTargetIndex)
        return desc.usage <= 2 ? static_cast<int32_t>(4 + desc.usage) : 5;
    if (desc.target & kGfxBufferTargetVertex)
        return desc.usage <= 3 ? static_cast<int32_t>(desc.usage) : 1;
    return 0;
}

BufferGLES::BufferGLES(DataBufferPoolGLES& pool, ComputeBufferMapGLES& computeBuffers, const GfxBufferDesc& desc, const void* initialData)
    : GfxBuffer(desc), m_Pool(pool), m_ComputeBuffers(computeBuffers), m_Usage(BufferStorageUsageGLES(desc))
{
    const bool compute = (desc.target & kGfxBufferComputeKinds) != 0;
    // Without compute support the object stays empty: Storage() and ComputeRecord() return null.
    if (compute && !(GraphicsCapsInstance().shaderCaps & kShaderCapsCompute))
        return;
    EnsureDataBuffer(m_Storage, desc.size, m_Usage);
    if (desc.target & kGfxBufferCounterKinds)
        EnsureDataBuffer(m_CounterStorage, 4, 9);
    if (initialData != nullptr)
        m_Storage->Upload(0, desc.size, initialData);
    if (compute)
    {
        m_ComputeRecord = VELMO_NEW(ComputeBufferRecordGLES, kMemGfxDevice)();
        *m_ComputeRecord = ComputeBufferRecordGLES{this, 0, -1};
        // emplace keeps an entry already there, so this record can exist without being in the map.
        m_ComputeBuffers.emplace(desc.computeID, m_ComputeRecord);
    }
}

BufferGLES::~BufferGLES()
{
    if (m_Storage != nullptr)
        m_Storage->Release();
    if (m_CounterStorage != nullptr)
        m_CounterStorage->Release();
    if (m_ComputeRecord != nullptr)
    {
        // Another buffer may have registered the id first: only this buffer's own entry goes.
        auto found = m_ComputeBuffers.find(GetDesc().computeID);
        if (found != m_ComputeBuffers.end() && found->second == m_ComputeRecord)
            m_ComputeBuffers.erase(found);
        VELMO_DELETE(m_ComputeRecord, kMemGfxDevice);
    }
}

void BufferGLES::EnsureDataBuffer(DataBufferGLES*& slot, uint64_t size, int32_t usage)
{
    // Old contents are not carried over: after an exchange the caller must write everything it
    // needs again.
    if (slot != nullptr && (slot->GetSize() < size || slot->IsInFlight()))
    {
        slot->Release();
        slot = nullptr;
    }
    if (slot == nullptr)
        slot = m_Pool.Acquire(size, usage, (GetDesc().target & kGfxBufferComputeKinds) != 0);
}
