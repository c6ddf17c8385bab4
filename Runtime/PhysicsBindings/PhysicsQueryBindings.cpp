// VelmoEngine.Physics: the ray queries with a unit direction (a direction of length 1e-5 or less asks nothing) and
// the layer pairs that do not collide.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/PhysicsBindings/ManagedRaycastHit.h"
#include "Runtime/PhysicsBindings/PhysicsBindingRegistrars.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Fills the ray and tells whether it can be cast. The origin is checked before the direction, and
// it is already written when a too short direction gives false, so callers must not use the ray
// after false.
bool UnitRay(const Vector3f* origin, const Vector3f* direction, PhysicsRay& ray)
{
    ray.origin = ValueOrRaise(origin);
    return NormalizeQueryDirection(ValueOrRaise(direction), ray.direction);
}

// The && keeps a refused direction from reaching the query: the answer is then simply false. Note
// that the distance comes before the masks in the managed signature but last in the query's.
bool PhysicsRaycastTest(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask, int32_t triggerInteraction)
{
    PhysicsRay ray;
    return UnitRay(origin, direction, ray) && RaycastAny(ray, layerMask, triggerInteraction, maxDistance);
}

// The collider word is cleared first, so a refused query leaves no collider in the caller's record either.
bool PhysicsRaycast(const Vector3f* origin, const Vector3f* direction, ManagedRaycastHit* hit, float maxDistance, int32_t layerMask,
                    int32_t triggerInteraction)
{
    // The record is checked before the ray's arguments, since it has to be written even when the
    // direction is refused.
    ManagedRaycastHit& out = ValueOrRaise(hit);
    out.collider = nullptr;
    PhysicsRay ray;
    if (!UnitRay(origin, direction, ray))
        return false;
    // The query fills a local hit, so on a miss the caller's point, normal and distance keep their
    // old values and only the collider is null.
    RaycastHit found;
    if (!RaycastClosest(ray, found, layerMask, triggerInteraction, maxDistance))
        return false;
    out = ToManagedRaycastHit(found);
    return true;
}

// Null means the managed RaycastHit class was not found; a refused direction or a ray that meets
// nothing gives an empty array instead.
ScriptingArrayPtr PhysicsRaycastAll(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask, int32_t triggerInteraction)
{
    ScriptingClassPtr hitClass = FindEngineClassByName("RaycastHit");
    if (hitClass == nullptr)
        return nullptr;
    PhysicsRay ray;
    if (!UnitRay(origin, direction, ray))
        return ScriptingArrayNew(hitClass, sizeof(ManagedRaycastHit), 0);
    const dynamic_array<RaycastHit>& hits = RaycastAllHits(ray, layerMask, triggerInteraction, maxDistance);
    // The element size is that of the native record, because the loop writes whole
    // ManagedRaycastHit values straight into the array's memory. The managed struct must therefore
    // have the same layout.
    ScriptingArrayPtr array = ScriptingArrayNew(hitClass, sizeof(ManagedRaycastHit), int64_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        *static_cast<ManagedRaycastHit*>(ScriptingArrayElementAddress(array, i, sizeof(ManagedRaycastHit))) = ToManagedRaycastHit(hits[i]);
    return array;
}

// Without a physics manager there is no matrix to change: nothing happens.
void PhysicsIgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerIfLoaded())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}
}  // namespace

void RegisterPhysicsQueryCalls()
{
    // The native parameter lists must agree with the managed declarations behind these names, in
    // order as well as in type.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", corvan::vm::InternalCallOf<&PhysicsRaycastTest>()},
        {"VelmoEngine.Physics::INTERNAL_CALL_Internal_Raycast", corvan::vm::InternalCallOf<&PhysicsRaycast>()},
        {"VelmoEngine.Physics::INTERNAL_CALL_RaycastAll", corvan::vm::InternalCallOf<&PhysicsRaycastAll>()},
        {"VelmoEngine.Physics::IgnoreLayerCollision", corvan::vm::InternalCallOf<&PhysicsIgnoreLayerCollision>()},
    };
    RegisterInternalCalls(kCalls);
}
