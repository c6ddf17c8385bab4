/*
 * Carries an Animator's avatar through a frame: it resets the human poses, takes in the pose the
 * trees evaluated, runs the human step and the IK solve, and writes the resulting skeleton pose.
 * The steps share the Animator's avatar records and memory and pass results on through them, so
 * preparation has to come before the evaluated pose is taken, and the skeleton is written last.
 * The pose goes either to the skeleton's Transforms or, without a Transform hierarchy, into a
 * global pose that feeds the exposed Transforms and the skinning query.
 */
#include "Runtime/Animation/Animator/AnimatorHumanPass.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Records/AvatarEvaluation.h"
#include "Runtime/Animation/Records/ClipValueBindings.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"

#include <algorithm>

namespace
{
using namespace movrel::math;

movrel::float4 F4Of(const Vector3f& v, float w) { return F4(v.x, v.y, v.z, w); }
Vector3f V3(const movrel::float4& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf Q(const movrel::float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// A zero component gives zero instead of infinity, so a root flattened on one axis yields finite
// results: (2, 0, 4) becomes (0.5, 0, 0.25), with w set to 1.
movrel::float4 Reciprocal(const movrel::float4& s)
{
    const auto r = [](float v) { return v != 0.0f ? 1.0f / v : 0.0f; };
    return F4(r(s.x), r(s.y), r(s.z), 1.0f);
}

// The local skeleton pose as the default pose gives it, what the values drive taken from them; human bones keep
// what the human steps made (the reverse table names them per avatar node).
void SkeletonPoseFromValues(const AnimatorAvatarRecords& records, const AnimatorBoundValues* values)
{
    const movrel::AvatarConstant& constant = *records.constant;
    movrel::SkeletonPose& local = *records.output->skeletonPose;
    // The default pose is preferred and the avatar's skeleton pose is the fallback. With neither,
    // the local pose is left as it was.
    const movrel::SkeletonPose* defaults = !constant.defaultPose.IsNull()          ? constant.defaultPose.Get()
                                           : !constant.avatarSkeletonPose.IsNull() ? constant.avatarSkeletonPose.Get()
                                                                                   : nullptr;
    if (defaults == nullptr)
        return;
    const uint32_t nodes = constant.avatarSkeleton->NodeCount();
    // Used only when it covers every node, since it is indexed by node below. Null means no node
    // is held back; an entry of -1 marks a node without a human bone.
    const int32_t* humanBones = constant.IsHuman() && constant.humanSkeletonReverseIndices.size() >= nodes
                                    ? constant.humanSkeletonReverseIndices.begin()
                                    : nullptr;
    // The copy receives nodeValues as a bare pointer, so it must have exactly one entry per node.
    // Otherwise the defaults alone fill the pose, again skipping human bones.
    const bool usable = values != nullptr && values->output != nullptr && records.nodeValues.size() == nodes;
    if (usable)
        movrel::CopyValuesToSkeletonPose(nodes, *defaults, *values->output->values, records.nodeValues.begin(), local,
                                         humanBones, 0);
    else
        for (uint32_t i = 0; i < nodes && i < defaults->transforms.size() && i < local.transforms.size(); ++i)
            if (humanBones == nullptr || humanBones[i] == -1)
                local.transforms[i] = defaults->transforms[i];
}

// Each exposed Transform shows its node's global pose relative to the root node's.
void WriteExposedTransforms(const AnimatorAvatarRecords& records)
{
    const movrel::SkeletonPose& global = *records.globalPose;
    if (global.transforms.size() == 0)
        return;
    const movrel::xform& root = global.transforms[0];
    // Undoes the root's translation, then its rotation, then its scale. With an unrotated root at
    // (1, 0, 0) of scale 2, a node at (5, 0, 0) gives the offset (4, 0, 0) and ends up at (2, 0,
    // 0); a node scale of 2 becomes 1.
    const movrel::float4 inverseScale = Reciprocal(root.s);
    const movrel::float4 inverseRotation = QuatConj(root.q);
    for (const ExposedTransform& exposed : records.exposed)
    {
        // Entries without a Transform or with a node outside the pose are skipped, and their
        // neighbours are still written.
        if (exposed.transform == nullptr || exposed.node < 0 || uint32_t(exposed.node) >= global.transforms.size())
            continue;
        const movrel::xform& node = global.transforms[uint32_t(exposed.node)];
        exposed.transform->WriteLocalPositionSilently(V3(QuatRotate(inverseRotation, node.t - root.t) * inverseScale));
        exposed.transform->WriteLocalRotationSilently(Q(QuatNormalize(QuatMul(inverseRotation, node.q))));
        if (exposed.scale)
            exposed.transform->WriteLocalScaleSilently(V3(node.s * inverseScale));
    }
}
}  // namespace

// The scale is the diagonal of the world scale matrix, so any skew from rotated, unevenly scaled
// parents is dropped.
movrel::xform TransformAccessWorldTRS(const TransformHierarchy& hierarchy, int32_t node)
{
    Vector3f position;
    Quaternionf rotation;
    ComputeWorldPositionAndRotation(hierarchy, node, position, rotation);
    const Matrix3x3f scale = ComputeWorldScaleMatrix(hierarchy, node);
    movrel::xform x;
    x.t = F4Of(position, 0.0f);
    x.q = F4(rotation.x, rotation.y, rotation.z, rotation.w);
    x.s = F4(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2), 1.0f);
    return x;
}

// True when the records say so, or when every bound output has controllers and none of them has
// more than one layer. Two outputs with one layer each give true; make one of them two layers and
// the answer is false. An Animator without bound outputs gives false unless the records' flag is
// set.
bool HumanStepUsesSecondPose(const Animator& animator)
{
    const AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    if (records != nullptr && records->input->noSecondPose != 0)
        return true;
    if (animator.GetBoundOutputs().empty())
        return false;
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    for (const BoundOutputEntry& entry : animator.GetBoundOutputs())
    {
        auto* root = AsAnimationPlayable(Animator::RootPlayableOf(entry));
        if (root == nullptr)
            return false;
        // The list is reused between outputs, so it is cleared to make the empty test speak for
        // this output alone.
        controllers.clear_elements();
        root->CollectControllerPlayables(controllers);
        if (controllers.empty())
            return false;
        for (const AnimatorControllerPlayable* controller : controllers)
            if (controller->GetLayerCount() > 1)
                return false;
    }
    return true;
}

// The largest count among the controllers, not their sum: controllers of 2 and 3 layers give 3,
// and no controllers give 0.
int32_t AnimatorLayerCount(const Animator& animator)
{
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    animator.CollectControllerPlayables(controllers);
    int32_t layers = 0;
    for (const AnimatorControllerPlayable* controller : controllers)
        layers = std::max(layers, controller->GetLayerCount());
    return layers;
}

// One controller whose layer has its IK pass on is enough. Controllers that are not initialised or
// lack that layer are passed over. A negative layer becomes a huge unsigned number and fails the
// size test.
bool AnimatorLayerWantsIK(Animator& animator, int32_t layer)
{
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    animator.CollectControllerPlayables(controllers);
    for (const AnimatorControllerPlayable* controller : controllers)
    {
        if (!animator.IsBound())
            return false;
        const movrel::ControllerConstant* constant = controller->IsInitialised() ? controller->GetConstant() : nullptr;
        if (constant != nullptr && uint32_t(layer) < constant->m_LayerArray.size() &&
            constant->m_LayerArray[uint32_t(layer)].record->ikPass != 0)
            return true;
    }
    return false;
}

// Must run before TakeEvaluatedHumanPose, whose copied pose and feet pass it would otherwise wipe.
// It also records where the Animator's Transform stands in the world.
void PrepareAvatarEvaluation(Animator& animator, const TransformHierarchy& hierarchy, int32_t node)
{
    AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    movrel::AvatarMemory* memory = animator.GetAvatarMemory();
    if (records == nullptr || memory == nullptr)
        return;
    memory->avatarX = TransformAccessWorldTRS(hierarchy, node);
    movrel::AvatarOutput& output = *records->output;
    // The poses the human step starts from when no clip writes one, and no feet pass.
    if (output.humanPose != nullptr)
        movrel::InitHumanPose(*output.humanPose);
    if (output.secondHumanPose != nullptr && records->input->noSecondPose == 0)
        movrel::InitHumanPose(*output.secondHumanPose);
    if (records->constant->IsHuman())
        records->input->feetPass = 0;
}

// When the node carries no human pose, nothing is copied and the reset poses and the cleared feet
// pass from PrepareAvatarEvaluation stand.
void TakeEvaluatedHumanPose(Animator& animator, const movrel::AnimationNodeOutput& node)
{
    AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    if (records == nullptr || !records->constant->IsHuman() || node.humanPose == nullptr || node.humanState == 0)
        return;
    movrel::AvatarOutput& output = *records->output;
    if (output.humanPose != nullptr)
        movrel::CopyHumanPose(*output.humanPose, *node.humanPose, 0);
    // The second pose is the one the human step reads for a single-layer controller; one the caller set stays.
    if (output.secondHumanPose != nullptr && records->input->noSecondPose == 0)
        movrel::CopyHumanPose(*output.secondHumanPose, *node.humanPose, 0);
    records->input->feetPass = node.footIK;
}

void RunAvatarHumanStep(Animator& animator, bool useSecondPose)
{
    AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    movrel::AvatarMemory* memory = animator.GetAvatarMemory();
    if (records == nullptr || memory == nullptr)
        return;
    movrel::AvatarHumanStep(*records->constant, *records->input, *records->output, *memory, *records->workspace,
                            useSecondPose);
}

void RunAvatarIKSolve(Animator& animator, const TransformHierarchy& hierarchy, int32_t node)
{
    AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    movrel::AvatarMemory* memory = animator.GetAvatarMemory();
    if (records == nullptr || memory == nullptr)
        return;
    // Read again because the Transform may have moved since the preparation. This happens even
    // when no solve follows, as WriteAvatarSkeletonPose uses it for the root node.
    memory->avatarX = TransformAccessWorldTRS(hierarchy, node);
    movrel::AvatarWorkspace& workspace = *records->workspace;
    if (workspace.flags[kWorkspaceIKNeeded] == 0)
        return;
    // The goals are solved before the skeleton step, which works on the same output, memory and
    // workspace.
    movrel::AvatarGoalStep(*records->constant, *records->output, *memory, workspace,
                           workspace.flags[kWorkspaceIKFirstPass] != 0);
    movrel::AvatarSkeletonStep(*records->constant, *records->output, *memory, workspace);
}

// Takes one of two paths. With a Transform hierarchy, only a human avatar is written, as local
// positions and rotations without scale. Without one, the local pose is completed from the values,
// turned into a global pose and shown through the exposed Transforms.
void WriteAvatarSkeletonPose(Animator& animator)
{
    AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    movrel::AvatarMemory* memory = animator.GetAvatarMemory();
    if (records == nullptr || memory == nullptr || records->output->skeletonPose == nullptr)
        return;
    const movrel::SkeletonPose& pose = *records->output->skeletonPose;
    if (animator.GetHasTransformHierarchy())
    {
        if (!records->constant->IsHuman())
            return;
        // The root node is the root motion's.
        for (uint32_t n = 1; n < records->skeletonTransforms.size() && n < pose.transforms.size(); ++n)
            if (Transform* t = records->skeletonTransforms[n])
            {
                t->WriteLocalPositionSilently(V3(pose.transforms[n].t));
                t->WriteLocalRotationSilently(Q(pose.transforms[n].q));
            }
        return;
    }
    // Values due for rebuilding are treated as absent, so the pose falls back to the defaults
    // instead of reading stale ones.
    const AnimatorBoundValues* values = animator.ValuesNeedRebuilding() ? nullptr : animator.GetBoundValues();
    SkeletonPoseFromValues(*records, values);
    movrel::SkeletonPose& local = *records->output->skeletonPose;
    // Placing the root at the Animator's world transform puts the global pose in world space. It
    // has to follow the fill above, which may write node 0 too.
    if (!records->constant->IsHuman() && local.transforms.size() > 0)
        local.transforms[0] = memory->avatarX;
    movrel::ComputeGlobalPose(*records->constant->avatarSkeleton, local, *records->globalPose);
    WriteExposedTransforms(*records);
    // Set last, once the global pose is complete: ComputeSkinnedPose then hands that pose out
    // without computing its own.
    memory->skeletonPoseOutputReady = 1;
}

// The result either borrows the records' global pose, with `owned` left null, or holds a temporary
// one that the caller must give back through ReleaseSkinnedPose. A borrowed pose is valid only as
// long as the records are. An empty pose or a root index outside it returns false with `out`
// reset.
bool ComputeSkinnedPose(const Animator& animator, SkinnedPose& out, int32_t rootIndex)
{
    out = SkinnedPose();
    const AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    const movrel::AvatarMemory* memory = animator.GetAvatarMemory();
    if (records == nullptr || memory == nullptr || records->output->skeletonPose == nullptr)
        return false;
    const movrel::SkeletonPose& local = *records->output->skeletonPose;
    const uint32_t count = uint32_t(local.transforms.size());
    if (count == 0 || rootIndex < 0 || uint32_t(rootIndex) >= count)
        return false;
    if (memory->skeletonPoseOutputReady != 0 && records->globalPose != nullptr)
    {
        out.pose = records->globalPose;
        out.root = records->globalPose->transforms[uint32_t(rootIndex)];
        return true;
    }
    movrel::memory::MovrelAllocator allocator(kMemTempJobAlloc);
    const movrel::Skeleton& skeleton = *records->constant->avatarSkeleton;
    movrel::SkeletonPose* temporary = movrel::CreateSkeletonPose(skeleton, allocator);
    movrel::SkeletonPose* global = movrel::CreateSkeletonPose(skeleton, allocator);
    // If just one of the two could be made, it is given back here too.
    if (temporary == nullptr || global == nullptr)
    {
        movrel::DestroySkeletonPose(temporary, allocator);
        movrel::DestroySkeletonPose(global, allocator);
        return false;
    }
    movrel::CopySkeletonPose(local, *temporary);
    // The root is replaced in a copy, so the records' local pose keeps its own node 0.
    temporary->transforms[0] = memory->avatarX;
    movrel::ComputeGlobalPose(skeleton, *temporary, *global);
    movrel::DestroySkeletonPose(temporary, allocator);
    out.pose = global;
    out.owned = global;
    out.root = global->transforms[uint32_t(rootIndex)];
    return true;
}

// The allocator uses the same label the pose was created with in ComputeSkinnedPose. Only `owned`
// is destroyed, so a borrowed global pose survives, and the reset keeps a second call from freeing
// the same pose again.
void ReleaseSkinnedPose(SkinnedPose& pose)
{
    movrel::memory::MovrelAllocator allocator(kMemTempJobAlloc);
    movrel::DestroySkeletonPose(pose.owned, allocator);
    pose = SkinnedPose();
}
