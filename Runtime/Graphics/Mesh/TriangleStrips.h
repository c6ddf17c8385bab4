// Triangle strips of 16-bit indices turned into plain triangles. Window j of a strip is (j, j + 1,
// j + 2); a window with two equal indices is degenerate and skipped, and odd windows swap their first
// two indices so every triangle keeps the winding of the strip's first. Fewer than three indices
// make no triangle. Indices stay unsigned: 0xFFFF widens to 0x0000FFFF.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

uint32_t CountStripTriangles(const uint16_t* strip, uint32_t count);
// out holds 3 x CountStripTriangles indices.
void StripToTriangles32(const uint16_t* strip, uint32_t count, uint32_t* out);
void StripToTriangles16(const uint16_t* strip, uint32_t count, uint16_t* out);
// The list grows by 3 x CountStripTriangles indices, written into its new tail.
void AppendStripTriangles(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& list);

// The writer the forms above share; answers the indices written.
template<class T>
uint32_t WriteStripTriangles(const uint16_t* strip, uint32_t count, T* out)
{
    uint32_t written = 0;
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const uint16_t a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (a == b || a == c || b == c)
            continue;
        const bool odd = (j & 1) != 0;
        out[written++] = T(odd ? b : a);
        out[written++] = T(odd ? a : b);
        out[written++] = T(c);
    }
    return written;
}

// Appends the strip's triangles to a list of any index type; answers the indices appended.
template<class T>
uint32_t AppendStripAsTriangles(const uint16_t* strip, uint32_t count, dynamic_array<T>& out)
{
    const size_t at = out.size();
    out.resize_uninitialized(at + 3 * size_t(CountStripTriangles(strip, count)));
    return WriteStripTriangles(strip, count, out.data() + at);
}
