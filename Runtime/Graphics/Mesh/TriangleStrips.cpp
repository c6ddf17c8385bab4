/*
 * Counts the triangles a strip yields and gives the shared templates from the header fixed 16-bit
 * and 32-bit entry points.
 */
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

uint32_t CountStripTriangles(const uint16_t* strip, uint32_t count)
{
    uint32_t triangles = 0;
    // Written as j + 2 < count because count is unsigned: count - 2 would wrap for 0 or 1.
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const uint16_t a = strip[j], b = strip[j + 1], c = strip[j + 2];
        triangles += (a != b && a != c && b != c) ? 1u : 0u;
    }
    return triangles;
}

void StripToTriangles32(const uint16_t* strip, uint32_t count, uint32_t* out)
{
    WriteStripTriangles(strip, count, out);
}

void StripToTriangles16(const uint16_t* strip, uint32_t count, uint16_t* out)
{
    WriteStripTriangles(strip, count, out);
}

void AppendStripTriangles(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& list)
{
    AppendStripAsTriangles(strip, count, list);
}
