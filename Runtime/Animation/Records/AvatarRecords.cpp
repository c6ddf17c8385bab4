/*
 * Builds, checks and frees the avatar constant and the per-animator records, with memory from the
 * allocator the caller passes in. The constant comes first, because the workspace and output
 * creators read its human and skeleton to decide which poses to allocate. An output then gets its
 * value arrays, mask and optional motion record through BindAvatarOutput, and these can be
 * released and bound again while the poses stay. The destroy functions free just what the matching
 * creators allocated, so the skeletons, poses and human handed to the constant stay with their
 * owner.
 */
#include "Runtime/Animation/Records/AvatarRecords.h"

#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/FormerNameTable.h"

#include <cstring>
#include <new>

namespace movrel
{
namespace
{
// Returns null when the allocator does, so callers test the result and not an exception. The
// record is value-initialised in place; it is later given back with a plain Deallocate, which runs
// no destructor.
template <class T>
T* AllocateRecord(memory::Allocator& allocator, size_t alignment = alignof(T))
{
    void* block = allocator.Allocate(sizeof(T), alignment);
    return block != nullptr ? new (block) T() : nullptr;
}

HumanPose* CreateHumanPose(memory::Allocator& allocator)
{
    HumanPose* pose = AllocateRecord<HumanPose>(allocator, 16);
    if (pose != nullptr)
        InitHumanPose(*pose);
    return pose;
}

// A null skeleton and one with zero nodes count as the same case, so neither gets a pose.
bool HasNodes(const Skeleton* skeleton) { return skeleton != nullptr && skeleton->NodeCount() > 0; }
} // namespace

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     HumanConstant* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(AvatarConstant), 16);
    if (block == nullptr)
        return nullptr;
    // Clears the whole block before the constructor runs; the constructor then sets the defaults
    // that are not zero, such as rootMotionBoneIndex = -1.
    std::memset(block, 0, sizeof(AvatarConstant));
    auto* constant = new (block) AvatarConstant();
    // The pointers are stored without copying what they point to, so the skeletons, poses and
    // human must outlive the constant.
    constant->avatarSkeleton = skeleton;
    constant->avatarSkeletonPose = skeletonPose;
    constant->defaultPose = defaultPose;
    // Clearing the local pointer as well as the field matters: the branch below tests it, so an
    // avatar whose human was refused can still get a root motion map.
    if (human != nullptr && !HumanConstantIsUsable(*human))
    {
        ReportLogMessage("Avatar: its human description lacks a required bone or is inconsistent; the avatar is "
                         "built without a human",
                         0, __FILE__, __LINE__, kLogModeWarning);
        human = nullptr;
    }
    constant->human = human;
    constant->rootMotionBoneIndex = rootMotionBoneIndex;
    constant->rootMotionBoneX = rootMotionBoneX;
    constant->rootMotionSkeleton = rootMotionSkeleton;
    bool ok = true;
    if (human != nullptr)
    {
        const Skeleton& humanSkeleton = *human->skeleton;
        // One entry per human node, holding the index of the matching avatar node. Without an
        // avatar skeleton there is nothing to match, and every entry becomes -1.
        ok = memory::AllocateArray(allocator, constant->humanSkeletonIndices, humanSkeleton.NodeCount());
        if (ok && skeleton != nullptr)
            BuildNodeRemap(constant->humanSkeletonIndices.begin(), humanSkeleton, *skeleton);
        else if (ok)
            std::fill(constant->humanSkeletonIndices.begin(), constant->humanSkeletonIndices.end(), -1);
        if (ok && skeleton != nullptr)
        {
            // The opposite direction, with one entry per avatar node. It is derived from the
            // forward map, so that map has to be filled first.
            ok = memory::AllocateArray(allocator, constant->humanSkeletonReverseIndices, skeleton->NodeCount());
            if (ok)
                InvertNodeRemap(constant->humanSkeletonReverseIndices.begin(), constant->humanSkeletonIndices.begin(),
                                humanSkeleton, *skeleton);
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        // The root motion map is built just for an avatar without a human that names a bone and
        // supplies a skeleton for it. It has one entry per root motion node, each pointing into
        // the avatar skeleton.
        ok = memory::AllocateArray(allocator, constant->rootMotionSkeletonIndices, rootMotionSkeleton->NodeCount());
        if (ok && skeleton != nullptr)
            BuildNodeRemap(constant->rootMotionSkeletonIndices.begin(), *rootMotionSkeleton, *skeleton);
        else if (ok)
            std::fill(constant->rootMotionSkeletonIndices.begin(), constant->rootMotionSkeletonIndices.end(), -1);
    }
    if (!ok)
    {
        // A failure may come after one map was already allocated, so the partly built constant
        // goes through the normal destroy path, which covers all three arrays.
        DestroyAvatarConstant(constant, allocator);
        return nullptr;
    }
    return constant;
}

AvatarConstant* CreateDefaultAvatarConstant(memory::Allocator& allocator)
{
    // With no skeleton, no human and bone index -1, no map is allocated. IsHuman() is then false,
    // and a workspace or output made from this constant carries no poses.
    return CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, IdentityTransform(), allocator);
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The three maps are the only arrays this module allocates for the constant. The objects
    // behind the other pointers are deliberately left alone here.
    memory::DeallocateArray(allocator, constant->humanSkeletonIndices);
    memory::DeallocateArray(allocator, constant->humanSkeletonReverseIndices);
    memory::DeallocateArray(allocator, constant->rootMotionSkeletonIndices);
    allocator.Deallocate(constant);
}

AvatarInput* CreateAvatarInput(memory::Allocator& allocator) { return AllocateRecord<AvatarInput>(allocator); }

AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator)
{
    AvatarMemory* memory = AllocateRecord<AvatarMemory>(allocator, 16);
    if (memory != nullptr)
    {
        // Starts the avatar and both feet at the identity transform. firstEval is already 1 from
        // the member default.
        memory->avatarX = memory->leftFootX = memory->rightFootX = IdentityTransform();
        memory->pivot = float4();
    }
    return memory;
}

void UpdateFirstEvaluation(AvatarMemory& memory, float timeStep)
{
    // The flag survives only while the time step is exactly 0, and once cleared it is never set
    // again here. Steps of 0, 0, 0.016 and 0 leave it at 1, 1, 0 and 0.
    memory.firstEval = static_cast<uint8_t>(memory.firstEval != 0 && timeStep == 0.0f);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = AllocateRecord<AvatarWorkspace>(allocator, 16);
    if (workspace == nullptr)
        return nullptr;
    workspace->x = IdentityTransform();
    // The three scratch poses have the human skeleton's node count, not the avatar's. They stay
    // null unless the avatar has both a human and a skeleton of its own.
    if (constant.IsHuman() && !constant.avatarSkeleton.IsNull())
        for (SkeletonPose*& pose : workspace->humanPoses)
            pose = CreateSkeletonPose(*constant.human->skeleton, allocator);
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Poses are destroyed in the reverse order of their creation; for a non-human avatar all three
    // slots are still null.
    for (int i = 2; i >= 0; --i)
        DestroySkeletonPose(workspace->humanPoses[i], allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool reduced, memory::Allocator& allocator)
{
    AvatarOutput* output = AllocateRecord<AvatarOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    const Skeleton* skeleton = constant.avatarSkeleton.Get();
    // A reduced output keeps the skeleton pose only for a human and never gets the auxiliary
    // record. A full output gets both whenever the skeleton has nodes.
    if (HasNodes(skeleton) && (!reduced || constant.IsHuman()))
        output->skeletonPose = CreateSkeletonPose(*skeleton, allocator);
    if (HasNodes(skeleton) && !reduced)
        output->skeletonAux = CreateSkeletonAuxRecord(*skeleton, allocator);
    if (constant.IsHuman())
    {
        output->humanPose = CreateHumanPose(allocator);
        output->secondHumanPose = CreateHumanPose(allocator);
    }
    return output;
}

void BindAvatarOutput(AvatarOutput& output, bool motion, const ValueArrayConstant& constant,
                      memory::Allocator& allocator)
{
    // The pointers are overwritten without freeing what they held, so an output that is already
    // bound has to go through ReleaseAvatarOutputBinding first. With motion false the motion
    // pointer is left as it was.
    if (motion)
    {
        output.motion = AllocateRecord<MotionOutput>(allocator, 16);
        if (output.motion != nullptr)
            InitMotionOutput(*output.motion);
    }
    output.values = CreateValueArray(constant, allocator);
    output.mask = CreateValueArrayMask(constant, allocator);
}

void ReleaseAvatarOutputBinding(AvatarOutput& output, memory::Allocator& allocator)
{
    allocator.Deallocate(output.motion);
    DestroyValueArray(output.values, allocator);
    DestroyValueArrayMask(output.mask, allocator);
    // Nulling the pointers lets the output be bound again or destroyed later without the same
    // blocks being freed twice.
    output.motion = nullptr;
    output.values = nullptr;
    output.mask = nullptr;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // Also frees whatever binding is still in place, so a separate release beforehand is not
    // needed.
    DestroyValueArray(output->values, allocator);
    DestroyValueArrayMask(output->mask, allocator);
    DestroySkeletonPose(output->skeletonPose, allocator);
    DestroySkeletonAuxRecord(output->skeletonAux, allocator);
    allocator.Deallocate(output->motion);
    allocator.Deallocate(output->secondHumanPose);
    allocator.Deallocate(output->humanPose);
    allocator.Deallocate(output);
}

namespace
{
bool PoseFits(const OffsetPtr<SkeletonPose>& pose, uint32_t nodes)
{
    // A missing pose is acceptable; a present one must have exactly one transform per node. With
    // no skeleton the count is 0, so only an empty pose fits.
    return pose.IsNull() || pose->transforms.size() == nodes;
}

bool MapFits(const OffsetArray<int32_t>& map, uint32_t expected, uint32_t targets)
{
    if (map.size() == 0)
        return true;
    if (map.size() != expected)
        return false;
    // -1 marks a node with no counterpart. With 3 targets the entries -1 to 2 pass, while -2 and 3
    // are refused. The 64-bit cast keeps the comparison signed; against a uint32_t, -1 would turn
    // into 4294967295 and be refused.
    for (int32_t index : map)
        if (index < -1 || index >= static_cast<int64_t>(targets))
            return false;
    return true;
}
} // namespace

bool AvatarConstantIsSound(const AvatarConstant& constant)
{
    const Skeleton* skeleton = constant.avatarSkeleton.Get();
    if (skeleton != nullptr && !SkeletonIsSound(*skeleton))
        return false;
    const uint32_t nodes = skeleton != nullptr ? skeleton->NodeCount() : 0;
    if (!PoseFits(constant.avatarSkeletonPose, nodes) || !PoseFits(constant.defaultPose, nodes))
        return false;
    // The bone index refers to the avatar skeleton, so with no skeleton or no nodes only -1
    // passes.
    if (constant.rootMotionBoneIndex < -1 || constant.rootMotionBoneIndex >= static_cast<int64_t>(nodes))
        return false;
    if (!constant.human.IsNull())
    {
        // Must come before the next statement, which follows the human's skeleton pointer.
        if (!HumanConstantIsUsable(*constant.human))
            return false;
        const uint32_t humanNodes = constant.human->skeleton->NodeCount();
        // The skeleton step copies through both maps: a human needs them whole.
        if (skeleton == nullptr || constant.humanSkeletonIndices.size() != humanNodes ||
            constant.humanSkeletonReverseIndices.size() != nodes ||
            !MapFits(constant.humanSkeletonIndices, humanNodes, nodes) ||
            !MapFits(constant.humanSkeletonReverseIndices, nodes, humanNodes))
            return false;
    }
    else if (constant.humanSkeletonIndices.size() != 0 || constant.humanSkeletonReverseIndices.size() != 0)
        return false;
    const Skeleton* rootMotion = constant.rootMotionSkeleton.Get();
    if (rootMotion != nullptr && !SkeletonIsSound(*rootMotion))
        return false;
    // Without a root motion skeleton the expected length is 0, so any non-empty map is refused. An
    // empty map passes in either case, which covers human avatars, for which CreateAvatarConstant
    // builds none.
    return MapFits(constant.rootMotionSkeletonIndices, rootMotion != nullptr ? rootMotion->NodeCount() : 0, nodes);
}

void RegisterAnimationRecordRenames()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}
} // namespace movrel
