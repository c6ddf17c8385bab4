// Scene queries of 3D physics: rays against the colliders with a layer mask and a choice about triggers, answered
// without allocating (the all-hits query reuses its scratch array).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PhysicsQueryTypes.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// The direction made unit length; false when it is 1e-5 long or shorter (the query then answers nothing).
bool NormalizeQueryDirection(const Vector3f& direction, Vector3f& unit);

bool RaycastClosest(const PhysicsRay& ray, RaycastHit& hit, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
bool RaycastAny(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
// Every hit in the kit's order, in a scratch array the next query overwrites.
const dynamic_array<RaycastHit>& RaycastAllHits(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
// Frees the scratch array (physics shutdown).
void ReleaseQueryScratch();
