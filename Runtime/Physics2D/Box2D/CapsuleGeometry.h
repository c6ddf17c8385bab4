// The capsule (a segment inflated by a radius) as free functions beside Box2D's shapes: Debian's Box2D has four
// shape types and a private contact registry, so the capsule's geometry is ours and its contacts are not wired.
// Rounded polygons (a polygon radius above the skin) ray cast through it.
#pragma once
#include <box2d/box2d.h>

// The mass record with the area Box2D's own record lacks (unscaled by density).
struct CapsuleMassData
{
    b2MassData mass;
    float area;
};

b2Vec2 ClosestPointOnSegment(const b2Vec2& p, const b2Vec2& v1, const b2Vec2& v2);
bool CapsuleTestPoint(const b2Vec2& v1, const b2Vec2& v2, float radius, const b2Transform& xf, const b2Vec2& point);
void CapsuleComputeAABB(const b2Vec2& v1, const b2Vec2& v2, float radius, const b2Transform& xf, b2AABB& aabb);
void CapsuleComputeMass(const b2Vec2& v1, const b2Vec2& v2, float radius, float density, CapsuleMassData& out);
// The one-sided test of the ray against the segment a -> b (hit only from its right-hand side).
bool RayCastSegmentSide(b2RayCastOutput& output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b);
// No hit for a ray that starts inside.
bool CapsuleRayCast(const b2Vec2& v1, const b2Vec2& v2, float radius, b2RayCastOutput& output, const b2RayCastInput& input, const b2Transform& xf);
// A two-vertex polygon of the segment (count 2, both normals); its radius is set apart.
void SegmentPolygon(b2PolygonShape& polygon, const b2Vec2& v1, const b2Vec2& v2);

// A polygon whose radius exceeds the skin: its ray cast is the nearest of the capsules along its edges with the
// radius beyond the skin. No members of its own: Box2D frees shapes by the base's size.
class RoundedPolygonShape : public b2PolygonShape
{
public:
    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform, int32 childIndex) const override;
};
static_assert(sizeof(RoundedPolygonShape) == sizeof(b2PolygonShape), "Box2D frees polygon blocks by the base's size");
