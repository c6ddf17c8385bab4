/*
 * Decides whether a small point set can become a Box2D polygon. IsValidPolygon drops near
 * duplicates, wraps the remaining points in a convex hull and measures its edges and area. The
 * input is left unchanged, and the hull is discarded after the answer.
 */
#include "Runtime/Physics2D/PolygonValidation.h"
#include <cmath>

namespace
{
// Positive when b lies counter-clockwise of a: (1, 0) and (0, 1) give 1.
float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

float LengthSquared(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}
}  // namespace

bool IsValidPolygon(const Vector2f* points, size_t count, float weldDistanceSquared)
{
    enum { kMaxVertices = 8 };
    if (count < 3 || count > kMaxVertices)
        return false;
    Vector2f kept[kMaxVertices];
    int keptCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // A non-finite point would pass every distance test below and reach Box2D.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
        bool unique = true;
        for (int k = 0; k < keptCount && unique; ++k)
            unique = !(LengthSquared(points[i] - kept[k]) < weldDistanceSquared);
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;

    // The rightmost point, the lowest on a tie, is certain to be a hull corner.
    int start = 0;
    for (int i = 1; i < keptCount; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[kMaxVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // Ends the walk if rounding keeps it from returning to start, and keeps hull in bounds.
        if (hullCount == kMaxVertices)
            return false;
        hull[hullCount++] = current;
        int e = 0;
        for (int v = 1; v < keptCount; ++v)
        {
            if (e == current)
            {
                e = v;
                continue;
            }
            const Vector2f r = kept[e] - kept[current];
            const Vector2f s = kept[v] - kept[current];
            const float c = Cross(r, s);
            // Moves to any point clockwise of the candidate edge; on a tie the farther one wins,
            // which leaves out points in the middle of an edge.
            if (c < 0.0f || (c == 0.0f && LengthSquared(s) > LengthSquared(r)))
                e = v;
        }
        current = e;
        if (e == start)
            break;
    }
    if (hullCount < 3)
        return false;

    Vector2f mean(0.0f, 0.0f);
    for (int i = 0; i < hullCount; ++i)
        mean = mean + kept[hull[i]];
    mean = mean * (1.0f / float(hullCount));
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        if (!(LengthSquared(b - a) > 1.4210855e-14f))
            return false;
        // Sums triangles around the mean: a unit square gives 4 * 0.25 = 1.
        area += 0.5f * Cross(a - mean, b - mean);
    }
    return std::isfinite(area) && area > 1.1920929e-7f;
}
