// Method bodies of VelmoEngine.Vector2, Vector3 and Vector4 over the shared vector arithmetic.
#include "Managed/VelmoEngine/VectorArithmetic.h"

using namespace velmo_vectors;

// The operations all three types have, with one index message per type.
#define VELMO_VECTOR_BODIES(T) \
    float VelmoEngine_##T##_GetAt(VelmoEngine_##T* receiver, int32_t index, const VmMethodRecord*) \
    { \
        return CheckedAt(*receiver, index, "Invalid " #T " index!"); \
    } \
    void VelmoEngine_##T##_SetAt(VelmoEngine_##T* receiver, int32_t index, float value, const VmMethodRecord*) \
    { \
        CheckedAt(*receiver, index, "Invalid " #T " index!") = value; \
    } \
    VelmoEngine_##T VelmoEngine_##T##_Add(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return Map(a, b, [](float p, float q) { return p + q; }); \
    } \
    VelmoEngine_##T VelmoEngine_##T##_Subtract(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return Map(a, b, [](float p, float q) { return p - q; }); \
    } \
    VelmoEngine_##T VelmoEngine_##T##_MultiplyByFloat(VelmoEngine_##T a, float d, const VmMethodRecord*) \
    { \
        return MapOne(a, [d](float p) { return p * d; }); \
    } \
    /* A true division per component, not a multiplication by 1 / d. */ \
    VelmoEngine_##T VelmoEngine_##T##_DivideByFloat(VelmoEngine_##T a, float d, const VmMethodRecord*) \
    { \
        return MapOne(a, [d](float p) { return p / d; }); \
    } \
    bool VelmoEngine_##T##_Equal(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) { return Equal(a, b); } \
    float VelmoEngine_##T##_Dot(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) { return Dot(a, b); } \
    float VelmoEngine_##T##_GetSquaredLength(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        return SquaredLength(*receiver); \
    } \
    float VelmoEngine_##T##_GetLength(VelmoEngine_##T* receiver, const VmMethodRecord*) { return Length(*receiver); } \
    int32_t VelmoEngine_##T##_GetHashCode(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        return HashCode(*receiver); \
    } \
    /* Only a boxed value of exactly this type can be equal, component by component. */ \
    bool VelmoEngine_##T##_Equals(VelmoEngine_##T* receiver, CorvanObject* other, const VmMethodRecord*) \
    { \
        return BoxedExactlyEqual(*receiver, other, VelmoEngine_##T##_Equals_Uses().T, \
                                 [](const VelmoEngine_##T& v) { return v; }); \
    }

// The operations of the two- and three-component types.
#define VELMO_VECTOR_BODIES_2_3(T) \
    VelmoEngine_##T VelmoEngine_##T##_ScaleByFloat(float d, VelmoEngine_##T a, const VmMethodRecord*) \
    { \
        return MapOne(a, [d](float p) { return d * p; }); \
    } \
    VelmoEngine_##T VelmoEngine_##T##_MultiplyComponents(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return Map(a, b, [](float p, float q) { return p * q; }); \
    } \
    bool VelmoEngine_##T##_NotEqual(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) { return !Equal(a, b); } \
    void VelmoEngine_##T##_Normalize(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        *receiver = Normalized(*receiver); \
    } \
    VelmoEngine_##T VelmoEngine_##T##_GetNormalized(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        return Normalized(*receiver); \
    } \
    VelmoEngine_##T VelmoEngine_##T##_ClampLength(VelmoEngine_##T v, float maxLength, const VmMethodRecord*) \
    { \
        return ClampLength(v, maxLength); \
    } \
    VelmoEngine_##T VelmoEngine_##T##_GetZero(const VmMethodRecord*) { return VelmoEngine_##T{}; } \
    VelmoEngine_##T VelmoEngine_##T##_GetAllOnes(const VmMethodRecord*) { return Filled<VelmoEngine_##T>(1.0f); } \
    VelmoEngine_##T VelmoEngine_##T##_GetUnitX(const VmMethodRecord*) { return Unit<VelmoEngine_##T>(0, 1.0f); } \
    VelmoEngine_##T VelmoEngine_##T##_GetUnitMinusX(const VmMethodRecord*) { return Unit<VelmoEngine_##T>(0, -1.0f); } \
    VelmoEngine_##T VelmoEngine_##T##_GetUnitPlusY(const VmMethodRecord*) { return Unit<VelmoEngine_##T>(1, 1.0f); } \
    VelmoEngine_##T VelmoEngine_##T##_GetUnitMinusY(const VmMethodRecord*) { return Unit<VelmoEngine_##T>(1, -1.0f); }

namespace
{
// Starts from a zero-initialized vector and writes the value through At at every index below
// kComponents<V>, so one body serves both vector sizes that use it:
// Filled<VelmoEngine_Vector3>(1.0f) gives (1, 1, 1).
template<class V>
V Filled(float value)
{
    V v{};
    for (int i = 0; i < kComponents<V>; ++i)
        At(v, i) = value;
    return v;
}

// The components off the axis keep the zero from the initializer, so Unit<VelmoEngine_Vector3>(2,
// -1.0f) gives (0, 0, -1). The axis is not checked here: callers pass constants, and 2 may be used
// only with a type that has a third component.
template<class V>
V Unit(int axis, float value)
{
    V v{};
    At(v, axis) = value;
    return v;
}
} // namespace

// The expansions must stay below Filled and Unit, because the generated bodies name these
// templates. Vector4 takes only the first macro, which is why its zero value is written by hand
// further down. Adding it to the second macro would define VelmoEngine_Vector4_GetZero twice.
VELMO_VECTOR_BODIES(Vector2)
VELMO_VECTOR_BODIES(Vector3)
VELMO_VECTOR_BODIES(Vector4)
VELMO_VECTOR_BODIES_2_3(Vector2)
VELMO_VECTOR_BODIES_2_3(Vector3)

void VelmoEngine_Vector2_ctor(VelmoEngine_Vector2* receiver, float x, float y, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector2{x, y};
}

// Drops z without scaling x and y: (1, 2, 3) becomes (1, 2).
VelmoEngine_Vector2 VelmoEngine_Vector2_FromVector3(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return VelmoEngine_Vector2{v.x, v.y};
}

// Puts the result in the plane z = 0, so going from Vector3 to Vector2 and back loses the original
// z: (1, 2, 3) comes back as (1, 2, 0).
VelmoEngine_Vector3 VelmoEngine_Vector2_ToVector3(VelmoEngine_Vector2 v, const VmMethodRecord*)
{
    return VelmoEngine_Vector3{v.x, v.y, 0.0f};
}

// Between 0 and 180 degrees, without a sign; the clamp keeps a dot just past -1 from giving NaN.
float VelmoEngine_Vector2_AngleDegrees(VelmoEngine_Vector2 from, VelmoEngine_Vector2 to, const VmMethodRecord*)
{
    // Both directions are brought to unit length first, so the dot is the cosine of the angle and
    // the lengths of the inputs drop out.
    const float dot = Dot(Normalized(from), Normalized(to));
    // Rounding can also push the dot of two equal directions just past 1, which the upper bound
    // catches. acos answers in radians and the factor turns them into degrees: (1, 0) and (0, 2)
    // have dot 0, so about 1.5708 radians, which is 90 degrees.
    return std::acos(FloatClamp(dot, -1.0f, 1.0f)) * 57.29578f;
}

void VelmoEngine_Vector3_ctor(VelmoEngine_Vector3* receiver, float x, float y, float z, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector3{x, y, z};
}

// The two-argument constructor sets z to 0 explicitly, so whatever the receiver held there before
// is overwritten.
void VelmoEngine_Vector3_ctor_XY(VelmoEngine_Vector3* receiver, float x, float y, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector3{x, y, 0.0f};
}

// Written outside the shared macro because axis 2 does not exist in Vector2.
VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitZ(const VmMethodRecord*)
{
    return Unit<VelmoEngine_Vector3>(2, 1.0f);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitMinusZ(const VmMethodRecord*)
{
    return Unit<VelmoEngine_Vector3>(2, -1.0f);
}

// Flips the sign of each component instead of subtracting from zero, so a component of 0 becomes
// -0, where 0 - 0 would stay +0. The two compare equal but differ in their bits.
VelmoEngine_Vector3 VelmoEngine_Vector3_Negate(VelmoEngine_Vector3 a, const VmMethodRecord*)
{
    return MapOne(a, [](float p) { return -p; });
}

// The order of the arguments matters: swapping a and b flips the sign of the result. (1, 0, 0)
// with (0, 1, 0) gives (0, 0, 1), and parallel inputs such as (1, 0, 0) and (2, 0, 0) give zero.
VelmoEngine_Vector3 VelmoEngine_Vector3_Cross(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return VelmoEngine_Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The by-value counterpart of GetSquaredLength, which takes a receiver pointer; both go through
// the same SquaredLength helper and must keep agreeing.
float VelmoEngine_Vector3_SquaredLength(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return SquaredLength(v);
}

float VelmoEngine_Vector3_Length(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return Length(v);
}

// Takes the length of the component differences, so swapping a and b changes only signs that the
// squaring removes. (1, 2, 3) and (4, 6, 3) differ by (-3, -4, 0), which gives 5.
float VelmoEngine_Vector3_Distance(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Length(Map(a, b, [](float p, float q) { return p - q; }));
}

// Works on a copy and returns the result, unlike Normalize, which writes back through its
// receiver.
VelmoEngine_Vector3 VelmoEngine_Vector3_Normalized(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return Normalized(v);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Lerp(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, float t, const VmMethodRecord*)
{
    // Limiting t to 0 through 1 keeps the result between the end points: t = 1.5 is treated as 1
    // and does not run past b.
    const float u = Clamp01(t);
    // With p = 2, q = 10 and u = 0.25 this gives 2 + 8 * 0.25 = 4. At u = 1 it computes p + (q -
    // p), which rounding can keep from being exactly q when the two differ greatly in size.
    return Map(a, b, [u](float p, float q) { return p + (q - p) * u; });
}

// Chooses per component, so the result can be a vector that is neither input: (1, 5, 2) and (3, 4,
// 2) give (1, 4, 2).
VelmoEngine_Vector3 VelmoEngine_Vector3_Min(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Map(a, b, FloatMin);
}

// The same choice per component for the larger values: (1, 5, 2) and (3, 4, 2) give (3, 5, 2).
VelmoEngine_Vector3 VelmoEngine_Vector3_Max(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Map(a, b, FloatMax);
}

void VelmoEngine_Vector4_ctor(VelmoEngine_Vector4* receiver, float x, float y, float z, float w, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector4{x, y, z, w};
}

VelmoEngine_Vector4 VelmoEngine_Vector4_GetZero(const VmMethodRecord*)
{
    return VelmoEngine_Vector4{};
}

float VelmoEngine_Vector4_SquaredLength(VelmoEngine_Vector4 v, const VmMethodRecord*)
{
    return SquaredLength(v);
}
