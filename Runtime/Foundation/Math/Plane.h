// Plane n · p + d = 0; a point is in front when n · p + d >= 0. 16 bytes, so arrays of planes
// are the 4-floats-per-plane arrays the culling code passes around.
#pragma once
#include "Runtime/Foundation/Math/Vector3.h"

struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    bool IsInFront(const Vector3f& p) const { return GetDistanceToPoint(p) >= 0.0f; }

    void SetNormalAndPosition(const Vector3f& n, const Vector3f& p)
    {
        normal = n;
        distance = -Dot(n, p);
    }
    // Plane through three points, facing where a → b → c turns counter-clockwise.
    void Set3Points(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        normal = ::Normalize(Cross(b - a, c - a));
        distance = -Dot(normal, a);
    }
    // Scales normal and distance so that the normal has unit length.
    void Normalize()
    {
        const float inv = 1.0f / Magnitude(normal);
        normal *= inv;
        distance *= inv;
    }
};

static_assert(sizeof(Plane) == 16, "planes are passed as 4 floats each");
