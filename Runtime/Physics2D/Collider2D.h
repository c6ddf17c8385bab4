// Collider2D: the abstract 2D collider. It owns the Box2D fixtures that carry it in the world
// (each fixture's user data points back at it), builds them from the shapes the derived type
// prepares, and follows loading, enabling, deactivation, Transform and layer changes. Every
// fixture sits on the world's static ground body, in world coordinates.
#pragma once
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class Polygon2D;

// Cleanup modes.
enum : int
{
    kCollider2DCleanupRebuild = 0,
    kCollider2DCleanupDeactivate = 1,
    kCollider2DCleanupDisable = 2,
    kCollider2DCleanupRebuildSkippingBody = 3,
};

typedef dynamic_array<b2Shape*> Collider2DShapeList;

class Collider2D : public Behaviour
{
    VELMO_NATIVE_CLASS(Collider2D)
public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void RestoreDefaults() override;
    void OnDeactivated(int mode) override;
    void SetEnabled(bool enabled) override;
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}

    virtual void Cleanup(int mode, bool sendCallbacks);
    virtual void Recreate(Object* skipBody);
    virtual void SetOffset(const Vector2f& offset);
    // 1 box, 2 polygon; 0: cannot feed a composite collider.
    virtual int GetCompositeSource() const = 0;
    // Appends temporary shapes built in the body's space under the pose; false when none.
    virtual bool PrepareShapes(Collider2DShapeList& shapes, const Matrix4x4f& pose) = 0;
    virtual bool PrepareCompositePaths(void* paths, const Matrix4x4f& pose)
    {
        (void)paths;
        (void)pose;
        return false;
    }
    virtual void ApplyPolygon(const Polygon2D& polygon) { (void)polygon; }

    static void InitializeClass();

    bool CreateFixtures(Object* skipBody);
    // True as soon as one fixture's shape holds the world point.
    bool OverlapPoint(const Vector2f& point) const;
    // Friction and bounciness of new fixtures (no material class exists: 0.4 and 0).
    void ResolveFixtureMaterial(float& friction, float& bounciness) const;
    // The simulated body component: none exists in this engine.
    Object* GetAttachedBody(bool lookUp) const
    {
        (void)lookUp;
        return nullptr;
    }
    void TransformChanged(uint32_t mask);
    void LayersChanged();

    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Vector2f& GetOffset() const { return m_Offset; }
    float GetDensity() const { return m_Density; }
    void SetDensityForLoading(float density) { m_Density = density; }
    void SetOffsetForLoading(const Vector2f& offset) { m_Offset = offset; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByComposite() const { return m_UsedByComposite; }
    void SetUsedByCompositeForLoading(bool used) { m_UsedByComposite = used; }
    // The world z of the Transform (the depth the 3D ray queries sort by).
    float GetDepth() const;
    bool IsActiveAndEnabled() const;

    // Effector hooks (no effector class exists: they change nothing).
    void EffectorBeginContact(b2Contact* contact) { (void)contact; }
    void EffectorPreSolve(b2Contact* contact) { (void)contact; }
    void EffectorEndContact(b2Contact* contact) { (void)contact; }
    static bool EffectorMaskTest(Collider2D* a, Collider2D* b);
    bool IsUsedByEffectorWithMask() const { return false; }

protected:
    bool IsGameObjectActive() const;
    Matrix4x4f ComputeAttachmentPose() const;
    // Stored forms up to version 1 kept the offset as "m_Center"; a non-finite one reads as (0, 0).
    template<class TransferFunction>
    void TransferStoredCenter(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::kReadsByName)
            if (transfer.IsStoredVersionAtMost(1))
            {
                TransferVector2(transfer, "m_Center", m_Offset);
                if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
                    m_Offset = Vector2f(0.0f, 0.0f);
            }
    }

    float m_Density;
    int32_t m_Material;  // instance identifier of a PhysicsMaterial2D (no such class exists)
    bool m_IsTrigger;
    bool m_UsedByEffector;
    bool m_UsedByComposite;
    Vector2f m_Offset;

private:
    dynamic_array<b2Fixture*> m_Fixtures{kMemPhysics2D};
    Matrix4x4f m_Pose;
};

// The user data of a fixture: its collider (null for fixtures no collider made).
inline Collider2D* ColliderOfFixture(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}
