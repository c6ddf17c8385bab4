/*
 * Carries dynamic vertex chunks from the calling thread to the real device by staging them,
 * queueing their bytes and replaying the upload on the worker. While the client is serializing,
 * GetChunk hands out staging memory, ReleaseChunk writes the used part to the queue, and DrawChunk
 * queues a draw that names the chunk by its client handle. The two Run functions read those
 * commands field by field in the order they were written, and share a translation list that maps
 * client handles to real chunks. When the client is not serializing, the calls go directly to the
 * device's own dynamic vertex buffer.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include <cstring>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Threaded/ClientWrappers.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

using namespace GfxCommandStream;

// Both commands store the handle at offset 16, so its 24 bytes end at 40: the full size of the
// upload group, and the offset of the range count in the draw group.
static_assert(sizeof(DynamicVBOChunkHandle) == 24, "the chunk handle travels as 24 bytes");
static_assert(sizeof(DynamicVBOChunkRange) == 20, "a chunk draw range is five words");

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, DynamicVBOChunkHandle& chunk)
{
    if (!m_Client.IsSerializing())
        return GfxDevice::DynamicVertexBuffers(ApiGfxDevice()).GetChunk(stride, maxVertices, maxIndices, topology, chunk);
    m_Stride = stride;
    m_Topology = uint32_t(topology);
    chunk = AllocateChunkHandle();
    bool ok = true;
    if (maxVertices != 0)
    {
        m_VertexStaging.resize_uninitialized(size_t(maxVertices) * stride);
        chunk.vertexData = m_VertexStaging.data();
        ok = chunk.vertexData != nullptr;
    }
    // With no indices requested the index staging is left alone. It is empty then because
    // ReleaseChunk frees it, and ReleaseChunk relies on that to tell an unindexed chunk from an
    // indexed one.
    if (maxIndices != 0)
    {
        m_IndexStaging.resize_uninitialized(maxIndices);
        chunk.indexData = m_IndexStaging.data();
        ok = ok && chunk.indexData != nullptr;
    }
    m_ChunkValid = ok;
    m_LastChunkAcquired = ok;
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t verticesWritten, uint32_t indicesWritten)
{
    if (!m_Client.IsSerializing())
    {
        GfxDevice::DynamicVertexBuffers(ApiGfxDevice()).ReleaseChunk(chunk, verticesWritten, indicesWritten);
        return;
    }
    m_UsedVertices = verticesWritten;
    m_UsedIndices = indicesWritten;
    m_ChunkValid = false;
    // No vertices, or an indexed chunk given no indices, means nothing to upload. No command is
    // queued, so the worker records no translation and a later draw of this handle finds no chunk.
    if (verticesWritten == 0 || (indicesWritten == 0 && !m_IndexStaging.empty()))
    {
        m_VertexStaging.free_storage();
        m_IndexStaging.free_storage();
        return;
    }
    ThreadedStreamBuffer& q = m_Client.GetCurrentQueue();
    Write(q, int32_t(kGfxCmdDynamicVBOChunk));
    uint8_t* group = WriteGroup(q, 40);
    Put(group, 0, m_Stride);
    Put(group, 4, verticesWritten);
    Put(group, 8, indicesWritten);
    Put(group, 12, m_Topology);
    Put(group, 16, chunk);
    // Only the written part travels, not the requested maximum: 100 vertices at stride 16 send
    // 1600 bytes even if 1000 were asked for. The worker computes the same sizes from the group,
    // so the two must agree.
    WriteStreamed(q, m_VertexStaging.data(), size_t(verticesWritten) * m_Stride);
    if (indicesWritten != 0)
        WriteStreamed(q, m_IndexStaging.data(), size_t(indicesWritten) * 2);
    q.CommitWrite();
    m_VertexStaging.free_storage();
    m_IndexStaging.free_storage();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t requiredChannels, uint32_t providedChannels,
                                   VertexDeclaration* declaration, const DynamicVBOChunkRange* ranges, int rangeCount)
{
    if (!m_Client.IsSerializing())
    {
        GfxDevice& api = ApiGfxDevice();
        GfxDevice::DynamicVertexBuffers(api).DrawChunk(chunk, requiredChannels, providedChannels, ResolveVertexDeclaration(api, declaration), ranges,
                                                       rangeCount);
        return;
    }
    m_Client.BeforeDrawCall();
    const bool hasRanges = ranges != nullptr && rangeCount > 0;
    // Without ranges the count comes from the latest ReleaseChunk, so such a draw relies on that
    // release having been for this chunk.
    const uint32_t vertexCount = hasRanges ? uint32_t(ranges[0].vertexCount) : m_UsedVertices;
    if (vertexCount == 0)
        return;
    ThreadedStreamBuffer& q = m_Client.GetCurrentQueue();
    Write(q, int32_t(kGfxCmdDynamicVBODraw));
    uint8_t* group = WriteGroup(q, 48);
    Put(group, 0, requiredChannels);
    Put(group, 4, providedChannels);
    Put(group, 8, declaration);
    Put(group, 16, chunk);
    // Zero tells the worker that no range array follows, and it then passes null ranges to the
    // real buffer.
    Put(group, 40, int32_t(hasRanges ? rangeCount : 0));
    if (hasRanges)
        std::memcpy(q.WriteReserve(sizeof(DynamicVBOChunkRange) * size_t(rangeCount), 4), ranges, sizeof(DynamicVBOChunkRange) * size_t(rangeCount));
    q.CommitWrite();
}

void RunDynamicVBOChunkCommand(GfxDevice& realDevice, ThreadedStreamBuffer& stream, DynamicVBOChunkTranslations& translations)
{
    const uint8_t* group = ReadGroup(stream, 40);
    const uint32_t stride = Get<uint32_t>(group, 0);
    const uint32_t vertices = Get<uint32_t>(group, 4);
    const uint32_t indices = Get<uint32_t>(group, 8);
    const int topology = Get<int32_t>(group, 12);
    const DynamicVBOChunkHandle asked = Get<DynamicVBOChunkHandle>(group, 16);
    DynamicVBOChunkHandle chunk = asked;
    bool gotChunk = false;
    DynamicVBO* vbo = nullptr;
    if (realDevice.IsValidState())
    {
        vbo = &GfxDevice::DynamicVertexBuffers(realDevice);
        gotChunk = vbo->GetChunk(stride, vertices, indices, topology, chunk);
    }
    if (!gotChunk)
    {
        // The copied handle still holds the client's staging addresses, so they are cleared to
        // keep the reads below from writing there.
        chunk.vertexData = nullptr;
        chunk.indexData = nullptr;
    }
    // A null destination reads the bytes and drops them, so the stream stays in step.
    stream.ReadChunked(chunk.vertexData, size_t(vertices) * stride, 4, kStreamChunk);
    if (indices != 0)
        stream.ReadChunked(chunk.indexData, size_t(indices) * 2, 4, kStreamChunk);
    if (gotChunk)
    {
        vbo->ReleaseChunk(chunk, vertices, indices);
        // Keyed by the client's id and frame, since the real buffer may have changed the handle it
        // was passed.
        translations.push_back(DynamicVBOChunkTranslation{asked.id, asked.frame, chunk});
    }
    stream.CommitRead();
}

void RunDynamicVBODrawCommand(GfxDevice& realDevice, ThreadedStreamBuffer& stream, const DynamicVBOChunkTranslations& translations)
{
    const uint8_t* group = ReadGroup(stream, 48);
    const uint32_t required = Get<uint32_t>(group, 0);
    const uint32_t provided = Get<uint32_t>(group, 4);
    VertexDeclaration* declaration = Get<VertexDeclaration*>(group, 8);
    const DynamicVBOChunkHandle asked = Get<DynamicVBOChunkHandle>(group, 16);
    const int32_t count = Get<int32_t>(group, 40);
    // The latest chunk filled for this handle; a handle never filled (its upload failed) draws nothing.
    const DynamicVBOChunkHandle* chunk = nullptr;
    // Searches from the newest entry back; an empty list ends the loop at once. Both id and frame
    // must match, so an equal id from another frame is not taken.
    for (size_t i = translations.size(); i-- > 0;)
        if (translations[i].id == asked.id && translations[i].frame == asked.frame)
        {
            chunk = &translations[i].real;
            break;
        }
    // The ranges are read even when no chunk was found, because skipping them would leave their
    // bytes to be taken for the next command.
    const DynamicVBOChunkRange* ranges =
        count > 0 ? static_cast<const DynamicVBOChunkRange*>(stream.ReadReserve(sizeof(DynamicVBOChunkRange) * size_t(count), 4)) : nullptr;
    if (chunk != nullptr && realDevice.IsValidState())
        GfxDevice::DynamicVertexBuffers(realDevice).DrawChunk(*chunk, required, provided, ResolveVertexDeclaration(realDevice, declaration), ranges,
                                                              count);
    // Committed only after the draw, which still uses the ranges obtained from the stream.
    stream.CommitRead();
}
