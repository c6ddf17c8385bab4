// Screenshots of player runs on metal and es3 and their comparison: the largest difference of one channel and the
// first pixel that has it.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Platform/EGL/PngReadback.h"

namespace metal_player_shots
{
struct Shot
{
    std::string output;
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels;
    int At(uint32_t x, uint32_t y, int c) const { return pixels[(size_t(y) * width + x) * 4 + size_t(c)]; }
};

struct Difference
{
    int largest = 0;
    uint32_t x = 0, y = 0;
    int channel = 0;
};

// Over the pixels `where` accepts (all of them without one); the shots have one size.
template <typename Where>
Difference CompareWhere(const Shot& a, const Shot& b, Where where)
{
    Difference d;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
        {
            if (!where(x, y))
                continue;
            for (int c = 0; c < 4; ++c)
            {
                const int difference = std::abs(a.At(x, y, c) - b.At(x, y, c));
                if (difference > d.largest)
                    d = Difference{difference, x, y, c};
            }
        }
    return d;
}

inline Difference Compare(const Shot& a, const Shot& b)
{
    return CompareWhere(a, b, [](uint32_t, uint32_t) { return true; });
}

// One colour over the pixel's 3 x 3 neighbourhood: away from every edge of the picture.
inline bool AwayFromEdges(const Shot& shot, uint32_t x, uint32_t y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int nx = int(x) + dx, ny = int(y) + dy;
            if (nx < 0 || ny < 0 || nx >= int(shot.width) || ny >= int(shot.height))
                continue;
            for (int c = 0; c < 3; ++c)
                if (shot.At(uint32_t(nx), uint32_t(ny), c) != shot.At(x, y, c))
                    return false;
        }
    return true;
}
}  // namespace metal_player_shots
