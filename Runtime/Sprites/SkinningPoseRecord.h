// The bone pose of one skinned mesh on its way from the job that computes it to the graphics
// device's pose buffer. Reference-counted: every holder drops its reference with Release, and
// the last one waits for the job, drops the mesh reference and frees the record.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Threads/JobTypes.h"

struct SharedMeshData;

struct SkinPoseRecord
{
    uint32_t boneCount = 0;
    Matrix4x4f* poseMatrices = nullptr;  // boneCount matrices, in the record's own allocation
    JobWaitHandle jobHandle;             // the job filling the pose; empty when none is pending
    SharedMeshData* meshData = nullptr;  // one reference on the skinned mesh, or null
    std::atomic<int32_t> refCount{1};

    // A record with room for boneCount matrices, count 1, in "TempJobAlloc" memory; it takes
    // over one reference on meshData (may be null).
    static SkinPoseRecord* Create(uint32_t boneCount, SharedMeshData* meshData);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference (nothing for null); the last one cleans up and frees the record.
    static void Release(SkinPoseRecord* record);
    // The last holder's clean-up: waits for the job, then drops the mesh reference.
    static SkinPoseRecord* Destroy(SkinPoseRecord* record);
};
