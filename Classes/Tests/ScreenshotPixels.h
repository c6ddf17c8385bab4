// Reading a player screenshot's RGBA pixels in process tests: one channel of a pixel, and how many pixels of a
// rectangle are text-bright (red and green above 150, over the skin's dark panels) or not the camera's black.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

namespace screenshot_pixels
{
inline int Channel(const dynamic_array<uint8_t>& pixels, uint32_t width, int x, int y, int c)
{
    return pixels[(size_t(y) * width + size_t(x)) * 4 + size_t(c)];
}

inline int BrightPixels(const dynamic_array<uint8_t>& pixels, uint32_t width, int x0, int y0, int w, int h)
{
    int bright = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            bright += Channel(pixels, width, x, y, 0) > 150 && Channel(pixels, width, x, y, 1) > 150 ? 1 : 0;
    return bright;
}

inline int LitPixels(const dynamic_array<uint8_t>& pixels, uint32_t width, int x0, int y0, int w, int h)
{
    int lit = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            lit += Channel(pixels, width, x, y, 0) + Channel(pixels, width, x, y, 1) + Channel(pixels, width, x, y, 2) > 12 ? 1 : 0;
    return lit;
}
} // namespace screenshot_pixels
