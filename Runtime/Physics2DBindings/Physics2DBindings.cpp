/*
 * Answers scripts' 2D physics calls: it checks the wrappers and pointers they pass, runs the query
 * or property access on the native side and converts hits to the managed layout.
 * InstallPhysics2DBindings connects this in two ways, through a hook table for calls the bindings
 * layer declares and through a registrar for the camera ray and circle radius calls, which are
 * registered here by name. It also supplies the maker of managed collisions.
 * UninstallPhysics2DBindings clears the hooks and the maker.
 */
#include "Runtime/Physics2DBindings/Physics2DBindings.h"
#include <cfloat>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2DBindings/ManagedCollision2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The managed RaycastHit2D: the native hit with the collider's wrapper in place of the pointer.
struct ManagedRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    // A managed reference, not an instance ID as in the contact point records.
    ScriptingObjectPtr collider;
};
// Three vectors fill bytes 0 to 23 and distance 24 to 27, so fraction starts at 28 and the
// reference at 32. Hits are written straight into script memory through this type, so the offsets
// must hold.
static_assert(offsetof(ManagedRaycastHit2D, fraction) == 28 && offsetof(ManagedRaycastHit2D, collider) == 32, "the managed record's layout");

// The managed ContactFilter2D has the native filter's fields in the same order.
static_assert(sizeof(ContactFilter2D) == 28 && offsetof(ContactFilter2D, m_LayerMask) == 8, "the managed filter's layout");

// A hit without a collider gets a null reference, and the other fields are copied unchanged.
ManagedRaycastHit2D ToManaged(const RaycastHit2D& hit)
{
    return ManagedRaycastHit2D{hit.centroid, hit.point, hit.normal, hit.distance, hit.fraction,
                               hit.collider != nullptr ? ScriptingWrapperForObject(hit.collider) : nullptr};
}

bool Physics2DGetQueriesHitTriggers()
{
    return GetPhysics2DSettingsValues().queriesHitTriggers;
}

// The result is written only on a hit; after a miss the caller's record keeps what it held before
// the call. All four pointers are checked before the query runs.
void Physics2DRaycast(const Vector2f* origin, const Vector2f* direction, float distance, const ContactFilter2D* filter, ManagedRaycastHit2D* result)
{
    const Vector2f& from = ValueOrRaise(origin);
    const Vector2f& towards = ValueOrRaise(direction);
    const ContactFilter2D& query = ValueOrRaise(filter);
    ManagedRaycastHit2D& out = ValueOrRaise(result);
    RaycastHit2D hit;
    if (PhysicsQuery2D::Raycast(from, towards, query, nullptr, false, &hit, 1, distance) == 1)
        out = ToManaged(hit);
}

// Fills the script's own array from the front and returns how many elements were written. Elements
// past that count keep their earlier contents, so the caller must go by the count and not by the
// array's length.
int32_t Physics2DRaycastNonAlloc(const Vector2f* origin, const Vector2f* direction, float distance, const ContactFilter2D* filter,
                                 ScriptingArrayPtr results)
{
    const Vector2f& from = ValueOrRaise(origin);
    const Vector2f& towards = ValueOrRaise(direction);
    const ContactFilter2D& query = ValueOrRaise(filter);
    const int32_t capacity = ScriptingArrayLength(results);
    // An empty array has no room for a hit, so the query is skipped.
    if (capacity <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The query writes native hits, whose collider is a pointer, so they land in a temporary
    // buffer of the same capacity and are converted one by one afterwards.
    hits.resize_initialized(size_t(capacity), RaycastHit2D());
    const int count = PhysicsQuery2D::Raycast(from, towards, query, nullptr, false, hits.data(), capacity, distance);
    for (int i = 0; i < count; ++i)
        *static_cast<ManagedRaycastHit2D*>(ScriptingArrayElementAddress(results, size_t(i), sizeof(ManagedRaycastHit2D))) = ToManaged(hits[size_t(i)]);
    return count;
}

// Returns a new array with exactly one element for each hit, in the order the query gave them; no
// hits give an array of length zero.
ScriptingArrayPtr Physics2DGetRayIntersectionAll(const Ray* ray, float distance, int32_t layerMask)
{
    const Ray& query = ValueOrRaise(ray);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    PhysicsQuery2D::GetRayIntersection(query, layerMask, nullptr, hits, distance);
    // The array can only be created after the query, because its length is the number of hits.
    ScriptingArrayPtr array = ScriptingArrayNew(FindEngineClassByName("RaycastHit2D"), sizeof(ManagedRaycastHit2D), int64_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        *static_cast<ManagedRaycastHit2D*>(ScriptingArrayElementAddress(array, i, sizeof(ManagedRaycastHit2D))) = ToManaged(hits[i]);
    return array;
}

void BoxCollider2DSetSize(ScriptingObjectPtr self, const Vector2f* size)
{
    BoxCollider2D& collider = NativeOrRaise<BoxCollider2D>(self);
    collider.SetSize(ValueOrRaise(size));
}

void BoxCollider2DGetSize(ScriptingObjectPtr self, Vector2f* size)
{
    ValueOrRaise(size) = NativeOrRaise<BoxCollider2D>(self).GetSize();
}

// The camera's 2D ray for the mouse-event pass: only the layers the camera both draws and takes events on, never
// layer 2, whatever mask the caller passes; a too short distance, a zero direction or no 2D module asks nothing.
ScriptingObjectPtr CameraRaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask)
{
    (void)layerMask;
    // The ray is copied because its direction is normalised below, and the caller's ray must not
    // change.
    const Camera& camera = NativeOrRaise<Camera>(self);
    Ray query = ValueOrRaise(ray);
    IPhysics2D* physics = GetPhysics2DInterface();
    // Written as a negated comparison so that a NaN distance is refused too; the length test below
    // works the same way.
    if (physics == nullptr || !(distance >= FLT_EPSILON))
        return nullptr;
    const float length = Magnitude(query.m_Direction);
    if (!(length > 1e-5f))
        return nullptr;
    // With a unit direction the distance is measured in world units: (0, 0, 5) has length 5 and
    // becomes (0, 0, 1).
    query.m_Direction = query.m_Direction / length;
    constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;
    // A layer must be in both camera masks to count. A culling mask of 7 and an event mask of 6
    // share bits 1 and 2; clearing bit 2 leaves a mask of 2, which is layer 1 alone.
    const int32_t mask = int32_t(camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit);
    RaycastHit2D hit;
    if (!physics->GetRayIntersection(query, mask, hit, distance))
        return nullptr;
    GameObject* target = physics->GetHitGameObject(hit);
    return target != nullptr ? ScriptingWrapperForObject(target) : nullptr;
}

float CircleCollider2DGetRadius(ScriptingObjectPtr self)
{
    return NativeOrRaise<CircleCollider2D>(self).GetRadius();
}

// The collider keeps the radius in its own range and rebuilds its fixture at once, so queries see the new circle.
void CircleCollider2DSetRadius(ScriptingObjectPtr self, float radius)
{
    NativeOrRaise<CircleCollider2D>(self).SetRadius(radius);
}

// Runs through the registrar list that InstallPhysics2DBindings adds it to. The names are the keys
// of the managed declarations and must match them exactly.
void RegisterCameraRaycast2D()
{
    RegisterInternalCall("VelmoEngine.Camera::INTERNAL_CALL_RaycastTry2D", corvan::vm::InternalCallOf<&CameraRaycastTry2D>());
    RegisterInternalCall("VelmoEngine.CircleCollider2D::get_radius", corvan::vm::InternalCallOf<&CircleCollider2DGetRadius>());
    RegisterInternalCall("VelmoEngine.CircleCollider2D::set_radius", corvan::vm::InternalCallOf<&CircleCollider2DSetRadius>());
}
}  // namespace

void InstallPhysics2DBindings()
{
    AddInternalCallRegistrar(&RegisterCameraRaycast2D);
    // The table is static because its address is handed over and must stay valid after this
    // function returns. The entries are positional, so their order must follow the fields of
    // Physics2DBindingHooks. The hooks take void pointers, and the lambdas cast them back to the
    // types the functions above work on.
    static const Physics2DBindingHooks kHooks = {
        &Physics2DGetQueriesHitTriggers,
        [](const void* origin, const void* direction, float distance, const void* filter, void* hit) {
            Physics2DRaycast(static_cast<const Vector2f*>(origin), static_cast<const Vector2f*>(direction), distance,
                             static_cast<const ContactFilter2D*>(filter), static_cast<ManagedRaycastHit2D*>(hit));
        },
        [](const void* origin, const void* direction, float distance, const void* filter, ScriptingArrayPtr results) {
            return Physics2DRaycastNonAlloc(static_cast<const Vector2f*>(origin), static_cast<const Vector2f*>(direction), distance,
                                            static_cast<const ContactFilter2D*>(filter), results);
        },
        [](const void* ray, float distance, int32_t layerMask) { return Physics2DGetRayIntersectionAll(static_cast<const Ray*>(ray), distance, layerMask); },
        [](ScriptingObjectPtr self, void* size) { BoxCollider2DGetSize(self, static_cast<Vector2f*>(size)); },
        [](ScriptingObjectPtr self, const void* size) { BoxCollider2DSetSize(self, static_cast<const Vector2f*>(size)); },
    };
    SetPhysics2DBindingHooks(&kHooks);
    SetManagedCollision2DMaker(&MakeManagedCollision2D);
}

// Passes null to the same two setters that InstallPhysics2DBindings fills, so a setter added there
// needs its counterpart here.
void UninstallPhysics2DBindings()
{
    SetPhysics2DBindingHooks(nullptr);
    SetManagedCollision2DMaker(nullptr);
}
