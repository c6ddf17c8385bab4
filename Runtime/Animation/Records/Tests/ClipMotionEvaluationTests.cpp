// Clip motion between two samples: whole loop cycles added before the delta, time steps at negative and zero
// speed, the root-derived motion's locks, and sampling at one time.
#include "Runtime/Animation/Records/ClipMotionEvaluation.h"
#include "Runtime/Animation/Records/Tests/ClipFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ClipFixture;
using movrel::testing::ClipSource;
using movrel::testing::ExpectNear4;

// Seven curves for the motion transform (attributes 0 to 6) or the root (7 to 13), moving 2 units along z per cycle.
std::unique_ptr<ClipFixture> MovingClip(int firstAttribute, bool loop)
{
    ClipSource source;
    source.constants.assign(7, 0.0f);
    for (int k = 0; k < 7; ++k)
        source.attributes.push_back({firstAttribute + k, k});
    source.loop = loop;
    auto clip = std::make_unique<ClipFixture>(source);
    float* pairs = clip->Clip().startStopValues.Get();
    pairs[2 * 6] = pairs[2 * 6 + 1] = 1.0f; // rotation w at start and stop
    pairs[2 * 2 + 1] = 2.0f;                 // z at the stop
    return clip;
}

// The seven curve values of a transform at z, unrotated.
std::vector<float> At(float z) { return {0, 0, z, 0, 0, 0, 1}; }

TEST(ClipMotionTest, CrossingTheLoopPointAddsAWholeCycleBeforeTheDelta)
{
    auto clip = MovingClip(0, true);
    ClipSampleInput input;
    input.previousTime = 0.9f;
    input.time = 1.1f;
    const std::vector<float> previous = At(1.8f), current = At(0.2f);
    MotionOutput motion;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    EXPECT_NEAR(motion.timeStep, 0.2f, 1e-6f);
    ExpectNear4(GetMotionDeltaPosition(motion), F4(0, 0, 0.4f, 0), 1e-5f);
    ExpectNear4(motion.velocity, F4(0, 0, 2.0f, 0), 1e-4f);
}

TEST(ClipMotionTest, TheTimeStepFollowsTheSpeedsMagnitudeAndIsZeroWithoutSpeed)
{
    auto clip = MovingClip(0, false);
    const std::vector<float> previous = At(0.5f), current = At(1.0f);
    MotionOutput motion;
    ClipSampleInput input;
    input.previousTime = 0.25f;
    input.time = 0.5f;
    input.speed = -2.0f;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    EXPECT_NEAR(motion.timeStep, 0.125f, 1e-6f);
    input.speed = 0.0f;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    EXPECT_EQ(motion.timeStep, 0.0f);
    ExpectNear4(motion.velocity, F4(0, 0, 0, 0), 0);
    ExpectNear4(motion.angularVelocity, F4(0, 0, 0, 0), 0);
}

TEST(ClipMotionTest, RootDerivedMotionHonoursTheLocksAndHorizontalLockClearsThePivotScale)
{
    auto clip = MovingClip(7, false);
    clip->Clip().lockHorizontal = 1;
    clip->Clip().lockHeight = 1;
    std::vector<float> previous = At(0.5f), current = At(1.0f);
    current[1] = 0.3f; // rising
    MotionOutput motion;
    ClipSampleInput input;
    input.previousTime = 0.25f;
    input.time = 0.5f;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    ExpectNear4(GetMotionDeltaPosition(motion), F4(0, 0, 0, 0), 0);
    EXPECT_EQ(motion.pivotWeightScale, 0.0f);
    clip->Clip().lockHorizontal = 0;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    EXPECT_EQ(motion.pivotWeightScale, 1.0f);
    EXPECT_NEAR(GetMotionDeltaPosition(motion).z, 0.5f, 1e-5f);
    EXPECT_EQ(GetMotionDeltaPosition(motion).y, 0.0f);
}

TEST(ClipMotionTest, AClipWithoutMotionRootOrHumanCurvesLeavesTheOutputAsCreated)
{
    ClipSource source;
    source.constants = {1.0f};
    ClipFixture clip(source);
    MotionOutput motion;
    motion.velocity = F4(5, 5, 5, 0);
    ClipSampleInput input;
    input.time = 0.5f;
    ComputeClipMotion(clip.Clip(), input, clip.Curves().constantValues.Get(), clip.Curves().constantValues.Get(),
                      motion, false);
    ExpectNear4(motion.velocity, F4(0, 0, 0, 0), 0);
    ExpectNear4(motion.motion[0].q, QuatIdentity(), 0);
}

TEST(ClipMotionTest, SamplingAtOneTimeReturnsTheNormalisedTime)
{
    ClipSource source;
    source.constants = {3.0f};
    source.start = 1.0f;
    source.stop = 3.0f;
    ClipFixture clip(source);
    memory::MovrelAllocator allocator(kMemAnimation);
    ClipMemory* memory = CreateClipMemory(clip.Curves(), 1, allocator);
    ClipOutput* output = CreateClipOutput(clip.Curves(), allocator);
    ClipSampleInput input;
    EXPECT_FLOAT_EQ(SampleClipAtTime(clip.Clip(), input, *memory, *output, 1.3f), 1.0f); // no loop: clamped
    EXPECT_EQ(output->values[0], 3.0f);
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}
} // namespace
