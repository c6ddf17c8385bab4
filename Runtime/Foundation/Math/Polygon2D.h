// Polygon2D: the list of 2D paths behind 2D polygon shapes. Every path lives under the
// polygon's memory label.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> Path;

    explicit Polygon2D(MemoryLabel label = kMemDefault);

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    size_t GetTotalPointCount() const;
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // New paths are empty.
    void SetPathCount(size_t count);
    // Replaces path `index` with a copy of the points; index 0 on a polygon without paths
    // first creates one. Any other index outside the paths is reported and changes nothing.
    void SetPath(int index, const Vector2f* points, size_t count);
    void SetPath(int index, const Path& points) { SetPath(index, points.data(), points.size()); }

    // One square path (-1, -1), (1, -1), (1, 1), (-1, 1).
    void SetDefault();
    // One path of pointCount points on the ellipse, starting at the top and turning
    // counter-clockwise; nothing for pointCount < 1.
    void SetEllipse(int pointCount, const Vector2f& radii, const Vector2f& center);
    // Points with an infinite or NaN coordinate become (0, 0).
    void ZeroInvalidPoints();
    void Clear() { m_Paths.clear(); }

    dynamic_array<Path> m_Paths;

private:
    MemoryLabel m_Label;
};
