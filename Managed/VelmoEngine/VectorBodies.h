// The bodies of VelmoEngine.Vector2, Vector3, Vector4 and the Quaternion arithmetic, inline: the engine assembly's
// generated header includes this file last, so every body and engine file that calls them compiles them in place.
#pragma once
#include "Managed/VelmoEngine/VectorArithmetic.h"

// The operations all three types have, with one index message per type.
#define VELMO_VECTOR_BODIES(T) \
    inline float VelmoEngine_##T##_GetAt(VelmoEngine_##T* receiver, int32_t index, const VmMethodRecord*) \
    { \
        return velmo_vectors::CheckedAt(*receiver, index, "Invalid " #T " index!"); \
    } \
    inline void VelmoEngine_##T##_SetAt(VelmoEngine_##T* receiver, int32_t index, float value, const VmMethodRecord*) \
    { \
        velmo_vectors::CheckedAt(*receiver, index, "Invalid " #T " index!") = value; \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_Add(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return velmo_vectors::Map(a, b, [](float p, float q) { return p + q; }); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_Subtract(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return velmo_vectors::Map(a, b, [](float p, float q) { return p - q; }); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_MultiplyByFloat(VelmoEngine_##T a, float d, const VmMethodRecord*) \
    { \
        return velmo_vectors::MapOne(a, [d](float p) { return p * d; }); \
    } \
    /* A true division per component, not a multiplication by 1 / d. */ \
    inline VelmoEngine_##T VelmoEngine_##T##_DivideByFloat(VelmoEngine_##T a, float d, const VmMethodRecord*) \
    { \
        return velmo_vectors::MapOne(a, [d](float p) { return p / d; }); \
    } \
    inline bool VelmoEngine_##T##_Equal(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return velmo_vectors::Equal(a, b); \
    } \
    inline float VelmoEngine_##T##_Dot(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return velmo_vectors::Dot(a, b); \
    } \
    inline float VelmoEngine_##T##_GetSquaredLength(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        return velmo_vectors::SquaredLength(*receiver); \
    } \
    inline float VelmoEngine_##T##_GetLength(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        return velmo_vectors::Length(*receiver); \
    } \
    inline int32_t VelmoEngine_##T##_GetHashCode(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        return velmo_vectors::HashCode(*receiver); \
    } \
    /* Only a boxed value of exactly this type can be equal, component by component. */ \
    inline bool VelmoEngine_##T##_Equals(VelmoEngine_##T* receiver, CorvanObject* other, const VmMethodRecord*) \
    { \
        return velmo_vectors::BoxedExactlyEqual(*receiver, other, VelmoEngine_##T##_Equals_Uses().T, \
                                                [](const VelmoEngine_##T& v) { return v; }); \
    }

// The operations of the two- and three-component types.
#define VELMO_VECTOR_BODIES_2_3(T) \
    inline VelmoEngine_##T VelmoEngine_##T##_ScaleByFloat(float d, VelmoEngine_##T a, const VmMethodRecord*) \
    { \
        return velmo_vectors::MapOne(a, [d](float p) { return d * p; }); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_MultiplyComponents(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return velmo_vectors::Map(a, b, [](float p, float q) { return p * q; }); \
    } \
    inline bool VelmoEngine_##T##_NotEqual(VelmoEngine_##T a, VelmoEngine_##T b, const VmMethodRecord*) \
    { \
        return !velmo_vectors::Equal(a, b); \
    } \
    inline void VelmoEngine_##T##_Normalize(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        *receiver = velmo_vectors::Normalized(*receiver); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_GetNormalized(VelmoEngine_##T* receiver, const VmMethodRecord*) \
    { \
        return velmo_vectors::Normalized(*receiver); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_ClampLength(VelmoEngine_##T v, float maxLength, const VmMethodRecord*) \
    { \
        return velmo_vectors::ClampLength(v, maxLength); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_GetZero(const VmMethodRecord*) { return VelmoEngine_##T{}; } \
    inline VelmoEngine_##T VelmoEngine_##T##_GetAllOnes(const VmMethodRecord*) \
    { \
        return velmo_vectors::Filled<VelmoEngine_##T>(1.0f); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_GetUnitX(const VmMethodRecord*) \
    { \
        return velmo_vectors::Unit<VelmoEngine_##T>(0, 1.0f); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_GetUnitMinusX(const VmMethodRecord*) \
    { \
        return velmo_vectors::Unit<VelmoEngine_##T>(0, -1.0f); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_GetUnitPlusY(const VmMethodRecord*) \
    { \
        return velmo_vectors::Unit<VelmoEngine_##T>(1, 1.0f); \
    } \
    inline VelmoEngine_##T VelmoEngine_##T##_GetUnitMinusY(const VmMethodRecord*) \
    { \
        return velmo_vectors::Unit<VelmoEngine_##T>(1, -1.0f); \
    }

// The first group is expanded for all three types, the second for Vector2 and Vector3 alone.
// Vector4 thus gets no Normalize, NotEqual or ClampLength from here, and its GetZero is written
// out further down. The macros are undefined afterwards because this header is compiled into many
// files and the names would otherwise stay defined in them.
VELMO_VECTOR_BODIES(Vector2)
VELMO_VECTOR_BODIES(Vector3)
VELMO_VECTOR_BODIES(Vector4)
VELMO_VECTOR_BODIES_2_3(Vector2)
VELMO_VECTOR_BODIES_2_3(Vector3)
#undef VELMO_VECTOR_BODIES
#undef VELMO_VECTOR_BODIES_2_3

inline void VelmoEngine_Vector2_ctor(VelmoEngine_Vector2* receiver, float x, float y, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector2{x, y};
}

// Drops z, so (1, 2, 3) becomes (1, 2) and converting back with ToVector3 gives (1, 2, 0).
inline VelmoEngine_Vector2 VelmoEngine_Vector2_FromVector3(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return VelmoEngine_Vector2{v.x, v.y};
}

inline VelmoEngine_Vector3 VelmoEngine_Vector2_ToVector3(VelmoEngine_Vector2 v, const VmMethodRecord*)
{
    return VelmoEngine_Vector3{v.x, v.y, 0.0f};
}

// Between 0 and 180 degrees, without a sign; the clamp keeps a dot just past -1 from giving NaN.
inline float VelmoEngine_Vector2_AngleDegrees(VelmoEngine_Vector2 from, VelmoEngine_Vector2 to, const VmMethodRecord*)
{
    // Both inputs are brought to unit length first, so their sizes do not affect the angle: (1, 0)
    // and (-3, 0) give a dot of -1 and 180 degrees. An input no longer than 1e-5 normalizes to the
    // zero vector, which makes the dot 0 and the answer 90 degrees whatever the other input is.
    const float dot = velmo_vectors::Dot(velmo_vectors::Normalized(from), velmo_vectors::Normalized(to));
    // The factor is 180 / pi, turning the radians of acos into degrees.
    return std::acos(velmo_vectors::FloatClamp(dot, -1.0f, 1.0f)) * 57.29578f;
}

inline void VelmoEngine_Vector3_ctor(VelmoEngine_Vector3* receiver, float x, float y, float z, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector3{x, y, z};
}

inline void VelmoEngine_Vector3_ctor_XY(VelmoEngine_Vector3* receiver, float x, float y, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector3{x, y, 0.0f};
}

// Kept out of the shared macro because axis 2 needs a third component: for a Vector2, At would
// fall through to y and write there.
inline VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitZ(const VmMethodRecord*)
{
    return velmo_vectors::Unit<VelmoEngine_Vector3>(2, 1.0f);
}

// UIVertex's static constructor takes its default normal from here.
inline VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitMinusZ(const VmMethodRecord*)
{
    return velmo_vectors::Unit<VelmoEngine_Vector3>(2, -1.0f);
}

inline VelmoEngine_Vector3 VelmoEngine_Vector3_Negate(VelmoEngine_Vector3 a, const VmMethodRecord*)
{
    // A zero component turns into -0.0, which still compares equal to 0.0.
    return velmo_vectors::MapOne(a, [](float p) { return -p; });
}

inline VelmoEngine_Vector3 VelmoEngine_Vector3_Cross(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b,
                                                     const VmMethodRecord*)
{
    // The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
    // swapping them gives (0, 0, -1). Parallel inputs, or a zero one, give a zero vector up to
    // rounding.
    return VelmoEngine_Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Takes the vector by value, where GetSquaredLength takes a receiver pointer; both run the same
// helper. Comparing squared lengths saves the square root: (3, 4, 0) gives 25. Components beyond
// about 1.8e19 overflow to infinity when squared.
inline float VelmoEngine_Vector3_SquaredLength(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return velmo_vectors::SquaredLength(v);
}

inline float VelmoEngine_Vector3_Length(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return velmo_vectors::Length(v);
}

inline float VelmoEngine_Vector3_Distance(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    // Subtracts first and measures the difference: (1, 2, 3) and (4, 6, 3) differ by (-3, -4, 0),
    // which is 5 long.
    return velmo_vectors::Length(velmo_vectors::Map(a, b, [](float p, float q) { return p - q; }));
}

inline VelmoEngine_Vector3 VelmoEngine_Vector3_Normalized(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    // Returns a new value and leaves the caller's vector alone, unlike Vector3_Normalize, which
    // overwrites its receiver. A vector of length 1e-5 or less comes back as zero, and so does one
    // with a NaN component, because the length test is then false.
    return velmo_vectors::Normalized(v);
}

inline VelmoEngine_Vector3 VelmoEngine_Vector3_Lerp(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, float t,
                                                    const VmMethodRecord*)
{
    // Limits t to 0..1, so the result does not run past either end: a t of 1.5 acts as 1. A NaN t
    // also becomes 1, since both comparisons in Clamp01 fail and the upper bound is returned.
    const float u = velmo_vectors::Clamp01(t);
    // With p = 2, q = 10 and u = 0.25 this gives 2 + 8 * 0.25 = 4. At u = 1 the result is p + (q -
    // p), which rounding can leave slightly off q.
    return velmo_vectors::Map(a, b, [u](float p, float q) { return p + (q - p) * u; });
}

inline VelmoEngine_Vector3 VelmoEngine_Vector3_Min(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    // Works component by component, so the result may equal neither input: (1, 5, 3) and (4, 2, 3)
    // give (1, 2, 3). When either component is NaN the comparison fails and b's component is
    // taken, so the order of the arguments matters then.
    return velmo_vectors::Map(a, b, velmo_vectors::FloatMin);
}

inline VelmoEngine_Vector3 VelmoEngine_Vector3_Max(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    // Follows the same NaN rule as Min: a failed comparison picks b's component.
    return velmo_vectors::Map(a, b, velmo_vectors::FloatMax);
}

inline void VelmoEngine_Vector4_ctor(VelmoEngine_Vector4* receiver, float x, float y, float z, float w,
                                     const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector4{x, y, z, w};
}

// Written by hand because Vector4 is left out of the macro group that supplies GetZero to the
// other two types.
inline VelmoEngine_Vector4 VelmoEngine_Vector4_GetZero(const VmMethodRecord*) { return VelmoEngine_Vector4{}; }

inline float VelmoEngine_Vector4_SquaredLength(VelmoEngine_Vector4 v, const VmMethodRecord*)
{
    return velmo_vectors::SquaredLength(v);
}

// Stores the four numbers as given, without normalizing them; op_Multiply_Point relies on the
// caller for unit length.
inline void VelmoEngine_Quaternion_ctor(VelmoEngine_Quaternion* receiver, float x, float y, float z, float w,
                                        const VmMethodRecord*)
{
    *receiver = VelmoEngine_Quaternion{x, y, z, w};
}

inline VelmoEngine_Quaternion VelmoEngine_Quaternion_get_Identity(const VmMethodRecord*)
{
    // The scalar part w comes last and must be 1. A value-initialized quaternion is all zeros
    // instead, and multiplying by that gives zeros rather than the other operand.
    return VelmoEngine_Quaternion{0, 0, 0, 1};
}

inline VelmoEngine_Quaternion VelmoEngine_Quaternion_op_Multiply(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b,
                                                                 const VmMethodRecord*)
{
    // The Hamilton product, which is not commutative: applied to a point, the result turns by b
    // first and then by a. Squaring (0, 0, 0.7071, 0.7071), a quarter turn about z, gives about
    // (0, 0, 1, 0), a half turn. Nothing is renormalized, so rounding errors in length build up
    // over a long chain of products.
    return VelmoEngine_Quaternion{
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline VelmoEngine_Vector3 VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Quaternion q, VelmoEngine_Vector3 p,
                                                                    const VmMethodRecord*)
{
    // The doubled components are shared by the nine entries of the rotation matrix that is written
    // out below, one row per result component. That form holds for a unit quaternion, as there is
    // no division by the length. With q = (0, 0, 0.7071, 0.7071), z2 is 1.4142 and both q.z * z2
    // and q.w * z2 are about 1, so the point (1, 0, 0) moves to (0, 1, 0).
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    return VelmoEngine_Vector3{
        (1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z,
        (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y + (q.y * z2 - q.w * x2) * p.z,
        (q.x * z2 - q.w * y2) * p.x + (q.y * z2 + q.w * x2) * p.y + (1.0f - (q.x * x2 + q.y * y2)) * p.z};
}

inline float VelmoEngine_Quaternion_DotProduct(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b,
                                               const VmMethodRecord*)
{
    // The conversion is needed because kComponents is 0 for the quaternion type: Dot on the
    // quaternions themselves would stop after the x term. For unit quaternions the result is the
    // cosine of half the angle between the rotations, up to sign.
    return velmo_vectors::Dot(velmo_vectors::QuaternionAsVector(a), velmo_vectors::QuaternionAsVector(b));
}

inline bool VelmoEngine_Quaternion_op_Equality(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b,
                                               const VmMethodRecord*)
{
    // An approximate test meant for unit quaternions: the threshold accepts rotations up to
    // roughly 0.16 degrees apart. Length counts too, so an all-zero quaternion has a dot of 0 and
    // is not equal even to itself, and a NaN makes the result false. Equals, by contrast, compares
    // exactly.
    return velmo_vectors::Dot(velmo_vectors::QuaternionAsVector(a), velmo_vectors::QuaternionAsVector(b)) > 0.999999f;
}

inline bool VelmoEngine_Quaternion_op_Inequality(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b,
                                                 const VmMethodRecord*)
{
    // Defined as the negation so that exactly one of the two operators holds for any pair, NaN
    // included.
    return !VelmoEngine_Quaternion_op_Equality(a, b, nullptr);
}

inline VelmoEngine_Vector3 VelmoEngine_Quaternion_WrapDegreesPositive(VelmoEngine_Vector3 angles, const VmMethodRecord*)
{
    // Each angle is shifted by at most one turn: -90 becomes 270, but -400 becomes -40 and 725
    // becomes 365. Values just below zero, down to -0.005729578, are kept as they are, so rounding
    // noise around 0 does not jump to almost 360.
    return VelmoEngine_Vector3{velmo_vectors::WrapDegree(angles.x), velmo_vectors::WrapDegree(angles.y),
                               velmo_vectors::WrapDegree(angles.z)};
}

inline int32_t VelmoEngine_Quaternion_GetHashCode(VelmoEngine_Quaternion* receiver, const VmMethodRecord*)
{
    // Hashes all four components just as a Vector4 holding the same numbers would. For the
    // identity only w contributes: 0x3F800000 shifted right by one is 0x1FC00000.
    return velmo_vectors::HashCode(velmo_vectors::QuaternionAsVector(*receiver));
}

inline bool VelmoEngine_Quaternion_Equals(VelmoEngine_Quaternion* receiver, CorvanObject* other, const VmMethodRecord*)
{
    // Null, or a boxed object of another class, gives false, even a Vector4 with the same four
    // numbers. The conversion passed last gives ExactlyEqual four components to walk; on raw
    // quaternions its loop would run zero times and report every pair as equal.
    return velmo_vectors::BoxedExactlyEqual(*receiver, other, VelmoEngine_Quaternion_Equals_Uses().Quaternion,
                                            velmo_vectors::QuaternionAsVector);
}
