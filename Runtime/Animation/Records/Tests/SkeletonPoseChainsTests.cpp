// Skeleton poses and chains: identity poses, global composition and its inverse, partial chains, tiny parent scales,
// the limited-axes conversions, the limb solvers and node maps by identifier.
#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ExpectNear4;
using movrel::testing::MakeSkeleton;
using movrel::testing::MakeTransform;
using SkeletonBlob = movrel::testing::BlobRecord<movrel::Skeleton>;

// Checks pose composition, its inverse, the limited-axes conversions, the limb solvers and the
// node maps on skeletons of at most four nodes, small enough to work out by hand. Most limb tests
// start from a fixture whose global pose was composed from its local pose; a test that edits the
// local pose composes again, or leaves the global one stale on purpose to show which nodes a call
// reads. A tolerance of zero marks values that must be untouched or exact.
constexpr float kDegree = 3.14159265358979f / 180.0f;

// Builds a rotation of the given degrees about an axis of any nonzero length, using sine and
// cosine of the half angle. 20 degrees about z gives z = sin 10° = 0.174 and w = cos 10° = 0.985.
float4 AxisAngleQ(float x, float y, float z, float degrees)
{
    const float4 axis = Normalize3(F4(x, y, z, 0));
    const float s = std::sin(degrees * kDegree * 0.5f);
    return F4(axis.x * s, axis.y * s, axis.z * s, std::cos(degrees * kDegree * 0.5f));
}

// A three-node limb along x: top at the origin, middle at 1, end at 2, under a root.
class LimbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Node 0 is the root, 1 the top, 2 the middle and 3 the end; the solver calls below pass
        // 1, 2, 3 in that order.
        skeleton.reset(MakeSkeleton({-1, 0, 1, 2}));
        local = CreateSkeletonPose(**skeleton, allocator);
        global = CreateSkeletonPose(**skeleton, allocator);
        local->transforms[2].t = F4(1, 0, 0, 0);
        local->transforms[3].t = F4(1, 0, 0, 0);
        // A slight bend, so the limb has a plane to fold in.
        local->transforms[2].q = AxisAngleQ(0, 0, 1, 20);
        // This must follow the local edits, as the tests read the global pose directly. With the
        // bend the end lies at (1 + cos 20°, sin 20°, 0), about (1.940, 0.342, 0).
        ComputeGlobalPose(**skeleton, *local, *global);
    }
    // The poses came from the allocator member, so they are given back here, before the fixture's
    // members are destroyed.
    void TearDown() override
    {
        DestroySkeletonPose(local, allocator);
        DestroySkeletonPose(global, allocator);
    }
    memory::MovrelAllocator allocator{kMemAnimation};
    std::unique_ptr<SkeletonBlob> skeleton;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
};

TEST(SkeletonPoseTest, ANewPoseHoldsOneIdentityPerNodeAndTheAuxRecordItsUnitRows)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    std::unique_ptr<SkeletonBlob> skeleton(MakeSkeleton({-1, 0, 0}));
    EXPECT_TRUE(SkeletonIsSound(**skeleton));
    SkeletonPose* pose = CreateSkeletonPose(**skeleton, allocator);
    ASSERT_EQ(pose->transforms.count, 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose->transforms.begin()) % 16, 0u);
    for (const xform& x : pose->transforms)
    {
        ExpectNear4(x.t, F4(0, 0, 0, 0), 0);
        ExpectNear4(x.q, F4(0, 0, 0, 1), 0);
        ExpectNear4(x.s, F4(1, 1, 1, 1), 0);
    }
    SkeletonAuxRecord* aux = CreateSkeletonAuxRecord(**skeleton, allocator);
    // The fourth row is all zeros, unlike that of a 4x4 identity matrix, which ends in 1.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(aux->elements[2].values[k], expected[k]);
    DestroySkeletonAuxRecord(aux, allocator);
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonPose(nullptr, allocator);

    std::unique_ptr<SkeletonBlob> empty(MakeSkeleton({}));
    SkeletonPose* none = CreateSkeletonPose(**empty, allocator);
    EXPECT_EQ(none->transforms.count, 0u);
    // A skeleton without nodes still gets a pose record, but its transform pointer is null, so
    // only the count tells how much may be read.
    EXPECT_TRUE(none->transforms.data.IsNull());
    DestroySkeletonPose(none, allocator);
}

TEST(SkeletonPoseTest, LoopsAndParentsOutsideTheSkeletonAreNotSound)
{
    // Nodes 1 and 2 name each other as parent, so walking up from either would never reach a root.
    std::unique_ptr<SkeletonBlob> loop(MakeSkeleton({-1, 2, 1}));
    std::unique_ptr<SkeletonBlob> outside(MakeSkeleton({-1, 7}));
    // Node 1 refers to axes entry 0 while the axes list is empty.
    std::unique_ptr<SkeletonBlob> badAxes(MakeSkeleton({-1, 0}, {}, {}, {-1, 0}));
    EXPECT_FALSE(SkeletonIsSound(**loop));
    EXPECT_FALSE(SkeletonIsSound(**outside));
    EXPECT_FALSE(SkeletonIsSound(**badAxes));
}

TEST_F(LimbFixture, GlobalThenLocalChainsReturnTheLocalPose)
{
    // Shift, tilt and scale on the top node all pass down to its children, so the way back has to
    // undo each of them.
    local->transforms[1] = MakeTransform(F4(0, 1, 0, 0), AxisAngleQ(1, 1, 0, 35), F4(2, 2, 2, 1));
    ComputeGlobalPose(**skeleton, *local, *global);
    SkeletonPose* back = CreateSkeletonPose(**skeleton, allocator);
    ComputeLocalChain(**skeleton, *global, *back, 3, 0);
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear4(back->transforms[i].t, local->transforms[i].t);
        ExpectNear4(back->transforms[i].q, local->transforms[i].q);
        ExpectNear4(back->transforms[i].s, local->transforms[i].s);
    }
    // A full chain from the end matches the whole-pose composition.
    SkeletonPose* chained = CreateSkeletonPose(**skeleton, allocator);
    // Stopping at -1 runs the chain up through the root, so it needs nothing already present in
    // the new pose.
    ComputeGlobalChain(**skeleton, *local, *chained, 3, -1);
    ExpectNear4(chained->transforms[3].t, global->transforms[3].t);
    ExpectNear4(GlobalRotationFromLocal(**skeleton, *local, 3), global->transforms[3].q);
    DestroySkeletonPose(chained, allocator);
    DestroySkeletonPose(back, allocator);
}

TEST_F(LimbFixture, AChainStoppingAtTheNodeRecomputesOnlyItFromItsParentsCurrentGlobal)
{
    global->transforms[2].t = F4(50, 0, 0, 0); // the parent's global, deliberately stale
    global->transforms[1].t = F4(-9, -9, -9, 0);
    local->transforms[3].t = F4(0, 2, 0, 0);
    ComputeGlobalChain(**skeleton, *local, *global, 3, 3);
    // The parent's rotation is still 20 degrees about z, so the offset (0, 2, 0) turns into about
    // (-0.684, 1.879, 0) and the end lands near (49.316, 1.879, 0).
    ExpectNear4(global->transforms[3].t, F4(50, 0, 0, 0) + QuatRotate(global->transforms[2].q, F4(0, 2, 0, 0)));
    ExpectNear4(global->transforms[2].t, F4(50, 0, 0, 0), 0);
    ExpectNear4(global->transforms[1].t, F4(-9, -9, -9, 0), 0);
}

TEST_F(LimbFixture, AParentScaleBelowOneBillionthGivesTheChildAZeroComponent)
{
    // Dividing by the x scale would give 3 / 5e-10 = 6e9. Below 1e-9 the component becomes zero
    // instead, while y still divides normally: 4 / 1 = 4 and 2 / 1 = 2.
    global->transforms[1] = MakeTransform(F4(0, 0, 0, 0), QuatIdentity(), F4(5e-10f, 1, 1, 1));
    global->transforms[2] = MakeTransform(F4(3, 4, 5, 0), QuatIdentity(), F4(2, 2, 2, 1));
    ComputeLocalChain(**skeleton, *global, *local, 2, 2);
    EXPECT_EQ(local->transforms[2].t.x, 0.0f);
    EXPECT_EQ(local->transforms[2].s.x, 0.0f);
    EXPECT_FLOAT_EQ(local->transforms[2].t.y, 4.0f);
    EXPECT_FLOAT_EQ(local->transforms[2].s.y, 2.0f);
}

TEST(LimitedAxesTest, ParametersAreScaledByTheLimitOfTheirSide)
{
    LimitedAxes axes;
    axes.preQ = QuatIdentity();
    axes.postQ = QuatIdentity();
    axes.sign = F4(1, 1, 1, 1);
    axes.min = F4(-40 * kDegree, -10 * kDegree, -20 * kDegree, 0);
    axes.max = F4(60 * kDegree, 10 * kDegree, 30 * kDegree, 0);
    axes.type = 0;
    memory::MovrelAllocator allocator(kMemAnimation);
    std::unique_ptr<SkeletonBlob> skeleton(MakeSkeleton({-1, 0}, {}, {axes}, {-1, 0}));
    SkeletonPose* local = CreateSkeletonPose(**skeleton, allocator);
    // A negative parameter scales with the minimum and a positive one with the maximum: -0.5 on x
    // is half of -40, so -20 degrees, and 1 on z is 30 degrees. Their halves, -10 and 15 degrees,
    // are the tangents expected below.
    const float4 q = RotationFromAxesParameters(**skeleton, *local, F4(-0.5f, 0, 1, 0), 1);
    // The plain type: each half-angle tangent on its own axis.
    const float4 expected = QuatNormalize(F4(std::tan(-10 * kDegree), 0, std::tan(15 * kDegree), 1));
    ExpectNear4(q, expected, 2e-5f);
    // The rotation is returned and also written into the local pose, which is where the reading
    // back below takes it from.
    ExpectNear4(local->transforms[1].q, q, 0);
    const float4 back = AxesParametersFromRotation(**skeleton, *local, 1);
    ExpectNear4(back, F4(-0.5f, 0, 1, 0), 1e-4f);
    DestroySkeletonPose(local, allocator);
}

TEST(LimitedAxesTest, EachTypeReadsBackTheParametersItWasBuiltFrom)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    for (int type : {0, 1, 2, 3})
    {
        SCOPED_TRACE(type);
        LimitedAxes axes;
        axes.preQ = AxisAngleQ(0, 1, 0, 30);
        axes.postQ = AxisAngleQ(1, 0, 0, -20);
        // Mixed signs and pre and post rotations other than identity make every part of the
        // conversion matter, so one that is not undone on the way back shows up. Limits of one
        // either way leave the parameters unscaled.
        axes.sign = F4(-1, 1, -1, 1);
        axes.min = F4(-1, -1, -1, 0);
        axes.max = F4(1, 1, 1, 0);
        axes.type = type;
        std::unique_ptr<SkeletonBlob> skeleton(MakeSkeleton({-1}, {}, {axes}, {0}));
        SkeletonPose* local = CreateSkeletonPose(**skeleton, allocator);
        RotationFromAxesParameters(**skeleton, *local, F4(0.3f, -0.6f, 0.8f, 0), 0);
        ExpectNear4(AxesParametersFromRotation(**skeleton, *local, 0), F4(0.3f, -0.6f, 0.8f, 0), 2e-4f);
        DestroySkeletonPose(local, allocator);
    }
}

TEST(LimitedAxesTest, ANodeWithoutAxesDividesByAMillionthWhenWIsZero)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    std::unique_ptr<SkeletonBlob> skeleton(MakeSkeleton({-1}));
    SkeletonPose* local = CreateSkeletonPose(**skeleton, allocator);
    // With w at 0 the quotient x / w has no value. Using 1e-6 as the divisor gives 1 / 1e-6 = 1e6.
    local->transforms[0].q = F4(1, 0, 0, 0);
    const float4 p = AxesParametersFromRotation(**skeleton, *local, 0);
    EXPECT_NEAR(p.x, 1e6f, 1.0f);
    EXPECT_EQ(p.y, 0.0f);
    // The way back takes the parameters as x, y, z beside a w of 1 and normalizes, here to (0,
    // 0.707, 0, 0.707).
    ExpectNear4(RotationFromAxesParameters(**skeleton, *local, F4(0, 1, 0, 0), 0),
                QuatNormalize(F4(0, 1, 0, 1)));
    DestroySkeletonPose(local, allocator);
}

TEST(LimitedAxesTest, ThePolynomialsFollowTheFunctionsTheyStandFor)
{
    // The sine takes its angle in turns, so the range covers a quarter turn either way: 0.25
    // stands for 90 degrees, where the sine is 1.
    for (float x = -0.25f; x <= 0.25f; x += 0.01f)
        EXPECT_NEAR(PolySin2Pi(x), std::sin(2 * 3.14159265f * x), 2e-5f);
    for (float y = -5.0f; y <= 5.0f; y += 0.1f)
        EXPECT_NEAR(PolyAtan(y), std::atan(y), 2e-6f);
    for (float c = -1.0f; c <= 1.0f; c += 0.05f)
        EXPECT_NEAR(PolyAcos(c), std::acos(c), 2e-5f);
}

TEST_F(LimbFixture, SolvingALimbAtFullWeightPutsItsEndOnTheGoal)
{
    // The goal is about 1.59 from the top, within the two bones' total length of 2, so it can be
    // met exactly.
    const float4 goal = F4(1.2f, 1.0f, 0.3f, 0);
    SolveLimb(**skeleton, 1, 2, 3, goal, *local, *global, 1.0f);
    ExpectNear4(global->transforms[3].t, goal, 1e-3f);
}

TEST_F(LimbFixture, AGoalOutOfReachStraightensTheLimbTowardsIt)
{
    // At distance 5 the goal is beyond the limb's length of 2, so both bones line up along y, with
    // the middle at 1 and the end at 2.
    const float4 goal = F4(0, 5, 0, 0);
    SolveLimb(**skeleton, 1, 2, 3, goal, *local, *global, 1.0f);
    ExpectNear4(global->transforms[3].t, F4(0, 2, 0, 0), 1e-3f);
    ExpectNear4(global->transforms[2].t, F4(0, 1, 0, 0), 1e-3f);
}

TEST_F(LimbFixture, WeightZeroLeavesTheLimbAsItWas)
{
    const float4 before = global->transforms[3].t;
    // This goal is about 1.58 away and could be reached, so only the zero weight keeps the end in
    // place.
    SolveLimb(**skeleton, 1, 2, 3, F4(0.5f, 1.5f, 0, 0), *local, *global, 0.0f);
    ExpectNear4(global->transforms[3].t, before, 1e-4f);
}

TEST_F(LimbFixture, StretchingAtRatioOnePointOneScalesTheLowerBonesBy1_1125)
{
    // Taking the bend out makes the limb exactly 2 long, so the goal at 2.2 gives the ratio 1.1.
    // The global pose has to be composed again for the straight limb to be seen.
    local->transforms[2].q = QuatIdentity();
    ComputeGlobalPose(**skeleton, *local, *global);
    StretchLimb(1, 2, 3, F4(2.2f, 0, 0, 0), 0.2f, *local, *global);
    EXPECT_NEAR(local->transforms[2].t.x, 1.1125f, 1e-5f);
    EXPECT_NEAR(local->transforms[3].t.x, 1.1125f, 1e-5f);
    // A goal nearer than the limb's length neither shrinks the bones nor takes back the earlier
    // stretch.
    StretchLimb(1, 2, 3, F4(1.0f, 0, 0, 0), 0.2f, *local, *global); // within reach: nothing
    EXPECT_NEAR(local->transforms[3].t.x, 1.1125f, 1e-5f);
}

TEST_F(LimbFixture, AHintTurnsTheLimbOnlyWhenTheMiddleLiesFartherThanTheLimitFromTheAxis)
{
    // The middle's offset from the top-end axis, and the limit of threshold x limb length.
    const float4 n = Normalize3(global->transforms[3].t - global->transforms[1].t);
    // These values are taken before any turning, because the calls below change the global pose
    // they come from.
    const float4 m = global->transforms[2].t - global->transforms[1].t;
    // Removing the part of m along n leaves the middle's distance from the axis, here sin 10° =
    // 0.174. Over a limb length of 2 that is a ratio of about 0.087.
    const float offset = Length3(m - n * Dot3(m, n));
    const float length = Length3(m) + Length3(global->transforms[3].t - global->transforms[2].t);
    const float4 hint = global->transforms[1].t + F4(0, 0, 5, 0);
    const float4 startQ = global->transforms[1].q;

    // At exactly the limit nothing may turn, so the comparison has to be strict; the zero
    // tolerance shows that the rotation was not even rewritten with a rounded value.
    TurnLimbToHint(**skeleton, 1, 2, 3, hint, *local, *global, 1.0f, offset / length); // exactly the limit
    ExpectNear4(global->transforms[1].q, startQ, 0);

    TurnLimbToHint(**skeleton, 1, 2, 3, hint, *local, *global, 1.0f, offset / length / 1.5f); // 1.5 x the limit
    // Multiplying by the conjugate of the starting rotation leaves just the turn that the call
    // added.
    const float4 turned = QuatMul(global->transforms[1].q, QuatConj(startQ));
    // A and H are the offsets of the middle and the hint with their parts along the axis removed,
    // so the turn between them is about the axis and leaves the end where it was.
    const float4 A = m - n * Dot3(m, n);
    const float4 H = F4(0, 0, 5, 0) - n * Dot3(F4(0, 0, 5, 0), n);
    // The whole cross product would turn A fully onto H, here by 90 degrees. Half of it gives a
    // half-angle tangent of 0.5, a turn of about 53 degrees.
    const float4 c = Cross3(A, H) * 0.5f;
    ExpectNear4(turned, QuatNormalize(F4(c.x, c.y, c.z, Dot3(A, H) + Length3(A) * Length3(H))), 1e-4f);
}

TEST(NodeRemapTest, SkeletonsSharingNoIdentifiersMapToMinusOneBothWays)
{
    std::unique_ptr<SkeletonBlob> a(MakeSkeleton({-1, 0, 1}, {1, 2, 3}));
    std::unique_ptr<SkeletonBlob> b(MakeSkeleton({-1, 0}, {7, 8}));
    std::unique_ptr<SkeletonBlob> c(MakeSkeleton({-1, 0}, {3, 1}));
    // The map has one entry per node of the first skeleton and the inverse one per node of the
    // second; the caller provides both arrays.
    int32_t remap[3];
    int32_t inverse[2];
    BuildNodeRemap(remap, **a, **b);
    InvertNodeRemap(inverse, remap, **a, **b);
    for (int32_t v : remap)
        EXPECT_EQ(v, -1);
    for (int32_t v : inverse)
        EXPECT_EQ(v, -1);
    BuildNodeRemap(remap, **a, **c);
    // Identifier 1 is node 0 in the first skeleton and node 1 in the other, and identifier 3 is
    // node 2 and node 0. Identifier 2 has no partner and stays -1.
    EXPECT_EQ(remap[0], 1);
    EXPECT_EQ(remap[1], -1);
    EXPECT_EQ(remap[2], 0);
    InvertNodeRemap(inverse, remap, **a, **c);
    EXPECT_EQ(inverse[0], 2);
    EXPECT_EQ(inverse[1], 0);
    EXPECT_EQ(FindNodeByID(**c, 1), 1);
    EXPECT_EQ(FindNodeByID(**c, 99), -1);
}

TEST(SkeletonPoseTest, APoseCopiedThroughAMapLandsAtTheMappedNodes)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    std::unique_ptr<SkeletonBlob> skeleton(MakeSkeleton({-1, 0, 0}));
    SkeletonPose* source = CreateSkeletonPose(**skeleton, allocator);
    SkeletonPose* destination = CreateSkeletonPose(**skeleton, allocator);
    for (int i = 0; i < 3; ++i)
        source->transforms[i].t = F4(float(i + 1), 0, 0, 0);
    // Entry i names the destination of source node i: node 0 goes to 2, node 2 goes to 0, and node
    // 1 is skipped, so destination node 1 keeps the zero of its new pose.
    const int32_t map[3] = {2, -1, 0};
    CopySkeletonPoseByMap(*source, *destination, 3, map);
    EXPECT_EQ(destination->transforms[2].t.x, 1.0f);
    EXPECT_EQ(destination->transforms[1].t.x, 0.0f);
    EXPECT_EQ(destination->transforms[0].t.x, 3.0f);
    DestroySkeletonPose(source, allocator);
    DestroySkeletonPose(destination, allocator);
}

TEST(MaskCopyTest, ElementsAreCopiedVerbatim)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    // The middle value has all 64 bits set, so a copy through a narrower type would not match.
    const uint64_t elements[3] = {1, 0xFFFFFFFFFFFFFFFFull, 42};
    MaskCopy* copy = CreateMaskCopy(3, elements, allocator);
    ASSERT_EQ(copy->elements.count, 3u);
    EXPECT_EQ(copy->elements[1], elements[1]);
    DestroyMaskCopy(copy, allocator);
    DestroyMaskCopy(nullptr, allocator);
}
} // namespace
