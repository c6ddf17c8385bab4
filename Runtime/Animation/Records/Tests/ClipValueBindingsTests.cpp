// Clip outputs into bound values: Euler orders, zero quaternion curves, int table reads clamped into the table,
// driven masks, start/stop values, and value arrays to and from skeleton poses.
#include "Runtime/Animation/Records/ClipValueBindings.h"
#include "Runtime/Animation/Records/Tests/ClipFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ExpectNear4;
using movrel::testing::MakeConstant;

float4 AxisQ(int axis, float degrees)
{
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives sin and cos of 45
    // degrees, 0.7071.
    const float h = degrees * 3.14159265f / 360.0f;
    float4 q = F4(0, 0, 0, std::cos(h));
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(h);
    return q;
}

TEST(EulerOrderTest, EveryOrderIsTheProductOfItsTableAndNinetyAboutXIsTheSameInAll)
{
    // With only the x angle set the other two factors are identity, so the order cannot matter and
    // all six must agree.
    for (int order = 0; order < 6; ++order)
        ExpectNear4(EulerToQuaternionOfOrder(F4(90, 0, 0, 0), order), F4(0.7071068f, 0, 0, 0.7071068f), 2e-6f);
    const float4 x = AxisQ(0, 30), y = AxisQ(1, 50), z = AxisQ(2, 70);
    // Indexed by order. Each entry is built from single-axis rotations, so it checks the
    // conversion without using it.
    const float4 products[6] = {QuatMul(z, QuatMul(y, x)), QuatMul(y, QuatMul(z, x)), QuatMul(x, QuatMul(z, y)),
                                QuatMul(z, QuatMul(x, y)), QuatMul(y, QuatMul(x, z)), QuatMul(x, QuatMul(y, z))};
    float4 results[6];
    for (int order = 0; order < 6; ++order)
    {
        results[order] = EulerToQuaternionOfOrder(F4(30, 50, 70, 0), order);
        ExpectNear4(results[order], products[order], 2e-6f);
        // Each pair of orders is compared once and must differ clearly. Three different angles see
        // to that; otherwise two swapped orders could pass the check above unnoticed.
        for (int other = 0; other < order; ++other)
            EXPECT_GT(Length3(results[order] - results[other]) + std::fabs(results[order].w - results[other].w),
                      1e-3f);
    }
}

// The binding table and the output point at the fixture's own arrays, so a test changes a curve or
// a binding in place and the next copy sees it.
class BindingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of the types sets the indices used below: position 0, quaternions 0 and 1,
        // float 0 and int 0.
        constant = MakeConstant({kPositionType, kQuaternionType, kQuaternionType, kFloatType, kIntType}, allocator);
        defaults = CreateValueArray(*constant, allocator);
        values = CreateValueArray(*constant, allocator);
        written = CreateValueArrayMask(*constant, allocator);
        // Defaults that no curve produces, so a value taken from them can be told from a copied
        // one.
        defaults->positions[0] = F4(9, 9, 9, 0);
        defaults->ints[0] = -7;
        table.positions = positionCurves;
        table.quaternions = quaternionCurves;
        table.eulers = eulerCurves;
        table.rotationOrders = orders;
        table.floats = floatCurves;
        table.ints = intCurves;
        // The table is passed as bytes, while its count is in entries: four ints, not sixteen
        // bytes.
        table.intTable = reinterpret_cast<const uint8_t*>(intTable);
        table.intTableCount = 4;
        // Borrowed from the fixture's array, so the output is not destroyed in TearDown.
        output.values = curves;
    }
    void TearDown() override
    {
        DestroyValueArray(defaults, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayMask(written, allocator);
        // The constant describes the layout of the arrays and the mask, so it is released after
        // them.
        DestroyValueArrayConstant(constant, allocator);
    }
    memory::MovrelAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* written = nullptr;
    // Curves: 0-2 position, 3-6 a zero quaternion, 7-9 Euler angles, 10 a float, 11 an int index.
    float curves[12] = {1, 2, 3, 0, 0, 0, 0, 90, 0, 0, 0.5f, 2.7f};
    int16_t positionCurves[1] = {0};
    // -1 means not bound. Quaternion 0 reads curves 3 to 6 directly, and quaternion 1 is built
    // from the Euler angles at curve 7; each has exactly one of the two sources.
    int16_t quaternionCurves[2] = {3, -1};
    int16_t eulerCurves[2] = {-1, 7};
    // The second quaternion uses order 3. Its curves turn about x alone, so the expected result
    // does not depend on that choice.
    int16_t orders[2] = {0, 3};
    int16_t floatCurves[1] = {10};
    int16_t intCurves[1] = {11};
    uint32_t intTable[4] = {100, 101, 102, 103};
    ClipBindingTable table;
    ClipOutput output;
};

TEST_F(BindingFixture, CurvesReachTheirValuesAndZeroQuaternionCurvesGiveIdentity)
{
    CopyClipOutputToValues(*defaults, output, table, 4, *values, *written, 0, nullptr);
    ExpectNear4(values->positions[0], F4(1, 2, 3, 0), 0);
    // Four zero curves have no length to normalise by, so the result must be identity and not a
    // division by zero.
    ExpectNear4(values->quaternions[0], QuatIdentity(), 0);
    ExpectNear4(values->quaternions[1], F4(0.7071068f, 0, 0, 0.7071068f), 2e-6f);
    EXPECT_EQ(values->floats[0], 0.5f);
    EXPECT_EQ(values->ints[0], 102); // 2.7 reads entry 2
    // A value that came from a curve is marked 1, although the argument before the driven mask is
    // 0.
    EXPECT_EQ(written->positions[0], 1);
    EXPECT_EQ(written->ints[0], 1);
}

TEST_F(BindingFixture, IntCurveValuesAreClampedIntoTheTable)
{
    // Entries 0 to 3 exist, so low values give 100 and high ones 103. NaN and infinity cannot be
    // converted to an int with a defined result, so they must be dealt with before the conversion;
    // NaN takes entry 0.
    const std::pair<float, int32_t> cases[] = {{-5.0f, 100}, {99.0f, 103}, {3.0f, 103},
                                               {std::numeric_limits<float>::quiet_NaN(), 100},
                                               {std::numeric_limits<float>::infinity(), 103}};
    for (const auto& [value, expected] : cases)
    {
        curves[11] = value;
        CopyClipOutputToValues(*defaults, output, table, 4, *values, *written, 0, nullptr);
        EXPECT_EQ(values->ints[0], expected) << value;
    }
}

TEST_F(BindingFixture, ADrivenMaskLimitsTheCopyButIntsAreAlwaysCopiedAndUnboundValuesTakeDefaults)
{
    ValueArrayMask* driven = CreateValueArrayMask(*constant, allocator);
    // Only this quaternion is driven; the position, the floats and the int are left unset in the
    // mask.
    driven->quaternions[1] = 1;
    // A value that neither the curves (1, 2, 3) nor the default (9, 9, 9) would give, so any write
    // shows.
    values->positions[0] = F4(5, 5, 5, 0);
    CopyClipOutputToValues(*defaults, output, table, 4, *values, *written, 0, driven);
    ExpectNear4(values->positions[0], F4(5, 5, 5, 0), 0); // not driven: untouched
    EXPECT_EQ(values->ints[0], 102);
    ExpectNear4(values->quaternions[1], F4(0.7071068f, 0, 0, 0.7071068f), 2e-6f);
    // With the int and the position unbound and no driven mask, the next copy has to take both
    // from the defaults.
    intCurves[0] = -1;
    positionCurves[0] = -1;
    CopyClipOutputToValues(*defaults, output, table, 4, *values, *written, 7, nullptr);
    ExpectNear4(values->positions[0], F4(9, 9, 9, 0), 0);
    EXPECT_EQ(values->ints[0], -7);
    // A value filled from the defaults is marked with the argument, here 7, and not with the 1 of
    // a curve.
    EXPECT_EQ(written->positions[0], 7);
    DestroyValueArrayMask(driven, allocator);
}

TEST_F(BindingFixture, StartAndStopValuesComeFromTheClipsPairs)
{
    movrel::testing::ClipSource source;
    // Twelve curves to match the fixture's bindings, which reach curve 11. The constants' values
    // play no part; only the start and stop pairs are read.
    source.constants.assign(12, 0.0f);
    movrel::testing::ClipFixture clip(source);
    float* pairs = clip.Clip().startStopValues.Get();
    for (int j = 0; j < 12; ++j)
    {
        // Curve j starts at j and stops at 10 j, so every result names its curve: the float on
        // curve 10 stops at 100.
        pairs[2 * j] = static_cast<float>(j);
        pairs[2 * j + 1] = static_cast<float>(10 * j);
    }
    ValueArray* start = CreateValueArray(*constant, allocator);
    ValueArray* stop = CreateValueArray(*constant, allocator);
    ValueArray* reference = CreateValueArray(*constant, allocator);
    ComputeClipStartStopValues(clip.Clip(), table, nullptr, *start, *stop, *reference);
    ExpectNear4(start->positions[0], F4(0, 1, 2, 0), 0);
    ExpectNear4(stop->positions[0], F4(0, 10, 20, 0), 0);
    ExpectNear4(reference->positions[0], start->positions[0], 0); // no reference values: the start
    ExpectNear4(start->quaternions[0], F4(3, 4, 5, 6), 0);         // four curves, not normalised
    EXPECT_EQ(stop->floats[0], 100.0f);
    // Left as created, these indices name no values, so the transforms come out as identity with a
    // scale of 1.
    TransformIndices none;
    xform s, e, r;
    ComputeTransformStartStop(none, clip.Clip(), table, nullptr, s, e, r);
    ExpectNear4(s.q, QuatIdentity(), 0);
    ExpectNear4(e.s, F4(1, 1, 1, 1), 0);
    DestroyValueArray(start, allocator);
    DestroyValueArray(stop, allocator);
    DestroyValueArray(reference, allocator);
}

TEST(SkeletonValuesTest, PosesGoToValuesAndBackAlongChains)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    // The list gives each node's parent: 0 is the root, 1 hangs from 0 and 2 from 1. The
    // unique_ptr takes over the record that MakeSkeleton returns.
    std::unique_ptr<movrel::testing::BlobRecord<Skeleton>> skeleton(movrel::testing::MakeSkeleton({-1, 0, 1}));
    ValueArrayConstant* constant =
        MakeConstant({kPositionType, kPositionType, kPositionType, kQuaternionType}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    SkeletonPose* defaults = CreateSkeletonPose(**skeleton, allocator);
    SkeletonPose* pose = CreateSkeletonPose(**skeleton, allocator);
    TransformIndices triples[3];
    for (uint32_t i = 0; i < 3; ++i)
        triples[i].position = i;
    // Only node 2 has a rotation value; the other two must keep the default pose's rotation.
    triples[2].quaternion = 0;
    for (uint32_t i = 0; i < 3; ++i)
        values->positions[i] = F4(float(i + 1), 0, 0, 0);
    // Not identity, so the check on node 1 can tell the default from a rotation that was merely
    // never written.
    defaults->transforms[1].q = QuatNormalize(F4(1, 0, 0, 1));
    CopyValuesToSkeletonPose(3, *defaults, *values, triples, *pose, nullptr, 0);
    EXPECT_EQ(pose->transforms[2].t.x, 3.0f);
    ExpectNear4(pose->transforms[1].q, defaults->transforms[1].q, 0); // no rotation value: the default
    // Maps each skeleton node to the triple of the same number.
    const int32_t identity[3] = {0, 1, 2};
    SkeletonPose* chained = CreateSkeletonPose(**skeleton, allocator);
    // The last two arguments are the chain's ends, a and b. The copy walks from a towards the root
    // and stops before b.
    CopyValuesToSkeletonPoseChain(**skeleton, *defaults, *values, triples, identity, *chained, 2, 2);
    EXPECT_EQ(chained->transforms[2].t.x, 0.0f); // a equal to b: nothing
    // From 2 up to 0: nodes 2 and 1 get their values, 3 and 2, and node 0 stays at zero.
    CopyValuesToSkeletonPoseChain(**skeleton, *defaults, *values, triples, identity, *chained, 2, 0);
    EXPECT_EQ(chained->transforms[2].t.x, 3.0f);
    EXPECT_EQ(chained->transforms[1].t.x, 2.0f);
    EXPECT_EQ(chained->transforms[0].t.x, 0.0f); // b itself is not on the chain
    // Node 0 held 1 from the first copy, so -4 in the values can only come from the copy back.
    pose->transforms[0].t = F4(-4, 0, 0, 0);
    CopySkeletonPoseToValues(3, *pose, triples, *values);
    EXPECT_EQ(values->positions[0].x, -4.0f);
    DestroySkeletonPose(chained, allocator);
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonPose(defaults, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ClipBindingSetTest, ASetReleasesItsTablesAndConstant)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ClipBindingSet* set = CreateClipBindingSet(2, allocator);
    ASSERT_EQ(set->clipCount, 2u);
    EXPECT_EQ(set->firstIndex, -1);
    // A new set has null tables, so destroying one that was only partly filled has no stray
    // pointers to free.
    EXPECT_EQ(set->entries[1].table.floats, nullptr);
    // The set takes over this block and the constant below, both from the allocator it is
    // destroyed with. The test must not free them itself.
    set->entries[0].table.floats = static_cast<int16_t*>(allocator.Allocate(8, 2));
    set->constant = MakeConstant({kFloatType}, allocator);
    DestroyClipBindingSet(set, allocator);
    DestroyClipBindingSet(nullptr, allocator);
    // A set for no clips is still an object with a null entry list, and it has to be destroyed
    // like any other.
    ClipBindingSet* empty = CreateClipBindingSet(0, allocator);
    EXPECT_EQ(empty->entries, nullptr);
    DestroyClipBindingSet(empty, allocator);
}
} // namespace
