/*
 * Finds the parameter t at which a ray or segment meets a plane, triangle or 2D line. The tests
 * first compute a denominator or determinant and return false when it is close to zero, before
 * dividing by it. For rays, t counts multiples of m_Direction.
 */
#include "Runtime/Foundation/Math/Intersection.h"
#include <cmath>

bool RayHitsPlane(const Ray& ray, const Plane& plane, float& outT)
{
    const float denominator = Dot(plane.normal, ray.m_Direction);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    // Solves dot(n, o + t · d) + distance = 0. With n = d = (0, 1, 0), distance -2 and the origin
    // at zero, t = 2. outT is written even when t <= 0 makes the result false.
    outT = -(Dot(plane.normal, ray.m_Origin) + plane.distance) / denominator;
    return outT > 0.0f;
}

bool RayHitsFacingPlane(const Ray& ray, const Plane& plane, float& outT)
{
    const float denominator = Dot(plane.normal, ray.m_Direction);
    if (std::fabs(denominator) <= 1e-6f || denominator > 0.0f)
        return false;
    outT = -(Dot(plane.normal, ray.m_Origin) + plane.distance) / denominator;
    return outT > 0.0f;
}

float NearestPlaneHit(const Ray& ray, const Plane* planes, int count, int& outIndex)
{
    outIndex = -1;
    if (count <= 0)
        return -1.0f;
    float nearest = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        float t;
        // The outIndex test accepts the first hit while nearest is still -1; the strict comparison
        // keeps the lower index on a tie.
        if (RayHitsFacingPlane(ray, planes[i], t) && (outIndex < 0 || t < nearest))
        {
            nearest = t;
            outIndex = i;
        }
    }
    return nearest;
}

bool SegmentHitsPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint)
{
    const Vector3f ab = b - a;
    const float denominator = Dot(plane.normal, ab);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    const float t = -(Dot(plane.normal, a) + plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    outPoint = a + ab * t;
    return true;
}

bool RayHitsTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outT)
{
    const Vector3f edge1 = b - a;
    const Vector3f edge2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, edge2);
    const float det = Dot(edge1, p);
    if (std::fabs(det) < 1e-6f)
        return false;
    const float invDet = 1.0f / det;
    const Vector3f s = ray.m_Origin - a;
    // u and v are the weights of b and c, so u >= 0, v >= 0 and u + v <= 1 together mean the point
    // is inside.
    const float u = Dot(s, p) * invDet;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, edge1);
    const float v = Dot(ray.m_Direction, q) * invDet;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = Dot(edge2, q) * invDet;
    if (t < 0.0f)
        return false;
    outT = t;
    return true;
}

bool RayHitsTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return RayHitsTriangle(ray, a, b, c, t);
}

bool SegmentCrossesLine2D(const Vector2f& p, const Vector2f& q, const Vector2f& r, const Vector2f& s, Vector2f& outPoint)
{
    const float l = (q.x - p.x) * (s.y - r.y) - (q.y - p.y) * (s.x - r.x);
    if (std::fabs(l) <= 1e-6f)
        return false;
    // For p (0, 0), q (2, 0), r (1, -1), s (1, 1): l = 4, t = 2 / 4 = 0.5, point (1, 0).
    const float t = ((r.x - p.x) * (s.y - r.y) - (s.x - r.x) * (r.y - p.y)) / l;
    if (t < -1e-5f || t > 1.00001f)
        return false;
    outPoint = p + (q - p) * t;
    return true;
}
