// Sphere (centre and radius) and its overlap tests with boxes.
#pragma once
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Vector3.h"

struct Sphere
{
    Vector3f m_Center;
    float m_Radius = 0.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}
};

// Strict: a sphere that only touches the box does not overlap it.
bool SphereOverlapsBox(const AABB& box, const Sphere& sphere);

// Scale flags of a transform (the values of ClassifyMatrixScale, used as bits).
enum TransformScaleFlags
{
    kTransformUniformScale = 1,
    kTransformNonUniformScale = 2,
};

// A box given in local space of a transform (three axis vectors and a position, the axes
// carrying the scale) against a sphere in world space.
bool SphereOverlapsTransformedBox(const AABB& localBox, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ,
                                  const Vector3f& position, int scaleFlags, const Sphere& sphere);
