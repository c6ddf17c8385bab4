// Placing a muscle-space HumanPose on a humanoid skeleton: muscles of missing bones folded into their neighbours,
// bone and finger rotations from muscle values, the hips placed so that the body's mass centre and orientation meet
// the pose's root, translation values, and limb twist shared between each twisting bone and its child. Also the
// body transform and the IK hint positions of a skeleton pose. The human is taken as usable (HumanConstantIsUsable).
#pragma once

#include "Runtime/Animation/Records/HumanConstant.h"

namespace movrel
{
void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose);
void ApplyHumanMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local);
xform ComputeBodyTransform(const HumanConstant& human, const SkeletonPose& global);
// `second` (may be null) supplies the goals and the final muscle values; `avatar` is the avatar's transform.
void RetargetToSkeleton(const HumanConstant& human, const HumanPose& pose, const HumanPose* second,
                        const xform& avatar, HumanPose& work, SkeletonPose& local, SkeletonPose& global);
void DistributeTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& global);
float4 GetHintPosition(const HumanConstant& human, const SkeletonPose& global, int goal);
} // namespace movrel
