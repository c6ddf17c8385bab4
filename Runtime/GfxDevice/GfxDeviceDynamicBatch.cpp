// The device's own single-threaded dynamic batch: meshes are transformed into one dynamic vertex buffer
// chunk and drawn with one call.
#include <cstring>
#include "Runtime/Foundation/Math/TransformVertices.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/BatchIndices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"

namespace
{
// Five 4-byte floats: 12 bytes of position, then 8 bytes of texture coordinates.
constexpr int kSpriteVertexBytes = 20;

// Copies vertices and transforms the position (offset 0) and, with normals in the mask, the normal (offset 12).
void TransformBatchVertices(uint8_t* out, const uint8_t* in, uint32_t count, uint32_t stride, const Matrix4x4f& matrix, bool normals)
{
    for (uint32_t v = 0; v < count; ++v, in += stride, out += stride)
    {
        // The whole vertex is copied first, so channels that need no transform carry over; only
        // position and normal are then overwritten.
        std::memcpy(out, in, stride);
        Vector3f position;
        std::memcpy(&position, in, sizeof(position));
        position = matrix.MultiplyPoint3(position);
        std::memcpy(out, &position, sizeof(position));
        // A position and a normal take 12 bytes each, so a stride below 24 has no room for the
        // normal.
        if (normals && stride >= 24)
        {
            Vector3f normal;
            std::memcpy(&normal, in + 12, sizeof(normal));
            normal = matrix.MultiplyVector3(normal);
            std::memcpy(out + 12, &normal, sizeof(normal));
        }
    }
}
}  // namespace

void GfxDevice::BeginDynamicBatch(uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration, const void* sourceData,
                                  uint32_t maxVertices, uint32_t maxIndices, int primitiveMode)
{
    DeviceDynamicBatch& batch = m_DynamicBatch;
    // Clears whatever an earlier batch left, including its counts and its valid flag.
    batch = DeviceDynamicBatch();
    batch.startTime = GfxRealtimeSinceStartup();
    batch.channelMask = channelMask;
    batch.stride = stride;
    batch.declaration = declaration;
    batch.sourceData = sourceData;
    batch.primitiveMode = primitiveMode;
    batch.vertexCapacity = maxVertices;
    // Each quad of 4 indices becomes two triangles with 6, so 400 quad indices need room for 600.
    // The chunk is therefore requested as triangles.
    batch.indexCapacity = primitiveMode == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    int chunkMode = primitiveMode == kPrimitiveQuads ? kPrimitiveTriangles : primitiveMode;
    // If no chunk is available, valid stays false and the add and end calls do nothing.
    batch.valid = DynamicVertexBuffers(*this).GetChunk(stride, maxVertices, batch.indexCapacity, chunkMode, batch.chunk);
    if (batch.valid)
    {
        batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vertexData);
        batch.indexWrite = batch.chunk.indexData;
    }
}

void GfxDevice::AddDynamicBatchMesh(const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                                    const uint16_t* indices, uint32_t indexCount, uint32_t flags, intptr_t extra)
{
    DeviceDynamicBatch& batch = m_DynamicBatch;
    if (!batch.valid || batch.vertexWrite == nullptr)
        return;
    // A mesh that does not fit is skipped whole, before anything is written. With 290 of 300
    // vertices used, a mesh of 10 fits and one of 11 does not.
    if (batch.vertexCount + vertexCount > batch.vertexCapacity)
        return;
    dynamic_array<uint16_t> quads(kMemTempAlloc);
    const uint16_t* source = indices;
    int count = int(indexCount);
    if (batch.primitiveMode == kPrimitiveQuads)
    {
        // Eight quad indices give 12 triangle indices; an incomplete last quad gets no space.
        quads.resize_uninitialized(size_t(indexCount / 4 * 6));
        count = ExpandQuadIndices(quads.data(), indices, int(indexCount));
        source = quads.data();
    }
    const bool strip = batch.primitiveMode == kPrimitiveTriangleStrip;
    // A strip is given room for three indices beyond its own count. The write pointer later moves
    // by what CopyBatchIndices reports, not by this estimate.
    int needed = count + (strip ? 3 : 0);
    if (batch.indexWrite != nullptr && batch.indexCount + uint32_t(needed) <= batch.indexCapacity)
    {
        // The indices refer to the source vertices, which start at firstVertex, but the vertices
        // land after those already in the chunk. With firstVertex 100 and 24 vertices present,
        // source index 103 has to end up as 27.
        int written = CopyBatchIndices(batch.indexWrite, source, count, int(firstVertex), int(batch.vertexCount), strip);
        batch.indexWrite += written;
        batch.indexCount += uint32_t(written);
    }
    if ((flags & kTransformVerticesSprite) != 0)
    {
        // Sprite vertices {x, y, z, u, v}: the sprite kernels bake in the flips, the constant colour
        // (extra) and the synthetic normal and tangent the flags ask for.
        const uint8_t* in = static_cast<const uint8_t*>(vertices) + size_t(firstVertex) * kSpriteVertexBytes;
        TransformVertices(batch.vertexWrite, matrix, int(vertexCount), in, -1, -1, kSpriteVertexBytes, in + 12, kSpriteVertexBytes, 8,
                          flags | kTransformVerticesColor, uint32_t(extra));
    }
    else
    {
        const uint8_t* in = static_cast<const uint8_t*>(vertices) + size_t(firstVertex) * batch.stride;
        TransformBatchVertices(batch.vertexWrite, in, vertexCount, batch.stride, matrix, (batch.channelMask & 2) != 0);
    }
    // Moved on only after the indices were copied, because they are rebased with the vertex count
    // from before this mesh.
    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.vertexCount += vertexCount;
    ++batch.meshCount;
}

void GfxDevice::EndDynamicBatch(int transformType)
{
    DeviceDynamicBatch& batch = m_DynamicBatch;
    // Also makes a second end call harmless, since the first one clears valid.
    if (!batch.valid)
        return;
    DynamicVBO& vbo = DynamicVertexBuffers(*this);
    // Released before the draw, with the counts actually written rather than the reserved
    // capacity.
    vbo.ReleaseChunk(batch.chunk, batch.vertexCount, batch.indexCount);
    // The vertices already carry their mesh's matrix, so any other world matrix would transform
    // them twice.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(batch.chunk, batch.channelMask, batch.channelMask, batch.declaration, nullptr, 0);
    GfxDeviceStats::Counters& c = m_Stats.counters;
    ++c.batches;
    // The indices were expanded on entry, so they must be counted as triangles: 12 indices from
    // two quads are 4 triangles.
    int mode = batch.primitiveMode == kPrimitiveQuads ? int(kPrimitiveTriangles) : batch.primitiveMode;
    c.batchedTriangles += PrimitiveCountForMode(mode, int(batch.indexCount));
    c.batchedVertices += int32_t(batch.vertexCount);
    c.batchedDrawCalls += int32_t(batch.meshCount);
    // Covers the whole span since BeginDynamicBatch, including the caller's work between the
    // calls.
    c.batchTimeSeconds += float(GfxRealtimeSinceStartup() - batch.startTime);
    batch.valid = false;
    batch.chunk = DynamicVBOChunkHandle();
}

void GfxDevice::AddBatchStat()
{
    ++m_Stats.counters.batchedDrawCalls;
}
