// A clip's motion between two samples: the time step they span, the root and motion transforms, the velocity and
// angular velocity, and for human clips the feet and their motion, into a motion output; with sampling at one time
// and the clip's human pose read with its body placed in the motion frame.
#pragma once

#include "Runtime/Animation/Records/ClipCurveSampling.h"

namespace movrel
{
// Returns the normalised time.
float SampleClipAtTime(const ClipConstant& clip, const ClipSampleInput& input, ClipMemory& memory, ClipOutput& output,
                       float time);
void ComputeClipMotion(const ClipConstant& clip, const ClipSampleInput& input, const float* current,
                       const float* previous, MotionOutput& motion, bool human);

struct ClipEvaluationData
{
    HumanPose* humanPose = nullptr;
    HumanPose* secondHumanPose = nullptr;
    xform motionX;
};
void ReadClipHumanPose(const ClipConstant& clip, const ClipSampleInput& input, const ClipOutput& output,
                       const MotionOutput& motion, ClipEvaluationData& data, bool withBodyTransform);
} // namespace movrel
