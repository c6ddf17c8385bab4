// Human pose arithmetic: masked copies against whole ones, blends at weights 0 and 1, accumulation completed
// towards identity, mirroring twice, self-subtraction, and the bone tables.
#include "Runtime/Animation/Records/HumanPose.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ExpectNear4;

// Builds the quaternion from half the angle: the axis scaled by the sine, and the cosine in w. One
// radian about y gives about (0, 0.479, 0, 0.878). The axis may have any length but zero, since it
// is normalised first.
float4 AxisAngle(float x, float y, float z, float radians)
{
    const float4 axis = Normalize3(F4(x, y, z, 0));
    return F4(axis.x * std::sin(radians / 2), axis.y * std::sin(radians / 2), axis.z * std::sin(radians / 2),
              std::cos(radians / 2));
}

// A pose with something distinct in every member.
HumanPose BusyPose(float seed)
{
    // The pose is initialised before it is filled, so members not set below, such as the goals'
    // scales, hold their initial values and not garbage.
    HumanPose pose;
    InitHumanPose(pose);
    pose.root.t = F4(seed, 2 * seed, -seed, 0);
    pose.root.q = AxisAngle(1, 2, 3, seed);
    for (int g = 0; g < kGoalCount; ++g)
    {
        pose.goals[g].x.t = F4(g + seed, -seed, g * 0.5f, 0);
        pose.goals[g].x.q = AxisAngle(g + 1.0f, 1, -1, 0.3f * seed + g);
        pose.goals[g].weightT = 0.1f * g;
        pose.goals[g].hintT = F4(seed, seed, seed, 0);
    }
    // Counting from i + 1 keeps muscle 0 away from zero. With seed 1, muscle 10 is 0.11.
    for (int i = 0; i < kMuscleCount; ++i)
        pose.muscles[i] = seed * 0.01f * (i + 1);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        // The hands differ in sign and in size, so exchanging them shows in each value but the
        // first, which is 0 on both.
        pose.leftHand.values[i] = seed * 0.02f * i;
        pose.rightHand.values[i] = -seed * 0.03f * i;
    }
    for (int i = 0; i < kTranslationValueCount; ++i)
        pose.translations[i] = F4(seed * i, 1, -i * 0.1f, 0);
    pose.lookAtPosition = F4(seed, seed, seed, 0);
    return pose;
}

// Goal weights, hints, goal scales and the look-at are not compared, so tests that care about them
// check them separately. Rotations are compared without aligning signs, so q and -q count as
// different. A tolerance of 0 asks for equal values.
void ExpectPosesNear(const HumanPose& a, const HumanPose& b, float tolerance)
{
    ExpectNear4(a.root.t, b.root.t, tolerance);
    ExpectNear4(a.root.q, b.root.q, tolerance);
    for (int g = 0; g < kGoalCount; ++g)
    {
        ExpectNear4(a.goals[g].x.t, b.goals[g].x.t, tolerance);
        ExpectNear4(a.goals[g].x.q, b.goals[g].x.q, tolerance);
    }
    for (int i = 0; i < kMuscleCount; ++i)
        EXPECT_NEAR(a.muscles[i], b.muscles[i], tolerance) << i;
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        EXPECT_NEAR(a.leftHand.values[i], b.leftHand.values[i], tolerance);
        EXPECT_NEAR(a.rightHand.values[i], b.rightHand.values[i], tolerance);
    }
    for (int i = 0; i < kTranslationValueCount; ++i)
        ExpectNear4(a.translations[i], b.translations[i], tolerance);
}

TEST(HumanPoseTest, AFullMaskCopyIsTheWholeCopyAndKeepsTheDestinationsLookAtAndGoalWeights)
{
    const HumanPose source = BusyPose(1.0f);
    HumanPose masked = BusyPose(2.0f);
    // Both copies start from the same destination, so any difference between them comes from the
    // copy functions.
    HumanPose whole = masked;
    CopyHumanPoseMasked(masked, source, GetFullHumanPoseMask());
    CopyHumanPose(whole, source, 0);
    ExpectPosesNear(masked, whole, 0);
    // The 2s are the destination's seed; a look-at taken from the source would read 1.
    ExpectNear4(masked.lookAtPosition, F4(2, 2, 2, 0), 0);
    EXPECT_FLOAT_EQ(masked.goals[1].weightT, 0.1f);
    ExpectNear4(masked.goals[1].hintT, F4(2, 2, 2, 0), 0);
    ExpectPosesNear(masked, source, 0);
}

TEST(HumanPoseTest, AMaskOfTheRootAloneLeavesIdentityGoalsAndZeroValues)
{
    const HumanPose source = BusyPose(1.0f);
    // The destination starts out busy, so members outside the mask must be actively reset; leaving
    // them as they were would fail the checks below.
    HumanPose destination = BusyPose(3.0f);
    HumanPoseMask mask;
    mask.Set(kMaskRoot);
    CopyHumanPoseMasked(destination, source, mask);
    ExpectNear4(destination.root.t, source.root.t, 0);
    for (const HumanGoal& goal : destination.goals)
        ExpectNear4(goal.x.q, QuatIdentity(), 0);
    for (float m : destination.muscles)
        EXPECT_EQ(m, 0.0f);
    for (float v : destination.rightHand.values)
        EXPECT_EQ(v, 0.0f);
    ExpectNear4(destination.translations[3], F4(0, 0, 0, 0), 0);
    EXPECT_FALSE(MaskHasLeftFootGoal(mask));
    EXPECT_TRUE(MaskHasRightFootGoal(GetFullHumanPoseMask()));
}

TEST(HumanPoseTest, BlendingAtWeightZeroChangesNothingAndAtOneCopiesRotationsUnnormalised)
{
    HumanPose source = BusyPose(1.0f);
    source.root.q = F4(0, 0, 3, 0); // length 3: a copy keeps it
    HumanPose destination = BusyPose(2.0f);
    const HumanPose before = destination;
    // At weight 0 the destination must match bit for bit in value, so a blend that recomputes and
    // renormalises its rotations would not do.
    BlendHumanPoseMasked(destination, source, GetFullHumanPoseMask(), 0.0f);
    ExpectPosesNear(destination, before, 0);
    BlendHumanPoseMasked(destination, source, GetFullHumanPoseMask(), 1.0f);
    // Blending with a final normalisation would give (0, 0, 1, 0) here; a length of 3 shows that
    // full weight takes the copying path.
    ExpectNear4(destination.root.q, F4(0, 0, 3, 0), 0);
    EXPECT_EQ(destination.muscles[10], source.muscles[10]);
}

TEST(HumanPoseTest, TwoQuarterWeightsCompletedWithHalfBlendEachRotationHalfWayToIdentity)
{
    HumanPose source = BusyPose(1.0f);
    source.root.q = AxisAngle(0, 1, 0, 1.0f);
    HumanPose sum;
    InitHumanPose(sum);
    // Initialising leaves identity rotations, and accumulation must start from zero instead. An
    // identity left in the sum would pull the result to less than half the angle.
    ClearHumanPoseForAccumulation(sum);
    AccumulateHumanPose(sum, source, 0.25f);
    AccumulateHumanPose(sum, source, 0.25f);
    // The argument is the weight still missing: 0.25 + 0.25 + 0.5 = 1. It is filled with identity
    // for the rotations alone.
    CompleteHumanPoseRotations(sum, 0.5f);
    // Half of q plus half of identity, normalised: the rotation by half the angle.
    ExpectNear4(sum.root.q, AxisAngle(0, 1, 0, 0.5f), 1e-5f);
    // Muscles and positions get no completion, since their neutral value is zero: muscle 4 is 0.05
    // in the source and 0.025 in the sum.
    EXPECT_NEAR(sum.muscles[4], 0.5f * source.muscles[4], 1e-6f);
    ExpectNear4(sum.root.t, source.root.t * 0.5f, 1e-6f);
}

TEST(HumanPoseTest, MirroringTwiceRestoresThePose)
{
    HumanPose pose = BusyPose(0.7f);
    const HumanPose before = pose;
    MirrorHumanPose(pose);
    // Two mirrorings that did nothing would also restore the pose, so these three checks first
    // show that one mirroring changes it.
    EXPECT_NE(pose.muscles[40], before.muscles[40]);
    // The arms' muscles trade places nine apart. With seed 0.7, muscle 37 goes from 0.266 to the
    // 0.329 of muscle 46.
    EXPECT_EQ(pose.muscles[37], before.muscles[46]);
    EXPECT_EQ(pose.leftHand.values[3], before.rightHand.values[3]);
    MirrorHumanPose(pose);
    ExpectPosesNear(pose, before, 1e-5f);
}

TEST(HumanPoseTest, APoseLessItselfIsIdentityWithZeroValues)
{
    const HumanPose pose = BusyPose(1.3f);
    HumanPose difference;
    InitHumanPose(difference);
    // The destination comes first, then the pose and what is taken from it.
    SubtractHumanPose(difference, pose, pose);
    HumanPose identity;
    InitHumanPose(identity);
    ExpectPosesNear(difference, identity, 1e-5f);
    // Scale is checked here because the pose comparison skips it.
    ExpectNear4(difference.goals[2].x.s, F4(1, 1, 1, 1), 0);
    // And adding it back gives the pose again.
    HumanPose back;
    InitHumanPose(back);
    // The base pose comes before the difference, so rotations are rebuilt in the order that undoes
    // the subtraction.
    AddHumanPose(back, pose, difference);
    ExpectPosesNear(back, pose, 1e-5f);
}

TEST(HumanPoseTest, TheBoneTablesNameAndMapTheirEntries)
{
    EXPECT_STREQ(GetBoneName(kHips), "Hips");
    EXPECT_STREQ(GetBoneName(kJaw), "Jaw");
    EXPECT_STREQ(GetMuscleName(54), "Right Hand In-Out");
    EXPECT_STREQ(GetFingerName(4), "Little");
    EXPECT_STREQ(GetPhalangeName(2), "Distal");
    EXPECT_STREQ(GetFingerValueName(1), "Spread");
    EXPECT_EQ(GetTranslationBone(0), 7);
    // The mapping is no fixed offset: entry 0 is bone 7, but entry 7 is bone 13 and not 14. Entry
    // 8 is past the end and gives -1.
    EXPECT_EQ(GetTranslationBone(7), 13);
    EXPECT_EQ(GetTranslationBone(8), -1);
    const float4 hand = GetGoalAxis(kLeftHandGoal);
    // Comparing the bits makes a change in the last place of the constant fail, which a comparison
    // with a tolerance would let through.
    EXPECT_EQ(std::bit_cast<uint32_t>(hand.x), 0x3F3504F7u);
}
} // namespace
