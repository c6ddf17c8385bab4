/*
 * Answers the engine's physics calls by forwarding them to colliders, bodies, the manager, the
 * query routines and the mesh cooking functions. StartPhysicsModule makes the single PhysicsModule
 * and publishes it in the interface slot; StopPhysicsModule empties the slot and frees it. The
 * object has no state, but the file keeps two static pointers: that object and the installed maker
 * of managed collisions. Kit meshes cross this interface as void pointers, so the caller must hand
 * each one back to the release method of its own type.
 */
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
// Null until SetManagedCollisionMaker installs one; meanwhile CreateManagedCollision returns null.
ManagedCollisionMaker s_ManagedCollisionMaker = nullptr;
// Owned by this file and non-null only between StartPhysicsModule and StopPhysicsModule.
PhysicsModule* s_Module = nullptr;

// Turns (0, 1, 0) into the capsule's axis (0 x, 1 y, 2 z).
Quaternionf UpToAxis(int32_t direction)
{
    // A turn of -90 degrees about z, which takes (0, 1, 0) to (1, 0, 0); 0.70710677 is the sine
    // and cosine of the half angle, 45 degrees.
    if (direction == 0)
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    // A turn of +90 degrees about x, which takes (0, 1, 0) to (0, 0, 1).
    if (direction == 2)
        return Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f);
    // The capsule already stands along y, so 1 needs no turn; a value other than 0 or 2 ends here
    // too.
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

// The rotation of the collider's Transform alone, without the turn a shape may add for its axis;
// identity when there is no Transform.
Quaternionf WorldRotation(const Collider& collider)
{
    Vector3f position(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    if (Transform* transform = collider.GetTransform())
        transform->ComputeWorldPositionAndRotation(position, rotation);
    return rotation;
}
}  // namespace

void PhysicsModule::OverlapBoxCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int32_t layerMask,
                                       int32_t triggerInteraction, PhysicsOverlapCollector& collector)
{
    OverlapBox(center, halfExtents, rotation, layerMask, triggerInteraction, collector);
}

bool PhysicsModule::GetColliderShape(Object* object, PhysicsColliderShape& shape)
{
    // The type test makes the downcast below valid. A null or other object leaves shape untouched.
    if (object == nullptr || !object->IsDerivedFrom(Collider::GetTypeRecordStatic()))
        return false;
    Collider& collider = *static_cast<Collider*>(object);
    // Clears what an earlier call left, so a reused shape carries no old values; from here on it
    // is overwritten even if the result is false.
    shape = PhysicsColliderShape();
    shape.collider = &collider;
    Quaternionf posed(0, 0, 0, 1);
    if (object->IsDerivedFrom(BoxCollider::GetTypeRecordStatic()))
    {
        const BoxCollider& box = static_cast<const BoxCollider&>(collider);
        // ComputeHalfExtents requires this output, but the description has no use for it.
        bool hadNegative = false;
        shape.kind = 1;
        box.GetShapeWorldPose(shape.position, shape.rotation);
        // Sizes are full lengths: half extents (0.5, 1, 2) become (1, 2, 4).
        shape.size = box.ComputeHalfExtents(hadNegative) * 2.0f;
        return true;
    }
    if (object->IsDerivedFrom(SphereCollider::GetTypeRecordStatic()))
    {
        const SphereCollider& sphere = static_cast<const SphereCollider&>(collider);
        shape.kind = 2;
        // Only the position is taken from the shape's pose; its rotation goes into posed and is
        // dropped in favour of the Transform's.
        sphere.GetShapeWorldPose(shape.position, posed);
        shape.rotation = WorldRotation(collider);
        const float diameter = 2.0f * sphere.ComputeScaledRadius();
        shape.size = Vector3f(diameter, diameter, diameter);
        return true;
    }
    if (object->IsDerivedFrom(CapsuleCollider::GetTypeRecordStatic()))
    {
        const CapsuleCollider& capsule = static_cast<const CapsuleCollider&>(collider);
        float radius = 0.0f;
        float halfHeight = 0.0f;
        capsule.ComputeScaledDimensions(radius, halfHeight);
        shape.kind = 3;
        capsule.GetShapeWorldPose(shape.position, posed);
        // The axis turn is applied first and the Transform's rotation after it, so the described
        // capsule always has its length along its own y.
        shape.rotation = WorldRotation(collider) * UpToAxis(capsule.GetDirection());
        // halfHeight covers the cylinder part only, so both caps are added: radius 0.5 and
        // halfHeight 0.5 give (1, 2, 1).
        shape.size = Vector3f(2.0f * radius, 2.0f * halfHeight + 2.0f * radius, 2.0f * radius);
        return true;
    }
    // No mesh collider exists yet, so no other collider has a shape to describe.
    return false;
}

void PhysicsModule::GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled, dynamic_array<Collider*>& colliders)
{
    // The search yields Component pointers, so they are gathered in a temporary array and cast one
    // by one; the type filter makes each cast valid.
    dynamic_array<Velmo::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(gameObject, includeInactive, Collider::GetTypeRecordStatic(), found);
    colliders.clear_elements();
    colliders.reserve(found.size());
    for (Velmo::Component* component : found)
        colliders.push_back(static_cast<Collider*>(component));
    if (includeDisabled)
        return;
    // Removal moves the last element into the gap, so i stays put to test the newcomer, and the
    // order of the result is not kept.
    for (size_t i = 0; i < colliders.size();)
    {
        if (colliders[i]->GetEnabled())
            ++i;
        else
            colliders.erase_swap_back(colliders.begin() + i);
    }
}

void PhysicsModule::SetBodyState(Rigidbody& body, const PhysicsBodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetBodyState(Rigidbody& body, PhysicsBodyState& state)
{
    // Pose and velocities are read in the terms SetBodyState writes them, so a state can be saved
    // and put back.
    body.GetPose(state.position, state.rotation);
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetBodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    // Gravity can be asked for before a manager is loaded; the answer is then zero.
    PhysicsManager* manager = GetPhysicsManagerIfLoaded();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

bool PhysicsModule::GetIsKinematic(Rigidbody& body)
{
    return body.GetIsKinematic();
}

void PhysicsModule::SetCapsuleHeight(CapsuleCollider& capsule, float height)
{
    capsule.SetHeight(height);
}

CorvanObject* PhysicsModule::CreateManagedCollision(const QueuedCollision& collision)
{
    return s_ManagedCollisionMaker != nullptr ? s_ManagedCollisionMaker(collision) : nullptr;
}

int32_t PhysicsModule::GetColliderMaterialID(Collider& collider)
{
    return collider.GetMaterialInstanceID();
}

void* PhysicsModule::CookMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags, float skinWidth)
{
    return CookCollisionMesh(mesh, convex, inflate, transform, transformFlags, skinWidth);
}

void* PhysicsModule::CreateMeshFromBytes(bool convex, const void* bytes, uint32_t length, Mesh* source)
{
    return CreateCollisionMeshFromBytes(convex, static_cast<const uint8_t*>(bytes), length, source);
}

uint32_t PhysicsModule::GetKitGeneration()
{
    return GetPhysicsKitGeneration();
}

// Shapes hold their own references: a mesh released here lives on until its last shape goes.
void PhysicsModule::ReleaseTriangleMesh(void* handle)
{
    if (handle != nullptr)
        static_cast<physx::PxTriangleMesh*>(handle)->release();
}

void PhysicsModule::ReleaseConvexMesh(void* handle)
{
    // The void pointer carries no type, so the handle must really be a convex mesh; null is
    // ignored.
    if (handle != nullptr)
        static_cast<physx::PxConvexMesh*>(handle)->release();
}

// Matches memory obtained from the global operator new; null is allowed.
void PhysicsModule::FreeBytes(void* bytes)
{
    ::operator delete(bytes);
}

void SetManagedCollisionMaker(ManagedCollisionMaker maker)
{
    s_ManagedCollisionMaker = maker;
}

void StartPhysicsModule()
{
    // A second start keeps the existing object instead of leaking it.
    if (s_Module != nullptr)
        return;
    s_Module = new PhysicsModule();
    SetPhysicsInterface(s_Module);
}

void StopPhysicsModule()
{
    if (s_Module == nullptr)
        return;
    // The slot is emptied before the delete, so it never points at a freed object.
    SetPhysicsInterface(nullptr);
    delete s_Module;
    s_Module = nullptr;
}
