// The avatar constant (skeleton, poses, human, the maps between the human's and the avatar's skeleton, root motion
// bone) and the four per-animator records bound to it: input, memory (kept between frames, saved and restored),
// workspace and output; with the default constant an animator without an avatar uses.
#pragma once

#include "Runtime/Animation/Records/HumanConstant.h"
#include "Runtime/Animation/Records/MotionOutput.h"

namespace movrel
{
struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> avatarSkeleton;
    OffsetPtr<SkeletonPose> avatarSkeletonPose;
    OffsetPtr<SkeletonPose> defaultPose;
    uint64_t reserved[2] = {};
    OffsetPtr<HumanConstant> human;
    OffsetArray<int32_t> humanSkeletonIndices;
    OffsetArray<int32_t> humanSkeletonReverseIndices;
    int32_t rootMotionBoneIndex = -1;
    xform rootMotionBoneX;
    OffsetPtr<Skeleton> rootMotionSkeleton;
    OffsetPtr<SkeletonPose> reservedPointer;
    OffsetArray<int32_t> rootMotionSkeletonIndices;

    bool IsHuman() const { return !human.IsNull() && !human->skeleton.IsNull() && human->skeleton->NodeCount() > 0; }

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferOffsetPtr(avatarSkeleton);
        transfer.TransferOffsetPtr(avatarSkeletonPose);
        transfer.TransferOffsetPtr(defaultPose);
        transfer.TransferValue(reserved[0]);
        transfer.TransferValue(reserved[1]);
        transfer.TransferOffsetPtr(human);
        TransferCountedArray(transfer, humanSkeletonIndices, 4);
        TransferCountedArray(transfer, humanSkeletonReverseIndices, 4);
        transfer.TransferValue(rootMotionBoneIndex);
        transfer.TransferStruct(rootMotionBoneX);
        transfer.TransferOffsetPtr(rootMotionSkeleton);
        transfer.TransferOffsetPtr(reservedPointer);
        TransferCountedArray(transfer, rootMotionSkeletonIndices, 4);
    }
};
static_assert(sizeof(AvatarConstant) == 176);

struct AvatarInput
{
    float timeStep = 0.0f;
    int32_t targetIndex = -1;
    float targetTime = 1.0f;
    float pivotFactor = 1.0f;
    uint8_t feetSpeedLimit = 0;
    uint8_t noSecondPose = 0;
    uint8_t linearVelocityBlending = 0;
    uint8_t feetPass = 0;
};

struct alignas(16) AvatarMemory
{
    xform avatarX;
    xform leftFootX;
    xform rightFootX;
    float4 pivot;
    float pivotWeight = 0.5f;
    uint8_t firstEval = 1;
    uint8_t skeletonPoseOutputReady = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(avatarX);
        transfer.TransferStruct(leftFootX);
        transfer.TransferStruct(rightFootX);
        transfer.TransferStruct(pivot);
        transfer.TransferValue(pivotWeight);
        transfer.TransferValue(firstEval);
        transfer.TransferValue(skeletonPoseOutputReady);
    }
};
static_assert(sizeof(AvatarMemory) == 176);

struct alignas(16) AvatarWorkspace
{
    SkeletonPose* humanPoses[3] = {};
    xform x;
    uint8_t flags[3] = {};
};
// Workspace flags: force the goal and skeleton steps, enable them.
constexpr int kWorkspaceForceGoals = 0;
constexpr int kWorkspaceGoals = 1;

struct AvatarOutput
{
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    SkeletonPose* skeletonPose = nullptr;
    SkeletonAuxRecord* skeletonAux = nullptr;
    MotionOutput* motion = nullptr;
    HumanPose* humanPose = nullptr;
    HumanPose* secondHumanPose = nullptr;
    uint64_t further = 0;
};

// A human that fails HumanConstantIsUsable is not taken: the avatar is built non-human, with a warning.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     HumanConstant* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
// Whether a constant read from outside can be evaluated: its skeletons sound, its poses one transform per node, its
// human usable, and every index of its maps -1 or a node of the skeleton it names (the maps as long as those skeletons).
// Evaluation indexes through all of these without further checks.
bool AvatarConstantIsSound(const AvatarConstant& constant);
// The constant of an animator without an avatar.
AvatarConstant* CreateDefaultAvatarConstant(memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);
void UpdateFirstEvaluation(AvatarMemory& memory, float timeStep);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool reduced, memory::Allocator& allocator);
void BindAvatarOutput(AvatarOutput& output, bool motion, const ValueArrayConstant& constant,
                      memory::Allocator& allocator);
void ReleaseAvatarOutputBinding(AvatarOutput& output, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// The stored-key renames of the animation records, registered when the animation module starts.
void RegisterAnimationRecordRenames();
} // namespace movrel
