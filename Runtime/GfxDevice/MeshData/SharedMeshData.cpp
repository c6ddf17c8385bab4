/*
 * Creates, deep-copies and frees the counted geometry payload. A new or copied payload starts with
 * one reference, which belongs to the caller; Release gives it back, and the last one deletes the
 * payload.
 */
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

SharedMeshData::SharedMeshData(MemoryLabel label)
    : memoryLabel(label),
      vertexData(label),
      m_IndexBuffer(kMemVertexData),
      m_SubMeshes(label),
      m_BindPose(kMemVertexData),
      m_Skin(kMemVertexData),
      m_DerivedA(kMemVertexData),
      m_DerivedB(kMemVertexData)
{
}

SharedMeshData* SharedMeshData::Create(MemoryLabel label)
{
    return VELMO_NEW(SharedMeshData, label)(label);
}

SharedMeshData* SharedMeshData::Copy(const SharedMeshData& source)
{
    SharedMeshData* copy = Create(source.memoryLabel);
    // The vertex block is copied with its full channel mask and its own label into a local, then
    // swapped in; the copy's empty block goes away with the local.
    VertexData vertices(source.vertexData, source.vertexData.GetChannelMask(), source.vertexData.GetLabel());
    copy->vertexData.Swap(vertices);
    copy->m_IndexBuffer = source.m_IndexBuffer;
    copy->m_SubMeshes = source.m_SubMeshes;
    copy->m_BindPose = source.m_BindPose;
    copy->m_Skin = source.m_Skin;
    copy->m_DerivedA = source.m_DerivedA;
    copy->m_DerivedB = source.m_DerivedB;
    return copy;
}

void SharedMeshData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    // Pairs with the release decrements, so what other threads wrote before letting go is visible
    // to the destructor.
    std::atomic_thread_fence(std::memory_order_acquire);
    VELMO_DELETE(this, memoryLabel);
}
