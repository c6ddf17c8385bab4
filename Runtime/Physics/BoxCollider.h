// BoxCollider: a box of m_Size around m_Center, scaled by the Transform's world scale.
#pragma once
#include "Runtime/Physics/Collider.h"

class BoxCollider final : public Collider
{
    VELMO_NATIVE_CLASS(BoxCollider)
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);
    void RestoreDefaults() override;
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    bool BuildGeometry(physx::PxGeometryHolder& geometry) override;
    void GetShapeWorldPose(Vector3f& position, Quaternionf& rotation) const override;

    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    // The half extents the kit gets under the current scale (negative parts made positive, at least 1.1920929e-7).
    Vector3f ComputeHalfExtents(bool& hadNegative) const;

protected:
    void ForgetShapeMessages() override;

private:
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Size = Vector3f(1.0f, 1.0f, 1.0f);
};
