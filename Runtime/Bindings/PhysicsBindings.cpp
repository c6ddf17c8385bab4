// VelmoEngine.Physics2D and VelmoEngine.Collider: what the physics records read of the engine. This engine has no
// physics world, so no engine object is a collider or a rigid body of one: the calls answer for an empty world.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <cstdint>

// The 2D settings' own default: queries report trigger colliders.
extern "C" bool Physics2D_GetQueriesHitTriggers()
{
    return true;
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
    return nullptr;
}
