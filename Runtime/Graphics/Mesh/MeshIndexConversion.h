// Triangle lists made from quads and strips: what the upload draws in their place and what
// GetAllTriangles answers.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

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
