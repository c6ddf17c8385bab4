// SphereCollider: a sphere of m_Radius around m_Center, scaled by the largest world scale component.
#pragma once
#include "Runtime/Physics/Collider.h"

class SphereCollider final : public Collider
{
    VELMO_NATIVE_CLASS(SphereCollider)
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);
    void RestoreDefaults() override;
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    bool BuildGeometry(physx::PxGeometryHolder& geometry) override;
    // The rotation is the base's; the position is m_Center taken through the Transform.
    void GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const override;
    void GetBounds(Vector3f& centre, Vector3f& extents) const override;

    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    // The local radius as stored, without scale; it may be zero or negative.
    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    // The world radius used for both geometry and bounds: finite and at least 1e-5, whatever
    // m_Radius holds.
    float ComputeScaledRadius() const;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
};
