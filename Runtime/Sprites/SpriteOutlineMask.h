// The corner masks the sprite outline tracer walks: one bit per corner of a pixel block's corner
// grid ((width + 1) by (height + 1) corners; corner (x, y) is the lower-left corner of pixel
// (x, y), row 0 being the block's first row in memory).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct OutlineCorner
{
    int32_t x, y;
    bool operator==(const OutlineCorner& o) const { return x == o.x && y == o.y; }
};

class OutlineMask
{
public:
    OutlineMask();

    // Corners of every pixel whose alpha (the fourth byte of its 4-byte pixel) is above the
    // tolerance, after dilating the opaque pixels by `extrude` pixels (city-block distance; 0
    // keeps them as they are).
    void Build(const uint8_t* pixels, int width, int height, uint8_t alphaTolerance, int extrude);

    int GetGridWidth() const { return m_GridWidth; }
    int GetGridHeight() const { return m_GridHeight; }
    // False outside the grid.
    bool Test(int x, int y) const;
    // Ignore corners outside the grid.
    void Toggle(int x, int y);
    void Clear(int x, int y);
    // The first set corner in index order (row by row from row 0); false when none is left.
    bool FindFirstSet(OutlineCorner& corner) const;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_GridWidth && y < m_GridHeight; }
    size_t BitIndex(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_GridWidth); }

    int32_t m_GridWidth = 0;
    int32_t m_GridHeight = 0;
    dynamic_array<uint32_t> m_Bits;
};
