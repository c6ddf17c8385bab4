/*
 * Cuts closed outlines into convex Box2D polygon shapes. DecomposePaths sends each path through
 * TransformAndWeldPath, gives those with at least three points left to one tessellator, and turns
 * each accepted piece into a shape. The contours must be tessellated together, since the odd
 * winding rule compares them to tell solid from hole.
 */
#include "Runtime/Physics2D/PolygonDecomposition.h"
#include <cmath>
#include "Platform/Tessellator/Tessellator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Physics2D/Box2D/Box2DTuning.h"
#include "Runtime/Physics2D/PolygonValidation.h"

namespace
{
constexpr float kTiny = 1.1920929e-6f;
// The square of 10^6, so the range test needs no root.
constexpr float kFarSquared = 1e12f;
constexpr int kMaxPieceVertices = 8;

float DistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Frees the tessellator on every return path of DecomposePaths.
struct TessellatorScope
{
    TESStesselator* tess = tessNewTess(nullptr);
    ~TessellatorScope() { tessDeleteTess(tess); }
};
}  // namespace

// out needs room for path.size() points, since it may be that none is welded away.
size_t TransformAndWeldPath(const Polygon2D::Path& path, const Matrix4x4f& pose, const Vector2f& offset, Vector2f* out, float weldDistanceSquared)
{
    size_t kept = 0;
    for (const Vector2f& p : path)
    {
        const Vector2f q = p + offset;
        float x = pose.Get(0, 0) * q.x + pose.Get(0, 1) * q.y + pose.Get(0, 3);
        float y = pose.Get(1, 0) * q.x + pose.Get(1, 1) * q.y + pose.Get(1, 3);
        // z counts only in the range test; the point kept is x and y alone.
        const float z = pose.Get(2, 0) * q.x + pose.Get(2, 1) * q.y + pose.Get(2, 3);
        // A non-finite or far point rejects the whole path before anything is scaled or tessellated.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !(x * x + y * y + z * z <= kFarSquared))
            return 0;
        // Flattens rounding noise: a quarter turn can leave about -4e-8 where 0 is meant.
        if (std::fabs(x) < kTiny)
            x = 0.0f;
        if (std::fabs(y) < kTiny)
            y = 0.0f;
        const Vector2f point(x, y);
        // Distance is measured from the last kept point, not the last input point. With a weld
        // distance of 0.0025, x = 0, 0.002, 0.004 keeps 0 and 0.004.
        if (kept == 0 || DistanceSquared(point, out[kept - 1]) > weldDistanceSquared)
            out[kept++] = point;
    }
    return kept;
}

bool DecomposePaths(dynamic_array<b2Shape*>& shapes, const Polygon2D& paths, const Matrix4x4f& pose, const Vector2f& offset, float weldDistance)
{
    const float weldSquared = weldDistance * weldDistance;
    TessellatorScope scope;
    if (scope.tess == nullptr)
        return false;
    dynamic_array<Vector2f> scratch(kMemTempAlloc);
    int contours = 0;
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = paths.GetPath(p);
        if (path.size() < 3)
            continue;
        scratch.resize_uninitialized(path.size());
        const size_t count = TransformAndWeldPath(path, pose, offset, scratch.data(), weldSquared);
        if (count < 3)
            continue;
        // The tessellator copies the contour, so scratch can be reused for the next path.
        tessAddContour(scope.tess, 2, scratch.data(), int(sizeof(Vector2f)), int(count));
        ++contours;
    }
    if (contours == 0)
        return false;
    // A square inside a larger square is enclosed twice, an even count, and so becomes a hole.
    if (!tessTesselate(scope.tess, TESS_WINDING_ODD, TESS_POLYGONS, kMaxPieceVertices, 2, nullptr))
    {
        VELMO_LOG_WARNING("PolygonCollider2D: the outline could not be tessellated; the collider has no shape from it.");
        return false;
    }
    const int elements = tessGetElementCount(scope.tess);
    const TESSindex* indices = tessGetElements(scope.tess);
    const TESSreal* vertices = tessGetVertices(scope.tess);
    if (elements <= 0 || indices == nullptr || vertices == nullptr)
        return false;
    const int vertexCount = tessGetVertexCount(scope.tess);
    const float radius = GetBox2DTuning().polygonRadius;
    const size_t before = shapes.size();
    shapes.reserve(before + size_t(elements));
    for (int e = 0; e < elements; ++e)
    {
        Vector2f kept[kMaxPieceVertices];
        int keptCount = 0;
        for (int k = 0; k < kMaxPieceVertices; ++k)
        {
            // Each element fills eight slots, padded with TESS_UNDEF: element 2 starts at slot 16,
            // and a triangle there ends at slot 19.
            const TESSindex index = indices[e * kMaxPieceVertices + k];
            if (index == TESS_UNDEF || index < 0 || index >= vertexCount)
                break;
            const Vector2f v(vertices[2 * index], vertices[2 * index + 1]);
            if (keptCount == 0 || DistanceSquared(v, kept[keptCount - 1]) > weldSquared)
                kept[keptCount++] = v;
        }
        // Checked before the allocation, so a refused piece is skipped and the rest still become
        // shapes.
        if (keptCount < 3 || !IsValidPolygon(kept, size_t(keptCount), weldSquared))
            continue;
        b2Vec2 points[kMaxPieceVertices];
        for (int k = 0; k < keptCount; ++k)
            points[k].Set(kept[k].x, kept[k].y);
        // The shape passes to the caller through the list; nothing here deletes it.
        b2PolygonShape* shape = new b2PolygonShape();
        shape->Set(points, keptCount);
        shape->m_radius = radius;
        shapes.push_back(shape);
    }
    // Shapes that were in the list before the call do not count as success.
    return shapes.size() > before;
}
