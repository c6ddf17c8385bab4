// VelmoEngine.Collider and its box, sphere and capsule: the settings scripts read and write (the setters store and
// rebuild the shape; their refusals are the colliders' log lines), the nearest points and a ray against one collider.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/PhysicsBindings/CheckedNative.h"
#include "Runtime/PhysicsBindings/ManagedRaycastHit.h"
#include "Runtime/PhysicsBindings/PhysicsBindingRegistrars.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The managed Bounds: centre and extents.
struct ManagedBounds
{
    // Scripts' memory is written through this type, so the order of the two vectors is part of the
    // layout.
    Vector3f center;
    Vector3f extents;
};

// The check is against the base class, so this call and the other Collider calls below accept a
// box, a sphere, a capsule or any other collider type. A wrapper over something else raises
// instead of being cast.
bool ColliderGetEnabled(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<Collider>(self).GetEnabled();
}

void ColliderSetEnabled(ScriptingObjectPtr self, bool value)
{
    CheckedNativeOrRaise<Collider>(self).SetEnabled(value);
}

// A wrapper over an object that is no collider has no body.
ScriptingObjectPtr ColliderGetAttachedRigidbody(ScriptingObjectPtr self)
{
    // Only a null or destroyed wrapper raises here. The class is tested separately because
    // CheckedNativeOrRaise would raise for an object that is no collider, where this call has to
    // answer null.
    Object& native = NativeOrRaise<Object>(self);
    if (!native.IsDerivedFrom(Collider::GetTypeRecordStatic()))
        return nullptr;
    return WrapperOrNull(static_cast<Collider&>(native).GetRigidbody());
}

bool ColliderGetIsTrigger(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<Collider>(self).GetIsTrigger();
}

void ColliderSetIsTrigger(ScriptingObjectPtr self, bool value)
{
    CheckedNativeOrRaise<Collider>(self).SetIsTrigger(value);
}

float ColliderGetContactOffset(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<Collider>(self).GetContactOffset();
}

void ColliderSetContactOffset(ScriptingObjectPtr self, float value)
{
    CheckedNativeOrRaise<Collider>(self).SetContactOffset(value);
}

// The collider holds its material as an instance ID, so the object is looked up anew on each call
// and may be null.
PhysicMaterial* ResolvedMaterial(const Collider& collider)
{
    return static_cast<PhysicMaterial*>(ResolveTyped(collider.GetMaterialInstanceID(), false, PhysicMaterial::GetTypeRecordStatic()));
}

// The collider's own copy, made once: scripts change it without touching the shared asset.
ScriptingObjectPtr ColliderGetMaterial(ScriptingObjectPtr self)
{
    Collider& collider = CheckedNativeOrRaise<Collider>(self);
    // Reading this property can change the collider, since a new copy replaces the material it
    // had. The collider's own ID is passed along with the current material, which may be null.
    PhysicMaterial* shared = ResolvedMaterial(collider);
    PhysicMaterial* instance = PhysicMaterial::GetInstanceMaterial(shared, collider.GetInstanceID());
    // Stores the copy only when it differs from the material already set. If material 12 yields a
    // copy with ID 95, the collider is switched to 95; a later read that gets 95 back for 95
    // stores nothing.
    if (instance != nullptr && instance != shared)
        collider.SetMaterial(instance->GetInstanceID());
    return WrapperOrNull(instance);
}

// Makes no copy and leaves the collider as it is. Once ColliderGetMaterial has stored a copy, this
// call returns that copy as well.
ScriptingObjectPtr ColliderGetSharedMaterial(ScriptingObjectPtr self)
{
    return WrapperOrNull(ResolvedMaterial(CheckedNativeOrRaise<Collider>(self)));
}

// Serves both set_material and set_sharedMaterial, since each simply stores the ID of the given
// object without copying it. A null or destroyed material is stored as ID 0, meaning none.
void ColliderSetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Collider& collider = CheckedNativeOrRaise<Collider>(self);
    Object* native = NativeOrNull<Object>(material);
    collider.SetMaterial(native != nullptr ? native->GetInstanceID() : 0);
}

void ColliderGetBounds(ScriptingObjectPtr self, ManagedBounds* out)
{
    const Collider& collider = CheckedNativeOrRaise<Collider>(self);
    // Both arguments are checked before GetBounds writes straight into the caller's record.
    ManagedBounds& bounds = ValueOrRaise(out);
    collider.GetBounds(bounds.center, bounds.extents);
}

// The squared distance the engine also answers is not the managed call's.
void ColliderClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* point, Vector3f* out)
{
    const Collider& collider = CheckedNativeOrRaise<Collider>(self);
    // Only receives the extra result that the engine function requires; it is dropped afterwards.
    float squaredDistance = 0.0f;
    ValueOrRaise(out) = ClosestPointOnBounds(collider, ValueOrRaise(point), squaredDistance);
}

// The shape placed where its Transform is now.
void ColliderClosestPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* out)
{
    const Collider& collider = CheckedNativeOrRaise<Collider>(self);
    const Vector3f& position = ValueOrRaise(point);
    const Transform* transform = collider.GetTransform();
    // Without a Transform there is no pose to place the shape at, so the answer is the query point
    // itself.
    if (transform == nullptr)
    {
        ValueOrRaise(out) = position;
        return;
    }
    Vector3f at;
    Quaternionf rotation;
    // The pose is computed at the time of the call, so a Transform moved earlier in the same frame
    // already counts.
    transform->ComputeWorldPositionAndRotation(at, rotation);
    ValueOrRaise(out) = ClosestPointOnCollider(collider, at, rotation, position);
}

// The managed Ray: origin and direction.
struct ManagedRay
{
    Vector3f origin;
    // May have any length as given by the script; ColliderRaycast normalises it before the query.
    Vector3f direction;
};

// The collider word is cleared first, so a refused query leaves no collider in the caller's record.
bool ColliderRaycast(ScriptingObjectPtr self, const ManagedRay* ray, ManagedRaycastHit* hit, float maxDistance)
{
    const Collider& collider = CheckedNativeOrRaise<Collider>(self);
    ManagedRaycastHit& out = ValueOrRaise(hit);
    const ManagedRay& given = ValueOrRaise(ray);
    // This comes after the three checks, so a call that raises leaves the caller's record
    // untouched.
    out.collider = nullptr;
    // The direction starts as zero and is filled in by NormalizeQueryDirection; when that refuses
    // the given direction, no query is made.
    PhysicsRay unit{given.origin, Vector3f(0, 0, 0)};
    if (!NormalizeQueryDirection(given.direction, unit.direction))
        return false;
    RaycastHit found;
    // The distance applies to the unit direction: a ray along (0, 0, 4) with a maximum of 10
    // reaches 10 units, not 40.
    if (!RaycastCollider(collider, unit, maxDistance, found))
        return false;
    // The whole record is replaced only on a hit. After a miss the collider is null, while the
    // other fields still hold the caller's old values, so scripts must go by the returned bool.
    out = ToManagedRaycastHit(found);
    return true;
}

// One body for the three shapes that have a centre. The check is against T itself, so a sphere
// behind a BoxCollider call raises. Each shape needs its own instantiation in the table of
// RegisterColliderCalls.
template<class T>
void GetCenter(ScriptingObjectPtr self, Vector3f* out)
{
    const T& collider = CheckedNativeOrRaise<T>(self);
    ValueOrRaise(out) = collider.GetCenter();
}

// The wrapper is checked before the value pointer, and the collider is changed only when both are
// good.
template<class T>
void SetCenter(ScriptingObjectPtr self, const Vector3f* value)
{
    T& collider = CheckedNativeOrRaise<T>(self);
    collider.SetCenter(ValueOrRaise(value));
}

void BoxGetSize(ScriptingObjectPtr self, Vector3f* out)
{
    const BoxCollider& box = CheckedNativeOrRaise<BoxCollider>(self);
    ValueOrRaise(out) = box.GetSize();
}

void BoxSetSize(ScriptingObjectPtr self, const Vector3f* value)
{
    BoxCollider& box = CheckedNativeOrRaise<BoxCollider>(self);
    box.SetSize(ValueOrRaise(value));
}

float SphereGetRadius(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<SphereCollider>(self).GetRadius();
}

// The value is handed on as the script gave it; any limit on it is applied by the collider. The
// capsule setters below work the same way.
void SphereSetRadius(ScriptingObjectPtr self, float value)
{
    CheckedNativeOrRaise<SphereCollider>(self).SetRadius(value);
}

float CapsuleGetRadius(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<CapsuleCollider>(self).GetRadius();
}

void CapsuleSetRadius(ScriptingObjectPtr self, float value)
{
    CheckedNativeOrRaise<CapsuleCollider>(self).SetRadius(value);
}

float CapsuleGetHeight(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<CapsuleCollider>(self).GetHeight();
}

void CapsuleSetHeight(ScriptingObjectPtr self, float value)
{
    CheckedNativeOrRaise<CapsuleCollider>(self).SetHeight(value);
}

int32_t CapsuleGetDirection(ScriptingObjectPtr self)
{
    return CheckedNativeOrRaise<CapsuleCollider>(self).GetDirection();
}

// The axis travels as a plain integer in both directions, with no enum conversion between the
// script and the collider.
void CapsuleSetDirection(ScriptingObjectPtr self, int32_t value)
{
    CheckedNativeOrRaise<CapsuleCollider>(self).SetDirection(value);
}
}  // namespace

// Sets the hook for the attached rigidbody, which therefore has no row in the table, and registers
// the other calls by name.
void RegisterColliderCalls()
{
    // The bindings layer declares this one and asks the module through its hook.
    SetAttachedRigidbodyHook(&ColliderGetAttachedRigidbody);
    // Each name must match its managed declaration, and each function the parameters declared
    // there. The INTERNAL_ rows pass vectors and structs through pointers, while the plain rows
    // pass numbers, bools and wrappers by value.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Collider::get_enabled", corvan::vm::InternalCallOf<&ColliderGetEnabled>()},
        {"VelmoEngine.Collider::set_enabled", corvan::vm::InternalCallOf<&ColliderSetEnabled>()},
        {"VelmoEngine.Collider::get_isTrigger", corvan::vm::InternalCallOf<&ColliderGetIsTrigger>()},
        {"VelmoEngine.Collider::set_isTrigger", corvan::vm::InternalCallOf<&ColliderSetIsTrigger>()},
        {"VelmoEngine.Collider::get_contactOffset", corvan::vm::InternalCallOf<&ColliderGetContactOffset>()},
        {"VelmoEngine.Collider::set_contactOffset", corvan::vm::InternalCallOf<&ColliderSetContactOffset>()},
        {"VelmoEngine.Collider::get_material", corvan::vm::InternalCallOf<&ColliderGetMaterial>()},
        {"VelmoEngine.Collider::set_material", corvan::vm::InternalCallOf<&ColliderSetMaterial>()},
        {"VelmoEngine.Collider::get_sharedMaterial", corvan::vm::InternalCallOf<&ColliderGetSharedMaterial>()},
        {"VelmoEngine.Collider::set_sharedMaterial", corvan::vm::InternalCallOf<&ColliderSetMaterial>()},
        {"VelmoEngine.Collider::INTERNAL_get_bounds", corvan::vm::InternalCallOf<&ColliderGetBounds>()},
        {"VelmoEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", corvan::vm::InternalCallOf<&ColliderClosestPointOnBounds>()},
        {"VelmoEngine.Collider::INTERNAL_CALL_ClosestPoint", corvan::vm::InternalCallOf<&ColliderClosestPoint>()},
        {"VelmoEngine.Collider::INTERNAL_CALL_Internal_Raycast", corvan::vm::InternalCallOf<&ColliderRaycast>()},
        {"VelmoEngine.BoxCollider::INTERNAL_get_center", corvan::vm::InternalCallOf<&GetCenter<BoxCollider>>()},
        {"VelmoEngine.BoxCollider::INTERNAL_set_center", corvan::vm::InternalCallOf<&SetCenter<BoxCollider>>()},
        {"VelmoEngine.BoxCollider::INTERNAL_get_size", corvan::vm::InternalCallOf<&BoxGetSize>()},
        {"VelmoEngine.BoxCollider::INTERNAL_set_size", corvan::vm::InternalCallOf<&BoxSetSize>()},
        {"VelmoEngine.SphereCollider::INTERNAL_get_center", corvan::vm::InternalCallOf<&GetCenter<SphereCollider>>()},
        {"VelmoEngine.SphereCollider::INTERNAL_set_center", corvan::vm::InternalCallOf<&SetCenter<SphereCollider>>()},
        {"VelmoEngine.SphereCollider::get_radius", corvan::vm::InternalCallOf<&SphereGetRadius>()},
        {"VelmoEngine.SphereCollider::set_radius", corvan::vm::InternalCallOf<&SphereSetRadius>()},
        {"VelmoEngine.CapsuleCollider::INTERNAL_get_center", corvan::vm::InternalCallOf<&GetCenter<CapsuleCollider>>()},
        {"VelmoEngine.CapsuleCollider::INTERNAL_set_center", corvan::vm::InternalCallOf<&SetCenter<CapsuleCollider>>()},
        {"VelmoEngine.CapsuleCollider::get_radius", corvan::vm::InternalCallOf<&CapsuleGetRadius>()},
        {"VelmoEngine.CapsuleCollider::set_radius", corvan::vm::InternalCallOf<&CapsuleSetRadius>()},
        {"VelmoEngine.CapsuleCollider::get_height", corvan::vm::InternalCallOf<&CapsuleGetHeight>()},
        {"VelmoEngine.CapsuleCollider::set_height", corvan::vm::InternalCallOf<&CapsuleSetHeight>()},
        {"VelmoEngine.CapsuleCollider::get_direction", corvan::vm::InternalCallOf<&CapsuleGetDirection>()},
        {"VelmoEngine.CapsuleCollider::set_direction", corvan::vm::InternalCallOf<&CapsuleSetDirection>()},
    };
    // The table is passed whole and without a count, so a new call needs only a new row.
    RegisterInternalCalls(kCalls);
}
