// MeshBuffers: the GPU buffers of a mesh (one index buffer, one vertex buffer per stream) and the
// vertex format of the uploaded layout. Counted so render nodes can keep drawing an old record's buffers
// while the mesh uploads new ones: the mesh unshares the record before it changes it, and the last
// holder frees only the record; the buffers are released by the mesh through the device, ordered after
// the draws already recorded.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"

class GfxBuffer;
class VertexFormat;

struct MeshBufferStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct MeshBuffers
{
    explicit MeshBuffers(MemoryLabel label) : memoryLabel(label) {}
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    static MeshBuffers* Create(MemoryLabel label);
    // A new record with count 1 naming the same buffers and format.
    static MeshBuffers* CopyRecord(const MeshBuffers& source);

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference frees the record, never its buffers.
    void Release();
    int32_t GetRefCount() const { return refCount.load(std::memory_order_relaxed); }

    MemoryLabel memoryLabel;
    std::atomic<int32_t> refCount{1};
    GfxBuffer* indexBuffer = nullptr;
    MeshBufferStream streams[kVertexStreamCount];
    VertexFormat* vertexFormat = nullptr;
};
