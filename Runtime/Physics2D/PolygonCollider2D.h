// PolygonCollider2D: closed paths in the collider's local space, decomposed into convex pieces of at most 8
// vertices, one fixture each.
#pragma once
#include "Runtime/Foundation/Math/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ColliderTilingExtension.h"

class PolygonCollider2D : public Collider2D, public ColliderTilingExtension
{
    VELMO_NATIVE_CLASS(PolygonCollider2D)
public:
    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void CheckConsistency() override;
    void RestoreDefaults() override;
    void ResetTiling() override { RestoreDefaults(); }
    // Added at run time: the paths fit to the content.
    void RestoreContextDefaults() override { FitToContent(); }
    int GetCompositeSource() const override { return 2; }
    bool PrepareShapes(Collider2DShapeList& shapes, const Matrix4x4f& pose) override;
    void ApplyPolygon(const Polygon2D& polygon) override;
    void OnTilingChanged() override { Recreate(nullptr); }

    static void InitializeClass();

    // The paths when the component is added at run time: the sprite renderer's stored physics outline, else a
    // regular pentagon around the sprite's bounds (radius the larger extent), else of radius 1 around (0, 0).
    void FitToContent();
    const Polygon2D& GetPaths() const { return m_Points; }
    // Replaces the paths and rebuilds.
    void SetPaths(const Polygon2D& paths);
    void SetPathsForLoading(const Polygon2D& paths) { m_Points = paths; }

private:
    Polygon2D m_Points;
};
