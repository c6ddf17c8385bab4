// GenericDynamicVBO: the dynamic vertex buffer over ordinary device buffers. Chunks are carved from
// per-frame buffers (mode 1: one exactly sized buffer per chunk; mode 2: chunks sub-allocated from
// power-of-two buffers of at least the minimum sizes); the buffers stay allocated and are reused
// from the first one in the next frame. Quads are drawn as indexed triangles where the device has no
// quads.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;
class GfxBuffer;

struct DynamicVBOChunkRecord
{
    bool hasIndices = false;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, int mode, uint32_t minVertexBytes, uint32_t minIndexBytes);
    ~GenericDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, DynamicVBOChunkHandle& chunk) override;
    void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t verticesWritten, uint32_t indicesWritten) override;
    void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t requiredChannels, uint32_t providedChannels, VertexDeclaration* declaration,
                   const DynamicVBOChunkRange* ranges, int rangeCount) override;
    void NewFrame(uint32_t endedFrame) override;
    void* GetChunkRecord(const DynamicVBOChunkHandle& chunk) override;

    int BufferCount(bool index) const { return int(index ? m_IndexBuffers.size() : m_VertexBuffers.size()); }
    GfxBuffer* Buffer(bool index, int i) const { return index ? m_IndexBuffers[i] : m_VertexBuffers[i]; }

protected:
    virtual void* AcquireVertexSpace(DynamicVBOChunkRecord& record, uint32_t bytes);
    virtual void* AcquireIndexSpace(DynamicVBOChunkRecord& record, uint32_t bytes);
    virtual void DrawRanges(const DynamicVBOChunkRecord& record, uint32_t requiredChannels, uint32_t providedChannels,
                            VertexDeclaration* declaration, struct DrawBuffersRange* ranges, int rangeCount, uint32_t stride);
    virtual void EndChunkWrites(DynamicVBOChunkRecord& record, uint32_t vertices, uint32_t indices);

private:
    void* AcquireSpace(bool index, DynamicVBOChunkRecord& record, uint32_t bytes);
    dynamic_array<DynamicVBOChunkRecord>& RecordsFor(const DynamicVBOChunkHandle& chunk);

    GfxDevice& m_Device;
    int m_Mode;
    dynamic_array<GfxBuffer*> m_VertexBuffers{kMemGfxDevice};
    dynamic_array<GfxBuffer*> m_IndexBuffers{kMemGfxDevice};
    uint32_t m_VertexOffset = 0;
    uint32_t m_IndexOffset = 0;
    int32_t m_CurrentVertexBuffer = -1;
    int32_t m_CurrentIndexBuffer = -1;
    uint32_t m_MinVertexBytes;
    uint32_t m_MinIndexBytes;
    dynamic_array<DynamicVBOChunkRecord> m_Records[3];   // main thread by frame parity, render thread
};
