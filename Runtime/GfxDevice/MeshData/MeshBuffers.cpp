/*
 * Shares and releases the device buffers that mesh records name. Setting a buffer gives it a
 * counted holder, copying a record adds a hold, and replacing or clearing a buffer drops one; the
 * last drop hands the buffer to the installed deleter. Records have a count of their own, so
 * freeing a record need not free its buffers.
 */
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
std::atomic<MeshBufferDeleter> s_Deleter{nullptr};

CountedGfxBuffer* Hold(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    CountedGfxBuffer* holder = VELMO_NEW(CountedGfxBuffer, kMemGfxDevice)();
    holder->buffer = buffer;
    return holder;
}

void AddHold(CountedGfxBuffer* holder)
{
    if (holder != nullptr)
        holder->references.fetch_add(1, std::memory_order_relaxed);
}

void LetGo(CountedGfxBuffer* holder)
{
    // fetch_sub returns the old count, so 1 marks the last hold. The release order here and the
    // acquire fence below make other threads' earlier use of the holder happen before its
    // deletion.
    if (holder == nullptr || holder->references.fetch_sub(1, std::memory_order_release) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    MeshBufferDeleter deleter = s_Deleter.load(std::memory_order_acquire);
    if (deleter != nullptr)
        deleter(holder->buffer);
    VELMO_DELETE(holder, kMemGfxDevice);
}
}

void SetMeshBufferDeleter(MeshBufferDeleter deleter)
{
    s_Deleter.store(deleter, std::memory_order_release);
}

MeshBuffers* MeshBuffers::Create(MemoryLabel label)
{
    return VELMO_NEW(MeshBuffers, label)(label);
}

MeshBuffers* MeshBuffers::CopyRecord(const MeshBuffers& source)
{
    MeshBuffers* copy = Create(source.memoryLabel);
    copy->indexBuffer = source.indexBuffer;
    copy->indexHolder = source.indexHolder;
    // A holder at 1 goes to 2 here; when the source later replaces its index buffer the count
    // falls back to 1 and the copy keeps the old buffer.
    AddHold(copy->indexHolder);
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        copy->streams[s] = source.streams[s];
        AddHold(copy->streams[s].holder);
    }
    copy->vertexFormat = source.vertexFormat;
    return copy;
}

void MeshBuffers::SetIndexBuffer(GfxBuffer* buffer)
{
    // Hold starts a new count at 1, so a buffer that a record already holds must not be passed in
    // again; CopyRecord is the way to share one.
    LetGo(indexHolder);
    indexHolder = Hold(buffer);
    indexBuffer = buffer;
}

void MeshBuffers::SetStream(int stream, GfxBuffer* buffer, uint32_t stride)
{
    MeshBufferStream& s = streams[stream];
    LetGo(s.holder);
    s.holder = Hold(buffer);
    s.buffer = buffer;
    s.stride = buffer != nullptr ? stride : 0;
}

void MeshBuffers::ReleaseAllBuffers()
{
    ReleaseIndexBuffer();
    for (int s = 0; s < kVertexStreamCount; ++s)
        ReleaseStream(s);
    vertexFormat = nullptr;
}

void MeshBuffers::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    ReleaseAllBuffers();
    VELMO_DELETE(this, memoryLabel);
}
