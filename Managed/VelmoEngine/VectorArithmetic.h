// The arithmetic the vector bodies share, over the generated value structs: single precision throughout, sums of
// products formed left to right, and the engine's float minimum, maximum and clamps (a < b ? a : b).
// Reached through the generated header (VelmoEngine.gen.h includes VectorBodies.h last, which includes this), so the
// value structs are declared before it: body files include the generated header, not this file.
#pragma once

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmo_vectors
{
template<class V> constexpr int kComponents = 0;
template<> inline constexpr int kComponents<VelmoEngine_Vector2> = 2;
template<> inline constexpr int kComponents<VelmoEngine_Vector3> = 3;
template<> inline constexpr int kComponents<VelmoEngine_Vector4> = 4;

// Component i (0 x, 1 y, 2 z, 3 w) of a vector that has it.
template<class V>
inline float& At(V& v, int i)
{
    if constexpr (kComponents<V> == 2)
        return i == 0 ? v.x : v.y;
    else if constexpr (kComponents<V> == 3)
        return i == 0 ? v.x : i == 1 ? v.y : v.z;
    else
        return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}
template<class V>
inline float At(const V& v, int i)
{
    return At(const_cast<V&>(v), i);
}

template<class V, class Op>
inline V Map(const V& a, const V& b, Op op)
{
    V r{};
    for (int i = 0; i < kComponents<V>; ++i)
        At(r, i) = op(At(a, i), At(b, i));
    return r;
}

template<class V, class Op>
inline V MapOne(const V& a, Op op)
{
    V r{};
    for (int i = 0; i < kComponents<V>; ++i)
        At(r, i) = op(At(a, i));
    return r;
}

// ((x-term + y-term) + z-term) + w-term.
template<class V>
inline float Dot(const V& a, const V& b)
{
    float sum = At(a, 0) * At(b, 0);
    for (int i = 1; i < kComponents<V>; ++i)
        sum = sum + At(a, i) * At(b, i);
    return sum;
}

template<class V>
inline float SquaredLength(const V& v)
{
    return Dot(v, v);
}

template<class V>
inline float Length(const V& v)
{
    return std::sqrt(SquaredLength(v));
}

// Divided by its length when that is above 1e-5; the zero vector otherwise.
template<class V>
inline V Normalized(const V& v)
{
    const float length = Length(v);
    if (length > 1e-5f)
        return MapOne(v, [length](float c) { return c / length; });
    return V{};
}

// The squared distance strictly below 9.9999994e-11; any NaN makes it false.
template<class V>
inline bool Equal(const V& a, const V& b)
{
    const V d = Map(a, b, [](float p, float q) { return p - q; });
    return SquaredLength(d) < 9.9999994e-11f;
}

template<class V>
inline V ClampLength(const V& v, float maxLength)
{
    if (SquaredLength(v) > maxLength * maxLength)
        return MapOne(Normalized(v), [maxLength](float c) { return c * maxLength; });
    return v;
}

inline float FloatMin(float a, float b) { return a < b ? a : b; }
inline float FloatMax(float a, float b) { return a > b ? a : b; }
// Below the minimum gives the minimum, else above the maximum gives the maximum.
inline float FloatClamp(float value, float minimum, float maximum)
{
    if (value < minimum)
        return minimum;
    return value > maximum ? maximum : value;
}
inline float Clamp01(float t) { return t < 0.0f ? 0.0f : FloatMin(t, 1.0f); }

inline int32_t Bits(float f)
{
    int32_t bits;
    memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// x XOR (y << 2) [XOR (z >> 2) [XOR (w >> 1)]], shifts of the signed bit patterns (right shifts sign-extending).
template<class V>
inline int32_t HashCode(const V& v)
{
    int32_t hash = Bits(v.x) ^ static_cast<int32_t>(static_cast<uint32_t>(Bits(v.y)) << 2);
    if constexpr (kComponents<V> >= 3)
        hash ^= Bits(v.z) >> 2;
    if constexpr (kComponents<V> >= 4)
        hash ^= Bits(v.w) >> 1;
    return hash;
}

// Exact equality per component, a NaN equal to a NaN.
template<class V>
inline bool ExactlyEqual(const V& a, const V& b)
{
    for (int i = 0; i < kComponents<V>; ++i)
    {
        const float mine = At(a, i);
        const float other = At(b, i);
        if (std::isnan(other) ? !std::isnan(mine) : !(mine == other))
            return false;
    }
    return true;
}

// Equals(object) of a value type: only a boxed value of exactly the class, compared exactly as vectors.
template<class T, class ToVector>
inline bool BoxedExactlyEqual(const T& mine, CorvanObject* other, const VmClassRecord* klass, ToVector toVector)
{
    if (other == nullptr || other->klass != klass)
        return false;
    return ExactlyEqual(toVector(mine), toVector(*static_cast<const T*>(corvan::vm::UnboxValuePointer(other))));
}

[[noreturn]] inline void RaiseInvalidIndex(const char* message)
{
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "IndexOutOfRangeException", message));
}

template<class V>
inline float& CheckedAt(V& v, int32_t index, const char* message)
{
    if (index < 0 || index >= kComponents<V>)
        RaiseInvalidIndex(message);
    return At(v, index);
}

// Every component the value.
template<class V>
inline V Filled(float value)
{
    V v{};
    for (int i = 0; i < kComponents<V>; ++i)
        At(v, i) = value;
    return v;
}

// Zero but the one axis.
template<class V>
inline V Unit(int axis, float value)
{
    V v{};
    At(v, axis) = value;
    return v;
}
inline VelmoEngine_Vector4 QuaternionAsVector(const VelmoEngine_Quaternion& q)
{
    return VelmoEngine_Vector4{q.x, q.y, q.z, q.w};
}

// Into -0.005729578 .. 359.99426 by one turn at most.
inline float WrapDegree(float c)
{
    if (c < -0.005729578f)
        return c + 360.0f;
    return c > 359.99426f ? c - 360.0f : c;
}
} // namespace velmo_vectors
