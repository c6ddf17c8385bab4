// PhysicsModule: the physics module's answers to the rest of the engine (IPhysics in the module-interface slot).
// It holds nothing of its own; what needs the kit asks the kit objects of the manager.
#pragma once
#include "Runtime/BaseClasses/PhysicsInterface.h"

class PhysicsModule final : public IPhysics
{
public:
    bool GetColliderShape(Object* collider, PhysicsColliderShape& shape) override;
    void OverlapBoxCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int32_t layerMask,
                            int32_t triggerInteraction, PhysicsOverlapCollector& collector) override;
    void GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled, dynamic_array<Collider*>& colliders) override;
    void SetBodyState(Rigidbody& body, const PhysicsBodyState& state) override;
    void GetBodyState(Rigidbody& body, PhysicsBodyState& state) override;
    Vector3f GetBodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    bool GetIsKinematic(Rigidbody& body) override;
    void SetCapsuleHeight(CapsuleCollider& capsule, float height) override;
    CorvanObject* CreateManagedCollision(const QueuedCollision& collision) override;
    int32_t GetColliderMaterialID(Collider& collider) override;
    void* CookMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags, float skinWidth) override;
    void* CreateMeshFromBytes(bool convex, const void* bytes, uint32_t length, Mesh* source) override;
    uint32_t GetKitGeneration() override;
    void ReleaseTriangleMesh(void* handle) override;
    void ReleaseConvexMesh(void* handle) override;
    void FreeBytes(void* bytes) override;
};

// The managed Collision is made by the bindings (installed with them), so the module needs no scripting runtime.
using ManagedCollisionMaker = CorvanObject* (*)(const QueuedCollision& collision);
void SetManagedCollisionMaker(ManagedCollisionMaker maker);

// The module object made and put into the slot, or taken out and freed; each safe to call twice.
void StartPhysicsModule();
void StopPhysicsModule();
