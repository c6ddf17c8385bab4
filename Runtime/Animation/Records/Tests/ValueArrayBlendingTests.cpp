// Value array blending: weighted accumulation completed with defaults, sign alignment of rotations, int ties and
// first writes, layer weights around one half for ints, override layers at weight 1, lookups, masks and the
// float-only forms leaving the other kinds alone.
#include "Runtime/Animation/Records/Tests/RecordFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace movrel;
using namespace movrel::math;
using movrel::testing::ExpectNear4;
using movrel::testing::MakeConstant;

// One value of every blended kind, with the mask, written mask and weights made from its constant.
class BlendFixture : public ::testing::Test
{
protected:
    // The constant has one element of each kind, so index 0 is right throughout the tests. Arrays,
    // masks and weights are made from that constant and must match it in layout. The source mask
    // is set to 1 to let every kind through, while the written mask is left as created.
    void SetUp() override
    {
        constant = MakeConstant({kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType}, allocator);
        for (ValueArray*& values : arrays)
            values = CreateValueArray(*constant, allocator);
        sourceMask = CreateValueArrayMask(*constant, allocator);
        written = CreateValueArrayMask(*constant, allocator);
        weights = CreateValueArrayWeights(*constant, allocator);
        SetMask(*sourceMask, 1);
    }
    // Releases in the reverse sense of SetUp: the constant goes last, after what was made from it.
    void TearDown() override
    {
        for (ValueArray* values : arrays)
            DestroyValueArray(values, allocator);
        DestroyValueArrayMask(sourceMask, allocator);
        DestroyValueArrayMask(written, allocator);
        DestroyValueArrayWeights(weights, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    // Four arrays of the same layout under the names of their roles. For layers, Source is the
    // base and Other the layer; for differences, Source is the clip and Other the reference.
    ValueArray& Source() { return *arrays[0]; }
    ValueArray& Other() { return *arrays[1]; }
    ValueArray& Destination() { return *arrays[2]; }
    ValueArray& Defaults() { return *arrays[3]; }

    memory::MovrelAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray* arrays[4] = {};
    ValueArrayMask* sourceMask = nullptr;
    ValueArrayMask* written = nullptr;
    ValueArrayWeights* weights = nullptr;
};

TEST_F(BlendFixture, OneInputOfWeightPointThreeIsCompletedWithSevenTenthsOfTheDefaults)
{
    const float4 q = QuatNormalize(F4(0, 0.6f, 0, 0.8f));
    const float4 d = QuatNormalize(F4(0, 0, -0.6f, -0.8f)); // points away from q: aligned before adding
    Source().positions[0] = F4(10, 20, 30, 0);
    Source().quaternions[0] = q;
    Source().floats[0] = 4.0f;
    Defaults().positions[0] = F4(1, 1, 1, 0);
    Defaults().quaternions[0] = d;
    Defaults().floats[0] = 2.0f;
    // Accumulating leaves a partial sum, with the weight so far kept in `weights`; the second call
    // fills the missing 0.7 from the defaults. For the position that is 0.3 x 10 + 0.7 x 1 = 3.7,
    // and likewise 6.7 and 9.7.
    AccumulateWeighted(Source(), *sourceMask, Destination(), *written, *weights, 0.3f);
    CompleteWithDefaults(&Defaults(), *written, *weights, Destination());
    ExpectNear4(Destination().positions[0], F4(3.7f, 6.7f, 9.7f, 0));
    EXPECT_NEAR(Destination().floats[0], 0.3f * 4 + 0.7f * 2, 1e-5f);
    // The dot product of q and d is -0.8 x 0.8 = -0.64, so the default's share is negated before
    // it is added. Without that the two would partly cancel and the result would be a different
    // rotation.
    const float4 expected = QuatNormalize(q * 0.3f + AlignSign(q * 0.3f, d * 0.7f));
    ExpectNear4(Destination().quaternions[0], expected);
    EXPECT_LT(Dot4(d, -d * 1.0f), 0.0f);
    EXPECT_GT(Dot4(Destination().quaternions[0], q), 0.0f);
}

TEST_F(BlendFixture, OppositeSignsOfOneRotationAccumulateToThatRotationNotToZero)
{
    const float4 q = QuatNormalize(F4(0.2f, 0.4f, 0.1f, 0.9f));
    Source().quaternions[0] = q;
    // q and -q describe the same rotation. A plain sum at equal weights would be zero; with the
    // second aligned to the first it is 0.5q + 0.5q = q.
    Other().quaternions[0] = -q;
    AccumulateWeighted(Source(), *sourceMask, Destination(), *written, *weights, 0.5f);
    AccumulateWeighted(Other(), *sourceMask, Destination(), *written, *weights, 0.5f);
    // The weights already add up to 1, so nothing is left for defaults to fill and null can be
    // passed for them.
    CompleteWithDefaults(nullptr, *written, *weights, Destination());
    ExpectNear4(Destination().quaternions[0], q);
    EXPECT_FLOAT_EQ(weights->quaternions[0], 1.0f);
}

// A negative second weight means that no second input is accumulated.
struct IntCase
{
    const char* name;
    float first;
    float second;
    int32_t expected;
};

TEST_F(BlendFixture, IntsTakeTheStrictlyHeavierInputAndTheFirstWriteEvenAtWeightZero)
{
    const IntCase cases[] = {
        {"a tie keeps the first", 0.5f, 0.5f, 1},
        {"the heavier second wins", 0.4f, 0.6f, 2},
        {"weight zero still writes first", 0.0f, -1.0f, 1},
    };
    for (const IntCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mask is cleared for each case but the weights are not. The first write goes by the
        // mask: in the last case an input of weight 0 is still taken, although the weights hold a
        // larger value from the case before.
        ClearMask(*written);
        Source().ints[0] = 1;
        Other().ints[0] = 2;
        // A value neither input holds, so a missing write would show.
        Destination().ints[0] = 77;
        AccumulateWeighted(Source(), *sourceMask, Destination(), *written, *weights, c.first);
        if (c.second >= 0.0f)
            AccumulateWeighted(Other(), *sourceMask, Destination(), *written, *weights, c.second);
        EXPECT_EQ(Destination().ints[0], c.expected);
        EXPECT_EQ(written->ints[0], 1);
    }
}

TEST_F(BlendFixture, ALayerOfHalfWeightKeepsTheLowerIntsAndAboveHalfTakesTheLayers)
{
    const std::pair<float, int32_t> cases[] = {{0.5f, 5}, {0.3f, 5}, {0.51f, 9}};
    for (const auto& [weight, expected] : cases)
    {
        SCOPED_TRACE(weight);
        Source().ints[0] = 5; // base
        Other().ints[0] = 9;  // layer
        ClearMask(*written);
        BlendLayer(Source(), Other(), *sourceMask, false, Destination(), *written, weight);
        EXPECT_EQ(Destination().ints[0], expected);
        // At half weight or less the destination does receive the base's 5, yet the int is not
        // marked as written; the mark is set when the layer's int is taken. Floats blend at any of
        // these weights and are marked each time.
        EXPECT_EQ(written->ints[0], weight > 0.5f ? 1 : 0);
        EXPECT_EQ(written->floats[0], 1);
    }
}

TEST_F(BlendFixture, AnOverrideLayerOfWeightOneCopiesRotationsAsTheyAreAndLessRenormalises)
{
    const float4 unnormalised = F4(0, 0, 2, 0); // length 2: kept as is at weight 1
    Source().quaternions[0] = QuatIdentity();
    Other().quaternions[0] = unnormalised;
    BlendLayer(Source(), Other(), *sourceMask, false, Destination(), *written, 1.0f);
    // The tolerance is zero, so the copy has to be exact: normalising would give length 1 instead
    // of 2.
    ExpectNear4(Destination().quaternions[0], unnormalised, 0);
    // Without the clear, the result of the first call would count as already written and could
    // serve as the base in place of Source.
    ClearMask(*written);
    BlendLayer(Source(), Other(), *sourceMask, false, Destination(), *written, 0.5f);
    EXPECT_NEAR(Dot4(Destination().quaternions[0], Destination().quaternions[0]), 1.0f, 1e-5f);
    // Half of each gives (0, 0, 1, 0) + (0, 0, 0, 0.5), whose squared length is 1.25, so it has to
    // be normalised.
    ExpectNear4(Destination().quaternions[0], QuatNormalize(F4(0, 0, 1, 0.5f)));
}

TEST_F(BlendFixture, AnAdditiveLayerAddsWeightedValuesOnWhatIsAlreadyWritten)
{
    Source().positions[0] = F4(1, 1, 1, 0);
    Destination().positions[0] = F4(5, 0, 0, 0);
    written->positions[0] = 1; // the destination's value is what lies below
    Other().positions[0] = F4(2, 4, 6, 0);
    Other().floats[0] = 10.0f;
    BlendLayer(Source(), Other(), *sourceMask, true, Destination(), *written, 0.5f);
    // The layer adds half of (2, 4, 6) to the written (5, 0, 0). Had Source been taken as the
    // base, the result would be (2, 3, 4). The float is not marked as written, so there the base
    // does come from Source.
    ExpectNear4(Destination().positions[0], F4(6, 2, 3, 0));
    EXPECT_FLOAT_EQ(Destination().floats[0], 5.0f); // base float 0 + 0.5 x 10
}

TEST_F(BlendFixture, TheFloatOnlyFormsTouchNoOtherKind)
{
    Source().positions[0] = F4(9, 9, 9, 9);
    Source().ints[0] = 9;
    Source().floats[0] = 3.0f;
    AccumulateWeightedFloats(Source(), *sourceMask, Destination(), *written, *weights, 1.0f);
    BlendLayerFloats(Source(), Source(), *sourceMask, true, Destination(), *written, 1.0f);
    // Other's float was left at 0, so this subtraction does not change the running sum.
    SubtractReferenceFloats(Other(), *sourceMask, Destination());
    AddWeightedDifferenceFloats(Source(), Other(), *sourceMask, Destination(), 1.0f);
    // Positions and ints still have the zero and rotations the identity they were created with;
    // the zero tolerance rules out even a small write.
    ExpectNear4(Destination().positions[0], F4(0, 0, 0, 0), 0);
    ExpectNear4(Destination().quaternions[0], QuatIdentity(), 0);
    EXPECT_EQ(Destination().ints[0], 0);
    EXPECT_EQ(written->positions[0], 0);
    EXPECT_EQ(written->ints[0], 0);
    EXPECT_FLOAT_EQ(Destination().floats[0], 9.0f); // 3, then 3 + 3, then the difference 3 added
}

TEST_F(BlendFixture, SubtractingAReferenceThenAddingTheDifferenceRestoresTheClip)
{
    const float4 reference = QuatNormalize(F4(0.1f, 0.2f, 0.3f, 0.9f));
    const float4 clip = QuatNormalize(F4(-0.3f, 0.1f, 0.5f, 0.8f));
    Other().quaternions[0] = reference;
    Other().positions[0] = F4(1, 2, 3, 0);
    Source().quaternions[0] = clip;
    Source().positions[0] = F4(4, 4, 4, 0);
    Destination().quaternions[0] = reference;
    Destination().positions[0] = F4(1, 2, 3, 0);
    // Adds clip minus reference to a destination that holds the reference, so the position becomes
    // (1, 2, 3) + (3, 2, 1) = (4, 4, 4). For rotations the difference is conj(reference) x clip
    // and is multiplied on the right; the other order would give a different rotation.
    AddWeightedDifference(Source(), Other(), *sourceMask, Destination(), 1.0f);
    ExpectNear4(Destination().quaternions[0], QuatNormalize(QuatMul(reference, QuatMul(QuatConj(reference), clip))));
    ExpectNear4(Destination().positions[0], F4(4, 4, 4, 0));
    // Works in place and turns the clip in Source into the difference, so it has to come after the
    // call above, which still reads the clip from there.
    SubtractReference(Other(), *sourceMask, Source());
    ExpectNear4(Source().positions[0], F4(3, 2, 1, 0));
    // Putting the reference back on the left undoes the subtraction, which confirms the same order
    // of multiplication as above.
    ExpectNear4(QuatMul(reference, Source().quaternions[0]), clip);
}

TEST_F(BlendFixture, TransformFormsSkipComponentsWithoutAnIndex)
{
    // Indices that are left at their default mark components the transform does not have. The
    // position in Source and its mask are both set, so the missing index is what keeps it from
    // being written.
    TransformIndices onlyRotation;
    onlyRotation.quaternion = 0;
    Source().positions[0] = F4(3, 3, 3, 0);
    Source().quaternions[0] = F4(0, 1, 0, 0);
    AccumulateWeightedTransform(onlyRotation, Source(), *sourceMask, Destination(), *written, *weights, 1.0f);
    CompleteTransformWithDefaults(onlyRotation, nullptr, *written, *weights, Destination());
    ExpectNear4(Destination().positions[0], F4(0, 0, 0, 0), 0);
    ExpectNear4(Destination().quaternions[0], F4(0, 1, 0, 0));
    EXPECT_EQ(written->positions[0], 0);
    ClearTransformMask(onlyRotation, *written);
    EXPECT_EQ(written->quaternions[0], 0);
}

TEST(ValueArrayLookupTest, FindValueIndexTakesTheFirstMatchAndMinusOneOtherwise)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = MakeConstant({kFloatType, kFloatType, kFloatType}, allocator);
    // Two elements share id 7, and the lookup must return the lower index.
    constant->values[1].id = 7;
    constant->values[2].id = 7;
    EXPECT_EQ(FindValueIndex(nullptr, 7), -1);
    EXPECT_EQ(FindValueIndex(constant, 7), 1);
    EXPECT_EQ(FindValueIndex(constant, 8), -1);
    // With no elements there is nothing to read, so even id 0, which new elements start with, is
    // not found.
    ValueArrayConstant* empty = CreateValueArrayConstantOfType(kFloatType, 0, allocator);
    EXPECT_EQ(FindValueIndex(empty, 0), -1);
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ValueArrayLookupTest, ANewConstantsElementsAreNumberedInOrder)
{
    memory::MovrelAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = CreateValueArrayConstantOfType(kScaleType, 3, allocator);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(constant->values[i].type, kScaleType);
        EXPECT_EQ(constant->values[i].index, i);
        EXPECT_EQ(constant->values[i].id, 0u);
    }
    // The clone takes the first two of three elements and keeps their numbering.
    ValueArrayConstant* clone = CloneValueArrayConstant(*constant, 2, allocator);
    EXPECT_EQ(clone->values.count, 2u);
    EXPECT_EQ(clone->values[1].index, 1u);
    DestroyValueArrayConstant(clone, allocator);
    DestroyValueArrayConstant(constant, allocator);
    // Destroying a null constant is allowed and does nothing.
    DestroyValueArrayConstant(nullptr, allocator);
}

TEST(ValueArrayNormaliseTest, ASumOfLengthZeroBecomesTheIdentityNotNaN)
{
    // The reciprocal root of zero is infinity, and zero times infinity is NaN. QuatNormalize
    // therefore has to treat length zero as a case of its own, and it returns the identity.
    EXPECT_TRUE(std::isinf(ReciprocalSqrt(0.0f)));
    ExpectNear4(QuatNormalize(F4(0, 0, 0, 0)), QuatIdentity(), 0);
    EXPECT_NEAR(ReciprocalSqrt(4.0f), 0.5f, 1e-7f);
}
} // namespace
