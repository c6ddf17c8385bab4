// VelmoEngine.Physics2D, BoxCollider2D and Collider: what the physics records and queries read of the engine. The 2D
// calls and the collider's body go to the physics modules' hooks when they installed them and answer for an empty
// world otherwise.
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdint>

namespace
{
Physics2DBindingHooks s_Hooks{};
AttachedRigidbodyHook s_AttachedRigidbody = nullptr;
}  // namespace

void SetAttachedRigidbodyHook(AttachedRigidbodyHook hook)
{
    s_AttachedRigidbody = hook;
}

void SetPhysics2DBindingHooks(const Physics2DBindingHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : Physics2DBindingHooks{};
}

// Without the 2D module: the settings' own default, queries report trigger colliders.
extern "C" bool Physics2D_GetQueriesHitTriggers()
{
    return s_Hooks.queriesHitTriggers != nullptr ? s_Hooks.queriesHitTriggers() : true;
}

// The wrapper of the object with that instance id (0 and unknown ids give null); the managed side keeps only
// bodies and colliders of the class it asked for.
extern "C" ScriptingObjectPtr Physics2D_GetRigidbodyFromInstanceID(int32_t instanceID)
{
    return ScriptingWrapperForInstanceID(instanceID);
}

extern "C" ScriptingObjectPtr Physics2D_GetColliderFromInstanceID(int32_t instanceID)
{
    return ScriptingWrapperForInstanceID(instanceID);
}

extern "C" ScriptingObjectPtr Collider_GetAttachedRigidbody(ScriptingObjectPtr self)
{
    NativeOrRaise<Object>(self);
    return s_AttachedRigidbody != nullptr ? s_AttachedRigidbody(self) : nullptr;
}

// The 2D queries; over an empty world no hit (the managed record stays zero), no count, an empty array.
extern "C" void Physics2D_Internal_Raycast(const void* origin, const void* direction, float distance, const void* filter, void* hit)
{
    if (s_Hooks.raycast != nullptr)
        s_Hooks.raycast(origin, direction, distance, filter, hit);
}

extern "C" int32_t Physics2D_Internal_RaycastNonAlloc(const void* origin, const void* direction, float distance, const void* filter,
                                                      ScriptingArrayPtr results)
{
    return s_Hooks.raycastNonAlloc != nullptr ? s_Hooks.raycastNonAlloc(origin, direction, distance, filter, results) : 0;
}

extern "C" ScriptingArrayPtr Physics2D_GetRayIntersectionAll(const void* ray, float distance, int32_t layerMask)
{
    if (s_Hooks.getRayIntersectionAll != nullptr)
        return s_Hooks.getRayIntersectionAll(ray, distance, layerMask);
    return ScriptingArrayNew(FindEngineClassByName("RaycastHit2D"), 40, 0);
}

// Without the module no 2D collider exists: a live wrapper is left as it is, a dead one raises.
extern "C" void BoxCollider2D_INTERNAL_get_size(ScriptingObjectPtr self, void* size)
{
    if (s_Hooks.getSize != nullptr)
        return s_Hooks.getSize(self, size);
    NativeOrRaise<Object>(self);
}

extern "C" void BoxCollider2D_INTERNAL_set_size(ScriptingObjectPtr self, const void* size)
{
    if (s_Hooks.setSize != nullptr)
        return s_Hooks.setSize(self, size);
    NativeOrRaise<Object>(self);
}
