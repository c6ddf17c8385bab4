/*
 * Moves boxes through matrices, finds the nearest point of a box, and tests boxes for overlap and
 * containment. Boxes come as centre and extents or as min and max corners, and some functions
 * convert to the corner form and pass the work on. The overlap tests work axis by axis and stop at
 * the first axis that separates the boxes.
 */
#include "Runtime/Foundation/Math/AABB.h"
#include <cmath>
#include "Runtime/Foundation/Math/Matrix4x4.h"

const AABB AABB::zero = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

void AABB::GetCorners(Vector3f out[8]) const
{
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i pick the sign for x, y and z: i = 5 gives +x, -y, +z.
        out[i] = Vector3f(m_Center.x + ((i & 1) ? m_Extent.x : -m_Extent.x),
                          m_Center.y + ((i & 2) ? m_Extent.y : -m_Extent.y),
                          m_Center.z + ((i & 4) ? m_Extent.z : -m_Extent.z));
    }
}

AABB TransformBox(const AABB& box, const Matrix4x4f& m)
{
    const Vector3f& e = box.m_Extent;
    Vector3f extent;
    // Absolute values add up the worst case over the corners without visiting them. A quarter turn
    // about z takes extents (1, 2, 3) to (2, 1, 3). Translation moves the centre alone.
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(m.Get(r, 0) * e.x) + std::fabs(m.Get(r, 1) * e.y) + std::fabs(m.Get(r, 2) * e.z);
    return AABB(m.MultiplyPoint3(box.m_Center), extent);
}

AABB TransformBoxByCorners(const AABB& box, const Matrix4x4f& m)
{
    return TransformMinMaxBox(MinMaxBox(box), m).ToAABB();
}

MinMaxBox TransformMinMaxBox(const MinMaxBox& box, const Matrix4x4f& m)
{
    // Starts empty, so the first corner sets both min and max.
    MinMaxBox out;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? box.m_Max.x : box.m_Min.x, (i & 2) ? box.m_Max.y : box.m_Min.y,
                              (i & 4) ? box.m_Max.z : box.m_Min.z);
        out.Encapsulate(m.MultiplyPoint3(corner));
    }
    return out;
}

void ClosestPointInBox(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    const Vector3f lo = box.GetMin();
    const Vector3f hi = box.GetMax();
    Vector3f clamped = point;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Axes inside the range add nothing. With hi = 2 and a point at 5, d is 3, so 9 is added
        // and the coordinate becomes 2.
        if (point[i] < lo[i])
        {
            const float d = point[i] - lo[i];
            sqrDistance += d * d;
            clamped[i] = lo[i];
        }
        else if (point[i] > hi[i])
        {
            const float d = point[i] - hi[i];
            sqrDistance += d * d;
            clamped[i] = hi[i];
        }
    }
    outPoint = clamped;
    outSqrDistance = sqrDistance;
}

float PointBoxSqrDistance(const Vector3f& point, const AABB& box)
{
    Vector3f closest;
    float sqrDistance;
    ClosestPointInBox(point, box, closest, sqrDistance);
    return sqrDistance;
}

bool BoxesOverlap(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // For centres 2 apart with extents of 1, 2 < 2 fails, so touching is no overlap. The
        // negated form also turns a NaN into no overlap.
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool BoxesOverlapInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool MinMaxBoxesOverlap(const MinMaxBox& a, const MinMaxBox& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    }
    return true;
}

bool MinMaxBoxOverlapRegion(const MinMaxBox& a, const MinMaxBox& b, MinMaxBox& out)
{
    // out is left unchanged when the boxes are apart.
    if (!MinMaxBoxesOverlap(a, b))
        return false;
    // [0, 2] and [1, 3] give [1, 2]. Boxes that just touch give a region of zero thickness.
    out = MinMaxBox(Max(a.m_Min, b.m_Min), Min(a.m_Max, b.m_Max));
    return true;
}

bool BoxInsideBox(const MinMaxBox& inner, const MinMaxBox& outer)
{
    for (int i = 0; i < 3; ++i)
    {
        // Equal faces count as inside, so a box lies inside itself.
        if (inner.m_Min[i] < outer.m_Min[i] || inner.m_Max[i] > outer.m_Max[i])
            return false;
    }
    return true;
}

bool BoxInsideBox(const AABB& inner, const AABB& outer)
{
    return BoxInsideBox(MinMaxBox(inner), MinMaxBox(outer));
}
