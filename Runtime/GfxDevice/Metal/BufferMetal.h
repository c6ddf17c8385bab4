// BufferMetal: a device buffer whose storage is a region of a scratch buffer of its own, so that a dynamic buffer
// rewritten while the GPU may still read its previous contents moves to a fresh region (keeping the bytes the write
// leaves alone) instead of writing under the GPU. A static buffer has one region, written in place. Compute
// buffers keep a 32-bit counter in front of their data (padded to the storage-buffer offset alignment), start
// zeroed and are labelled "Compute_<id>".
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Metal/MetalScratchBuffer.h"

class MTKDevice;
class BufferMetal;

// The device's compute buffers by id; registration never replaces an entry of the same id.
typedef std::map<uint32_t, BufferMetal*> ComputeBufferMap;

class BufferMetal : public GfxBuffer
{
public:
    // A size of 0 is reported and the buffer continues with 1 byte.
    BufferMetal(MTKDevice* device, const GfxBufferDesc& desc, const void* initialData, ComputeBufferMap* computeBuffers);
    // A short-lived view of a region someone else allocated (the dynamic VBO's chunks), so a draw can take it as a
    // buffer: it retains the region's layer buffer and owns no storage; it is never written through.
    BufferMetal(const GfxBufferDesc& desc, const ScratchAllocation& region);
    ~BufferMetal() override;

    // length 0: the whole region. Copies length bytes (at most the region) and marks the buffer written this frame.
    void Update(const void* data, size_t length);
    // Where length bytes at offset of the data may be written (0: to the end); null when they reach past it.
    void* BeginWrite(size_t offset, size_t length);
    void EndWrite();
    // A draw of this frame reads the region: a later write moves it unless the GPU has completed this frame.
    void MarkUsedThisFrame();

    // The debug name, kept and given to the region's buffer (again after each move).
    void SetLabel(const char* label)
    {
        m_Label = label != nullptr ? label : "";
        ApplyLabel();
    }
    const std::string& Label() const { return m_Label; }
    const ScratchAllocation& Allocation() const { return m_Allocation; }
    bool IsDynamic() const { return m_IsDynamic; }
    uint64_t CounterPrefixBytes() const { return m_CounterPrefix; }
    bool HasCounter() const { return m_HasCounter; }

private:
    void MoveToFreshRegion();
    void ApplyLabel();

    ScratchAllocation m_Allocation;
    MetalScratchBuffer* m_Scratch = nullptr;
    std::string m_Label;
    ComputeBufferMap* m_ComputeBuffers = nullptr;
    uint64_t m_ByteCount = 0;
    uint64_t m_CounterPrefix = 0;
    bool m_IsDynamic = false;
    bool m_HasCounter = false;
};
