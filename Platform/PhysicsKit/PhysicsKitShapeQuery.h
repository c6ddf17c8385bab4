// Queries of shapes rather than rays through the scene: the shapes a box overlaps (the host's pre-filter asked per
// shape), a ray against one shape, and the point of a geometry nearest a point.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitGeometry.h"
#include "Platform/PhysicsKit/PhysicsKitQuery.h"
#include "Platform/PhysicsKit/PhysicsKitVector.h"

namespace physx
{
// Receives each shape a box overlaps, once.
class PxOverlapCallback
{
public:
    virtual ~PxOverlapCallback() = default;
    virtual void onOverlap(PxShape& shape) = 0;
};

// The query shapes the box (half extents at pose) overlaps or touches that the filter's pre-filter keeps; the count
// delivered. Invalid half extents overlap nothing.
uint32_t PxOverlapBox(const PxScene& scene, const PxVec3& halfExtents, const PxTransform& pose, PxQueryFilterCallback& filter,
                      PxOverlapCallback& callback);
// The ray (direction of unit length) against this shape alone at its actor's pose; false without a hit within
// maxDistance or from inside the shape.
bool PxRaycastShape(const PxShape& shape, const PxVec3& origin, const PxVec3& direction, float maxDistance, PxRaycastHit& hit);
// The distance from point to the geometry at pose (0 inside or on it) and the geometry's nearest point (point itself
// when inside); -1 for an invalid geometry.
float PxPointDistance(const PxGeometryHolder& geometry, const PxTransform& pose, const PxVec3& point, PxVec3& closest);
}  // namespace physx
