// CircleCollider2D: a circle of a given radius centred on the collider's offset; one circle fixture in world space
// under the Transform, its radius scaled by the larger of the Transform's x and y scales.
#pragma once
#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    VELMO_NATIVE_CLASS(CircleCollider2D)
public:
    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void CheckConsistency() override;
    void RestoreDefaults() override;
    // A circle feeds no composite outline.
    int GetCompositeSource() const override { return 0; }
    bool PrepareShapes(Collider2DShapeList& shapes, const Matrix4x4f& pose) override;

    static void InitializeClass() {}

    // A radius at or below 1e-4 (NaN included) is stored as 1e-4, above 1e6 as 1e6; a change within 1e-5 is ignored.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetRadiusForLoading(float radius) { m_Radius = radius; }

private:
    float m_Radius;
};
