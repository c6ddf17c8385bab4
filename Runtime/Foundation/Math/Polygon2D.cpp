/*
 * Edits a list of 2D point paths in place. The two shape setters empty the list and then build a
 * single path, SetDefault by way of SetPath and SetEllipse straight into the new path's storage.
 * New paths are constructed with the polygon's own memory label.
 */
#include "Runtime/Foundation/Math/Polygon2D.h"
#include <cmath>
#include <utility>
#include "Runtime/Foundation/Logging/LogAssert.h"

Polygon2D::Polygon2D(MemoryLabel label) : m_Paths(label), m_Label(label)
{
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}

void Polygon2D::SetPathCount(size_t count)
{
    m_Paths.resize(count, Path(m_Label));
}

void Polygon2D::SetPath(int index, const Vector2f* points, size_t count)
{
    // This case lets SetDefault clear the list and call SetPath straight away. With one path
    // present, index 1 is still refused.
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    if (index < 0 || static_cast<size_t>(index) >= m_Paths.size())
    {
        VELMO_LOG_ERROR("Failed setting path. Index is out of bounds.");
        return;
    }
    // Filled apart and then moved in, so points may come from this very path.
    Path replacement(m_Label);
    replacement.resize_uninitialized(count, true);
    for (size_t i = 0; i < count; ++i)
        replacement[i] = points[i];
    Path& path = m_Paths[index];
    path.clear();
    path.set_memory_label(m_Label);
    path = std::move(replacement);
}

void Polygon2D::SetDefault()
{
    static const Vector2f kSquare[4] = {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)};
    m_Paths.clear();
    SetPath(0, kSquare, 4);
}

void Polygon2D::SetEllipse(int pointCount, const Vector2f& radii, const Vector2f& center)
{
    if (pointCount < 1)
        return;
    m_Paths.clear();
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.resize_uninitialized(static_cast<size_t>(pointCount), true);
    const float kTwoPi = 6.28318530717958647692f;
    for (int i = 0; i < pointCount; ++i)
    {
        // The angle starts at the +y axis. Four points with radii (1, 1) around (0, 0) come out
        // near (0, 1), (-1, 0), (0, -1) and (1, 0); the first is not repeated at the end.
        const float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(pointCount);
        path[i] = Vector2f(center.x - radii.x * std::sin(theta), center.y + radii.y * std::cos(theta));
    }
}

void Polygon2D::ZeroInvalidPoints()
{
    for (Path& path : m_Paths)
    {
        for (Vector2f& p : path)
        {
            // One bad coordinate resets the whole point, so (NaN, 5) becomes (0, 0). The point
            // stays in its path and the counts do not change.
            if (!IsFinite(p))
                p = Vector2f::zero;
        }
    }
}
