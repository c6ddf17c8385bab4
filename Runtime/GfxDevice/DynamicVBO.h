// DynamicVBO: per-frame vertex and index memory for geometry rebuilt every frame. A producer gets a
// chunk, writes vertices and 16-bit indices into it, releases it with the counts written and draws it.
// This is the interface with its chunk handles and frame counters; the device back ends supply the
// implementations.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class VertexDeclaration;

struct DynamicVBOChunkHandle
{
    void* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    int32_t id = -1;       // -1: no chunk; otherwise the chunk record's index in its frame
    uint32_t frame = 0;    // low 31 bits: frame number; bit 31: a render-thread instance's chunk
};

// One range of a chunk draw.
struct DynamicVBOChunkRange
{
    int32_t stride;
    int32_t firstVertexByte;
    int32_t vertexCount;
    int32_t firstIndexByte;
    int32_t indexCount;
};

class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO();

    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, DynamicVBOChunkHandle& chunk) = 0;
    virtual void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t verticesWritten, uint32_t indicesWritten) = 0;
    virtual void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t requiredChannels, uint32_t providedChannels,
                           VertexDeclaration* declaration, const DynamicVBOChunkRange* ranges, int rangeCount) = 0;
    virtual void NewFrame(uint32_t endedFrame);
    virtual void* GetChunkRecord(const DynamicVBOChunkHandle&) { return nullptr; }

    bool IsRenderThreadInstance() const { return m_RenderThreadInstance; }
    bool LastChunkAcquired() const { return m_LastChunkAcquired; }

    // A fresh handle: null pointers, the side's next chunk id and its current frame.
    DynamicVBOChunkHandle AllocateChunkHandle() const;
    bool IsValidChunk(const DynamicVBOChunkHandle& chunk) const;

    // At the device layer's end of frame: resets the main-thread chunk counter, advances the main-thread
    // frame and returns the number of the frame that ended.
    static uint32_t BeginMainFrame();
    static uint32_t GetMainFrame();
    static uint32_t GetRenderThreadFrame();

protected:
    dynamic_array<uint16_t> m_QuadIndexScratch;
    bool m_LastChunkAcquired;
    bool m_RenderThreadInstance;
};
