// NaN inputs to sound records end without a crash: weights, times, parameters, goals and motion.
#include "Runtime/Animation/Records/AvatarEvaluation.h"
#include "Runtime/Animation/Records/ClipValueBindings.h"
#include "Runtime/Animation/Records/HumanIK.h"
#include "Runtime/Animation/Records/Tests/BlendTreeFixture.h"
#include "Runtime/Animation/Records/Tests/ClipFixture.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace movrel;
using namespace movrel::math;

// Feeds NaN, infinity and huge times through value blending, clip sampling, a blend tree and the
// avatar steps. There are no expectations on the results: a test passes when every call returns
// and the records can still be destroyed. The first test shares one constant and one value array
// between the blends and the tree, and the second runs the avatar steps in sequence over the same
// output, so what one call leaves behind reaches the next.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(NaNInputsTest, BlendingSamplingAndTreesWithNaNEndWithoutACrash)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant =
        movrel::testing::MakeConstant({kPositionType, kQuaternionType, kFloatType, kIntType}, allocator);
    ValueArray* a = CreateValueArray(*constant, allocator);
    ValueArray* b = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    ValueArrayMask* written = CreateValueArrayMask(*constant, allocator);
    ValueArrayWeights* weights = CreateValueArrayWeights(*constant, allocator);
    // The mask is switched on for the whole array, so the NaN quaternion and float set below are
    // not left out of the blends.
    SetMask(*mask, 1);
    a->quaternions[0] = F4(kNaN, 0, 0, kNaN);
    a->floats[0] = kNaN;
    // NaN serves as the weight here as well as a value, so a test such as weight > 0, which is
    // false for NaN, meets it too.
    AccumulateWeighted(*a, *mask, *b, *written, *weights, kNaN);
    CompleteWithDefaults(a, *mask, *weights, *b);
    BlendLayer(*a, *b, *mask, false, *b, *written, kNaN);
    AddWeightedDifference(*a, *b, *mask, *b, kNaN);

    movrel::testing::ClipSource source;
    source.streamedCurves = 1;
    source.frames = {{0.0f, {{0, 1, 1, 1, 1}}}, {1e9f, {}}};
    source.denseCurves = 1;
    source.dense = {1, 2, 3};
    movrel::testing::ClipFixture clip(source);
    ClipMemory* memory = CreateClipMemory(clip.Curves(), GetClipCurveCount(clip.Clip()), allocator);
    ClipOutput* output = CreateClipOutput(clip.Curves(), allocator);
    // The same clip memory serves all five times, so the ordinary 0.5 is sampled from whatever
    // state NaN, infinity and -1e30 left, and the last NaN follows a normal sample.
    for (float t : {kNaN, std::numeric_limits<float>::infinity(), -1e30f, 0.5f, kNaN})
        SampleClipCurves(clip.Curves(), *memory, *output, t);
    // The result is dropped, since returning at all is the check.
    ComputeClipTime(true, kNaN, 0, 1, kNaN, kNaN, false);

    movrel::testing::TreeNodeSource root;
    root.type = kBlend2DFreeformCartesian;
    root.children = {};
    movrel::testing::TreeNodeSource line;
    line.type = kBlend1D;
    line.x = 100;
    line.children = {1, 2};
    line.thresholds = {0, 1};
    movrel::testing::BlendTreeFixture tree({line, movrel::testing::Leaf(0), movrel::testing::Leaf(0)});
    constant->values[2].id = 100;
    // The blends above were handed this array and may have changed the float, so it is made NaN
    // again before the tree input points at it.
    a->floats[0] = kNaN;
    BlendTreeInput input{constant, a};
    BlendTreeOutput* treeOutput = CreateBlendTreeOutput(4, allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(4, allocator);
    EvaluateBlendTree(tree.Tree(), input, *treeOutput, *workspace, ClipList{});
    DestroyBlendTreeWorkspace(workspace, allocator);
    DestroyBlendTreeOutput(treeOutput, allocator);
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
    DestroyValueArrayWeights(weights, allocator);
    DestroyValueArrayMask(written, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(a, allocator);
    DestroyValueArray(b, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(NaNInputsTest, AHumanAvatarWithNaNGoalsMusclesAndMotionEndsWithoutACrash)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    movrel::testing::HumanFixture fixture;
    AvatarConstant* constant =
        CreateAvatarConstant(fixture.Human().skeleton.Get(), fixture.Human().defaultPose.Get(), nullptr,
                             &fixture.Human(), nullptr, -1, IdentityTransform(), allocator);
    AvatarInput* input = CreateAvatarInput(allocator);
    AvatarMemory* memory = CreateAvatarMemory(allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, allocator);
    AvatarOutput* output = CreateAvatarOutput(*constant, false, allocator);
    ValueArrayConstant* values = movrel::testing::MakeConstant({kFloatType}, allocator);
    BindAvatarOutput(*output, true, *values, allocator);
    HumanPose& pose = *output->secondHumanPose;
    for (float& m : pose.muscles)
        m = kNaN;
    // The two goals cover different paths: the left hand has a NaN weight, while the right foot
    // has a NaN position under a full weight, so it cannot be passed over as a goal of weight
    // zero.
    pose.goals[kLeftHandGoal].x.t = F4(kNaN, 1, kNaN, 0);
    pose.goals[kLeftHandGoal].weightT = kNaN;
    pose.goals[kRightFootGoal].weightT = 1.0f;
    pose.goals[kRightFootGoal].x.t = F4(kNaN, kNaN, kNaN, 0);
    pose.lookAtPosition = F4(kNaN, 0, 0, 0);
    pose.lookAtWeight = F4(1, 1, 1, 1);
    output->motion->velocity = F4(kNaN, 0, 0, 0);
    output->motion->timeStep = kNaN;
    input->timeStep = kNaN;
    input->feetSpeedLimit = 1;
    input->feetPass = 1;
    memory->firstEval = 0;
    // This comes after the NaN writes so that the output's other human pose receives them as well.
    CopyHumanPose(*output->humanPose, pose, 0);
    AvatarRootStep(*constant, *input, *memory, *workspace, *output);
    AvatarTransformStep(*constant, *input, *output, *memory);
    AvatarHumanStep(*constant, *input, *output, *memory, *workspace, false);
    // The left hand's weight was NaN up to here. With weight 1 the goal step has to work on the
    // NaN position itself. The position is written again because the steps before had access to
    // the pose.
    pose.goals[kLeftHandGoal].weightT = 1.0f;
    pose.goals[kLeftHandGoal].x.t = F4(kNaN, 1, kNaN, 0);
    AvatarGoalStep(*constant, *output, *memory, *workspace, true);
    AvatarSkeletonStep(*constant, *output, *memory, *workspace);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    // The memory and the input go straight back to the allocator as single blocks, unlike the
    // output, workspace and constant, which have destroy functions of their own.
    allocator.Deallocate(memory);
    allocator.Deallocate(input);
    DestroyValueArrayConstant(values, allocator);
    DestroyAvatarConstant(constant, allocator);
}
} // namespace
