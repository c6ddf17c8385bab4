/*
 * Builds a pose record and its matrices in one aligned block, so the single free in Release
 * returns both.
 */
#include "Runtime/Sprites/SkinningPoseRecord.h"
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"

namespace
{
// The matrices follow the record, 16-byte aligned.
size_t MatricesOffset()
{
    // Rounds up to a multiple of 16: a 40-byte record would put the matrices at 48, and so would a
    // 48-byte one.
    return (sizeof(SkinPoseRecord) + 15) & ~size_t(15);
}
}

SkinPoseRecord* SkinPoseRecord::Create(uint32_t boneCount, SharedMeshData* meshData)
{
    void* memory = VELMO_MALLOC_ALIGNED(kMemTempJobAlloc, MatricesOffset() + size_t(boneCount) * sizeof(Matrix4x4f), 16);
    SkinPoseRecord* record = new (memory) SkinPoseRecord;
    record->boneCount = boneCount;
    record->poseMatrices = boneCount > 0 ? reinterpret_cast<Matrix4x4f*>(static_cast<uint8_t*>(memory) + MatricesOffset()) : nullptr;
    for (uint32_t i = 0; i < boneCount; ++i)
        new (record->poseMatrices + i) Matrix4x4f(Matrix4x4f::identity);
    record->meshData = meshData;
    return record;
}

SkinPoseRecord* SkinPoseRecord::Destroy(SkinPoseRecord* record)
{
    // The job may still read the mesh: it is released only once the job is done.
    if (!record->jobHandle.IsEmpty())
        WaitForJobCompletion(record->jobHandle);
    if (record->meshData != nullptr)
    {
        record->meshData->Release();
        record->meshData = nullptr;
    }
    return record;
}

void SkinPoseRecord::Release(SkinPoseRecord* record)
{
    if (record == nullptr)
        return;
    if (record->refCount.fetch_sub(1, std::memory_order_release) != 1)
        return;
    // Pairs with the other holders' release decrements, so what they wrote is visible before the
    // record is torn down.
    std::atomic_thread_fence(std::memory_order_acquire);
    Destroy(record);
    // Placement new built the record, so its destructor is called by hand before the block goes
    // back under its allocation label.
    record->~SkinPoseRecord();
    FreeWithLabel(record, kMemTempJobAlloc);
}
