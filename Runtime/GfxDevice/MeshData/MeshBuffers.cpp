#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

MeshBuffers* MeshBuffers::Create(MemoryLabel label)
{
    return VELMO_NEW(MeshBuffers, label)(label);
}

MeshBuffers* MeshBuffers::CopyRecord(const MeshBuffers& source)
{
    MeshBuffers* copy = Create(source.memoryLabel);
    copy->indexBuffer = source.indexBuffer;
    for (int s = 0; s < kVertexStreamCount; ++s)
        copy->streams[s] = source.streams[s];
    copy->vertexFormat = source.vertexFormat;
    return copy;
}

void MeshBuffers::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    VELMO_DELETE(this, memoryLabel);
}
