// Scene queries of 3D physics: rays and boxes against the colliders with a layer mask and a choice about triggers,
// answered without allocating (the all-hits query reuses its scratch array); rays against one collider and the
// point of a collider nearest a point.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PhysicsQueryTypes.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// The direction made unit length; false when it is 1e-5 long or shorter (the query then answers nothing).
bool NormalizeQueryDirection(const Vector3f& direction, Vector3f& unit);

bool RaycastClosest(const PhysicsRay& ray, RaycastHit& hit, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
bool RaycastAny(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
// Every hit in the kit's order, in a scratch array the next query overwrites.
const dynamic_array<RaycastHit>& RaycastAllHits(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
// Every collider the box overlaps (on the mask's layers, triggers as the choice says) to the collector, each once.
void OverlapBox(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int32_t layerMask, int32_t triggerInteraction,
                PhysicsOverlapCollector& collector);
// The ray against this collider alone (its trigger setting and layer do not matter); false without a shape or hit.
bool RaycastCollider(const Collider& collider, const PhysicsRay& ray, float maxDistance, RaycastHit& hit);
// The point of the collider's shape nearest point with the shape placed at (position, rotation) of its Transform;
// point itself when it lies inside or the collider has no shape.
Vector3f ClosestPointOnCollider(const Collider& collider, const Vector3f& position, const Quaternionf& rotation, const Vector3f& point);
// The point of the collider's world bounds nearest point, and its squared distance.
Vector3f ClosestPointOnBounds(const Collider& collider, const Vector3f& point, float& squaredDistance);
// Frees the scratch array (physics shutdown).
void ReleaseQueryScratch();
