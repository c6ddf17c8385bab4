// Three-component float vector: positions, directions, extents and Euler angles (radians).
#pragma once
#include <cmath>

// Holds three floats and provides the componentwise, dot and cross product arithmetic built on
// them. Most operations return new values without checks, so zero lengths and NaN pass through as
// floats do. NormalizeSafe and CompareApproximately are the tolerant counterparts of Normalize and
// operator==.
struct Vector3f
{
    float x, y, z;

    constexpr Vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads three consecutive floats, so v must not be null; explicit keeps a pointer from
    // silently turning into a vector.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    // Relies on x, y and z being adjacent in this order. i must be 0 to 2 and is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    // The pointer refers to the vector's own storage and is valid only as long as the vector
    // lives.
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    constexpr Vector3f operator-() const { return Vector3f(-x, -y, -z); }
    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    // Exact per component; use CompareApproximately for results that carry rounding.
    constexpr bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

// These constants need the complete type, hence their definitions outside the struct.
inline constexpr Vector3f Vector3f::zero = Vector3f(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::one = Vector3f(1.0f, 1.0f, 1.0f);
inline constexpr Vector3f Vector3f::xAxis = Vector3f(1.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::yAxis = Vector3f(0.0f, 1.0f, 0.0f);
inline constexpr Vector3f Vector3f::zAxis = Vector3f(0.0f, 0.0f, 1.0f);

inline constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline constexpr Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline constexpr Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline constexpr Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

inline constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of operands matters: xAxis with yAxis gives zAxis, and swapping them gives its
// negative. Parallel vectors give zero.
inline constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
inline constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
// Only for vectors known to have a length; a zero vector produces NaN.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// Normalised v, or `fallback` when v is too short to have a direction.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    // Length 1e-6 gives the fallback, while 1e-4 is still normalised. A NaN length fails the
    // comparison and also gives the fallback.
    float len = Magnitude(v);
    return len > 1e-5f ? v / len : fallback;
}
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
// Works per component, so the result may mix both inputs: (1, 5, 0) and (2, 3, 0) give (1, 3, 0).
// A NaN component yields the other operand's value.
inline Vector3f Min(const Vector3f& a, const Vector3f& b) { return Vector3f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)); }
inline Vector3f Max(const Vector3f& a, const Vector3f& b) { return Vector3f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)); }
// Extrapolates when t lies outside 0 to 1. At t = 1 rounding may leave the result slightly off b.
inline constexpr Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    // Compares squared distances to avoid the square root. The tolerance is absolute, not relative
    // to the vectors' size, and NaN gives false.
    return SqrMagnitude(a - b) <= tolerance * tolerance;
}
