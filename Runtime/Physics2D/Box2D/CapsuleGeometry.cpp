/*
 * Computes point tests, bounds, mass and ray casts for a segment inflated by a radius, and reuses
 * the ray cast for polygons with thick edges. End points are given in the shape's local space and
 * the transform takes them to the world, where rays and test points live. CapsuleRayCast turns
 * away rays that start inside, then tries the straight side facing the origin, then the end
 * circles. RoundedPolygonShape runs it on each edge and keeps the smallest fraction.
 */
#include "Runtime/Physics2D/Box2D/CapsuleGeometry.h"
#include <cmath>
#include <new>
#include "Runtime/Physics2D/Box2D/Box2DTuning.h"

namespace
{
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kSlop = 100.0f * kEpsilon;
constexpr float kPi = 3.1415927f;
}  // namespace

b2Vec2 ClosestPointOnSegment(const b2Vec2& p, const b2Vec2& v1, const b2Vec2& v2)
{
    const b2Vec2 e = v2 - v1;
    const float lengthSquared = b2Dot(e, e);
    // The limit is kEpsilon squared. A segment this short counts as a point, which avoids dividing
    // by a length near zero.
    if (lengthSquared < 1.4210855e-14f)
        return v1;
    // The position along the segment, clamped to its ends. For (0, 0) to (4, 0) and p = (6, 3), t
    // is 24 / 16 = 1.5, clamped to 1, so the result is (4, 0).
    float t = b2Dot(p - v1, e) / lengthSquared;
    t = t > 1.0f ? 1.0f : t;
    t = t < 0.0f ? 0.0f : t;
    return v1 + t * e;
}

bool CapsuleTestPoint(const b2Vec2& v1, const b2Vec2& v2, float radius, const b2Transform& xf, const b2Vec2& point)
{
    // The point moves into local space instead of both ends moving out. Rotation and translation
    // keep distances, so the radius needs no change.
    const b2Vec2 local = b2MulT(xf.q, point - xf.p);
    const b2Vec2 d = local - ClosestPointOnSegment(local, v1, v2);
    return b2Dot(d, d) <= radius * radius;
}

void CapsuleComputeAABB(const b2Vec2& v1, const b2Vec2& v2, float radius, const b2Transform& xf, b2AABB& aabb)
{
    const b2Vec2 w1 = b2Mul(xf, v1);
    const b2Vec2 w2 = b2Mul(xf, v2);
    const b2Vec2 r(radius, radius);
    aabb.lowerBound = b2Min(w1, w2) - r;
    aabb.upperBound = b2Max(w1, w2) + r;
}

void CapsuleComputeMass(const b2Vec2& v1, const b2Vec2& v2, float radius, float density, CapsuleMassData& out)
{
    const float length = (v2 - v1).Length();
    const float rectangle = 2.0f * length * radius;
    const float circle = kPi * radius * radius;
    out.mass.mass = density * rectangle + density * circle;
    out.mass.center = 0.5f * (v1 + v2);
    out.area = rectangle + circle;
    // Both inertias are taken about the capsule's middle. The last term shifts the sum to the
    // local origin, the point about which Box2D expects a shape's inertia.
    out.mass.I = density * rectangle * (length * length + radius * radius) / 12.0f +
                 density * circle * (length * length / 4.0f + radius * radius / 2.0f) + out.mass.mass * b2Dot(out.mass.center, out.mass.center);
}

bool RayCastSegmentSide(b2RayCastOutput& output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 d = input.p2 - input.p1;
    const b2Vec2 u = b - a;
    // The right-hand normal, not yet of unit length. For a = (0, 0), b = (2, 0) and a ray from (1,
    // -1) to (1, 1), n is (0, -2), denom 4 and numerator 2, so the fraction is 0.5.
    const b2Vec2 n(u.y, -u.x);
    const float denom = -b2Dot(d, n);
    // A ray that is parallel to the segment or comes from its left side stops here, before any
    // division by denom.
    if (denom <= kSlop)
        return false;
    const float numerator = b2Dot(input.p1 - a, n);
    if (!(numerator >= 0.0f && numerator <= input.maxFraction * denom))
        return false;
    const float mu = d.y * (input.p1.x - a.x) - d.x * (input.p1.y - a.y);
    // mu / denom is the position along the segment. The slop lets a ray through that passes just
    // beyond an end.
    if (!(mu >= -kSlop * denom && mu <= denom * (1.0f + kSlop)))
        return false;
    output.fraction = numerator / denom;
    const float length = n.Length();
    output.normal = length >= kEpsilon ? (1.0f / length) * n : n;
    return true;
}

bool CapsuleRayCast(const b2Vec2& v1, const b2Vec2& v2, float radius, b2RayCastOutput& output, const b2RayCastInput& input, const b2Transform& xf)
{
    if (CapsuleTestPoint(v1, v2, radius, xf, input.p1))
        return false;
    const b2Vec2 w1 = b2Mul(xf, v1);
    const b2Vec2 w2 = b2Mul(xf, v2);
    const b2Vec2 e = w2 - w1;
    const float D = b2Dot(e, e);
    const float S = e.x * (w1.y - input.p1.y) - e.y * (w1.x - input.p1.x);
    // True when the origin is farther from the segment's infinite line than the radius. With
    // coincident ends both sides are zero, so the division by the root of D is never reached.
    if (S * S > D * radius * radius)
    {
        const b2Vec2 n = (radius / std::sqrt(D)) * b2Vec2(e.y, -e.x);
        // The sign of S tells which side the origin is on. The ends are swapped for the second
        // side so that the one-sided test always faces the origin.
        const bool hit = S < 0.0f ? RayCastSegmentSide(output, input, w2 - n, w1 - n) : RayCastSegmentSide(output, input, w1 + n, w2 + n);
        if (hit)
            return true;
    }
    const b2Vec2 d = input.p2 - input.p1;
    const float R = b2Dot(d, d);
    if (R < kEpsilon)
        return false;
    const bool secondFirst = b2DistanceSquared(w2, input.p1) < b2DistanceSquared(w1, input.p1);
    const b2Vec2 caps[2] = {secondFirst ? w2 : w1, secondFirst ? w1 : w2};
    for (const b2Vec2& k : caps)
    {
        const b2Vec2 s = input.p1 - k;
        const float b = b2Dot(d, s);
        // The discriminant of the ray and circle equation; below zero the line misses. For a unit
        // circle at the origin and a ray from (-3, 0) to (1, 0), b is -12, R 16 and sigma 16, so a
        // is 8 and the fraction 0.5, at (-1, 0).
        const float sigma = b * b - R * (b2Dot(s, s) - radius * radius);
        if (sigma < 0.0f)
            continue;
        const float a = -(b + std::sqrt(sigma));
        if (!(a >= 0.0f && a <= input.maxFraction * R))
            continue;
        output.fraction = a / R;
        b2Vec2 normal = s + output.fraction * d;
        const float length = normal.Length();
        output.normal = length >= kEpsilon ? (1.0f / length) * normal : normal;
        return true;
    }
    return false;
}

void SegmentPolygon(b2PolygonShape& polygon, const b2Vec2& v1, const b2Vec2& v2)
{
    // The fields are written directly because b2PolygonShape::Set requires at least three
    // vertices.
    polygon.m_count = 2;
    polygon.m_vertices[0] = v1;
    polygon.m_vertices[1] = v2;
    polygon.m_centroid = 0.5f * (v1 + v2);
    const b2Vec2 e = v2 - v1;
    const float length = e.Length();
    b2Vec2 normal(e.y, -e.x);
    if (length >= kEpsilon)
        normal = (1.0f / length) * normal;
    polygon.m_normals[0] = normal;
    polygon.m_normals[1] = -normal;
}

b2Shape* RoundedPolygonShape::Clone(b2BlockAllocator* allocator) const
{
    // Box2D clones a shape when it creates a fixture. Without this override the copy would be a
    // plain polygon and lose the rounded ray cast.
    void* memory = allocator->Allocate(sizeof(RoundedPolygonShape));
    return new (memory) RoundedPolygonShape(*this);
}

bool RoundedPolygonShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform, int32 childIndex) const
{
    const float skin = GetBox2DTuning().polygonRadius;
    // At or below the skin the base ray cast applies, which works on the bare polygon and ignores
    // the radius.
    if (!(m_radius > skin))
        return b2PolygonShape::RayCast(output, input, transform, childIndex);
    const float radius = m_radius - skin;
    bool hit = false;
    for (int32 i = 0; i < m_count; ++i)
    {
        b2RayCastOutput edge;
        if (CapsuleRayCast(m_vertices[i], m_vertices[(i + 1) % m_count], radius, edge, input, transform) && (!hit || edge.fraction < output->fraction))
        {
            *output = edge;
            hit = true;
        }
    }
    return hit;
}
