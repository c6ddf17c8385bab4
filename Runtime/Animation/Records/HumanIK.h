// The human IK pass over a retargeted skeleton pose: spine, neck, head and eyes turned towards the look-at target
// with the pose's weights and clamp, each limb bent and stretched towards its goal and turned towards its hint, and
// each hand and foot turned to its goal rotation with its twist handed over to the forearm or lower leg.
#pragma once

#include "Runtime/Animation/Records/HumanConstant.h"

namespace movrel
{
void SolveHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& workGlobal);
float4 LookAtRotation(const float4& bonePosition, const float4& reference, const float4& frame, const float4& axis,
                      const float4& target, float weight);
void SetGoalRotation(const HumanConstant& human, const float4& rotation, int goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& workGlobal);
void HandOverTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& workGlobal, int middleBone,
                   int endBone, int iterations, float thresholdDegrees);
} // namespace movrel
