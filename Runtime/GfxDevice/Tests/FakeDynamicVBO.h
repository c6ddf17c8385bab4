// Test helper: a dynamic vertex buffer in CPU memory that records every chunk it hands out, releases and
// draws.
#pragma once
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>
#include "Runtime/GfxDevice/DynamicVBO.h"

// Chunks and draws stay in the public vectors for the object's lifetime, and a handle's id is its
// chunk's index in chunks.
class FakeDynamicVBO : public DynamicVBO
{
public:
    struct Chunk
    {
        uint32_t stride;
        uint32_t maxVertices;
        uint32_t maxIndices;
        int topology;
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        uint32_t releasedVertices = 0;
        uint32_t releasedIndices = 0;
        bool released = false;
    };
    // Holds copies, so what happens to the chunk after the draw does not change the record.
    struct Draw
    {
        int chunk;
        uint32_t requiredChannels;
        uint32_t providedChannels;
        std::vector<uint8_t> vertices;   // the released vertex bytes at draw time
        std::vector<uint16_t> indices;
        int topology;
        uint32_t vertexCount;
        uint32_t indexCount;
        std::vector<DynamicVBOChunkRange> ranges;
    };

    // Counts constructions over the whole program and never goes down, so a test compares it with
    // an earlier reading.
    static std::atomic<int>& Constructed()
    {
        static std::atomic<int> s_Count{0};
        return s_Count;
    }

    FakeDynamicVBO() { ++Constructed(); }

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, DynamicVBOChunkHandle& handle) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A failed request clears both pointers, marks the last chunk as not acquired and records
        // nothing, so chunks keeps its size.
        if (failChunks)
        {
            handle.vertexData = nullptr;
            handle.indexData = nullptr;
            m_LastChunkAcquired = false;
            return false;
        }
        handle = AllocateChunkHandle();
        // May reallocate the vector. The Chunk records are then moved and their byte arrays keep
        // their storage, so pointers handed out earlier stay valid.
        chunks.emplace_back();
        Chunk& chunk = chunks.back();
        chunk.stride = stride;
        chunk.maxVertices = maxVertices;
        chunk.maxIndices = maxIndices;
        chunk.topology = topology;
        // The fill patterns make unwritten memory recognisable: a test can check that padding
        // still reads 0xCD.
        chunk.vertices.assign(size_t(stride) * maxVertices, 0xCD);
        chunk.indices.assign(maxIndices, 0xCDCD);
        // Replaces the id from AllocateChunkHandle with the index that ReleaseChunk and DrawChunk
        // look up.
        handle.id = int32_t(chunks.size() - 1);
        handle.vertexData = stride * maxVertices != 0 ? chunk.vertices.data() : nullptr;
        handle.indexData = maxIndices != 0 ? chunk.indices.data() : nullptr;
        m_LastChunkAcquired = true;
        return true;
    }

    // Stores the counts as passed, without clamping. The data stays in the chunk for later draws,
    // and an id out of range is ignored.
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (handle.id < 0 || size_t(handle.id) >= chunks.size())
            return;
        Chunk& chunk = chunks[handle.id];
        chunk.releasedVertices = vertices;
        chunk.releasedIndices = indices;
        chunk.released = true;
    }

    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t required, uint32_t provided, VertexDeclaration*, const DynamicVBOChunkRange* ranges,
                   int rangeCount) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (handle.id < 0 || size_t(handle.id) >= chunks.size())
            return;
        const Chunk& chunk = chunks[handle.id];
        Draw draw;
        draw.chunk = handle.id;
        draw.requiredChannels = required;
        draw.providedChannels = provided;
        // Copies only the released part, so a chunk drawn before its release records no vertices.
        // The released counts must lie within the chunk's maximums, since they serve as iterator
        // offsets.
        draw.vertices.assign(chunk.vertices.begin(), chunk.vertices.begin() + size_t(chunk.stride) * chunk.releasedVertices);
        draw.indices.assign(chunk.indices.begin(), chunk.indices.begin() + chunk.releasedIndices);
        draw.topology = chunk.topology;
        draw.vertexCount = chunk.releasedVertices;
        draw.indexCount = chunk.releasedIndices;
        for (int i = 0; i < rangeCount; ++i)
            draw.ranges.push_back(ranges[i]);
        draws.push_back(draw);
    }

    bool IsValidChunk(const DynamicVBOChunkHandle& handle) const { return handle.id >= 0 && size_t(handle.id) < chunks.size(); }

    std::vector<Chunk> chunks;
    std::vector<Draw> draws;
    bool failChunks = false;

private:
    // Held by GetChunk, ReleaseChunk and DrawChunk. Tests read the public vectors without it, so
    // they do that once no other thread is using the object.
    std::mutex m_Mutex;
};
