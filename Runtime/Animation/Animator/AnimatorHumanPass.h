// The write pass's avatar steps for an Animator whose avatar has a skeleton: the avatar transform read from the
// hierarchy, the human step (retargeting the evaluated human pose onto the skeleton), the IK solve, and the writes of
// the skeleton pose into the hierarchy (with it) or into the exposed Transforms (without it). Worker steps touch only
// their own Animator's records and, when writing, the Transforms of one hierarchy.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Records/MotionOutput.h"
#include "Runtime/Animation/Records/Skeleton.h"

class Animator;
struct TransformHierarchy;
struct AnimatorJob;

// The world position, rotation and lossy scale of a hierarchy node; it only reads the hierarchy.
movrel::xform TransformAccessWorldTRS(const TransformHierarchy& hierarchy, int32_t node);

// The human step's last argument: the avatar input's second flag, else whether every bound output plays a
// controller playable and none of them has more than one layer. Main thread (it walks the trees).
bool HumanStepUsesSecondPose(const Animator& animator);
// The largest layer count among the controller playables below the Animator's bound outputs.
int32_t AnimatorLayerCount(const Animator& animator);
// Whether a controller playable below the bound outputs asks for the IK pass on the layer.
bool AnimatorLayerWantsIK(Animator& animator, int32_t layer);

// Worker steps of one job whose Animator has avatar records: the avatar transform and the human poses the
// evaluation starts from; the human step; the IK solve (goal and skeleton steps while the IK-needed byte is set).
void PrepareAvatarEvaluation(Animator& animator, const TransformHierarchy& hierarchy, int32_t node);
// After the evaluation: the human pose its clips wrote into the node becomes the avatar's, and the feet pass is
// asked when one of them applies foot IK; a node no clip wrote a pose into leaves the prepared poses.
void TakeEvaluatedHumanPose(Animator& animator, const movrel::AnimationNodeOutput& node);
void RunAvatarHumanStep(Animator& animator, bool useSecondPose);
void RunAvatarIKSolve(Animator& animator, const TransformHierarchy& hierarchy, int32_t node);
// Worker: the avatar's share of writing one job into its hierarchy, after its transform values: the skeleton pose
// from node 1 with the hierarchy; without it the skeleton pose from the values, its global pose and the exposed
// Transforms, and the avatar memory's skeleton-pose-ready byte.
void WriteAvatarSkeletonPose(Animator& animator);

// The pose a skinning job draws with: the global skeleton pose and the world transform of the root node. The pose is
// the Animator's own when its skeleton-pose-ready byte is set, else a temporary one ReleaseSkinnedPose frees.
struct SkinnedPose
{
    const movrel::SkeletonPose* pose = nullptr;
    movrel::SkeletonPose* owned = nullptr;
    movrel::xform root;
};
// False (nothing produced) without an output skeleton pose.
bool ComputeSkinnedPose(const Animator& animator, SkinnedPose& out, int32_t rootIndex);
void ReleaseSkinnedPose(SkinnedPose& pose);
