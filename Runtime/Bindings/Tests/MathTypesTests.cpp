// Rotations, the colour-space and noise calls, matrices, rectangles and boxes, called as managed code calls them and
// compared bit for bit with the engine's own math where the engine computes them.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/FloatBitsTesting.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Math/PerlinNoise.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
typedef VelmoEngine_Vector2 V2;
typedef VelmoEngine_Vector3 V3;
typedef VelmoEngine_Vector4 V4;
typedef VelmoEngine_Quaternion Q;

// Works on any two values with x, y, z and w, so a generated struct can be held against the
// engine's Quaternionf. Both arguments are evaluated four times: pass variables or plain values,
// not calls with side effects.
#define EXPECT_SAME_QUATERNION(q, r) \
    do \
    { \
        EXPECT_SAME_FLOAT((q).x, (r).x); \
        EXPECT_SAME_FLOAT((q).y, (r).y); \
        EXPECT_SAME_FLOAT((q).z, (r).z); \
        EXPECT_SAME_FLOAT((q).w, (r).w); \
    } while (0)

// NaN is unequal to itself under ==, which is how the tests below tell an operator comparison from
// an Equals call.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class MathTypesTest : public ScriptingRuntimeTest
{
};

TEST_F(MathTypesTest, LookRotationFallsBackForParallelUpAndReportsAZeroForward)
{
    // The forward direction has length sqrt(2) and goes to both sides as it is, so they must also
    // agree bit for bit on how it is normalised.
    const Q plain = VelmoEngine_Quaternion_LookRotation(V3{1, 0, 1}, V3{0, 1, 0}, nullptr);
    Quaternionf expected;
    ASSERT_TRUE(LookRotation(Vector3f(1, 0, 1), Vector3f(0, 1, 0), expected));
    EXPECT_SAME_QUATERNION(plain, expected);

    // Forward along up: the shortest arc from +z, so +z still turns onto the forward direction.
    const Q upwards = VelmoEngine_Quaternion_LookRotation(V3{0, 1, 0}, V3{0, 1, 0}, nullptr);
    const V3 turned = VelmoEngine_Quaternion_op_Multiply_Point(upwards, V3{0, 0, 1}, nullptr);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);

    // Created right before the call under test, so that the count of one below covers this call's
    // message alone.
    CapturedLog log;
    const Q none = VelmoEngine_Quaternion_LookRotation(V3{0, 0, 0}, V3{0, 1, 0}, nullptr);
    // A zero forward gives the identity and a log entry, not an exception. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_SAME_QUATERNION(none, (Q{0, 0, 0, 1}));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Look rotation viewing vector is zero");
    EXPECT_EQ(log.entries[0].line, 92);
    EXPECT_EQ(log.entries[0].mode, 4);
    EXPECT_EQ(log.entries[0].file, "");
}

TEST_F(MathTypesTest, EulerDegreesWrapAndMatchTheEngineConversions)
{
    // A named variable, because the instance calls take the struct by address.
    Q identity = VelmoEngine_Quaternion_get_Identity(nullptr);
    const V3 none = VelmoEngine_Quaternion_get_EulerDegrees(&identity, nullptr);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    // The zero quaternion converts as the identity.
    Q zero{0, 0, 0, 0};
    EXPECT_EQ(VelmoEngine_Quaternion_get_EulerDegrees(&zero, nullptr).y, 0.0f);

    // -90 degrees about y comes back as 270.
    Q back = VelmoEngine_Quaternion_AngleAxis(-90, V3{0, 1, 0}, nullptr);
    EXPECT_NEAR(VelmoEngine_Quaternion_get_EulerDegrees(&back, nullptr).y, 270.0f, 1e-3f);

    const Q yaw = VelmoEngine_Quaternion_FromEulerDegrees_XYZ(0, 90, 0, nullptr);
    const Q axisYaw = VelmoEngine_Quaternion_AngleAxis(90, V3{0, 1, 0}, nullptr);
    EXPECT_TRUE(VelmoEngine_Quaternion_op_Equality(yaw, axisYaw, nullptr));
    const Q both = VelmoEngine_Quaternion_FromEulerDegrees(V3{90, 90, 0}, nullptr);
    // The right-hand factor acts on a vector first, so this turns about x and then about y, the
    // same sequence that the Euler conversion uses for (90, 90, 0).
    const Q product = VelmoEngine_Quaternion_op_Multiply(
        axisYaw, VelmoEngine_Quaternion_AngleAxis(90, V3{1, 0, 0}, nullptr), nullptr);
    EXPECT_TRUE(VelmoEngine_Quaternion_op_Equality(both, product, nullptr));

    // Bit for bit what the engine's order (z, then x, then y) gives, the rotation normalised first.
    const Q fromEuler = VelmoEngine_Quaternion_FromEulerDegrees(V3{20, -60, 140}, nullptr);
    // The engine takes radians, so the degrees are scaled here. The comparison is by bits, so a
    // factor that rounds differently could already make it fail.
    const Quaternionf engine =
        EulerToQuaternion(Vector3f(20 * 0.017453292f, -60 * 0.017453292f, 140 * 0.017453292f), kOrderZXY);
    EXPECT_SAME_QUATERNION(fromEuler, engine);
    // Scaling by 2 leaves the rotation the same but gives a length of about 2, so the conversion
    // matches the engine's only if it normalises first.
    Q twice{2 * engine.x, 2 * engine.y, 2 * engine.z, 2 * engine.w};
    const float length = std::sqrt(twice.x * twice.x + twice.y * twice.y + twice.z * twice.z + twice.w * twice.w);
    const Vector3f engineAngles =
        QuaternionToEuler(Quaternionf(twice.x, twice.y, twice.z, twice.w) / length, kOrderZXY);
    // The expected angles follow the steps in order: divide by the length, convert to Euler
    // angles, scale to degrees, then wrap. The wrap has to come last because it works in degrees.
    const V3 wrapped = VelmoEngine_Quaternion_WrapDegreesPositive(
        V3{engineAngles.x * 57.29578f, engineAngles.y * 57.29578f, engineAngles.z * 57.29578f}, nullptr);
    const V3 angles = VelmoEngine_Quaternion_get_EulerDegrees(&twice, nullptr);
    EXPECT_SAME_FLOAT(angles.x, wrapped.x);
    EXPECT_SAME_FLOAT(angles.y, wrapped.y);
    EXPECT_SAME_FLOAT(angles.z, wrapped.z);
    // Ties the result to a known number, as the checks above compare two computed values: the -60
    // about y comes back as -60 + 360 = 300.
    EXPECT_NEAR(angles.y, 300.0f, 1e-3f);
}

TEST_F(MathTypesTest, WrapDegreesKeepsTheEdgesOfTheRange)
{
    // The range starts slightly below zero, so that rounding noise around 0 does not jump to
    // nearly 360. Here -0.005 stays as it is, 359.995 becomes 359.995 - 360 = -0.005, and -90
    // becomes 270. The middle value is checked with a tolerance because the subtraction exposes
    // the rounding of 359.995.
    const V3 wrapped = VelmoEngine_Quaternion_WrapDegreesPositive(V3{-0.005f, 359.995f, -90.0f}, nullptr);
    EXPECT_SAME_FLOAT(wrapped.x, -0.005f);
    EXPECT_NEAR(wrapped.y, -0.005f, 1e-4f);
    EXPECT_SAME_FLOAT(wrapped.z, 270.0f);
}

TEST_F(MathTypesTest, ColourSpaceTransfersAndNoise)
{
    struct Case
    {
        float value;
        float linear;
        float gamma;
    };
    // The rows pick different pieces of the curves: 1 maps to itself, a negative value stays on
    // the straight part towards linear but becomes 0 towards gamma, 0.002 is on the straight part
    // both ways, 0.5 is on the offset power curve, and 2.0 takes a plain power. The expected
    // values are worked out in float, since they are compared by bits.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f},
        {-0.5f, -0.5f / 12.92f, 0.0f},
        {0.002f, 0.002f / 12.92f, 0.002f * 12.92f},
        {0.5f, std::pow((0.5f + 0.055f) / 1.055f, 2.4f), std::pow(0.5f, 0.41666669f) * 1.055f - 0.055f},
        {2.0f, std::pow(2.0f, 2.2f), std::pow(2.0f, 0.45454547f)},
    };
    for (const Case& c : cases)
    {
        EXPECT_SAME_FLOAT(VelmoEngine_Mathf_GammaToLinearSpace(c.value, nullptr), c.linear);
        EXPECT_SAME_FLOAT(VelmoEngine_Mathf_LinearToGammaSpace(c.value, nullptr), c.gamma);
    }
    // Tested with isnan, as the bits of the returned NaN are not part of the expectation.
    EXPECT_TRUE(std::isnan(VelmoEngine_Mathf_GammaToLinearSpace(kNaN, nullptr)));
    // Negative zero has to come back as positive zero, a difference that == would not show.
    EXPECT_SAME_FLOAT(VelmoEngine_Mathf_LinearToGammaSpace(-0.0f, nullptr), 0.0f);

    VelmoEngine_Color colour{0.5f, 1.0f, 0.0f, 0.25f};
    // Red, green and blue go through the transfer curve, while alpha keeps its 0.25.
    const VelmoEngine_Color linear = VelmoEngine_Color_ToLinear(&colour, nullptr);
    EXPECT_SAME_FLOAT(linear.r, VelmoEngine_Mathf_GammaToLinearSpace(0.5f, nullptr));
    EXPECT_SAME_FLOAT(linear.g, 1.0f);
    EXPECT_SAME_FLOAT(linear.a, 0.25f);
    EXPECT_SAME_FLOAT(VelmoEngine_Color_ToGamma(&colour, nullptr).r, VelmoEngine_Mathf_LinearToGammaSpace(0.5f, nullptr));

    // The expected side uses +7.6 for an input of -7.6, so the sign of the coordinate must not
    // matter. The raw noise is then shifted by 0.69 and divided by 1.483.
    EXPECT_SAME_FLOAT(VelmoEngine_Mathf_PerlinNoise(2.3f, -7.6f, nullptr),
                      (PerlinNoise2D(2.3f, 7.6f) + 0.69f) / 1.483f);
    // Gradient noise is zero at whole-number coordinates, which leaves just the shift and the
    // scale, about 0.465.
    EXPECT_SAME_FLOAT(VelmoEngine_Mathf_PerlinNoise(3.0f, 4.0f, nullptr), 0.69f / 1.483f);
}

// The constructor takes columns, so the offset fills the fourth one. The matrix also doubles y,
// which makes it more than a translation: a point with y = 1 lands at 2 * 1 + y.
VelmoEngine_Matrix4x4 Translation(float x, float y, float z)
{
    VelmoEngine_Matrix4x4 m{};
    VelmoEngine_Matrix4x4_ctor(&m, V4{1, 0, 0, 0}, V4{0, 2, 0, 0}, V4{0, 0, 1, 0}, V4{x, y, z, 1}, nullptr);
    return m;
}

TEST_F(MathTypesTest, MatrixColumnsPointsHashAndEquality)
{
    VelmoEngine_Matrix4x4 m = Translation(5, 6, 7);
    EXPECT_EQ(m.m11, 2.0f);
    // Field names give the row first and then the column: m03 is row 0 of column 3, the x offset.
    EXPECT_EQ(m.m03, 5.0f);
    const V4 column = VelmoEngine_Matrix4x4_ColumnAt(&m, 3, nullptr);
    EXPECT_EQ(column.y, 6.0f);
    EXPECT_EQ(column.w, 1.0f);
    // Columns 0 to 3 are valid; the index just past each end has to raise instead of reading
    // neighbouring memory.
    EXPECT_EQ(RaisedClass([&] { VelmoEngine_Matrix4x4_ColumnAt(&m, 4, nullptr); }), "IndexOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { VelmoEngine_Matrix4x4_ColumnAt(&m, -1, nullptr); }), "IndexOutOfRangeException");

    const V3 origin = VelmoEngine_Matrix4x4_TransformPointAffine(&m, V3{0, 0, 0}, nullptr);
    EXPECT_EQ(origin.x, 5.0f);
    EXPECT_EQ(origin.z, 7.0f);
    // The y scale and the offset both count: 2 * 1 + 6 = 8.
    EXPECT_EQ(VelmoEngine_Matrix4x4_TransformPointAffine(&m, V3{1, 1, 1}, nullptr).y, 8.0f);

    VelmoEngine_Matrix4x4 identity = VelmoEngine_Matrix4x4_get_Identity(nullptr);
    int32_t h[4];
    for (int i = 0; i < 4; ++i)
    {
        V4 c = VelmoEngine_Matrix4x4_ColumnAt(&identity, i, nullptr);
        h[i] = VelmoEngine_Vector4_GetHashCode(&c, nullptr);
    }
    // The column hashes are mixed with different shifts, so the order of the columns matters. The
    // left shift goes through uint32_t because a hash may be negative or overflow; the right
    // shifts stay on the signed value and carry its sign down.
    EXPECT_EQ(VelmoEngine_Matrix4x4_GetHashCode(&identity, nullptr),
              h[0] ^ static_cast<int32_t>(static_cast<uint32_t>(h[1]) << 2) ^ (h[2] >> 2) ^ (h[3] >> 1));

    VelmoEngine_Matrix4x4 sameIdentity = VelmoEngine_Matrix4x4_get_Identity(nullptr);
    // Equals takes an object, so the value is boxed with its class. A box of another class, or
    // null, gives false and raises nothing.
    EXPECT_TRUE(VelmoEngine_Matrix4x4_Equals(
        &identity, corvan::vm::BoxValue(FindEngineClassByName("Matrix4x4"), &sameIdentity), nullptr));
    V4 firstColumn{1, 0, 0, 0};
    EXPECT_FALSE(VelmoEngine_Matrix4x4_Equals(
        &identity, corvan::vm::BoxValue(FindEngineClassByName("Vector4"), &firstColumn), nullptr));
    EXPECT_FALSE(VelmoEngine_Matrix4x4_Equals(&identity, nullptr, nullptr));
    VelmoEngine_Matrix4x4 withNaN = identity;
    withNaN.m21 = kNaN;
    VelmoEngine_Matrix4x4 otherNaN = withNaN;
    // Equals counts two NaN elements in the same place as equal, so a matrix holding NaN still
    // equals its copy.
    EXPECT_TRUE(VelmoEngine_Matrix4x4_Equals(
        &withNaN, corvan::vm::BoxValue(FindEngineClassByName("Matrix4x4"), &otherNaN), nullptr));
    VelmoEngine_Matrix4x4 zero = VelmoEngine_Matrix4x4_get_Zero(nullptr);
    EXPECT_FALSE(VelmoEngine_Matrix4x4_Equals(
        &zero, corvan::vm::BoxValue(FindEngineClassByName("Matrix4x4"), &identity), nullptr));
}

TEST_F(MathTypesTest, RectEdgesContainmentAndOverlap)
{
    // The arguments are edges, not a position and a size: x runs from 1 to 4 and y from 2 to 6,
    // giving a width of 3 and a height of 4.
    VelmoEngine_Rect r = VelmoEngine_Rect_MinMaxRect(1, 2, 4, 6, nullptr);
    EXPECT_EQ(r.m_Width, 3.0f);
    EXPECT_EQ(r.m_Height, 4.0f);
    EXPECT_EQ(VelmoEngine_Rect_GetCenter(&r, nullptr).x, 2.5f);
    // Moving the left edge keeps the right edge at 4, so the width grows from 3 to 4 rather than
    // the rectangle sliding.
    VelmoEngine_Rect_SetXMin(&r, 0, nullptr);
    EXPECT_EQ(VelmoEngine_Rect_GetXMax(&r, nullptr), 4.0f);
    EXPECT_EQ(r.m_Width, 4.0f);
    // The top stays at y = 2, so the new height is 10 - 2 = 8.
    VelmoEngine_Rect_SetYMax(&r, 10, nullptr);
    EXPECT_EQ(r.m_Height, 8.0f);

    // The rectangle now spans x 0 to 4 and y 2 to 10. The minimum edges belong to it and the
    // maximum edges do not, so (0, 2) is inside and (4, 3) is outside. The Vector3 form ignores z.
    EXPECT_TRUE(VelmoEngine_Rect_ContainsPoint(&r, V2{0, 2}, nullptr));
    EXPECT_FALSE(VelmoEngine_Rect_ContainsPoint(&r, V2{4, 3}, nullptr));
    EXPECT_TRUE(VelmoEngine_Rect_ContainsPoint_Vector3(&r, V3{1, 3, -100}, nullptr));

    VelmoEngine_Rect unit{0, 0, 1, 1};
    // With its negative size this covers 0.5 to 2 on both axes, which meets the unit square
    // between 0.5 and 1. That counts as an overlap when inverse rectangles are allowed, and not
    // otherwise.
    const VelmoEngine_Rect inverted{2, 2, -1.5f, -1.5f};
    EXPECT_FALSE(VelmoEngine_Rect_Overlaps(&unit, inverted, nullptr));
    EXPECT_FALSE(VelmoEngine_Rect_Overlaps_AllowInverse(&unit, inverted, false, nullptr));
    EXPECT_TRUE(VelmoEngine_Rect_Overlaps_AllowInverse(&unit, inverted, true, nullptr));
    // Rectangles that share just the edge x = 1 do not overlap.
    EXPECT_FALSE(VelmoEngine_Rect_Overlaps(&unit, VelmoEngine_Rect{1, 0, 1, 1}, nullptr));

    VelmoEngine_Rect withNaN{kNaN, 0, 1, 1};
    // The operator follows float ==, so a NaN makes the rectangle unequal even to itself, while
    // Equals below accepts the copy.
    EXPECT_FALSE(VelmoEngine_Rect_op_Equality(withNaN, withNaN, nullptr));
    VelmoEngine_Rect copy = withNaN;
    EXPECT_TRUE(VelmoEngine_Rect_Equals(&withNaN, corvan::vm::BoxValue(FindEngineClassByName("Rect"), &copy), nullptr));
    V4 sameNumbers{kNaN, 0, 1, 1};
    // The same four numbers in a box of another class are still not equal.
    EXPECT_FALSE(VelmoEngine_Rect_Equals(&withNaN, corvan::vm::BoxValue(FindEngineClassByName("Vector4"), &sameNumbers),
                                         nullptr));
    // x and width first: swapping width and y changes the hash.
    VelmoEngine_Rect a{1, 2, 3, 4};
    VelmoEngine_Rect b{1, 3, 2, 4};
    EXPECT_NE(VelmoEngine_Rect_GetHashCode(&a, nullptr), VelmoEngine_Rect_GetHashCode(&b, nullptr));
}

TEST_F(MathTypesTest, BoundsFromCentreAndSizeAndEncapsulation)
{
    VelmoEngine_Bounds b{};
    // The second vector is the full size and is stored halved, as extents (1, 2, 3). Hence the
    // minimum z is 1 - 3 = -2 and the maximum x is 1 + 1 = 2.
    VelmoEngine_Bounds_ctor(&b, V3{1, 1, 1}, V3{2, 4, 6}, nullptr);
    EXPECT_EQ(b.m_Extents.y, 2.0f);
    EXPECT_EQ(VelmoEngine_Bounds_get_min(&b, nullptr).z, -2.0f);
    EXPECT_EQ(VelmoEngine_Bounds_get_max(&b, nullptr).x, 2.0f);
    EXPECT_EQ(VelmoEngine_Bounds_get_size(&b, nullptr).z, 6.0f);

    // Only x has to grow, from 0..2 to 0..5, which moves the centre to 2.5. The point's y and z of
    // 0 already lie inside, so those extents stay as they were.
    VelmoEngine_Bounds_Encapsulate(&b, V3{5, 0, 0}, nullptr);
    EXPECT_EQ(VelmoEngine_Bounds_get_min(&b, nullptr).x, 0.0f);
    EXPECT_EQ(VelmoEngine_Bounds_get_max(&b, nullptr).x, 5.0f);
    EXPECT_EQ(b.m_Center.x, 2.5f);
    EXPECT_EQ(b.m_Extents.y, 2.0f);

    VelmoEngine_Bounds near = b;
    // Small, yet several float steps at 2.5, so the stored value really changes. The == operator
    // tolerates the difference and Equals does not.
    near.m_Center.x += 1e-6f;
    EXPECT_TRUE(VelmoEngine_Bounds_op_Equality(b, near, nullptr));
    EXPECT_FALSE(VelmoEngine_Bounds_Equals(&b, corvan::vm::BoxValue(FindEngineClassByName("Bounds"), &near), nullptr));
    EXPECT_EQ(
        VelmoEngine_Bounds_GetHashCode(&b, nullptr),
        VelmoEngine_Vector3_GetHashCode(&b.m_Center, nullptr) ^
            static_cast<int32_t>(static_cast<uint32_t>(VelmoEngine_Vector3_GetHashCode(&b.m_Extents, nullptr)) << 2));
}

TEST_F(MathTypesTest, RayKeepsAUnitOrZeroDirection)
{
    VelmoEngine_Ray ray{};
    // The direction is stored at unit length, so the argument of GetPoint is a true distance: z =
    // 3 + 3 * 1 = 6, not 9.
    VelmoEngine_Ray_ctor(&ray, V3{1, 2, 3}, V3{0, 0, 2}, nullptr);
    EXPECT_EQ(ray.m_Direction.z, 1.0f);
    const V3 point = VelmoEngine_Ray_GetPoint(&ray, 3, nullptr);
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.z, 6.0f);
    // A zero direction has no unit form; it has to stay zero instead of turning into NaN through a
    // division by zero.
    VelmoEngine_Ray_ctor(&ray, V3{1, 2, 3}, V3{0, 0, 0}, nullptr);
    EXPECT_SAME_FLOAT(ray.m_Direction.x, 0.0f);
    EXPECT_SAME_FLOAT(ray.m_Direction.z, 0.0f);
}

TEST_F(MathTypesTest, PlaneDistanceAndRaycast)
{
    VelmoEngine_Plane plane{};
    // The distance is minus the dot product of the normal and the point: -(1 * 5) = -5.
    VelmoEngine_Plane_ctor(&plane, V3{0, 1, 0}, V3{0, 5, 0}, nullptr);
    EXPECT_EQ(plane.m_Distance, -5.0f);
    // The distance comes from the normal as given, before it is made unit length.
    VelmoEngine_Plane scaled{};
    VelmoEngine_Plane_ctor(&scaled, V3{0, 2, 0}, V3{0, 5, 0}, nullptr);
    EXPECT_EQ(scaled.m_Normal.y, 1.0f);
    EXPECT_EQ(scaled.m_Distance, -10.0f);
    // Through the origin: the sign flip gives -0, not +0.
    VelmoEngine_Plane_ctor(&scaled, V3{0, 1, 0}, V3{0, 0, 0}, nullptr);
    EXPECT_SAME_FLOAT(scaled.m_Distance, -0.0f);

    struct Case
    {
        V3 origin, direction;
        bool hit;
        float enter;
    };
    // All rays start at y = 10, above the plane y = 5. Going down meets it after 5 units, going
    // sideways runs parallel and reports 0, and going up leaves it 5 units behind, reported as -5
    // with no hit.
    const Case cases[] = {{V3{0, 10, 0}, V3{0, -1, 0}, true, 5.0f},
                          {V3{0, 10, 0}, V3{1, 0, 0}, false, 0.0f},
                          {V3{0, 10, 0}, V3{0, 1, 0}, false, -5.0f}};
    for (const Case& c : cases)
    {
        VelmoEngine_Ray ray{};
        VelmoEngine_Ray_ctor(&ray, c.origin, c.direction, nullptr);
        // A start value that no row expects, so the check shows that the call writes the distance
        // on a miss as well.
        float enter = 123;
        EXPECT_EQ(VelmoEngine_Plane_Raycast(&plane, ray, &enter, nullptr), c.hit);
        EXPECT_SAME_FLOAT(enter, c.enter);
    }
}

TEST_F(MathTypesTest, IntRangeEndWrapsAround)
{
    VelmoEngine_IntRange range{5, 7};
    EXPECT_EQ(VelmoEngine_IntRange_GetEnd(&range, nullptr), 12);
    // The end is start plus length, as in 5 + 7 = 12 above. One past the largest int wraps to the
    // smallest and raises nothing.
    range = VelmoEngine_IntRange{std::numeric_limits<int32_t>::max(), 1};
    EXPECT_EQ(VelmoEngine_IntRange_GetEnd(&range, nullptr), std::numeric_limits<int32_t>::min());
}

// The shorter ContextMenu constructors fix "not a validation function" and the default priority.
TEST_F(MathTypesTest, ContextMenuConstructorsFixTheirDefaults)
{
    auto* text = reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Reset"));
    VelmoEngine_ContextMenu menus[3]{};
    VelmoEngine_ContextMenu_ctor_Name(&menus[0], text, nullptr);
    VelmoEngine_ContextMenu_ctor_NameValidate(&menus[1], text, true, nullptr);
    VelmoEngine_ContextMenu_ctor_NameValidatePriority(&menus[2], text, true, -4, nullptr);
    const struct { bool validate; int32_t priority; } expected[] = {{false, 1000000}, {true, 1000000}, {true, -4}};
    for (int i = 0; i < 3; ++i)
    {
        // Compares pointers: the attribute has to keep the very string object it was given. The
        // streamed index names the constructor that failed.
        EXPECT_EQ(menus[i].menuItem, text) << i;
        EXPECT_EQ(menus[i].validate, expected[i].validate) << i;
        EXPECT_EQ(menus[i].priority, expected[i].priority) << i;
    }
}

TEST_F(MathTypesTest, ContactFilterValidationLeavesFiniteOrderedDepthsAndAngles)
{
    VelmoEngine_ContactFilter2D filter{};
    // A NaN minimum becomes the lowest finite float, which leaves that side open.
    VelmoEngine_ContactFilter2D_SetDepth(&filter, kNaN, 5, nullptr);
    EXPECT_TRUE(filter.useDepth);
    EXPECT_EQ(filter.minDepth, std::numeric_limits<float>::lowest());
    EXPECT_EQ(filter.maxDepth, 5.0f);
    // An infinite maximum becomes the largest finite float whatever its sign, so even minus
    // infinity leaves the upper side open and the minimum of 3 stays below it.
    VelmoEngine_ContactFilter2D_SetDepth(&filter, 3, -std::numeric_limits<float>::infinity(), nullptr);
    EXPECT_EQ(filter.minDepth, 3.0f);
    EXPECT_EQ(filter.maxDepth, std::numeric_limits<float>::max());

    // Written straight to the fields, so nothing corrects them before Validate. Limiting 400 and
    // -10 to the range gives 359.9999 and 0, the wrong way round, so the expected pair is the
    // ordered one.
    filter.minNormalAngle = 400;
    filter.maxNormalAngle = -10;
    VelmoEngine_ContactFilter2D_Validate(&filter, nullptr);
    EXPECT_EQ(filter.minNormalAngle, 0.0f);
    EXPECT_EQ(filter.maxNormalAngle, 359.9999f);
    // NaN has no place in an order, so the two angles fall back to opposite ends and the filter
    // spans the full range.
    filter.minNormalAngle = kNaN;
    filter.maxNormalAngle = kNaN;
    VelmoEngine_ContactFilter2D_Validate(&filter, nullptr);
    EXPECT_EQ(filter.minNormalAngle, 0.0f);
    EXPECT_EQ(filter.maxNormalAngle, 359.9999f);

    // Setting the mask also switches its use on; the mask has bit 8 set, which stands for layer 8
    // alone.
    VelmoEngine_ContactFilter2D_SetFilterLayerMask(&filter, VelmoEngine_LayerMask{1 << 8}, nullptr);
    EXPECT_TRUE(filter.useLayerMask);
    EXPECT_EQ(filter.layerMask.m_Mask, 1 << 8);
}
} // namespace
