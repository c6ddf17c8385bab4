// Rotation quaternion (x, y, z, w; w last). Unit length when it stands for a rotation;
// in a product a · b the right factor b is applied first.
#pragma once
#include <cmath>
#include "Runtime/Foundation/Math/Vector3.h"

class Matrix3x3f;
class Matrix4x4f;

struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    constexpr Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    constexpr bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
};

// Hamilton product: rotating by a · b applies b, then a.
inline constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline constexpr Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline constexpr Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }
inline constexpr Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

inline constexpr float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline constexpr float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline constexpr Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
inline constexpr Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }

// Rotation of `angle` radians about the unit vector `axis`.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
// v rotated by the unit quaternion q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

// Spherical interpolation along the shorter arc; close inputs (dot >= 0.95) fall back to a
// normalised linear blend.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// Rotation matrix of q: upper 3x3 set, translation 0, bottom row (0, 0, 0, 1).
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
// Unit quaternion of a rotation matrix (the upper 3x3 of a 4x4 in the second form).
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf MatrixToQuaternion(const Matrix4x4f& m);

// Rotation that turns unit vector `from` onto unit vector `to` (matrix and quaternion forms).
void RotationBetween(const Vector3f& from, const Vector3f& to, Matrix3x3f& out);
Quaternionf RotationBetween(const Vector3f& from, const Vector3f& to);

// Rotation whose z axis points along `forward` and whose y axis leans to `up`. False (and the
// identity) when forward is too short or parallel to up.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
bool LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
