// Human retargeting and the IK pass on a 25-bone T-pose human: which humans are usable, muscles of missing bones,
// the body's mass centre, the hips placed under the pose's root, twist sharing, hints, and the IK steps' weights.
#include "Runtime/Animation/Records/HumanIK.h"
#include "Runtime/Animation/Records/HumanRetargeting.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/Animation/Records/Tests/HumanFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ExpectNear4;
using movrel::testing::HumanFixture;
using movrel::testing::HumanOptions;
using movrel::testing::HumanPoses;

// Goes from the bone number to its skeleton node and reads the global pose, so that pose must be
// up to date with the local one. The bone must be present, because a left-out bone has no node.
float4 Global(const HumanPoses& poses, const HumanConstant& human, int bone)
{
    return poses.global->transforms[human.Node(bone)].t;
}

TEST(HumanConstantTest, AHumanMissingALimbBoneOrUsingAHandWithBadNodesIsRefused)
{
    struct Case
    {
        const char* name;
        HumanOptions options;
        bool usable;
    };
    // The options are given in order: missing bones, mass, left hand, right hand, bogus left hand.
    // The two bad-hand rows share the same broken nodes and differ in the flag alone, so it is the
    // flag that decides whether a hand's nodes matter. The last row has all bones but a total mass
    // of zero.
    const Case cases[] = {
        {"every bone", {}, true},
        {"no chest, neck, eyes or jaw", {{kChest, kNeck, kLeftEye, kRightEye, kJaw}}, true},
        {"no hips", {{kHips}}, false},
        {"no left forearm", {{kLeftLowerArm}}, false},
        {"no right foot", {{kRightFoot}}, false},
        {"a bad left hand it does not have", {{}, 1.0f, false, false, true}, true},
        {"a bad left hand it has", {{}, 1.0f, true, false, true}, false},
        {"no mass", {{}, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanFixture fixture(c.options);
        EXPECT_EQ(HumanConstantIsUsable(fixture.Human()), c.usable);
    }
}

TEST(HumanRetargetingTest, AHandTheHumanDoesNotHaveIsNeverTouched)
{
    HumanFixture fixture({{}, 1.0f, false, true, true}); // left hand's nodes 9999, flag off; right hand real
    HumanPoses poses(fixture.Human());
    HumanPose pose;
    InitHumanPose(pose);
    // With the flag ignored, these values would be applied to node 9999 of a skeleton that has 56.
    for (float& v : pose.leftHand.values)
        v = 0.5f;
    pose.rightHand.values[0] = 0.5f;
    ApplyHumanMuscles(fixture.Human(), pose, *poses.local);
    // The right hand is the control: its first phalanx must turn, which shows that finger values
    // are applied at all.
    const int32_t rightProximal = fixture.Human().rightHand->bones[0];
    EXPECT_GT(std::fabs(poses.local->transforms[rightProximal].q.z), 0.1f);
    // The real first node of the left hand is worked out from the fixture's layout, because the
    // hand's own table holds 9999.
    const int32_t leftProximal = kLastHumanBone + 1;
    ExpectNear4(poses.local->transforms[leftProximal].q, QuatIdentity(), 0);
}

TEST(HumanRetargetingTest, MusclesOfMissingBonesMoveToTheirNeighbours)
{
    // Three bones are left out, each of which the human may lack, so each has its muscles handed
    // on by a different rule.
    HumanFixture fixture({{kNeck, kUpperChest, kLeftShoulder}});
    HumanPose pose;
    InitHumanPose(pose);
    pose.muscles[9] = 0.4f;  // neck nod
    pose.muscles[12] = 0.1f; // head nod
    pose.muscles[6] = 0.8f;  // upper chest
    pose.muscles[37] = 1.0f; // left shoulder
    pose.muscles[38] = 1.0f;
    // The neck's nod is added in full to the head's: 0.4 + 0.1 = 0.5. The upper chest passes on
    // half, 0.8 becoming 0.4 in muscle 3. The two shoulder muscles, both at 1, leave 0.15 in
    // muscle 39 and 0.28125 in muscle 40. A muscle that was handed on ends at 0, so it is not
    // counted twice.
    FoldMissingBoneMuscles(fixture.Human(), pose);
    EXPECT_FLOAT_EQ(pose.muscles[12], 0.5f);
    EXPECT_EQ(pose.muscles[9], 0.0f);
    EXPECT_FLOAT_EQ(pose.muscles[3], 0.4f);
    EXPECT_EQ(pose.muscles[6], 0.0f);
    EXPECT_FLOAT_EQ(pose.muscles[39], 0.15f);
    EXPECT_FLOAT_EQ(pose.muscles[40], 0.28125f);
    EXPECT_EQ(pose.muscles[37], 0.0f);
}

TEST(HumanRetargetingTest, TheBodyPositionIsTheMassWeightedCentreOfTheBones)
{
    HumanFixture equal;
    HumanPoses poses(equal.Human());
    // Works on global positions, which HumanPoses has already computed from the default pose.
    const xform body = ComputeBodyTransform(equal.Human(), *poses.global);
    EXPECT_NEAR(body.t.x, 0.0f, 1e-6f); // a symmetric T pose: the centre lies on the middle
    ExpectNear4(body.q, QuatIdentity(), 1e-6f);

    struct Case
    {
        const char* name;
        int heavy;
        std::set<int> missing;
        // A plain function pointer, so the expectations below capture nothing and get the poses
        // and the human of their own case as arguments.
        float4 (*expected)(const HumanPoses&, const HumanConstant&);
    };
    // A bone's mass does not sit at its joint but between the joints it spans; the head, with none
    // beyond it, is the exception. The forearm's lies halfway to the hand. The spine without a
    // chest uses 0.1 + 0.45 + 0.45 = 1, which puts it at a height of 0.11 + 1.35 = 1.46. The hips
    // take the mean of both upper legs and the spine: (0.95 + 0.95 + 1.1) / 3 = 1.
    const Case cases[] = {
        {"the head alone", kHead, {}, [](const HumanPoses& p, const HumanConstant& h) { return Global(p, h, kHead); }},
        {"a forearm with its hand", kLeftLowerArm, {},
         [](const HumanPoses& p, const HumanConstant& h) {
             return (Global(p, h, kLeftLowerArm) + Global(p, h, kLeftHand)) * 0.5f;
         }},
        {"the spine without a chest", kSpine, {kChest},
         [](const HumanPoses& p, const HumanConstant& h) {
             return Global(p, h, kSpine) * 0.1f + (Global(p, h, kLeftUpperArm) + Global(p, h, kRightUpperArm)) * 0.45f;
         }},
        {"the hips", kHips, {},
         [](const HumanPoses& p, const HumanConstant& h) {
             return (Global(p, h, kLeftUpperLeg) + Global(p, h, kRightUpperLeg) + Global(p, h, kSpine)) *
                    0.33333334f;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The masses start at zero and one bone then gets all of it, so the body's centre is that
        // bone's centre and nothing else mixes in. They can be set after construction because
        // Human() refers to the fixture's own block.
        HumanFixture fixture({c.missing, 0.0f});
        for (int b = 0; b < kLastHumanBone; ++b)
            fixture.Human().masses[b] = b == c.heavy ? 1.0f : 0.0f;
        HumanPoses p(fixture.Human());
        ExpectNear4(ComputeBodyTransform(fixture.Human(), *p.global).t, c.expected(p, fixture.Human()), 1e-6f);
    }
}

TEST(HumanRetargetingTest, TheRetargetedBodyLiesAtThePosesRoot)
{
    HumanFixture fixture;
    HumanPoses poses(fixture.Human());
    HumanPose pose;
    InitHumanPose(pose);
    pose.root.t = F4(1, 0.5f, -2, 0);
    // The four numbers are not quite of unit length, and the comparison below needs a unit
    // rotation.
    pose.root.q = QuatNormalize(F4(0, 0.3f, 0, 0.95f));
    pose.muscles[21] = 0.3f;
    pose.muscles[29] = 0.3f; // both legs forward alike
    HumanPose work;
    // The pose is left as given; work receives the adjusted copy, with its goals moved, and the
    // last two arguments receive the resulting skeleton poses.
    RetargetToSkeleton(fixture.Human(), pose, nullptr, IdentityTransform(), work, *poses.local, *poses.global);
    // The body is measured again from the result, independently of how the hips were placed.
    const xform body = ComputeBodyTransform(fixture.Human(), *poses.global);
    ExpectNear4(body.t, pose.root.t, 1e-4f);
    // q and -q are the same rotation, so the sign is matched to the expected one before components
    // are compared.
    ExpectNear4(AlignSign(pose.root.q, body.q), pose.root.q, 1e-4f);
    // A foot goal is moved back along its rotation by the foot's length.
    EXPECT_NEAR(work.goals[kLeftFootGoal].x.t.x, -0.1f, 1e-6f);
}

TEST(HumanRetargetingTest, TwistFactorOneKeepsTheLimbsAndZeroMovesTheTwistToTheChild)
{
    for (float factor : {1.0f, 0.0f})
    {
        SCOPED_TRACE(factor);
        HumanFixture fixture;
        HumanConstant& human = fixture.Human();
        // All four factors get the same value, so the outcome does not depend on which of them
        // governs the forearm.
        human.foreArmTwist = human.armTwist = human.legTwist = human.upperLegTwist = factor;
        HumanPoses poses(human);
        HumanPose pose;
        InitHumanPose(pose);
        pose.muscles[43] = 0.6f; // left forearm twist
        pose.muscles[42] = 0.4f; // and stretch
        HumanPose work;
        RetargetToSkeleton(human, pose, nullptr, IdentityTransform(), work, *poses.local, *poses.global);
        const int32_t forearm = human.Node(kLeftLowerArm);
        const int32_t hand = human.Node(kLeftHand);
        // Copied out now because DistributeTwist changes both poses in place.
        const float4 handBefore = poses.global->transforms[hand].q;
        const float4 forearmBefore = poses.local->transforms[forearm].q;
        DistributeTwist(human, *poses.local, *poses.global);
        // Holds for both factors: twist taken from the forearm has to be given to the hand, so the
        // hand's global rotation stays the same.
        ExpectNear4(AlignSign(handBefore, poses.global->transforms[hand].q), handBefore, 1e-4f);
        // The x parameter of the joint is its twist, read back through the same axes that turned
        // the muscle into a rotation.
        const float twist = AxesParametersFromRotation(fixture.Bones(), *poses.local, forearm).x;
        if (factor == 1.0f)
            ExpectNear4(AlignSign(forearmBefore, poses.local->transforms[forearm].q), forearmBefore, 1e-4f);
        else
            EXPECT_LT(std::fabs(twist), 0.05f); // from 0.6: what is left is the direction correction's
    }
}

TEST(HumanRetargetingTest, HintsLieAtTheElbowsAndBelowTheKnees)
{
    HumanFixture fixture;
    HumanPoses poses(fixture.Human());
    // The elbow's hint is the joint itself, so no tolerance is needed.
    ExpectNear4(GetHintPosition(fixture.Human(), *poses.global, kRightHandGoal),
                Global(poses, fixture.Human(), kRightLowerArm), 0);
    // The knee of the default pose is at height 0.95 - 0.45 = 0.5, which puts the hint at 0.25.
    ExpectNear4(GetHintPosition(fixture.Human(), *poses.global, kLeftFootGoal),
                Global(poses, fixture.Human(), kLeftLowerLeg) - F4(0, 0.25f, 0, 0), 1e-6f);
}

class HumanIKTest : public ::testing::Test
{
protected:
    void Solve(HumanFixture& fixture, HumanPoses& poses, const HumanPose& pose)
    {
        // The local and global poses are changed in place and must agree on entry; the work pose
        // is scratch.
        SolveHumanIK(fixture.Human(), pose, *poses.local, *poses.global, *poses.work);
    }
    // Initialising leaves the goal and look-at weights at zero, so each test turns on just the
    // step it is about.
    static HumanPose Idle()
    {
        HumanPose pose;
        InitHumanPose(pose);
        return pose;
    }
};

TEST_F(HumanIKTest, WeightsOfZeroLeaveThePoseAsItIs)
{
    HumanFixture fixture;
    HumanPoses poses(fixture.Human());
    HumanPose pose = Idle();
    // The targets are far from where the body is, so a step that ran in spite of its zero weight
    // would visibly move something.
    pose.lookAtPosition = F4(5, 5, 5, 0);
    pose.goals[kLeftHandGoal].x.t = F4(-1, 0, 1, 0);
    pose.goals[kLeftHandGoal].hintWeightT = -1.0f; // negative: skipped
    // A copy, since the solver writes into the local pose itself.
    std::vector<xform> before(poses.local->transforms.begin(), poses.local->transforms.end());
    Solve(fixture, poses, pose);
    for (size_t i = 0; i < before.size(); ++i)
    {
        ExpectNear4(poses.local->transforms[i].q, before[i].q, 0);
        ExpectNear4(poses.local->transforms[i].t, before[i].t, 0);
    }
}

TEST_F(HumanIKTest, AGoalWeightOfTwoActsAsOneAndBringsTheHandToItsGoal)
{
    const float4 goal = F4(-0.45f, 1.3f, 0.25f, 0);
    float4 reached[2];
    int k = 0;
    // Each weight gets a fresh human and fresh poses, because solving a second time from an
    // already moved arm would start elsewhere.
    for (float weight : {1.0f, 2.0f})
    {
        HumanFixture fixture;
        HumanPoses poses(fixture.Human());
        // A slightly bent elbow: a straight limb has no plane to fold in.
        poses.local->transforms[fixture.Human().Node(kLeftLowerArm)].q = QuatNormalize(F4(0, 0, 0.1f, 1));
        // The elbow was bent in the local pose alone, so the global pose has to be brought up to
        // date before the solver reads it.
        ComputeGlobalPose(poses.skeleton, *poses.local, *poses.global);
        HumanPose pose = Idle();
        pose.goals[kLeftHandGoal].x.t = goal;
        pose.goals[kLeftHandGoal].weightT = weight;
        Solve(fixture, poses, pose);
        reached[k++] = Global(poses, fixture.Human(), kLeftHand);
    }
    // The goal is within reach: about 0.44 from the upper arm, whose forearm and hand offsets add
    // up to 0.55. The solver may therefore be held to the goal and not just to its direction.
    ExpectNear4(reached[0], goal, 2e-3f);
    // No tolerance: a weight of 2 must be clamped to 1 before use, not merely end up near the same
    // place.
    ExpectNear4(reached[1], reached[0], 0);
}

TEST_F(HumanIKTest, WithoutEyesTheHeadAimsFromTheHead)
{
    for (bool eyes : {false, true})
    {
        SCOPED_TRACE(eyes);
        HumanFixture fixture(eyes ? HumanOptions{} : HumanOptions{{kLeftEye, kRightEye}});
        HumanPoses poses(fixture.Human());
        HumanPose pose = Idle();
        pose.lookAtPosition = F4(0.5f, 1.2f, 2.0f, 0);
        pose.lookAtWeight = F4(0, 0, 1, 0); // head only, no clamp
        Solve(fixture, poses, pose);
        const xform& head = poses.global->transforms[fixture.Human().Node(kHead)];
        // The fixture's head looks along its own negative y axis, turned here into global space by
        // the solved rotation.
        const float4 along = Normalize3(QuatRotate(head.q, F4(0, -1, 0, 0)));
        float4 from = head.t;
        if (eyes)
        {
            const SkeletonPose& defaults = *fixture.Human().defaultPose;
            // The eyes are children of the head, so their default positions are offsets from it.
            // Their mean is (0, 0.05, 0.08), the sideways 0.03 cancelling out, and it has to turn
            // with the head before it is added.
            const float4 centre = (defaults.transforms[fixture.Human().Node(kLeftEye)].t +
                                   defaults.transforms[fixture.Human().Node(kRightEye)].t) *
                                  0.5f;
            from = head.t + QuatRotate(head.q, centre);
        }
        // The look axis from the reference passes through the target.
        const float4 toTarget = pose.lookAtPosition - from;
        // Removing the part of toTarget that runs along the look axis leaves the sideways distance
        // by which the axis misses the target.
        const float4 miss = toTarget - along * Dot3(toTarget, along);
        EXPECT_LT(Length3(miss), 0.05f);
    }
}
} // namespace
