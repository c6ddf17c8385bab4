#include "Runtime/Animation/Playables/AnimationEvaluation.h"

const movrel::ValueArray* BlendDefaults(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input)
{
    if (input.additive)
        return nullptr;
    return input.defaultsOverride != nullptr ? input.defaultsOverride : snapshot.defaults;
}

movrel::AnimationNodeOutput* CreateScratchNodeOutput(const AnimatorBindingSnapshot& snapshot, bool motion, bool human)
{
    if (snapshot.scratch == nullptr || snapshot.constant == nullptr)
        return nullptr;
    return movrel::CreateAnimationNodeOutput(*snapshot.constant, motion, human, true, *snapshot.scratch);
}

movrel::AnimationNodeOutput* CreateScratchNodeOutputLike(const AnimatorBindingSnapshot& snapshot,
                                                         const movrel::AnimationNodeOutput& like)
{
    return CreateScratchNodeOutput(snapshot, like.motion != nullptr, like.humanPose != nullptr);
}

const movrel::MotionFlags& RootMotionFlags()
{
    static const movrel::MotionFlags flags = [] {
        movrel::MotionFlags f;
        f.motion = true;
        return f;
    }();
    return flags;
}

void DestroyScratchNodeOutput(const AnimatorBindingSnapshot& snapshot, movrel::AnimationNodeOutput* output)
{
    if (output != nullptr && snapshot.scratch != nullptr)
        movrel::DestroyAnimationNodeOutput(output, *snapshot.scratch);
}
