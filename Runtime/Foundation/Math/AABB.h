// Axis-aligned boxes in the two forms the engine uses: centre and extents (half sizes), and
// min/max corners.
#pragma once
#include <cmath>
#include "Runtime/Foundation/Math/Vector3.h"

class Matrix4x4f;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent) { m_Center = center; m_Extent = extent; }

    // The 8 corners centre ± extents, x changing fastest, then y, then z.
    void GetCorners(Vector3f out[8]) const;
    bool IsFinite() const { return ::IsFinite(m_Center) && ::IsFinite(m_Extent); }

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }

    // Centre and extents all 0: the starting bounds of meshes and other users.
    static const AABB zero;
};

class MinMaxBox
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    // Empty: min +infinity, max -infinity.
    MinMaxBox() { Init(); }
    MinMaxBox(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxBox(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    void Init()
    {
        m_Min = Vector3f(INFINITY, INFINITY, INFINITY);
        m_Max = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    }
    bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }
    AABB ToAABB() const { return AABB(GetCenter(), GetExtent()); }
};

// centre' = M · centre; extents'_i = Σj |m_ij e_j| over the upper 3x3.
AABB TransformBox(const AABB& box, const Matrix4x4f& m);
// Bounds of the 8 transformed corners (affine part only).
AABB TransformBoxByCorners(const AABB& box, const Matrix4x4f& m);
MinMaxBox TransformMinMaxBox(const MinMaxBox& box, const Matrix4x4f& m);

// The point clamped into the box and its squared distance (the point itself and 0 inside).
void ClosestPointInBox(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
float PointBoxSqrDistance(const Vector3f& point, const AABB& box);

// Strict: boxes whose faces only touch do not overlap.
bool BoxesOverlap(const AABB& a, const AABB& b);
// Touching boxes overlap.
bool BoxesOverlapInclusive(const AABB& a, const AABB& b);
// Touching boxes overlap.
bool MinMaxBoxesOverlap(const MinMaxBox& a, const MinMaxBox& b);
// When the boxes overlap: their common region and true.
bool MinMaxBoxOverlapRegion(const MinMaxBox& a, const MinMaxBox& b, MinMaxBox& out);
// Every face of inner lies within outer.
bool BoxInsideBox(const AABB& inner, const AABB& outer);
bool BoxInsideBox(const MinMaxBox& inner, const MinMaxBox& outer);
