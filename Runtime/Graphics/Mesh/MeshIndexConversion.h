// Triangle lists made from quads and strips: what the upload draws in their place and what
// GetAllTriangles answers.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// a, b, c, a, c, d for every complete group of four; leftovers are dropped. Returns the indices appended.
template<class T>
uint32_t AppendQuadsAsTriangles(const uint16_t* quads, uint32_t count, dynamic_array<T>& out)
{
    const uint32_t groups = count / 4;
    for (uint32_t q = 0; q < groups; ++q)
    {
        const uint16_t* i = quads + 4 * q;
        const T triangle[6] = {T(i[0]), T(i[1]), T(i[2]), T(i[0]), T(i[2]), T(i[3])};
        for (T index : triangle)
            out.push_back(index);
    }
    return groups * 6;
}

// The strip's triangles in list form: the triple at i is skipped when two of its indices are equal, and
// odd triples swap their first two indices to keep the winding. Returns the indices appended.
template<class T>
uint32_t AppendStripAsTriangles(const uint16_t* strip, uint32_t count, dynamic_array<T>& out)
{
    uint32_t written = 0;
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        if ((i & 1) == 0)
        {
            out.push_back(T(a));
            out.push_back(T(b));
        }
        else
        {
            out.push_back(T(b));
            out.push_back(T(a));
        }
        out.push_back(T(c));
        written += 3;
    }
    return written;
}
