/*
 * Hands out chunks of vertex and index buffers, remembers each chunk in a record and turns it into
 * device draws. GetChunk reserves room and begins the buffer writes, ReleaseChunk ends them with
 * the counts really written, and DrawChunk reads the finished record. Both buffer kinds share one
 * allocation routine, whose mode decides whether chunks are packed into a buffer or get one each.
 * The current offsets belong to the chunk being written, so a chunk must be released before the
 * next is requested. NewFrame drops old records and restarts at the first buffers, which are kept
 * for reuse.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include <algorithm>
#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include <vector>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// Rounds up to a power of two: 1500 gives 2048, 2048 stays and 0 gives 1. Stopping at 0x80000000
// keeps the shift from overflowing to 0 and looping forever.
uint32_t NextPowerOfTwo(uint32_t v)
{
    uint32_t p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}
}

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int mode, uint32_t minVertexBytes, uint32_t minIndexBytes)
    : m_Device(device), m_Mode(mode), m_MinVertexBytes(minVertexBytes), m_MinIndexBytes(minIndexBytes)
{
    for (auto& records : m_Records)
        records.reserve(64);
}

// The buffers are deleted through the device reference, so the device must outlive this object.
GenericDynamicVBO::~GenericDynamicVBO()
{
    for (GfxBuffer* buffer : m_VertexBuffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        m_Device.DeleteBuffer(buffer);
}

// Main-thread records alternate between two arrays by frame parity, and render-thread records use
// a third. Frame 6 uses array 0 and frame 7 array 1, so clearing after frame 6 leaves records of
// frame 7 alone.
dynamic_array<DynamicVBOChunkRecord>& GenericDynamicVBO::RecordsFor(const DynamicVBOChunkHandle& chunk)
{
    if ((chunk.frame & 0x80000000u) != 0)
        return m_Records[2];
    return m_Records[chunk.frame & 1];
}

void* GenericDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& chunk)
{
    if (chunk.id < 0)
        return nullptr;
    dynamic_array<DynamicVBOChunkRecord>& records = RecordsFor(chunk);
    // Growing the array may move its elements, so a record pointer must not be kept across a call
    // for a higher chunk id.
    while (records.size() <= size_t(chunk.id))
        records.push_back(DynamicVBOChunkRecord());
    return &records[size_t(chunk.id)];
}

bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, DynamicVBOChunkHandle& chunk)
{
    // A handle from the current frame keeps its id and has its record overwritten; a stale or
    // empty one gets a new id.
    if (!IsValidChunk(chunk))
        chunk = AllocateChunkHandle();
    DynamicVBOChunkRecord& record = *static_cast<DynamicVBOChunkRecord*>(GetChunkRecord(chunk));
    record = DynamicVBOChunkRecord();
    record.stride = stride;
    record.vertexCount = maxVertices;
    record.indexCount = maxIndices;
    record.topology = topology;
    record.hasIndices = maxIndices != 0;
    chunk.vertexData = nullptr;
    chunk.indexData = nullptr;
    bool ok = true;
    const bool convertQuads = topology == kPrimitiveQuads && !GraphicsCapsInstance().hasNativeQuads;
    if (convertQuads)
    {
        // Quad indices are collected in ordinary memory because their final number is known only
        // at release, when ReleaseChunk expands them into a real index buffer. The scratch array
        // is shared, so it holds one chunk's indices at a time.
        m_QuadIndexScratch.resize_uninitialized(maxIndices);
        chunk.indexData = maxIndices != 0 ? m_QuadIndexScratch.data() : nullptr;
    }
    if (uint64_t(stride) * maxVertices != 0)
    {
        // The product is formed in 64 bits, since a 32-bit one could wrap to a small size and pass
        // this test.
        if (uint64_t(stride) * maxVertices > 0x7FFFFFFFu)
            ok = false;
        else
        {
            chunk.vertexData = AcquireVertexSpace(record, stride * maxVertices);
            ok = chunk.vertexData != nullptr;
        }
    }
    if (ok && maxIndices != 0 && !convertQuads)
    {
        chunk.indexData = static_cast<uint16_t*>(AcquireIndexSpace(record, 2 * maxIndices));
        ok = chunk.indexData != nullptr;
    }
    if (!ok)
    {
        // Index space can fail after vertex writing has begun. Ending with zero counts closes that
        // write and does not move the offsets forward.
        EndChunkWrites(record, 0, 0);
        chunk.vertexData = nullptr;
        chunk.indexData = nullptr;
    }
    m_LastChunkAcquired = ok;
    return ok;
}

void GenericDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t verticesWritten, uint32_t indicesWritten)
{
    DynamicVBOChunkRecord* record = static_cast<DynamicVBOChunkRecord*>(GetChunkRecord(chunk));
    if (record == nullptr)
        return;
    // Counts never exceed what the chunk was given room for.
    record->vertexCount = verticesWritten < record->vertexCount ? verticesWritten : record->vertexCount;
    record->indexCount = indicesWritten < record->indexCount ? indicesWritten : record->indexCount;
    // Without native quads, each complete group of 4 becomes two triangles. Eight unindexed
    // vertices make 2 groups, 24 bytes and the indices 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7. From
    // then on the record describes an indexed triangle chunk, so DrawChunk needs no special case
    // for quads.
    if (record->topology == kPrimitiveQuads && !GraphicsCapsInstance().hasNativeQuads)
    {
        const uint32_t q = record->hasIndices ? record->indexCount : record->vertexCount;
        if (q >= 4)
        {
            const uint32_t groups = q / 4;
            uint16_t* out = static_cast<uint16_t*>(AcquireIndexSpace(*record, 12 * groups));
            if (out != nullptr)
            {
                for (uint32_t k = 0; k < groups; ++k)
                {
                    uint16_t a, b, c, d;
                    if (record->hasIndices)
                    {
                        a = m_QuadIndexScratch[4 * k], b = m_QuadIndexScratch[4 * k + 1], c = m_QuadIndexScratch[4 * k + 2], d = m_QuadIndexScratch[4 * k + 3];
                    }
                    else
                    {
                        a = uint16_t(4 * k), b = uint16_t(4 * k + 1), c = uint16_t(4 * k + 2), d = uint16_t(4 * k + 3);
                    }
                    const uint16_t six[6] = {a, b, c, a, c, d};
                    for (int i = 0; i < 6; ++i)
                        out[6 * k + i] = six[i];
                }
                record->indexCount = 6 * groups;
                record->topology = kPrimitiveTriangles;
                record->hasIndices = true;
                chunk.indexData = out;
            }
        }
        m_QuadIndexScratch.clear();
    }
    // This must follow the conversion, which may acquire the index space whose offset and byte
    // count are recorded here.
    EndChunkWrites(*record, record->vertexCount, record->indexCount);
}

void GenericDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t requiredChannels, uint32_t providedChannels,
                                  VertexDeclaration* declaration, const DynamicVBOChunkRange* ranges, int rangeCount)
{
    const DynamicVBOChunkRecord* record = static_cast<const DynamicVBOChunkRecord*>(GetChunkRecord(chunk));
    if (record == nullptr || record->vertexCount == 0 || (record->hasIndices && record->indexCount == 0) || record->topology < 0)
        return;
    DynamicVBOChunkRange whole{int32_t(record->stride), 0, int32_t(record->vertexCount), 0, int32_t(record->indexCount)};
    if (ranges == nullptr || rangeCount <= 0)
    {
        ranges = &whole;
        rangeCount = 1;
    }
    enum { kStackRanges = 62 };
    DrawBuffersRange stackRanges[kStackRanges];
    std::vector<DrawBuffersRange> heapRanges;
    DrawBuffersRange* out = stackRanges;
    // Up to 62 ranges are built on the stack; only a longer list costs a heap allocation.
    if (rangeCount > kStackRanges)
    {
        heapRanges.resize(size_t(rangeCount));
        out = heapRanges.data();
    }
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange r;
        r.topology = record->topology;
        if (record->hasIndices)
        {
            r.firstIndexByte = ranges[i].firstIndexByte;
            r.indexCount = ranges[i].indexCount;
            // baseVertex and firstVertex carry byte offsets at this point. DrawRanges converts
            // them to vertex numbers.
            r.baseVertex = ranges[i].firstVertexByte;
        }
        else
            r.firstVertex = ranges[i].firstVertexByte;
        r.vertexCount = ranges[i].vertexCount;
        out[i] = r;
    }
    // The stride of the first range is applied to the whole draw, so the ranges of one call must
    // share it.
    DrawRanges(*record, requiredChannels, providedChannels, declaration, out, rangeCount, uint32_t(ranges[0].stride));
}

void GenericDynamicVBO::DrawRanges(const DynamicVBOChunkRecord& record, uint32_t requiredChannels, uint32_t providedChannels,
                                   VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount, uint32_t stride)
{
    // The stride is the divisor below, so zero has to leave here.
    if (stride == 0)
        return;
    // Room for the chunk's own stream and the two that AppendDefaultVertexStreams can add.
    enum { kMaxStreams = 3 };
    VertexStreamSource streams[kMaxStreams];
    streams[0].buffer = record.vertexBuffer;
    streams[0].stride = stride;
    int streamCount = 1;
    GfxBuffer* indexBuffer = record.hasIndices ? record.indexBuffer : nullptr;
    // The ranges come with byte offsets into the chunk; the device takes vertex numbers in the buffer.
    uint64_t vertexEnd = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& r = ranges[i];
        if (indexBuffer != nullptr)
        {
            r.firstIndexByte += int32_t(record.indexByteOffset);
            // With the chunk at byte 240, a range at byte 48 and a stride of 24, this gives vertex
            // 12. Rounding up matches the stride alignment made in AcquireSpace.
            r.baseVertex = int32_t((uint64_t(record.vertexByteOffset) + uint32_t(r.baseVertex) + stride - 1) / stride);
        }
        else
            r.firstVertex = int32_t((uint64_t(record.vertexByteOffset) + uint32_t(r.firstVertex) + stride - 1) / stride);
        // Default streams are read with the same vertex numbers as the chunk. Ten vertices
        // starting at number 12 therefore need 22 entries, not 10.
        vertexEnd = std::max(vertexEnd, uint64_t(uint32_t(r.baseVertex)) + uint32_t(r.firstVertex) + uint32_t(r.vertexCount));
    }
    AppendDefaultVertexStreams(m_Device, streams, streamCount, kMaxStreams, uint32_t(std::min<uint64_t>(vertexEnd, 0x7FFFFFFF)), requiredChannels,
                               providedChannels);
    m_Device.DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, requiredChannels);
}

void* GenericDynamicVBO::AcquireVertexSpace(DynamicVBOChunkRecord& record, uint32_t bytes)
{
    return AcquireSpace(false, record, bytes);
}

void* GenericDynamicVBO::AcquireIndexSpace(DynamicVBOChunkRecord& record, uint32_t bytes)
{
    return AcquireSpace(true, record, bytes);
}

void* GenericDynamicVBO::AcquireSpace(bool index, DynamicVBOChunkRecord& record, uint32_t bytes)
{
    dynamic_array<GfxBuffer*>& buffers = index ? m_IndexBuffers : m_VertexBuffers;
    uint32_t& offset = index ? m_IndexOffset : m_VertexOffset;
    int32_t& current = index ? m_CurrentIndexBuffer : m_CurrentVertexBuffer;
    const uint32_t minimum = index ? m_MinIndexBytes : m_MinVertexBytes;
    // Mode 2 packs chunks one behind another and moves on when a buffer is full. The other modes
    // take the next buffer for each request and start at offset 0.
    if (m_Mode == 2)
    {
        if (current < 0)
            current = 0;
        else
        {
            // A draw addresses vertices by number, so the chunk must start at a multiple of its
            // stride: offset 100 with stride 24 becomes 120, vertex 5.
            if (record.stride != 0)
                offset = (offset + record.stride - 1) / record.stride * record.stride;
            // A chunk that would exactly fill the rest of the buffer also goes to the next one.
            if (size_t(current) < buffers.size() && uint64_t(offset) + bytes >= buffers[current]->GetSize())
            {
                ++current;
                offset = 0;
            }
        }
    }
    else
    {
        ++current;
        offset = 0;
    }
    const uint32_t wanted = bytes > minimum ? bytes : minimum;
    const uint32_t size = m_Mode == 1 ? wanted : NextPowerOfTwo(wanted);
    GfxBuffer*& slot = [&]() -> GfxBuffer*& {
        while (buffers.size() <= size_t(current))
            buffers.push_back(nullptr);
        return buffers[size_t(current)];
    }();
    // Mode 1 keeps a buffer only if its size is exactly the wanted one, while the other modes also
    // reuse a larger buffer.
    if (slot != nullptr && (slot->GetSize() < size || (m_Mode == 1 && slot->GetSize() != size)))
    {
        m_Device.DeleteBuffer(slot);
        slot = nullptr;
    }
    if (slot == nullptr)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = index ? kGfxBufferTargetIndex : kGfxBufferTargetVertex;
        desc.usage = uint32_t(m_Mode);
        desc.stride = 1;
        slot = m_Device.CreateBuffer(desc, nullptr, 0);
    }
    // Returning before the record names the buffer tells EndChunkWrites that no write was begun
    // for this request.
    if (slot == nullptr || slot->GetSize() < uint64_t(offset) + bytes)
        return nullptr;
    (index ? record.indexBuffer : record.vertexBuffer) = slot;
    return m_Device.BeginBufferWrite(slot, offset, bytes);
}

// Stores where the chunk starts, then advances by what was written, not by what was reserved. A
// chunk with room for 100 vertices of 24 bytes that wrote 10 moves the offset by 240, so the next
// packed chunk can use the rest.
void GenericDynamicVBO::EndChunkWrites(DynamicVBOChunkRecord& record, uint32_t vertices, uint32_t indices)
{
    record.vertexByteOffset = m_VertexOffset;
    m_VertexOffset += record.stride * vertices;
    record.indexByteOffset = m_IndexOffset;
    m_IndexOffset += 2 * indices;
    if (record.vertexBuffer != nullptr)
        m_Device.EndBufferWrite(record.vertexBuffer, size_t(record.stride) * vertices);
    if (record.indexBuffer != nullptr)
        m_Device.EndBufferWrite(record.indexBuffer, size_t(2) * indices);
}

void GenericDynamicVBO::NewFrame(uint32_t endedFrame)
{
    DynamicVBO::NewFrame(endedFrame);
    m_Records[endedFrame & 1].clear_elements();
    m_Records[2].clear_elements();
    // Mode 1 moves to the next buffer for every chunk, so it starts before the first one.
    const int32_t start = m_Mode == 2 ? 0 : -1;
    // The value -1 means that no buffer has been used yet; it stays, so that the first request
    // selects buffer 0.
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = start;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = start;
    // Going back to offset 0 lets new chunks overwrite the ended frame's data, so its draws must
    // have been issued before this call.
    m_VertexOffset = 0;
    m_IndexOffset = 0;
}
