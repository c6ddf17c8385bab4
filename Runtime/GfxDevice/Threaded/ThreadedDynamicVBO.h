// The client's dynamic vertex buffer: chunks live in staging memory of its own until they are released;
// then their bytes stream to the worker, which copies them straight into a chunk of the real device's
// dynamic vertex buffer (in queue order, so a later draw draws what that copy filled).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, DynamicVBOChunkHandle& chunk) override;
    void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t verticesWritten, uint32_t indicesWritten) override;
    void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t requiredChannels, uint32_t providedChannels, VertexDeclaration* declaration,
                   const DynamicVBOChunkRange* ranges, int rangeCount) override;

    size_t GetStagingCapacity() const { return m_VertexStaging.capacity() + m_IndexStaging.capacity(); }

private:
    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_VertexStaging{kMemTempAlloc};
    dynamic_array<uint16_t> m_IndexStaging{kMemTempAlloc};
    uint32_t m_UsedVertices = 0;
    uint32_t m_UsedIndices = 0;
    uint32_t m_Stride = 0;
    uint32_t m_Topology = 0;
    bool m_ChunkValid = false;
};

// The worker's halves of the two commands (upload a released chunk, draw it). The real buffer numbers
// its chunks its own way, so the worker keeps, per frame, which real chunk each client handle was given
// and draws that one.
class GfxDevice;
class ThreadedStreamBuffer;
struct DynamicVBOChunkTranslation
{
    int32_t id;
    uint32_t frame;
    DynamicVBOChunkHandle real;
};
typedef dynamic_array<DynamicVBOChunkTranslation> DynamicVBOChunkTranslations;
void RunDynamicVBOChunkCommand(GfxDevice& realDevice, ThreadedStreamBuffer& stream, DynamicVBOChunkTranslations& translations);
void RunDynamicVBODrawCommand(GfxDevice& realDevice, ThreadedStreamBuffer& stream, const DynamicVBOChunkTranslations& translations);
