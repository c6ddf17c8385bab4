// CapsuleCollider: a capsule of m_Radius and m_Height along the local axis m_Direction (0 x, 1 y, 2 z).
#pragma once
#include "Runtime/Physics/Collider.h"

class CapsuleCollider final : public Collider
{
    VELMO_NATIVE_CLASS(CapsuleCollider)
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);
    void RestoreDefaults() override;
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    bool BuildGeometry(physx::PxGeometryHolder& geometry) override;
    void GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const override;

    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int32_t direction);
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    int32_t GetDirection() const { return m_Direction; }
    const Vector3f& GetCenter() const { return m_Center; }
    // The kit radius and half height under the current scale.
    void ComputeScaledDimensions(float& radius, float& halfHeight) const;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int32_t m_Direction = 1;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
};
