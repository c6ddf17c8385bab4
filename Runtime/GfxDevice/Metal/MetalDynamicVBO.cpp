#include "Runtime/GfxDevice/Metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/Metal/BufferMetal.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

MetalDynamicVBO::MetalDynamicVBO(GfxDeviceMetal& device) : GenericDynamicVBO(device, 2, 0, 0), m_Metal(device)
{
    for (auto& chunks : m_Chunks)
        chunks.reserve(64);
}

MetalDynamicVBO::~MetalDynamicVBO()
{
    for (auto& chunks : m_Chunks)
        Empty(chunks);
}

void MetalDynamicVBO::Empty(dynamic_array<MetalDynamicChunk>& chunks)
{
    // Dropping the references is all: the scratch buffer reuses a chunk once the GPU is done with its frame.
    for (MetalDynamicChunk& chunk : chunks)
    {
        ReleaseScratchAllocation(chunk.vertices);
        ReleaseScratchAllocation(chunk.indices);
    }
    chunks.clear_elements();
}

void* MetalDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& chunk)
{
    if (chunk.id < 0)
        return nullptr;
    dynamic_array<MetalDynamicChunk>& chunks = m_Chunks[(chunk.frame & 0x80000000u) != 0 ? 2 : chunk.frame & 1];
    while (chunks.size() <= size_t(chunk.id))
        chunks.push_back(MetalDynamicChunk());
    return &chunks[size_t(chunk.id)];
}

void MetalDynamicVBO::NewFrame(uint32_t endedFrame)
{
    GenericDynamicVBO::NewFrame(endedFrame);
    Empty(m_Chunks[endedFrame & 1]);
    Empty(m_Chunks[2]);
}

void* MetalDynamicVBO::AcquireVertexSpace(DynamicVBOChunkRecord& record, uint32_t bytes)
{
    MetalDynamicChunk& chunk = static_cast<MetalDynamicChunk&>(record);
    ReleaseScratchAllocation(chunk.indices);  // a record filled again starts without the last fill's indices
    // Aligned to the stride, so the region's offset is a whole number of vertices into the shared buffer.
    return m_Metal.MainScratch().Allocate(bytes, &chunk.vertices, record.stride);
}

void* MetalDynamicVBO::AcquireIndexSpace(DynamicVBOChunkRecord& record, uint32_t bytes)
{
    MetalDynamicChunk& chunk = static_cast<MetalDynamicChunk&>(record);
    return m_Metal.MainScratch().Allocate(bytes, &chunk.indices, record.stride > 2 ? record.stride : 2);
}

void MetalDynamicVBO::EndChunkWrites(DynamicVBOChunkRecord& record, uint32_t, uint32_t)
{
    const MetalDynamicChunk& chunk = static_cast<const MetalDynamicChunk&>(record);
    record.vertexByteOffset = chunk.vertices.offset;
    record.indexByteOffset = chunk.indices.offset;
}

void MetalDynamicVBO::DrawRanges(const DynamicVBOChunkRecord& record, uint32_t requiredChannels, uint32_t providedChannels,
                                 VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t stride)
{
    const MetalDynamicChunk& chunk = static_cast<const MetalDynamicChunk&>(record);
    GfxBufferDesc desc;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = 1;
    desc.size = chunk.vertices.size;
    BufferMetal vertices(desc, chunk.vertices);
    desc.target = kGfxBufferTargetIndex;
    desc.size = chunk.indices.size;
    desc.stride = 2;
    BufferMetal indices(desc, chunk.indices);
    // The views start at the regions, so the ranges stay relative to them (the device adds each view's offset).
    DynamicVBOChunkRecord viewed = record;
    viewed.vertexBuffer = chunk.vertices.buffer != nullptr ? &vertices : nullptr;
    viewed.indexBuffer = record.hasIndices && chunk.indices.buffer != nullptr ? &indices : nullptr;
    viewed.vertexByteOffset = 0;
    viewed.indexByteOffset = 0;
    if (viewed.vertexBuffer == nullptr || (record.hasIndices && viewed.indexBuffer == nullptr))
        return;
    GenericDynamicVBO::DrawRanges(viewed, requiredChannels, providedChannels, declaration, ranges, rangeCount, stride);
}
