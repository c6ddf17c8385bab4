// Four-component float vector (homogeneous points, packed plane rows, shader constants).
#pragma once
#include <cmath>
#include "Runtime/Foundation/Math/Vector3.h"

// The members must stay four adjacent floats in the order x, y, z, w, because the indexers and
// GetPtr reach the later ones by stepping from the address of x.
struct Vector4f
{
    float x, y, z, w;

    constexpr Vector4f() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // With inW = 1 the result is a homogeneous point that a 4x4 matrix translates; with inW = 0 it
    // is a direction that translation leaves alone.
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
    explicit Vector4f(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    // Index 2 gives z. The index is not checked and must be 0 to 3.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Drops w without dividing by it, so a projected point needs its own division first.
    constexpr Vector3f xyz() const { return Vector3f(x, y, z); }

    constexpr Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }
    Vector4f& operator+=(const Vector4f& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    Vector4f& operator-=(const Vector4f& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    Vector4f& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }

    // Exact comparison without a tolerance: 0 equals -0, and a vector holding a NaN is unequal
    // even to itself.
    constexpr bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    constexpr bool operator!=(const Vector4f& v) const { return !(*this == v); }

    // Only declared here, since the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector4f zero;
    static const Vector4f one;
};

inline constexpr Vector4f Vector4f::zero = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Vector4f Vector4f::one = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);

inline constexpr Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline constexpr Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline constexpr Vector4f operator*(const Vector4f& a, float s) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
inline constexpr Vector4f operator*(float s, const Vector4f& a) { return a * s; }
inline constexpr Vector4f operator/(const Vector4f& a, float s) { return Vector4f(a.x / s, a.y / s, a.z / s, a.w / s); }

inline constexpr float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline constexpr float SqrMagnitude(const Vector4f& v) { return Dot(v, v); }
inline float Magnitude(const Vector4f& v) { return std::sqrt(SqrMagnitude(v)); }
// t is not clamped: between 2 and 6, t = 0.25 gives 3 and t = 1.5 extrapolates to 8. At t = 1
// rounding may leave the result slightly off b.
inline constexpr Vector4f Lerp(const Vector4f& a, const Vector4f& b, float t) { return a + (b - a) * t; }
