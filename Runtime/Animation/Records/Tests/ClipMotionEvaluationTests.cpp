// Clip motion between two samples: whole loop cycles added before the delta, time steps at negative and zero
// speed, the root-derived motion's locks (on the delta and on the offset transforms), the loop pose correction, the
// feet without a human and the foot-height correction, and sampling at one time.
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

TEST(ClipMotionTest, TheLocksHoldTheOffsetTransformsAsWellAsTheDelta)
{
    // The root at height 0.2, yawed a quarter turn; a level of 0.5 and an orientation offset of 90 degrees. Each lock
    // holds its part of the motion transforms at the reference (the identity), the others keep root plus offset.
    struct Case
    {
        bool rotation, height, horizontal;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false}, Case{false, false, true}})
    {
        auto clip = MovingClip(7, false);
        clip->Clip().level = 0.5f;
        clip->Clip().orientationOffset = 90.0f;
        clip->Clip().lockRotation = c.rotation;
        clip->Clip().lockHeight = c.height;
        clip->Clip().lockHorizontal = c.horizontal;
        std::vector<float> previous = At(0.5f), current = At(1.0f);
        current[1] = 0.2f;
        MotionOutput motion;
        ClipSampleInput input;
        input.previousTime = 0.25f;
        input.time = 0.5f;
        ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
        const xform& x = motion.motion[1];
        EXPECT_NEAR(x.t.y, c.height ? 0.0f : 0.7f, 1e-5f) << c.rotation << c.height << c.horizontal;
        EXPECT_NEAR(x.t.z, c.horizontal ? 0.0f : 1.0f, 1e-5f) << c.rotation << c.height << c.horizontal;
        const float yaw = c.rotation ? 0.0f : 0.70710678f;
        ExpectNear4(x.q, F4(0, yaw, 0, c.rotation ? 1.0f : 0.70710678f), 1e-5f);
    }
}

TEST(ClipMotionTest, LoopPoseCorrectionJoinsTheMotionAtTheLoopPoint)
{
    // A looping clip whose motion runs from z 0 to 2 (and whose samples stop short, at 1.9): with the correction the
    // transform at the cycle's end is the one at its start, so crossing the loop point moves by what the two sides
    // differ by alone, and no whole cycle is added.
    auto clip = MovingClip(0, true);
    clip->Clip().loopPoseCorrection = 1;
    ClipSampleInput input;
    input.previousTime = 0.95f;
    input.time = 1.05f;
    const std::vector<float> previous = At(1.9f), current = At(0.1f);
    MotionOutput motion;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    // Corrected: 1.9 - 0.95 x 2 = 0 before the loop point, 0.1 - 0.05 x 2 = 0 after it.
    ExpectNear4(GetMotionDeltaPosition(motion), F4(0, 0, 0, 0), 1e-5f);
    ExpectNear4(motion.motion[1].t, F4(0, 0, 0, 0), 1e-5f);
    ExpectNear4(motion.motion[3].t, motion.motion[2].t, 0);
    // Without it the cycle is added: 2.1 - 1.9.
    clip->Clip().loopPoseCorrection = 0;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    ExpectNear4(GetMotionDeltaPosition(motion), F4(0, 0, 0.2f, 0), 1e-5f);
}

// The root (7 to 13) and both feet (14 to 20, 21 to 27) on curves 0 to 20.
std::unique_ptr<ClipFixture> RootAndFeetClip()
{
    ClipSource source;
    source.constants.assign(21, 0.0f);
    for (int k = 0; k < 21; ++k)
        source.attributes.push_back({7 + k, k});
    auto clip = std::make_unique<ClipFixture>(source);
    float* pairs = clip->Clip().startStopValues.Get();
    for (int w : {6, 13, 20})
        pairs[2 * w] = pairs[2 * w + 1] = 1.0f;
    return clip;
}

// Root, left foot and right foot positions as the 21 curve values, unrotated.
std::vector<float> RootAndFeet(float rootY, float leftY, float rightY)
{
    return {0, rootY, 0, 0, 0, 0, 1, -0.2f, leftY, 0, 0, 0, 0, 1, 0.2f, rightY, 0, 0, 0, 0, 1};
}

TEST(ClipMotionTest, WithoutAHumanTheFeetAreTheClipsReferenceFeet)
{
    auto clip = RootAndFeetClip();
    std::vector<float> reference = RootAndFeet(1.0f, 0.1f, 0.3f);
    clip->Clip().referenceValues = reference.data();
    const std::vector<float> previous = RootAndFeet(1.0f, 0.5f, 0.5f), current = RootAndFeet(1.0f, 0.6f, 0.6f);
    MotionOutput motion;
    ClipSampleInput input;
    input.previousTime = 0.25f;
    input.time = 0.5f;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, false);
    ExpectNear4(motion.leftFoot.t, F4(-0.2f, 0.1f, 0, 0), 1e-6f);
    ExpectNear4(motion.rightFoot.t, F4(0.2f, 0.3f, 0, 0), 1e-6f);
    // A human reads them from the samples.
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, true);
    ExpectNear4(motion.leftFoot.t, F4(-0.2f, 0.6f, 0, 0), 1e-6f);
}

TEST(ClipMotionTest, FootHeightCorrectionHoldsEachTimesRootByItsOwnFeet)
{
    // The root at height 1 both times; the feet at 0.2 before and 0.8 now: the previous root comes down to 0.2, the
    // current one to 0.8, so the root rises by 0.6.
    auto clip = RootAndFeetClip();
    clip->Clip().footHeightCorrection = 1;
    const std::vector<float> previous = RootAndFeet(1.0f, 0.2f, 0.4f), current = RootAndFeet(1.0f, 0.8f, 0.9f);
    MotionOutput motion;
    ClipSampleInput input;
    input.previousTime = 0.25f;
    input.time = 0.5f;
    ComputeClipMotion(clip->Clip(), input, current.data(), previous.data(), motion, true);
    EXPECT_NEAR(motion.motion[1].t.y, 0.8f, 1e-6f);
    EXPECT_NEAR(GetMotionDeltaPosition(motion).y, 0.6f, 1e-5f);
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
