#include "Runtime/Foundation/Math/PlaneCulling.h"
#include <cmath>
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

namespace
{
// Signed distance of the box's farthest corner in front of the plane.
inline float BoxFrontDistance(const AABB& box, const Plane& p)
{
    const Vector3f& n = p.normal;
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    float d = p.distance + (n.x * c.x + n.y * c.y + n.z * c.z);
    d = d + std::fabs(n.x) * e.x;
    d = d + std::fabs(n.y) * e.y;
    d = d + std::fabs(n.z) * e.z;
    return d;
}
}

bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (BoxFrontDistance(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

bool AABBIntersectsFrustumPlanes(const AABB& box, const Plane planes[6])
{
    return AABBIntersectsPlanes(box, planes, 6);
}

bool AABBIntersectsPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (int i = 0; mask != 0; ++i, mask >>= 1)
    {
        if ((mask & 1u) && BoxFrontDistance(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

int PackPlanes(const Plane* planes, int count, float* packed)
{
    if (count <= 0)
        return 0;
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < padded; ++i)
    {
        const Plane& p = planes[i < count ? i : count - 1];
        float* group = packed + (i / 4) * 16;
        const int lane = i & 3;
        group[lane] = p.normal.x;
        group[4 + lane] = p.normal.y;
        group[8 + lane] = p.normal.z;
        group[12 + lane] = p.distance;
    }
    return padded;
}

#if VELMO_MATH_SSE2

bool AABBIntersectsPackedPlanes(const AABB& box, const float* packed, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        const __m128 nx = _mm_loadu_ps(packed), ny = _mm_loadu_ps(packed + 4), nz = _mm_loadu_ps(packed + 8);
        const __m128 d = _mm_loadu_ps(packed + 12);
        // Same operation order as the one-plane test, so both give the same answer.
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz));
        __m128 dist = _mm_add_ps(d, dot);
        dist = _mm_add_ps(dist, _mm_mul_ps(_mm_and_ps(nx, absMask), ex));
        dist = _mm_add_ps(dist, _mm_mul_ps(_mm_and_ps(ny, absMask), ey));
        dist = _mm_add_ps(dist, _mm_mul_ps(_mm_and_ps(nz, absMask), ez));
        if (_mm_movemask_ps(_mm_cmplt_ps(dist, _mm_setzero_ps())) != 0)
            return false;
    }
    return true;
}

bool SphereIntersectsPackedPlanes(const Sphere& sphere, const float* packed, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(sphere.m_Center.x), cy = _mm_set1_ps(sphere.m_Center.y), cz = _mm_set1_ps(sphere.m_Center.z);
    const __m128 negRadius = _mm_set1_ps(-sphere.m_Radius);
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        const __m128 nx = _mm_loadu_ps(packed), ny = _mm_loadu_ps(packed + 4), nz = _mm_loadu_ps(packed + 8);
        const __m128 d = _mm_loadu_ps(packed + 12);
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz));
        const __m128 dist = _mm_add_ps(dot, d);
        if (_mm_movemask_ps(_mm_cmplt_ps(dist, negRadius)) != 0)
            return false;
    }
    return true;
}

#else

bool AABBIntersectsPackedPlanes(const AABB& box, const float* packed, int paddedCount)
{
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const Plane p(packed[lane], packed[4 + lane], packed[8 + lane], packed[12 + lane]);
            if (BoxFrontDistance(box, p) < 0.0f)
                return false;
        }
    }
    return true;
}

bool SphereIntersectsPackedPlanes(const Sphere& sphere, const float* packed, int paddedCount)
{
    const Vector3f& c = sphere.m_Center;
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const float dist = (packed[lane] * c.x + packed[4 + lane] * c.y + packed[8 + lane] * c.z) + packed[12 + lane];
            if (dist < -sphere.m_Radius)
                return false;
        }
    }
    return true;
}

#endif

float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behindAny = false;
    float closest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(point);
        if (d < 0.0f && (!behindAny || d > closest))
        {
            closest = d;
            behindAny = true;
        }
    }
    return behindAny ? -closest : 0.0f;
}
