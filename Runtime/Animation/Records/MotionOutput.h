// Root motion and node outputs: the motion output (velocities, motion and foot transforms, gravity and pivot
// weights) with its copy, weighted add, completion and interpolation under the evaluation flags, the conversions
// between velocities and a frame's delta, loop-cycle repetition and the root-motion locks; and the node output every
// evaluated graph node writes (values, mask, motion, human poses).
#pragma once

#include "Runtime/Animation/Records/HumanPose.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"

namespace movrel
{
struct alignas(16) MotionOutput
{
    float timeStep = 0.0f;
    float4 velocity;
    float4 angularVelocity;
    xform motion[4];
    xform leftFoot;
    xform rightFoot;
    xform leftFootMotion;
    xform rightFootMotion;
    float leftFootValues[2] = {};
    float rightFootValues[2] = {};
    float gravityWeight = 0.0f;
    float pivotWeightScale = 0.0f;
    xform motion4;
};

// Which parts of a motion output an operation handles.
struct MotionFlags
{
    bool motion = false;
    bool human = false;
    HumanPoseMask mask;
};

void InitMotionOutput(MotionOutput& output);
void ResetMotionOutputTail(MotionOutput& output);
void ClearMotionOutputForBlend(MotionOutput& output);
void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, const MotionFlags& flags);
void AddMotionOutputWeighted(MotionOutput& destination, const MotionOutput& source, const MotionFlags& flags,
                             float weight);
void CompleteMotionOutputBlend(MotionOutput& output, const MotionFlags& flags, float weightSum);
void LerpMotionOutput(MotionOutput& destination, const MotionOutput& source, const MotionFlags& flags, float t);

float4 GetMotionDeltaPosition(const MotionOutput& output);
float4 GetMotionDeltaRotation(const MotionOutput& output);
xform GetMotionDeltaTransform(const MotionOutput& output);
void SetMotionVelocityFromDelta(MotionOutput& output, const xform& delta);
xform RepeatTransform(const xform& x, int count);
xform ApplyLoopCycles(const xform& x, const xform& start, const xform& stop, int cycles, float speed);
void ApplyRootMotionLocks(xform& root, const float4& deltaPosition, const float4& deltaRotation,
                          const xform& reference, bool lockRotation, bool lockHeight, bool lockHorizontal);

struct AnimationNodeOutput
{
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    MotionOutput* motion = nullptr;
    uint32_t motionState = 0;
    HumanPose* humanPose = nullptr;
    HumanPose* secondHumanPose = nullptr;
    uint64_t humanState = 0;
    // Some clip that wrote the human pose asks for the feet pass.
    uint8_t footIK = 0;
};

AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant& constant, bool motion, bool human,
                                               bool singlePose, memory::Allocator& allocator);
void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator);
void CopyAnimationNodeOutput(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                             const MotionFlags& flags);
void CopyNodeMotion(const AnimationNodeOutput& source, AnimationNodeOutput& destination, const MotionFlags& flags);
void ResetNodeMotion(AnimationNodeOutput& output);
void ResetNodeHumanPoses(AnimationNodeOutput& output);
} // namespace movrel
