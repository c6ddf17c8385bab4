// Collider: the abstract 3D collider component. It owns one kit shape, on the dynamic actor of the Rigidbody found
// on its GameObject or an ancestor, else on a static actor of its own; the derived types give the geometry.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitFilter.h"
#include "Platform/PhysicsKit/PhysicsKitGeometry.h"
#include "Platform/PhysicsKit/PhysicsKitVector.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/ObjectTransfer.h"

namespace physx
{
class PxShape;
class PxRigidActor;
}  // namespace physx

class Rigidbody;
class Transform;

// The PostLoad mode of a component added at run time (AddComponent, a consistency repair): the primitive colliders
// fit themselves to the GameObject's renderer then.
constexpr int kPostLoadAddedAtRunTime = 4;

// Transform change bit a collider setter sends to re-pose its shape.
constexpr uint32_t kColliderExplicitChange = 0x80000000u;

class Collider : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Collider)
public:
    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    void OnDeactivated(int mode) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    uint32_t GetSupportedMessages() override;

    static void InitializeClass();
    // The local bounds of the GameObject's renderer when it has one with a non-zero extent (false otherwise), and
    // whether that renderer draws a statically combined mesh: what a collider added at run time fits itself to.
    bool FindRendererLocalBounds(Vector3f& center, Vector3f& extents, bool& staticallyCombined) const;

    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsIsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    Rigidbody* GetRigidbody() const;
    // The type's geometry under the Transform's scale; false when it has none to give.
    virtual bool BuildGeometry(physx::PxGeometryHolder& geometry) = 0;
    // The shape's world pose without scale (the type's centre and axis included).
    virtual void GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const;
    virtual void Create(Rigidbody* skipBody);
    // Lets the shape go; the type's own message records about it go first.
    void Cleanup();
    void ReCreate();
    void CreateIfNeeded();
    // The records of messages about the shape the type queued (the box's warnings), dropped with the shape.
    virtual void ForgetShapeMessages() {}
    void RecreateIgnoring(Rigidbody* body);
    void TransformChanged(uint32_t mask);
    void LayerChanged();
    void UpdateStaticPose();

    Rigidbody* FindAttachedRigidbody(Rigidbody* skipBody) const;
    // The shape pose relative to the body's Transform; false (logged) when it is not finite.
    bool ComputeShapeLocalPose(const Transform& bodyTransform, physx::PxTransform& pose) const;
    void SetMaterial(int32_t materialInstanceID);
    int32_t GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    void SetContactOffset(float value);
    float GetContactOffset() const { return m_ContactOffset; }
    void SetIgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoringCollision(const Collider& other) const;
    void SetCollisionsDisabled(bool disabled);
    void SetCollisionDetectionMode(int32_t mode);
    void UpdateAttachedBodyMass();
    // Bounds of the shape in world space (centre, extents); a zero box at the Transform without a shape.
    virtual void GetBounds(Vector3f& centre, Vector3f& extents) const;

    physx::PxShape* GetShape() const { return m_Shape; }
    // The shape went with its actor (a body released it): nothing to clean up.
    void ForgetShape() { m_Shape = nullptr; }
    Transform* GetTransform() const;
    bool IsActiveAndEnabled() const;

protected:
    // The shape on the attached body's actor (or a static actor of its own); false when none was made.
    bool CreateWithGeometry(const physx::PxGeometryHolder& geometry, Rigidbody* skipBody);
    // A derived type's new geometry into the live shape.
    void ApplyGeometry();
    virtual void ScaleChanged() { ApplyGeometry(); }

private:
    void CreateShape(const physx::PxGeometryHolder& geometry, physx::PxRigidActor& actor, int32_t detectionMode, bool collisionsDisabled);
    uint32_t ComputeShapeFlags(bool trigger) const;
    uint32_t ReportBits() const;

    PPtr<PhysicMaterial> m_Material;
    physx::PxShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    dynamic_array<const Collider*> m_IgnoreSet{kMemPhysics};
    float m_ContactOffset = 0.0f;
};

// The report bits (kit pair flags << 8) a GameObject's supported-messages mask asks for.
uint32_t ContactReportBitsForMask(uint32_t supportedMessages);
// The collider carried in a shape's filter records (words 1 and 3).
inline Collider* ColliderOfFilterData(const physx::PxFilterData& data)
{
    return reinterpret_cast<Collider*>(uintptr_t(data.word1) | (uintptr_t(data.word3) << 32));
}
