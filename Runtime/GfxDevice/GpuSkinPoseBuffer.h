// The bone matrices of one skinned mesh on the GPU; the back ends derive their own.
#pragma once
#include <cstdint>

struct GpuSkinPoseBuffer
{
    virtual ~GpuSkinPoseBuffer() {}
    // The bone count last uploaded, rounded up to the back end's granularity.
    int32_t GetBoneCount() const { return boneCapacity; }
    int32_t boneCapacity = 0;
};
