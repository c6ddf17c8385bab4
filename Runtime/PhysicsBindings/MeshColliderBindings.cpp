// The managed MeshCollider's settings: the mesh, convex, inflation and skin width, each through the collider's
// setter so the shape follows.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/PhysicsBindings/CheckedNative.h"
#include "Runtime/PhysicsBindings/PhysicsBindingRegistrars.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
// The result goes through WrapperOrNull, so a collider without a mesh reads as null in managed
// code.
ScriptingObjectPtr GetSharedMesh(ScriptingObjectPtr self)
{
    return WrapperOrNull(CheckedNativeOrRaise<MeshCollider>(self).GetSharedMesh());
}

// The collider is resolved first, so a bad self raises before the mesh argument is looked at.
void SetSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshCollider& collider = CheckedNativeOrRaise<MeshCollider>(self);
    Object* native = NativeOrNull<Object>(mesh);
    // The collider takes an instance identifier, not a pointer. The argument is fetched as a plain
    // Object and its type tested here, so null, a wrapper without a native object and an object
    // that is no Mesh all become 0, which clears the mesh instead of raising.
    collider.SetSharedMesh(native != nullptr && native->IsDerivedFrom(Mesh::GetTypeRecordStatic()) ? native->GetInstanceID() : 0);
}

bool GetConvex(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<MeshCollider>(self).GetConvex();
}

// The value goes on unchanged; the shape has to be updated by the collider's setter, so do not
// write the field directly from here.
void SetConvex(ScriptingObjectPtr self, bool value)
{
    CheckedNativeOrRaise<MeshCollider>(self).SetConvex(value);
}

bool GetInflateMesh(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<MeshCollider>(self).GetInflateMesh();
}

void SetInflateMesh(ScriptingObjectPtr self, bool value)
{
    CheckedNativeOrRaise<MeshCollider>(self).SetInflateMesh(value);
}

float GetSkinWidth(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<MeshCollider>(self).GetSkinWidth();
}

// No range is checked at this level: negative or non-finite widths reach the collider's setter as
// they are.
void SetSkinWidth(ScriptingObjectPtr self, float value)
{
    CheckedNativeOrRaise<MeshCollider>(self).SetSkinWidth(value);
}
}  // namespace

void RegisterMeshColliderCalls()
{
    // Each string pairs a managed class and method with its native function, so renaming either
    // side means changing the entry here too.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.MeshCollider::get_sharedMesh", corvan::vm::InternalCallOf<&GetSharedMesh>()},
        {"VelmoEngine.MeshCollider::set_sharedMesh", corvan::vm::InternalCallOf<&SetSharedMesh>()},
        {"VelmoEngine.MeshCollider::get_convex", corvan::vm::InternalCallOf<&GetConvex>()},
        {"VelmoEngine.MeshCollider::set_convex", corvan::vm::InternalCallOf<&SetConvex>()},
        {"VelmoEngine.MeshCollider::get_inflateMesh", corvan::vm::InternalCallOf<&GetInflateMesh>()},
        {"VelmoEngine.MeshCollider::set_inflateMesh", corvan::vm::InternalCallOf<&SetInflateMesh>()},
        {"VelmoEngine.MeshCollider::get_skinWidth", corvan::vm::InternalCallOf<&GetSkinWidth>()},
        {"VelmoEngine.MeshCollider::set_skinWidth", corvan::vm::InternalCallOf<&SetSkinWidth>()},
    };
    RegisterInternalCalls(kCalls);
}
