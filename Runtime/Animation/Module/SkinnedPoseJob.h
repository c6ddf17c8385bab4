// The job that turns an Animator's skeleton pose into a skinned mesh's bone matrices, what the animation module puts
// into the process-wide skinned-pose job entry (ModuleInterfaces.h) while it runs. The skinning side fills a job
// record and hands it to the entry on a job worker; the job reads the Animator's pose only through its pose query,
// writes the caller's matrices, and frees the record and its hold on the shared bind poses.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Animator;

// What the jobs of one mesh share: its bind poses (none: the bones' global matrices are used as they are), freed when
// the last job holding it ends.
struct SkinnedPoseShared
{
    std::atomic<int32_t> references{1};
    dynamic_array<Matrix4x4f> bindPoses{kMemAnimation};
};

struct SkinnedPoseJob
{
    const Animator* animator = nullptr;
    // Per bone of the mesh, its node in the Animator's skeleton.
    dynamic_array<uint16_t> boneIndices{kMemAnimation};
    int32_t rootIndex = 0;
    int32_t boneCount = 0;
    SkinnedPoseShared* shared = nullptr;  // held by the job: one reference
    // The pose is wanted as the skeleton gives it, not relative to the root node.
    bool poseInRootSpace = false;
    // boneCount matrices, the caller's.
    Matrix4x4f* output = nullptr;
};

// A shared block with one reference; each further job takes one more with RetainSkinnedPoseShared.
SkinnedPoseShared* CreateSkinnedPoseShared();
void RetainSkinnedPoseShared(SkinnedPoseShared& shared);
SkinnedPoseJob* CreateSkinnedPoseJob();
// Writes the matrices (identity ones, with "no animated pose. thread failure." logged, when the Animator has no pose;
// the identity, with an error, for a bone naming no node of the pose), then frees the job and its reference.
void RunSkinnedPoseJob(SkinnedPoseJob* job);
