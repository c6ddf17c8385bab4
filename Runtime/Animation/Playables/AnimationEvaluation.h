// What an Animator hands its playable trees when it binds and evaluates them: the snapshot of its bound values (the
// clips' common binding set, the value constant, the defaults read from the scene, the root Transform's values) and
// the per-pass input (the defaults to blend towards, the current values, additive), and the node output each
// playable writes.
#pragma once
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/MotionOutput.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"

struct AnimatorBindingSnapshot
{
    const AnimationSetBindings* set = nullptr;
    const movrel::ValueArrayConstant* constant = nullptr;
    const movrel::ValueArray* defaults = nullptr;
    // The values that drive the Animator's own Transform (kNoIndex none).
    movrel::TransformIndices root;
    // Every bound root playable answered IsReady.
    bool allReady = false;
    // The Animator's avatar has a human: node outputs carry a human pose, clips with human curves sample theirs.
    bool human = false;
    // No human and the output carries a motion output: root motion is the generic root's (the motion flag of
    // motion copies and blends, and the motion state a replayed pose hands on).
    bool genericRootMotion = false;
    // The Animator's avatar (null: the default one): its root node names the layer masks' root-motion entry, its
    // human's hands decide whether a layer's finger bits hold.
    const movrel::AvatarConstant* avatar = nullptr;
    // Temporary node outputs and weights of blends come from here.
    movrel::memory::Allocator* scratch = nullptr;
    // Names these values among all ever built (0: none): a clip bound against other values (another Animator's
    // that shares it) binds again before it reads its table, which is shaped by the set it was bound with.
    uint64_t serial = 0;
};

struct AnimationPassInput
{
    // The values blends complete towards (null: the snapshot's defaults).
    const movrel::ValueArray* defaultsOverride = nullptr;
    // The values an input that keeps unanimated values keeps (null: none).
    const movrel::ValueArray* current = nullptr;
    bool additive = false;
    // The values this pass evaluates (null: every one): the prepare pass asks for the root's only.
    const movrel::ValueArrayMask* evaluated = nullptr;
    // The Animator's input (null: none): clips read its linear velocity blending flag.
    const movrel::AvatarInput* avatar = nullptr;
};

// Whether the pass blends velocities as they are (the Animator's m_LinearVelocityBlending) rather than as the
// displacements of their clips' own time steps.
inline bool BlendsVelocitiesLinearly(const AnimationPassInput& input)
{
    return input.avatar != nullptr && input.avatar->linearVelocityBlending != 0;
}

// The defaults a blend completes with: none for an additive input, else the override, else the snapshot's.
const movrel::ValueArray* BlendDefaults(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input);
// A node output shaped by the snapshot's constant, from its scratch allocator (null without one); with a motion output
// when the node it serves carries one, so the motion of what is blended reaches it, and a human pose when it does.
movrel::AnimationNodeOutput* CreateScratchNodeOutput(const AnimatorBindingSnapshot& snapshot, bool motion = false,
                                                     bool human = false);
// A scratch node output shaped like the node it is blended into (its motion output and human pose).
movrel::AnimationNodeOutput* CreateScratchNodeOutputLike(const AnimatorBindingSnapshot& snapshot,
                                                         const movrel::AnimationNodeOutput& like);
// The motion part of copies and blends the snapshot asks for: the generic root's motion, and for a human the parts
// its pose mask selects.
movrel::MotionFlags SnapshotMotionFlags(const AnimatorBindingSnapshot& snapshot,
                                        const movrel::HumanPoseMask& mask = movrel::GetFullHumanPoseMask());
// Blends of root motion handle the motion part only (no human avatar exists to blend poses for).
const movrel::MotionFlags& RootMotionFlags();
// The human poses of blends: a weighted blend clears the node's poses, accumulates each input's with its weight and
// completes them with the weights' sum; a layer blends its poses over (or adds them to) what the layers below made
// under its human pose mask. Each carries the human state and the foot IK byte of what it takes in. Nodes without
// human poses are left alone.
bool NodesCarryHumanPoses(const AnimatorBindingSnapshot& snapshot, const movrel::AnimationNodeOutput& a,
                          const movrel::AnimationNodeOutput& b);
void ClearNodeHumanPosesForBlend(movrel::AnimationNodeOutput& output);
void AccumulateNodeHumanPoses(movrel::AnimationNodeOutput& output, const movrel::AnimationNodeOutput& input, float weight);
void CompleteNodeHumanPoses(movrel::AnimationNodeOutput& output, float weightSum);
void BlendNodeHumanPoses(movrel::AnimationNodeOutput& output, const movrel::AnimationNodeOutput& layer,
                         const movrel::HumanPoseMask& mask, bool additive, float weight);
void DestroyScratchNodeOutput(const AnimatorBindingSnapshot& snapshot, movrel::AnimationNodeOutput* output);
