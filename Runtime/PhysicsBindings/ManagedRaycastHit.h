// The managed RaycastHit: the engine's hit with the collider's wrapper in place of its pointer.
#pragma once
#include <cstddef>
#include "Runtime/BaseClasses/PhysicsQueryTypes.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// Fields repeat RaycastHit's in size and order, with a wrapper where the engine keeps its Collider
// pointer.
struct ManagedRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceIndex;
    float distance;
    Vector2f barycentric;
    ScriptingObjectPtr collider;
};
// Only the total size and the collider's offset are compared, so the order of the fields before it
// must be kept by hand.
static_assert(sizeof(ManagedRaycastHit) == sizeof(RaycastHit) && offsetof(ManagedRaycastHit, collider) == offsetof(RaycastHit, collider),
              "the managed record's layout");

// A hit without a collider gets a null wrapper instead of a lookup.
inline ManagedRaycastHit ToManagedRaycastHit(const RaycastHit& hit)
{
    return ManagedRaycastHit{hit.point, hit.normal, hit.faceIndex, hit.distance, hit.barycentric,
                             hit.collider != nullptr ? ScriptingWrapperForObject(hit.collider) : nullptr};
}
