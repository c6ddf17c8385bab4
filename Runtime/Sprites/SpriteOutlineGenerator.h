// Tight outlines of a sprite: the contours of its opaque pixels (outlines and holes), traced from
// the alpha of its pixel block, straightened, pushed one pixel outward and simplified without
// cutting into what they cover; and their tessellation into welded triangles.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Sprites/SpriteOutlineMask.h"
#include "Runtime/Sprites/SpriteOutlinePath.h"

struct SpriteOutlineRect
{
    float x, y, width, height;
};

enum
{
    kMaxSpriteOutlineVertices = 65536,  // 16-bit indices
};

class SpriteOutlineGenerator
{
public:
    // pixels: width x height 4-byte pixels, row after row, alpha in the fourth byte. Pixels whose
    // alpha is above the tolerance are opaque; extrude dilates them (pixels, 0 = none); only the
    // lowest bit of detectHoles counts. reduction: 0 keeps every vertex, 1 reduces to the
    // fewest, negative chooses from the covered area. pushOut: outward offset in pixels.
    void Generate(const uint8_t* pixels, int width, int height, uint8_t alphaTolerance, int detectHoles, int extrude,
                  float reduction, float pushOut);
    void ClearPaths() { m_Paths.clear(); }
    // A ready-made outline (already in corner-grid pixels) for the tessellation; a hole runs clockwise.
    void AddPath(const Vector2f* points, size_t count, int width, int height, OutlinePathKind kind = kOutlinePathOutline);

    // Triangulates every path (non-zero winding) into welded vertices and 16-bit indices. With
    // no paths both arrays stay as they were; a failed tessellation, or one that needs more
    // than 65,536 vertices, leaves both empty. snap rounds the vertices to whole pixels.
    void Tessellate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices, bool snap) const;
    // False when there are no paths; else the union of the paths' bounding boxes.
    bool GetBounds(SpriteOutlineRect& out) const;

    size_t GetPathCount() const { return m_Paths.size(); }
    // A copy of one path, with the points the tessellation would take.
    OutlinePath GetPath(size_t index) const;

private:
    std::vector<OutlinePath> m_Paths;
    OutlineMask m_Reference;
    OutlineMask m_Working;
};
