// The vector value types, bit for bit in single precision, called as managed code calls them.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/FloatBitsTesting.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
typedef VelmoEngine_Vector2 V2;
typedef VelmoEngine_Vector3 V3;
typedef VelmoEngine_Vector4 V4;


// Adds nothing to its base; the boxing, the class lookups by name and the raised managed
// exceptions in these tests need a scripting runtime behind them.
class VectorTypesTest : public ScriptingRuntimeTest
{
};

TEST_F(VectorTypesTest, LengthNormalisationAndClamping)
{
    // The squares 9 and 16 add up to 25, so the length is exactly 5. Normalize then rewrites the
    // value in place, to 3/5 and 4/5.
    V2 v{3, 4};
    EXPECT_SAME_FLOAT(VelmoEngine_Vector2_GetLength(&v, nullptr), 5.0f);
    VelmoEngine_Vector2_Normalize(&v, nullptr);
    EXPECT_SAME_FLOAT(v.x, 0.6f);
    EXPECT_SAME_FLOAT(v.y, 0.8f);

    // At most 1e-5 long: the zero vector, not a unit vector; the copy leaves the value alone.
    V3 tiny{1e-5f, 0, 0};
    const V3 zero = VelmoEngine_Vector3_GetNormalized(&tiny, nullptr);
    EXPECT_SAME_FLOAT(zero.x, 0.0f);
    EXPECT_SAME_FLOAT(tiny.x, 1e-5f);
    V2 none{0, 0};
    // Dividing by a length of zero would give NaN; the zero vector comes back as zero instead.
    EXPECT_SAME_FLOAT(VelmoEngine_Vector2_GetNormalized(&none, nullptr).x, 0.0f);

    // Length 5 is over the limit of 2, so both components scale by 2/5: 3 becomes 1.2 and 4
    // becomes 1.6. In the second call the length equals the limit and the vector comes back
    // unchanged.
    const V2 clamped = VelmoEngine_Vector2_ClampLength(V2{3, 4}, 2, nullptr);
    EXPECT_SAME_FLOAT(clamped.x, 1.2f);
    EXPECT_SAME_FLOAT(clamped.y, 1.6f);
    const V2 kept = VelmoEngine_Vector2_ClampLength(V2{3, 4}, 5, nullptr);
    EXPECT_SAME_FLOAT(kept.x, 3.0f);
    EXPECT_SAME_FLOAT(kept.y, 4.0f);
}

TEST_F(VectorTypesTest, AnglesEqualityAndInterpolation)
{
    // A zero vector has no direction; the answer is 90 degrees, as for a dot product of 0, and not
    // NaN.
    EXPECT_SAME_FLOAT(VelmoEngine_Vector2_AngleDegrees(V2{0, 0}, V2{1, 2}, nullptr), 90.0f);
    // The expected value is built from the arc cosine in radians and the single-precision degree
    // factor, so that it rounds as the result does.
    const float opposite = VelmoEngine_Vector2_AngleDegrees(V2{1, 0}, V2{-1, 0}, nullptr);
    EXPECT_FALSE(std::isnan(opposite));
    EXPECT_SAME_FLOAT(opposite, std::acos(-1.0f) * 57.29578f);
    // A dot product a little past -1 in single precision still gives 180.
    EXPECT_FALSE(std::isnan(VelmoEngine_Vector2_AngleDegrees(V2{0.1f, 0.3f}, V2{-0.1f, -0.3f}, nullptr)));

    // Equality has a tolerance: an offset of 5e-6 on both axes is about 7.1e-6 long and passes,
    // while 1e-5 along one axis is already too far.
    EXPECT_TRUE(VelmoEngine_Vector2_Equal(V2{0, 0}, V2{5e-6f, 5e-6f}, nullptr));
    EXPECT_FALSE(VelmoEngine_Vector2_Equal(V2{0, 0}, V2{1e-5f, 0}, nullptr));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A comparison with NaN is false, so the value is not even equal to itself, and NotEqual has
    // to answer true for the same pair.
    EXPECT_FALSE(VelmoEngine_Vector2_Equal(V2{nan, 0}, V2{nan, 0}, nullptr));
    EXPECT_TRUE(VelmoEngine_Vector2_NotEqual(V2{nan, 0}, V2{nan, 0}, nullptr));

    const V3 a{1, 2, 3};
    const V3 b{5, 6, 7};
    // The factor is clamped to 0..1: 2 acts as 1 and gives b's z of 7 (unclamped it would be 11),
    // and -1 acts as 0 and gives a's 3. Halfway, x is 1 + 4 * 0.5 = 3.
    EXPECT_SAME_FLOAT(VelmoEngine_Vector3_Lerp(a, b, 2, nullptr).z, 7.0f);
    EXPECT_SAME_FLOAT(VelmoEngine_Vector3_Lerp(a, b, -1, nullptr).z, 3.0f);
    EXPECT_SAME_FLOAT(VelmoEngine_Vector3_Lerp(a, b, 0.5f, nullptr).x, 3.0f);

    const V3 cross = VelmoEngine_Vector3_Cross(V3{1, 0, 0}, V3{0, 1, 0}, nullptr);
    EXPECT_SAME_FLOAT(cross.z, 1.0f);
    // 4 + 9 + 36 = 49, whose root is exactly 7.
    EXPECT_SAME_FLOAT(VelmoEngine_Vector3_Distance(V3{0, 0, 0}, V3{2, 3, 6}, nullptr), 7.0f);
    // A true division: 1 / 3 per component, not 1 * (1 / 3).
    EXPECT_SAME_FLOAT(VelmoEngine_Vector4_DivideByFloat(V4{1, 1, 1, 1}, 3, nullptr).w, 1.0f / 3.0f);
}

TEST_F(VectorTypesTest, ConstructionIndexingAndConversions)
{
    V3 v{};
    VelmoEngine_Vector3_ctor_XY(&v, 1, 2, nullptr);
    EXPECT_SAME_FLOAT(v.z, 0.0f);
    const V2 dropped = VelmoEngine_Vector2_FromVector3(V3{1, 2, 3}, nullptr);
    EXPECT_SAME_FLOAT(dropped.y, 2.0f);
    EXPECT_SAME_FLOAT(VelmoEngine_Vector3_GetUnitMinusZ(nullptr).z, -1.0f);
    EXPECT_SAME_FLOAT(VelmoEngine_Vector2_GetUnitMinusX(nullptr).x, -1.0f);

    V2 two{1, 2};
    V4 four{1, 2, 3, 4};
    VelmoEngine_Vector4_SetAt(&four, 3, 9, nullptr);
    EXPECT_SAME_FLOAT(VelmoEngine_Vector4_GetAt(&four, 3, nullptr), 9.0f);
    // Index 2 is the first one past a two-component vector. The refused write at -1 must also
    // leave the neighbouring x as it was.
    EXPECT_EQ(RaisedClass([&] { VelmoEngine_Vector2_GetAt(&two, 2, nullptr); }), "IndexOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { VelmoEngine_Vector4_SetAt(&four, -1, 0, nullptr); }), "IndexOutOfRangeException");
    EXPECT_SAME_FLOAT(four.x, 1.0f);
}

TEST_F(VectorTypesTest, HashAndBoxedEquality)
{
    // The hash mixes the raw float bits. Here y << 2 loses both of its set bits and gives 0, and z
    // >> 2 is 0x10100000, so the result is 0x2f900000. The left shift is done unsigned because y
    // is negative as a signed integer.
    V3 v{1, -2, 3};
    const int32_t x = 0x3f800000, y = static_cast<int32_t>(0xc0000000u), z = 0x40400000;
    EXPECT_EQ(VelmoEngine_Vector3_GetHashCode(&v, nullptr),
              (x ^ static_cast<int32_t>(static_cast<uint32_t>(y) << 2)) ^ (z >> 2));

    // Boxed equality differs from the operator: a NaN component matches another NaN. The boxed
    // class must match too, so a Vector3 with the same x and y is unequal, and null is unequal
    // without raising.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    V2 withNan{nan, 0};
    V2 boxedValue{nan, 0};
    CorvanObject* boxed2 = corvan::vm::BoxValue(FindEngineClassByName("Vector2"), &boxedValue);
    V3 sameXY{nan, 0, 0};
    CorvanObject* boxed3 = corvan::vm::BoxValue(FindEngineClassByName("Vector3"), &sameXY);
    EXPECT_TRUE(VelmoEngine_Vector2_Equals(&withNan, boxed2, nullptr));
    EXPECT_FALSE(VelmoEngine_Vector2_Equals(&withNan, boxed3, nullptr));
    EXPECT_FALSE(VelmoEngine_Vector2_Equals(&withNan, nullptr, nullptr));
}
} // namespace

namespace
{
TEST_F(VectorTypesTest, ColoursConvertClampAndCompare)
{
    VelmoEngine_Color grey{};
    VelmoEngine_Color_ctor_RGB(&grey, 0.5f, 0.5f, 0.5f, nullptr);
    EXPECT_EQ(grey.a, 1.0f);
    // Each channel is clamped to 0..1, multiplied by 255 and truncated, not rounded: 1.2 gives
    // 255, -0.1 gives 0, and 0.5 gives 127 from 127.5. Likewise 0.999 gives 254 from about 254.7.
    const VelmoEngine_Color32 bytes = VelmoEngine_Color32_op_Implicit_FromColor(VelmoEngine_Color{1.2f, -0.1f, 0.5f, 1}, nullptr);
    EXPECT_EQ(bytes.r, 255);
    EXPECT_EQ(bytes.g, 0);
    EXPECT_EQ(bytes.b, 127);
    EXPECT_EQ(bytes.a, 255);
    EXPECT_EQ(VelmoEngine_Color32_op_Implicit_FromColor(VelmoEngine_Color{0.999f, 1, 0, 0}, nullptr).r, 254);
    // Bytes survive the trip through the float form.
    const VelmoEngine_Color back = VelmoEngine_Color32_op_Implicit_ToColor(bytes, nullptr);
    // Because the conversion truncates, a product even slightly under 127 would come back as 126.
    EXPECT_EQ(VelmoEngine_Color32_op_Implicit_FromColor(back, nullptr).b, 127);

    const VelmoEngine_Color a{0, 0, 0, 0};
    const VelmoEngine_Color b{1, 2, 3, 4};
    // Only the factor is clamped, not the colour: a factor of 2 acts as 1 and returns b's alpha of
    // 4, which is above 1.
    EXPECT_EQ(VelmoEngine_Color_LerpClamped(a, b, 2, nullptr).a, 4.0f);
    EXPECT_EQ(VelmoEngine_Color_LerpClamped(a, b, -1, nullptr).a, 0.0f);
    VelmoEngine_Color mixed{0.2f, 0.3f, 0.1f, 0.9f};
    // Alpha does not take part: the answer is green's 0.3, although alpha is 0.9.
    EXPECT_EQ(VelmoEngine_Color_GetMaxComponent(&mixed, nullptr), 0.3f);

    // The same four floats in another class are not equal to the colour, yet the two hash codes
    // agree, so an equal hash does not imply equality.
    VelmoEngine_Vector4 sameValues{0.2f, 0.3f, 0.1f, 0.9f};
    CorvanObject* boxedVector = corvan::vm::BoxValue(FindEngineClassByName("Vector4"), &sameValues);
    CorvanObject* boxedColour = corvan::vm::BoxValue(FindEngineClassByName("Color"), &mixed);
    EXPECT_FALSE(VelmoEngine_Color_Equals(&mixed, boxedVector, nullptr));
    EXPECT_TRUE(VelmoEngine_Color_Equals(&mixed, boxedColour, nullptr));
    EXPECT_EQ(VelmoEngine_Color_GetHashCode(&mixed, nullptr), VelmoEngine_Vector4_GetHashCode(&sameValues, nullptr));
}
} // namespace

namespace
{
TEST_F(VectorTypesTest, QuaternionProductsComparisonAndHash)
{
    const VelmoEngine_Quaternion identity = VelmoEngine_Quaternion_get_Identity(nullptr);
    // Inverse negates x, y and z and keeps w, which turns the identity's zeros into negative
    // zeros. It does not divide by the squared length: {1, 2, 3, 4} gives y = -2, not -2/30, so
    // the result is a true inverse only for unit quaternions.
    const VelmoEngine_Quaternion inverse = VelmoEngine_Quaternion_Inverse(identity, nullptr);
    EXPECT_SAME_FLOAT(inverse.x, -0.0f);
    EXPECT_SAME_FLOAT(inverse.z, -0.0f);
    EXPECT_SAME_FLOAT(inverse.w, 1.0f);
    const VelmoEngine_Quaternion other = VelmoEngine_Quaternion_Inverse(VelmoEngine_Quaternion{1, 2, 3, 4}, nullptr);
    EXPECT_SAME_FLOAT(other.y, -2.0f);
    EXPECT_SAME_FLOAT(other.w, 4.0f);
    VelmoEngine_Quaternion copy = identity;
    // Only w has bits set: 0x3f800000 shifted right by one is 0x1fc00000, which is 532676608.
    EXPECT_EQ(VelmoEngine_Quaternion_GetHashCode(&copy, nullptr), 532676608);

    // Through the registered internal call: 90 degrees about z takes x to y.
    const VelmoEngine_Quaternion quarter = VelmoEngine_Quaternion_AngleAxis(90, V3{0, 0, 1}, nullptr);
    const V3 turned = VelmoEngine_Quaternion_op_Multiply_Point(quarter, V3{1, 0, 0}, nullptr);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    // Two quarter turns make a half turn, which takes x to -x.
    const VelmoEngine_Quaternion half = VelmoEngine_Quaternion_op_Multiply(quarter, quarter, nullptr);
    EXPECT_NEAR(VelmoEngine_Quaternion_op_Multiply_Point(half, V3{1, 0, 0}, nullptr).x, -1.0f, 1e-6f);

    // The operator does not compare component by component. A quaternion of length 0.5, whose dot
    // product with itself is 0.25, is unequal even to itself, and the negated identity is unequal
    // although it stands for the same rotation.
    const VelmoEngine_Quaternion short_{0, 0, 0, 0.5f};
    EXPECT_FALSE(VelmoEngine_Quaternion_op_Equality(short_, short_, nullptr));
    EXPECT_FALSE(VelmoEngine_Quaternion_op_Equality(identity, VelmoEngine_Quaternion{0, 0, 0, -1}, nullptr));
    EXPECT_TRUE(VelmoEngine_Quaternion_op_Equality(identity, identity, nullptr));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    VelmoEngine_Quaternion withNan{nan, 0, 0, 1};
    CorvanObject* boxedSelf = corvan::vm::BoxValue(FindEngineClassByName("Quaternion"), &withNan);
    V4 sameValues{nan, 0, 0, 1};
    CorvanObject* boxedVector = corvan::vm::BoxValue(FindEngineClassByName("Vector4"), &sameValues);
    EXPECT_TRUE(VelmoEngine_Quaternion_Equals(&withNan, boxedSelf, nullptr));
    EXPECT_FALSE(VelmoEngine_Quaternion_Equals(&withNan, boxedVector, nullptr));

    // Angles a hair below zero stay as they are, and those a hair below a full turn drop by 360:
    // 359.995 becomes about -0.005. Other negative angles gain 360, so -90 becomes 270. The y
    // check needs a tolerance because floats near 360 are about 3e-5 apart.
    const V3 wrapped = VelmoEngine_Quaternion_WrapDegreesPositive(V3{-0.005f, 359.995f, -90}, nullptr);
    EXPECT_SAME_FLOAT(wrapped.x, -0.005f);
    EXPECT_NEAR(wrapped.y, -0.005f, 1e-4f);
    EXPECT_SAME_FLOAT(wrapped.z, 270.0f);
}
} // namespace
