// MeshBuffers: the GPU buffers of a mesh (one index buffer, one vertex buffer per stream) and the
// vertex format of the uploaded layout. Counted so render nodes can keep drawing an old record while the
// mesh uploads new buffers: the mesh unshares the record before it changes it, and each buffer is held
// by a count of the records that name it, so a buffer an old record names is released only when the last
// record naming it goes (through the deleter the mesh code installs; the device orders the release after
// the draws already recorded).
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"

class GfxBuffer;
class VertexFormat;

// One device buffer and the number of records naming it.
struct CountedGfxBuffer
{
    GfxBuffer* buffer = nullptr;
    std::atomic<int32_t> references{1};
};

struct MeshBufferStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
    CountedGfxBuffer* holder = nullptr;   // null for a buffer the record does not keep alive
};

// Releases a device buffer whose last record let go; without one installed the buffer is left alone.
typedef void (*MeshBufferDeleter)(GfxBuffer* buffer);
void SetMeshBufferDeleter(MeshBufferDeleter deleter);

struct MeshBuffers
{
    explicit MeshBuffers(MemoryLabel label) : memoryLabel(label) {}
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    static MeshBuffers* Create(MemoryLabel label);
    // A new record with count 1 naming (and holding) the same buffers and format.
    static MeshBuffers* CopyRecord(const MeshBuffers& source);

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference frees the record and lets go of its buffers.
    void Release();
    int32_t GetRefCount() const { return refCount.load(std::memory_order_relaxed); }

    // Replace a buffer: the old one is let go of (released when no other record names it).
    void SetIndexBuffer(GfxBuffer* buffer);
    void SetStream(int stream, GfxBuffer* buffer, uint32_t stride);
    void ReleaseIndexBuffer() { SetIndexBuffer(nullptr); }
    void ReleaseStream(int stream) { SetStream(stream, nullptr, 0); }
    void ReleaseAllBuffers();

    MemoryLabel memoryLabel;
    std::atomic<int32_t> refCount{1};
    GfxBuffer* indexBuffer = nullptr;
    CountedGfxBuffer* indexHolder = nullptr;
    MeshBufferStream streams[kVertexStreamCount];
    VertexFormat* vertexFormat = nullptr;
};
