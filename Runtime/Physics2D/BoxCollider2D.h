// BoxCollider2D: a rectangle of a given size centred on the collider's offset, inflated by an
// edge radius; one convex quadrilateral fixture in world space under the Transform.
#pragma once
#include "Runtime/Foundation/Math/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ColliderTilingExtension.h"

class BoxCollider2D : public Collider2D, public ColliderTilingExtension
{
    VELMO_NATIVE_CLASS(BoxCollider2D)
public:
    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void CheckConsistency() override;
    void RestoreDefaults() override;
    void ResetTiling() override { RestoreDefaults(); }
    // Added at run time: the size and offset fit the content.
    void RestoreContextDefaults() override { FitToContent(); }
    int GetCompositeSource() const override { return 1; }
    bool PrepareShapes(Collider2DShapeList& shapes, const Matrix4x4f& pose) override;
    void ApplyPolygon(const Polygon2D& polygon) override;
    void OnTilingChanged() override { Recreate(nullptr); }

    static void InitializeClass();

    // The box when the component is added at run time: the sprite renderer's tiling record, and its sprite's bounds
    // as size and offset (a renderer without a sprite: zero bounds); without a sprite renderer the defaults stay.
    void FitToContent();

    // Components at or below 1e-4 (NaN included) are stored as 1e-4; a change within 1e-5 is ignored.
    void SetSize(const Vector2f& size);
    const Vector2f& GetSize() const { return m_Size; }
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);
    void SetSizeForLoading(const Vector2f& size) { m_Size = size; }
    void SetEdgeRadiusForLoading(float radius) { m_EdgeRadius = radius; }
    // The outline paths before the pose is applied.
    void BuildBoxOutline(Polygon2D& paths) const;

private:
    Vector2f m_Size;
    float m_EdgeRadius;
};
