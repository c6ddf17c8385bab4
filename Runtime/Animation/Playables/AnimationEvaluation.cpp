/*
 * The playables use these helpers while a tree is evaluated: they pick the defaults a blend
 * completes with, make and free temporary node outputs, and run the human-pose half of blends. The
 * pose helpers go through one template that pairs each pose of a node with the same pose of its
 * input and passes over incomplete pairs. Their state flags are gathered by OR, so a weighted
 * blend has to clear the node before its first input.
 */
#include "Runtime/Animation/Playables/AnimationEvaluation.h"

const movrel::ValueArray* BlendDefaults(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input)
{
    // Tested before the override, so an additive layer gets null even though the layer mixer sets
    // an override for it.
    if (input.additive)
        return nullptr;
    return input.defaultsOverride != nullptr ? input.defaultsOverride : snapshot.defaults;
}

movrel::AnimationNodeOutput* CreateScratchNodeOutput(const AnimatorBindingSnapshot& snapshot, bool motion, bool human)
{
    // The constant gives the shape and the scratch allocator the memory, so both are needed;
    // callers have to handle null.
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

movrel::MotionFlags SnapshotMotionFlags(const AnimatorBindingSnapshot& snapshot, const movrel::HumanPoseMask& mask)
{
    movrel::MotionFlags flags;
    flags.motion = snapshot.genericRootMotion;
    flags.human = snapshot.human;
    flags.mask = mask;
    return flags;
}

void DestroyScratchNodeOutput(const AnimatorBindingSnapshot& snapshot, movrel::AnimationNodeOutput* output)
{
    // Accepts a null output, so a blend that failed halfway can clean up without testing what it
    // had made.
    if (output != nullptr && snapshot.scratch != nullptr)
        movrel::DestroyAnimationNodeOutput(output, *snapshot.scratch);
}

namespace
{
// Runs the step on the first pose, then on the second. With a null input the step's second
// argument is null, so only steps that ignore it may be run that way; with an input it is never
// null.
template <typename Step>
void ForBothPoses(movrel::AnimationNodeOutput& output, const movrel::AnimationNodeOutput* input, Step step)
{
    if (output.humanPose != nullptr && (input == nullptr || input->humanPose != nullptr))
        step(*output.humanPose, input != nullptr ? input->humanPose : nullptr);
    if (output.secondHumanPose != nullptr && (input == nullptr || input->secondHumanPose != nullptr))
        step(*output.secondHumanPose, input != nullptr ? input->secondHumanPose : nullptr);
}

void TakeHumanFlags(movrel::AnimationNodeOutput& output, const movrel::AnimationNodeOutput& input)
{
    output.humanState |= input.humanState;
    output.footIK |= input.footIK;
}
}  // namespace

bool NodesCarryHumanPoses(const AnimatorBindingSnapshot& snapshot, const movrel::AnimationNodeOutput& a,
                          const movrel::AnimationNodeOutput& b)
{
    // Asks about the first pose only; the second is checked pair by pair in ForBothPoses.
    return snapshot.human && a.humanPose != nullptr && b.humanPose != nullptr;
}

void ClearNodeHumanPosesForBlend(movrel::AnimationNodeOutput& output)
{
    ForBothPoses(output, nullptr, [](movrel::HumanPose& pose, const movrel::HumanPose*) {
        movrel::ClearHumanPoseForAccumulation(pose);
    });
    output.humanState = 0;
    output.footIK = 0;
}

void AccumulateNodeHumanPoses(movrel::AnimationNodeOutput& output, const movrel::AnimationNodeOutput& input, float weight)
{
    ForBothPoses(output, &input, [weight](movrel::HumanPose& pose, const movrel::HumanPose* from) {
        movrel::AccumulateHumanPose(pose, *from, weight);
    });
    TakeHumanFlags(output, input);
}

void CompleteNodeHumanPoses(movrel::AnimationNodeOutput& output, float weightSum)
{
    ForBothPoses(output, nullptr, [weightSum](movrel::HumanPose& pose, const movrel::HumanPose*) {
        movrel::CompleteHumanPoseRotations(pose, weightSum);
    });
}

void BlendNodeHumanPoses(movrel::AnimationNodeOutput& output, const movrel::AnimationNodeOutput& layer,
                         const movrel::HumanPoseMask& mask, bool additive, float weight)
{
    ForBothPoses(output, &layer, [&](movrel::HumanPose& pose, const movrel::HumanPose* from) {
        if (additive)
            movrel::AddHumanPoseMasked(pose, *from, mask, weight);
        else
            movrel::BlendHumanPoseMasked(pose, *from, mask, weight);
    });
    // Taken whole, whatever the weight or mask: a layer at weight 0.1 still passes on its foot IK
    // bits.
    TakeHumanFlags(output, layer);
}
