/*
 * Pixels are thresholded by alpha, optionally dilated, and turned into a bit set in which each
 * opaque pixel sets its four corners. Bits are packed row by row into 32-bit words, so the search
 * for a set corner can skip 32 empty corners at a time. Build must run before the other methods
 * find anything, and it replaces the previous contents.
 */
#include "Runtime/Sprites/SpriteOutlineMask.h"
#include <algorithm>

namespace
{
// Pixels at most `extrude` city-block steps from an opaque one, with one forward and one
// backward pass over a distance array.
void Dilate(dynamic_array<uint8_t>& opaque, int width, int height, int extrude)
{
    // Larger than any distance within the block (at most width + height - 2), yet small enough
    // that adding 1 does not overflow.
    const int far = width + height;
    dynamic_array<int32_t> distance(size_t(width) * size_t(height), 0, kMemDefault);
    for (size_t i = 0; i < distance.size(); ++i)
        distance[i] = opaque[i] ? 0 : far;
    // Carries distances down and to the right; the backward pass carries them the other way. In a
    // row of five with only pixel 3 opaque, the two passes give 3 2 1 0 1, so an extrude of 1
    // selects pixels 2 to 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int32_t& d = distance[size_t(y) * width + x];
            if (y > 0)
                d = std::min(d, distance[size_t(y - 1) * width + x] + 1);
            if (x > 0)
                d = std::min(d, distance[size_t(y) * width + x - 1] + 1);
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x)
        {
            int32_t& d = distance[size_t(y) * width + x];
            if (y + 1 < height)
                d = std::min(d, distance[size_t(y + 1) * width + x] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[size_t(y) * width + x + 1] + 1);
        }
    for (size_t i = 0; i < distance.size(); ++i)
        opaque[i] = distance[i] <= extrude ? 1 : 0;
}
}

OutlineMask::OutlineMask() : m_Bits(kMemDefault) {}

void OutlineMask::Build(const uint8_t* pixels, int width, int height, uint8_t alphaTolerance, int extrude)
{
    m_GridWidth = width + 1;
    m_GridHeight = height + 1;
    m_Bits.clear();
    // Rounded up to whole words: 36 corners take 2. The spare bits at the end stay 0, which
    // FindFirstSet relies on.
    m_Bits.resize_initialized((size_t(m_GridWidth) * size_t(m_GridHeight) + 31) / 32, 0);
    dynamic_array<uint8_t> opaque(size_t(width) * size_t(height), 0, kMemDefault);
    // Alpha equal to the tolerance counts as transparent, so a tolerance of 255 gives an empty
    // mask.
    for (size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = pixels[4 * i + 3] > alphaTolerance ? 1 : 0;
    if (extrude > 0)
        Dilate(opaque, width, height, extrude);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (opaque[size_t(y) * width + x])
                for (int c = 0; c < 4; ++c)
                {
                    // The low bit of c selects right and the high bit the next row. Neighbouring
                    // pixels share corners, hence the OR.
                    const size_t bit = BitIndex(x + (c & 1), y + (c >> 1));
                    m_Bits[bit / 32] |= 1u << (bit % 32);
                }
}

bool OutlineMask::Test(int x, int y) const
{
    // Without this check, an x one past the row's end would read the first corner of the next row.
    if (!Inside(x, y))
        return false;
    const size_t bit = BitIndex(x, y);
    return (m_Bits[bit / 32] >> (bit % 32)) & 1u;
}

void OutlineMask::Toggle(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t bit = BitIndex(x, y);
    // Toggling the same corner twice restores it, unlike Clear, which can be repeated without
    // further effect.
    m_Bits[bit / 32] ^= 1u << (bit % 32);
}

void OutlineMask::Clear(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t bit = BitIndex(x, y);
    m_Bits[bit / 32] &= ~(1u << (bit % 32));
}

bool OutlineMask::FindFirstSet(OutlineCorner& corner) const
{
    for (size_t w = 0; w < m_Bits.size(); ++w)
    {
        if (m_Bits[w] == 0)
            continue;
        // The zero test above is required, since __builtin_ctz is undefined for 0. With a grid 4
        // wide, bit 6 becomes corner (2, 1).
        const size_t bit = w * 32 + size_t(__builtin_ctz(m_Bits[w]));
        corner = OutlineCorner{int32_t(bit % size_t(m_GridWidth)), int32_t(bit / size_t(m_GridWidth))};
        return true;
    }
    return false;
}
