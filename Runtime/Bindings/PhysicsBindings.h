// The 2D physics module's answers behind the declared Physics2D and BoxCollider2D internal calls. The bindings
// layer sits below 2D physics, so the module installs them; while none are installed the calls answer for an empty
// world.
#pragma once
#include <cstdint>
#include "Runtime/Scripting/ScriptingTypes.h"

struct Physics2DBindingHooks
{
    bool (*queriesHitTriggers)();
    // The arguments as the managed calls pass them (Vector2, ContactFilter2D, RaycastHit2D and Ray records by address).
    void (*raycast)(const void* origin, const void* direction, float distance, const void* filter, void* hit);
    int32_t (*raycastNonAlloc)(const void* origin, const void* direction, float distance, const void* filter, ScriptingArrayPtr results);
    ScriptingArrayPtr (*getRayIntersectionAll)(const void* ray, float distance, int32_t layerMask);
    void (*getSize)(ScriptingObjectPtr self, void* size);
    void (*setSize)(ScriptingObjectPtr self, const void* size);
};

// Copies the table; null restores the empty-world answers.
void SetPhysics2DBindingHooks(const Physics2DBindingHooks* hooks);

// The 3D physics module's answer to the declared Collider.attachedRigidbody (the wrapper of the collider's body, or
// null); null restores the answer of a world without bodies.
using AttachedRigidbodyHook = ScriptingObjectPtr (*)(ScriptingObjectPtr collider);
void SetAttachedRigidbodyHook(AttachedRigidbodyHook hook);
