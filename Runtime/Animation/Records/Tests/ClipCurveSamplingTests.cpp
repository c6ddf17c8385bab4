// Clip sampling and motion outputs: the streamed cache read forwards and restarted for an earlier time, dense frames
// around their range, constants, the clip time rule, transform reads, stored clips checked before use, and the
// motion output's blend, completion and velocity conversions.
#include "Runtime/Animation/Records/Tests/ClipFixture.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ClipFixture;
using movrel::testing::ClipSource;
using movrel::testing::ExpectNear4;

// Curve 0: 1 + t from 0, then 10 + 2 (t - 1) from 1; curve 1: t^2 from 0. Dense: 2 curves over 3 frames at 2 fps
// from 1 s. One constant 7.
ClipSource ThreeBlockClip()
{
    ClipSource source;
    source.streamedCurves = 2;
    // A key is the curve followed by cubic coefficients, highest power first, over the time since
    // its frame: {0, 0, 0, 2, 10} at 1.25 gives 2 x 0.25 + 10 = 10.5. The last frame has no keys
    // and only closes the stream.
    source.frames = {{0.0f, {{0, 0, 0, 1, 1}, {1, 0, 1, 0, 0}}}, {1.0f, {{0, 0, 0, 2, 10}}}, {1e9f, {}}};
    source.denseCurves = 2;
    source.denseRate = 2.0f;
    source.denseBegin = 1.0f;
    // Rows of two curves: (0, 100) at 1 s, (10, 200) at 1.5 s and (20, 300) at 2 s.
    source.dense = {0, 100, 10, 200, 20, 300};
    source.constants = {7.0f};
    return source;
}

class ClipSamplingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clip = std::make_unique<ClipFixture>(ThreeBlockClip());
        // The memory is sized by all five curves of the clip, not by the two streamed ones alone.
        memory = CreateClipMemory(clip->Curves(), GetClipCurveCount(clip->Clip()), allocator);
        output = CreateClipOutput(clip->Curves(), allocator);
    }
    void TearDown() override
    {
        // Both were made with this fixture's allocator, so they go back to it here, before the
        // members are destroyed.
        DestroyClipMemory(memory, allocator);
        DestroyClipOutput(output, allocator);
    }
    memory::MovrelAllocator allocator{kMemAnimation};
    std::unique_ptr<ClipFixture> clip;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
};

TEST_F(ClipSamplingTest, StreamedDenseAndConstantCurvesFillTheOutputInThatOrder)
{
    EXPECT_TRUE(ClipConstantIsSound(clip->Clip()));
    EXPECT_EQ(GetClipCurveCount(clip->Clip()), 5u);
    // At 1.25 curve 0 uses its key from frame 1. Curve 1 has no key there and keeps the one from
    // 0: 1.25 squared is 1.5625. The dense position is (1.25 - 1) x 2 = 0.5.
    SampleClipCurves(clip->Curves(), *memory, *output, 1.25f);
    EXPECT_FLOAT_EQ(output->values[0], 10.5f);
    EXPECT_FLOAT_EQ(output->values[1], 1.5625f);
    EXPECT_FLOAT_EQ(output->values[2], 5.0f);   // half-way between dense frames 0 and 1
    EXPECT_FLOAT_EQ(output->values[3], 150.0f);
    EXPECT_FLOAT_EQ(output->values[4], 7.0f);
}

TEST_F(ClipSamplingTest, TheSameTimeLeavesTheCacheAndAnEarlierOneRereadsFromTheStart)
{
    SampleClipCurves(clip->Curves(), *memory, *output, 1.5f);
    // The read position shows how far the stream has been consumed. Sampling the same time again
    // must not move it.
    const int32_t position = memory->readPosition;
    EXPECT_GT(position, 0);
    SampleClipCurves(clip->Curves(), *memory, *output, 1.5f);
    EXPECT_EQ(memory->readPosition, position);
    // Going back needs a restart, because the cache holds the key from 1 by now: that key would
    // give 10 + 2 x (0.5 - 1) = 9 instead of 1 + 0.5 = 1.5.
    SampleClipCurves(clip->Curves(), *memory, *output, 0.5f);
    EXPECT_FLOAT_EQ(output->values[0], 1.5f);
    // The clone is made after the step back and sampled at 0.5 again, into an output of its own.
    // The comparison is exact: all five values and the read position must agree.
    ClipMemory* fresh = CloneClipMemory(*memory, allocator);
    ClipOutput* freshOutput = CreateClipOutput(clip->Curves(), allocator);
    SampleClipCurves(clip->Curves(), *fresh, *freshOutput, 0.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(output->values[i], freshOutput->values[i]) << i;
    EXPECT_EQ(fresh->readPosition, memory->readPosition);
    DestroyClipOutput(freshOutput, allocator);
    DestroyClipMemory(fresh, allocator);
}

TEST_F(ClipSamplingTest, DenseFramesBeforeWithinAFrameOfAndAfterTheirRange)
{
    // The frame position is (time - 1) x 2, so the times below give -2, -1, -0.5, 2 and 16. Only
    // the one between -1 and 0 extrapolates: 0 - 0.5 x (10 - 0) = -5. From -1 down the value holds
    // at frame 0.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f},   // two frames before: frame 0
        {0.5f, 0.0f},   // exactly one frame before: frame 0
        {0.75f, -5.0f}, // half a frame before: extrapolated with the negative fraction
        {2.0f, 20.0f},  // the last frame
        {9.0f, 20.0f},  // after: the last frame
    };
    for (const auto& [time, expected] : cases)
    {
        SampleClipCurves(clip->Curves(), *memory, *output, time);
        EXPECT_FLOAT_EQ(output->values[2], expected) << time;
    }
}

TEST(ClipTimeTest, TheClipTimeRule)
{
    struct Case
    {
        bool loop;
        float time;
        float speed;
        bool negative;
        float normalized;
        int cycles;
    };
    // The time counts clip lengths, not seconds. Without loop it is clamped to 0 to 1; with loop
    // the fraction is kept, so 1.25 gives 0.25 after one cycle and -0.25 gives 0.75. A negative
    // speed mirrors it: 0.2 becomes 1 - 0.2 = 0.8.
    const Case cases[] = {
        {false, 1.5f, 1, false, 1.0f, 0},  {true, 1.25f, 1, false, 0.25f, 1}, {true, -0.25f, 1, true, 0.75f, 0},
        {true, 0.2f, -1, false, 0.8f, 0},  {false, -3.0f, 1, false, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        // The clip runs from 2 to 4, which makes the duration 2 in every case.
        const ClipTime t = ComputeClipTime(c.loop, c.time, 2.0f, 4.0f, 0.0f, c.speed, c.negative);
        EXPECT_NEAR(t.normalizedTime, c.normalized, 1e-6f) << c.time;
        EXPECT_EQ(t.cycles, c.cycles) << c.time;
        EXPECT_FLOAT_EQ(t.duration, 2.0f);
        // The time handed back is in the clip's own seconds: normalized 0.25 gives 2 + 2 x 0.25 =
        // 2.5.
        EXPECT_NEAR(t.time, 2.0f + 2.0f * c.normalized, 1e-5f);
    }
}

TEST(ClipReadTest, TransformsReadFromCurvesAndIdentityWithoutAny)
{
    ClipSource source;
    source.constants = {1, 2, 3, 0, 0, 2, 2}; // a root at (1, 2, 3) turned about z, unnormalised
    // Attributes 7 to 13 are the root's: three for the position, then four for the rotation.
    for (int k = 0; k < 7; ++k)
        source.attributes.push_back({7 + k, k});
    ClipFixture clip(source);
    // The clip has constant curves only, so curve k is constant k and the constants can stand for
    // a sampled output. The rotation (0, 0, 2, 2) has to come back with unit length.
    const xform root = ReadTransform(clip.Clip(), clip.Curves().constantValues.Get(), 7);
    ExpectNear4(root.t, F4(1, 2, 3, 0), 0);
    ExpectNear4(root.q, QuatNormalize(F4(0, 0, 1, 1)), 1e-6f);
    // Attributes 0 to 6 name no curve in this clip, so the transform starting at 0 falls back to
    // identity.
    const xform none = ReadTransform(clip.Clip(), clip.Curves().constantValues.Get(), 0);
    ExpectNear4(none.t, F4(0, 0, 0, 0), 0);
    ExpectNear4(none.q, QuatIdentity(), 0);
    EXPECT_FALSE(HasMotionCurves(clip.Clip()));
    EXPECT_TRUE(HasRootCurves(clip.Clip()));
    EXPECT_FALSE(HasHumanCurves(clip.Clip()));
}

TEST(ClipReadTest, StoredClipsWithBadBlocksAreRefusedAndDamagedOnesNeverCrash)
{
    ClipFixture clip(ThreeBlockClip());
    memory::MovrelAllocator allocator(kMemAnimation);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The undamaged bytes must read back and pass first; otherwise the refusals below would prove
    // nothing.
    WriteRecordBytes(clip.Clip(), bytes);
    ClipConstant* good = ReadRecord<ClipConstant>(bytes.data(), bytes.size(), allocator, "ClipConstant");
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(ClipConstantIsSound(*good));
    allocator.Deallocate(good);

    // A key naming a curve the stream does not have, and an attribute naming a curve the clip does not have.
    ClipSource badKey = ThreeBlockClip();
    // The stream has two curves, so a key may name 0 or 1.
    badKey.frames[0].keys[0].curve = 9;
    EXPECT_FALSE(ClipConstantIsSound(ClipFixture(badKey).Clip()));
    ClipSource badAttribute = ThreeBlockClip();
    // Two streamed, two dense and one constant curve make 0 to 4 the valid numbers; 5 is the first
    // one past the end.
    badAttribute.attributes = {{50, 5}};
    EXPECT_FALSE(ClipConstantIsSound(ClipFixture(badAttribute).Clip()));

    // A fixed seed makes every run damage the same bits, so a failing round can be repeated.
    std::mt19937 random(126);
    LogCapture log;
    for (int round = 0; round < 1500; ++round)
    {
        dynamic_array<uint8_t> bad(bytes);
        // Bytes before offset 1104 stay as written, and the modulus needs a record longer than
        // that. Both flips may hit one bit and cancel, which leaves a good record.
        for (int flips = 0; flips < 2; ++flips)
            bad[1104 + random() % (bad.size() - 1104)] ^= static_cast<uint8_t>(1u << (random() % 8));
        ClipConstant* read = ReadRecord<ClipConstant>(bad.data(), bad.size(), allocator, "ClipConstant");
        // A refused read gives null, and there is nothing to free.
        if (read == nullptr)
            continue;
        // Reading and checking are separate steps: a record can be read and still be unsound. Only
        // one that passes may be sampled; the others are just freed.
        if (ClipConstantIsSound(*read))
        {
            ClipMemory* memory = CreateClipMemory(*read->curves, GetClipCurveCount(*read), allocator);
            ClipOutput* output = CreateClipOutput(*read->curves, allocator);
            // The times go forwards, back (a restart of the stream) and past the dense range. No
            // value is expected, since damaged data may hold any number; the loop passes by
            // getting through.
            for (float t : {0.0f, 1.3f, 0.2f, 5.0f})
                SampleClipCurves(*read->curves, *memory, *output, t);
            DestroyClipOutput(output, allocator);
            DestroyClipMemory(memory, allocator);
        }
        allocator.Deallocate(read);
    }
}

TEST(MotionOutputTest, OneSourceOfAQuarterIsCompletedWithThreeQuartersOfIdentity)
{
    MotionOutput source;
    InitMotionOutput(source);
    const float4 q = QuatNormalize(F4(0, 1, 0, 1));
    source.motion[0].q = q;
    source.motion[0].t = F4(4, 0, 0, 0);
    source.gravityWeight = 2.0f;
    MotionOutput sum;
    InitMotionOutput(sum);
    // InitMotionOutput leaves identity rotations, which would count as a contribution of their
    // own, so the sum is cleared before the first addition.
    ClearMotionOutputForBlend(sum);
    MotionFlags flags;
    flags.motion = true;
    AddMotionOutputWeighted(sum, source, flags, 0.25f);
    // The weights added so far come to 0.25, and the missing 0.75 is filled with identity. That
    // adds to the rotation's w but nothing to the translation, which stays 4 x 0.25 = 1.
    CompleteMotionOutputBlend(sum, flags, 0.25f);
    ExpectNear4(sum.motion[0].q, QuatNormalize(q * 0.25f + F4(0, 0, 0, 0.75f)), 1e-6f);
    ExpectNear4(sum.motion[0].t, F4(1, 0, 0, 0), 0);
    // A plain weighted sum would leave 2 x 0.25 = 0.5 here; the completed blend has the source's
    // full value.
    EXPECT_FLOAT_EQ(sum.gravityWeight, 2.0f);
    // q and -q with equal weights add up, not cancel.
    MotionOutput negated = source;
    negated.motion[0].q = -q;
    // The sum still holds the first blend. The two weights below make 1, so the rotation is
    // compared without a completion step.
    ClearMotionOutputForBlend(sum);
    AddMotionOutputWeighted(sum, source, flags, 0.5f);
    AddMotionOutputWeighted(sum, negated, flags, 0.5f);
    ExpectNear4(sum.motion[0].q, q, 1e-6f);
}

TEST(MotionOutputTest, TheMotionFlagAloneLeavesTheFeetAndLerpAtOneIsACopy)
{
    MotionOutput source;
    InitMotionOutput(source);
    source.leftFoot.t = F4(5, 5, 5, 0);
    source.pivotWeightScale = 3.0f;
    source.velocity = F4(1, 2, 3, 0);
    MotionOutput copied;
    InitMotionOutput(copied);
    MotionFlags flags;
    // With this flag alone the velocity is copied, while the foot and the pivot scale keep the
    // values InitMotionOutput gave them.
    flags.motion = true;
    CopyMotionOutput(copied, source, flags);
    ExpectNear4(copied.velocity, F4(1, 2, 3, 0), 0);
    ExpectNear4(copied.leftFoot.t, F4(0, 0, 0, 0), 0);
    EXPECT_EQ(copied.pivotWeightScale, 0.0f);
    MotionFlags all;
    // The human flag goes together with a full mask here, and now the foot and the pivot scale
    // come across.
    all.human = true;
    all.mask = GetFullHumanPoseMask();
    MotionOutput lerped;
    InitMotionOutput(lerped);
    LerpMotionOutput(lerped, source, all, 1.0f);
    ExpectNear4(lerped.leftFoot.t, F4(5, 5, 5, 0), 0);
    EXPECT_EQ(lerped.pivotWeightScale, 3.0f);
}

TEST(MotionOutputTest, VelocitiesAndDeltasConvertBothWaysAndAZeroStepGivesZero)
{
    MotionOutput output;
    InitMotionOutput(output);
    // The step has to be set before either conversion, as both use it: a delta of (1, 0, 2) over
    // 0.5 s is a velocity of (2, 0, 4).
    output.timeStep = 0.5f;
    xform delta;
    delta.t = F4(1, 0, 2, 0);
    delta.q = QuatNormalize(F4(0, 0.3f, 0, 1));
    delta.s = F4(1, 1, 1, 1);
    SetMotionVelocityFromDelta(output, delta);
    ExpectNear4(output.velocity, F4(2, 0, 4, 0), 1e-6f);
    const xform back = GetMotionDeltaTransform(output);
    ExpectNear4(back.t, delta.t, 1e-6f);
    // The rotation goes through an angular velocity and back, so its tolerance is wider than the
    // translation's.
    ExpectNear4(back.q, delta.q, 2e-5f);
    // A division by this step would give infinities. The output still holds the velocities from
    // above, so the zeros expected below must really be written.
    output.timeStep = 0.0f;
    SetMotionVelocityFromDelta(output, delta);
    ExpectNear4(output.velocity, F4(0, 0, 0, 0), 0);
    ExpectNear4(output.angularVelocity, F4(0, 0, 0, 0), 0);
}

TEST(MotionOutputTest, NegativeCyclesWithAPositiveSpeedApplyTheStopToStartDelta)
{
    xform start = IdentityTransform();
    xform stop = IdentityTransform();
    stop.t = F4(0, 0, 3, 0);
    // One cycle moves from start to stop, 3 along z, so -2 cycles move by -6. The sign comes from
    // the cycles, as the speed is positive.
    const xform result = ApplyLoopCycles(IdentityTransform(), start, stop, -2, 1.0f);
    ExpectNear4(result.t, F4(0, 0, -6, 0), 1e-6f);
    ExpectNear4(ApplyLoopCycles(IdentityTransform(), start, stop, 2, 1.0f).t, F4(0, 0, 6, 0), 1e-6f);
    ExpectNear4(ApplyLoopCycles(IdentityTransform(), start, stop, 0, 1.0f).t, F4(0, 0, 0, 0), 0);
    // RepeatTransform gives no translation for a count of -1, unlike ApplyLoopCycles, where
    // negative cycles run backwards.
    ExpectNear4(RepeatTransform(stop, -1).t, F4(0, 0, 0, 0), 0);
}

TEST(MotionOutputTest, RootMotionLocksHoldTheReferencesComponents)
{
    xform root = IdentityTransform();
    root.t = F4(1, 1, 1, 0);
    xform reference = IdentityTransform();
    reference.t = F4(9, 8, 7, 0);
    // The last flag, false, is the horizontal lock: x and z keep root plus offset, 1 + 1 = 2. The
    // locked height is the reference's 8 without the offset, and the locked rotation ignores the
    // quarter turn.
    ApplyRootMotionLocks(root, F4(1, 1, 1, 0), QuatNormalize(F4(0, 1, 0, 1)), reference, true, true, false);
    ExpectNear4(root.t, F4(2, 8, 2, 0), 0);
    ExpectNear4(root.q, QuatIdentity(), 0);
}

TEST(MotionOutputTest, NodeOutputsHoldWhatTheirFlagsAskFor)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = movrel::testing::MakeConstant({kFloatType, kPositionType}, allocator);
    AnimationNodeOutput* plain = CreateAnimationNodeOutput(*constant, false, false, false, allocator);
    // The first flag is false and the other two are true: motion and one human pose are made, the
    // second human pose is not.
    AnimationNodeOutput* human = CreateAnimationNodeOutput(*constant, false, true, true, allocator);
    EXPECT_EQ(plain->motion, nullptr);
    EXPECT_EQ(plain->humanPose, nullptr);
    ASSERT_NE(human->motion, nullptr);
    ASSERT_NE(human->humanPose, nullptr);
    EXPECT_EQ(human->secondHumanPose, nullptr);
    // Both fields get values other than zero first, so the reset has something to undo.
    human->motionState = 3;
    human->motion->velocity = F4(1, 1, 1, 0);
    ResetNodeMotion(*human);
    EXPECT_EQ(human->motionState, 0u);
    ExpectNear4(human->motion->velocity, F4(0, 0, 0, 0), 0);
    DestroyAnimationNodeOutput(plain, allocator);
    DestroyAnimationNodeOutput(human, allocator);
    // Destroying null is allowed and does nothing. The constant goes last, after the outputs built
    // from it.
    DestroyAnimationNodeOutput(nullptr, allocator);
    DestroyValueArrayConstant(constant, allocator);
}
} // namespace
