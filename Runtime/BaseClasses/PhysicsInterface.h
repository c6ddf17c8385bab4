// IPhysics: what the engine's own modules ask of the 3D physics module, published through GetPhysicsInterface
// (ModuleInterfaces.h; null when the game has no 3D physics). Cooked meshes are opaque handles of the module.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PhysicsQueryTypes.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class CapsuleCollider;
class Collider;
class GameObject;
class Matrix4x4f;
class Mesh;
class Object;
class Rigidbody;
struct CorvanObject;
struct QueuedCollision;

// A body's pose and motion, as networking and state copies read and write them.
struct PhysicsBodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// A collider's world shape: kind 0 mesh, 1 box, 2 sphere, 3 capsule (its long side along y).
struct PhysicsColliderShape
{
    Collider* collider = nullptr;
    int32_t kind = 0;
    Vector3f position;
    Quaternionf rotation;
    Vector3f size;
    Mesh* mesh = nullptr;
};

class IPhysics
{
public:
    IPhysics() = default;
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;
    virtual ~IPhysics() = default;

    // False when the object is no collider (or a mesh collider without a mesh).
    virtual bool GetColliderShape(Object* collider, PhysicsColliderShape& shape) = 0;
    // Every collider on the mask's layers (triggers as the choice says) that the box of these half extents at
    // (center, rotation) overlaps, each once, to the collector.
    virtual void OverlapBoxCallback(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int32_t layerMask,
                                    int32_t triggerInteraction, PhysicsOverlapCollector& collector) = 0;
    // The colliders of the game object and its descendants, depth first (inactive game objects only when asked);
    // disabled colliders are taken out unless asked for, the last one moving into each one's place.
    virtual void GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled, dynamic_array<Collider*>& colliders) = 0;
    virtual void SetBodyState(Rigidbody& body, const PhysicsBodyState& state) = 0;
    virtual void GetBodyState(Rigidbody& body, PhysicsBodyState& state) = 0;
    virtual Vector3f GetBodyVelocity(Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual bool GetIsKinematic(Rigidbody& body) = 0;
    virtual void SetCapsuleHeight(CapsuleCollider& capsule, float height) = 0;
    // The managed Collision of a queued collision seen from its receiver; null while no managed side is installed.
    virtual CorvanObject* CreateManagedCollision(const QueuedCollision& collision) = 0;
    virtual int32_t GetColliderMaterialID(Collider& collider) = 0;

    // Cooks the mesh's vertices and triangles (moved by the matrix only when the transform flags are not 0) into a
    // convex or a triangle physics mesh; null when the mesh gives no data or cooking fails.
    virtual void* CookMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags,
                           float skinWidth) = 0;
    // A kit mesh read from cooked bytes (a mesh's baked collision data), or null: without a kit, or when the bytes are
    // no cooked mesh of that kind. With the source mesh given the result must also fit it (its counts and bounds);
    // bytes that are damaged or do not fit are refused with an error naming the mesh.
    virtual void* CreateMeshFromBytes(bool convex, const void* bytes, uint32_t length, Mesh* source) = 0;
    // How many times the kit has been started: a mesh made under an earlier start belongs to a kit that is gone.
    virtual uint32_t GetKitGeneration() = 0;
    virtual void ReleaseTriangleMesh(void* handle) = 0;
    virtual void ReleaseConvexMesh(void* handle) = 0;
    // A block the module handed out from the engine's operator new; null is ignored.
    virtual void FreeBytes(void* bytes) = 0;
};
