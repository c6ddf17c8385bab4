// MetalDynamicVBO: the dynamic vertex buffer of the Metal device. Every chunk's vertices and indices are regions of
// the device's main scratch buffer (aligned to the chunk's vertex stride), so dynamic geometry costs a bump
// allocation and never a layer buffer per chunk or draw; chunks of one frame share the scratch buffer's chunk. A
// draw takes the regions through short-lived buffer views. The records drop their regions when a new frame
// begins; the scratch buffer reuses the memory once the GPU has completed the frame.
#pragma once
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/Metal/MetalScratchBuffer.h"

class GfxDeviceMetal;

struct MetalDynamicChunk : DynamicVBOChunkRecord
{
    ScratchAllocation vertices;
    ScratchAllocation indices;
};

class MetalDynamicVBO : public GenericDynamicVBO
{
public:
    explicit MetalDynamicVBO(GfxDeviceMetal& device);
    ~MetalDynamicVBO() override;

    void* GetChunkRecord(const DynamicVBOChunkHandle& chunk) override;
    void NewFrame(uint32_t endedFrame) override;
    // Records of the frame being filled, for tests (main thread by frame parity, then the render thread's).
    size_t RecordCount(int set) const { return set >= 0 && set < 3 ? m_Chunks[set].size() : 0; }

protected:
    void* AcquireVertexSpace(DynamicVBOChunkRecord& record, uint32_t bytes) override;
    void* AcquireIndexSpace(DynamicVBOChunkRecord& record, uint32_t bytes) override;
    void EndChunkWrites(DynamicVBOChunkRecord& record, uint32_t vertices, uint32_t indices) override;
    void DrawRanges(const DynamicVBOChunkRecord& record, uint32_t requiredChannels, uint32_t providedChannels, VertexDeclaration* declaration,
                    DrawBuffersRange* ranges, int rangeCount, uint32_t stride) override;

private:
    void Empty(dynamic_array<MetalDynamicChunk>& chunks);

    GfxDeviceMetal& m_Metal;
    dynamic_array<MetalDynamicChunk> m_Chunks[3]{dynamic_array<MetalDynamicChunk>(kMemGfxDevice), dynamic_array<MetalDynamicChunk>(kMemGfxDevice),
                                                 dynamic_array<MetalDynamicChunk>(kMemGfxDevice)};
};
