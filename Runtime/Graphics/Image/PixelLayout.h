// Per-format pixel layouts: integer formats as channel masks, float and half formats as component
// indices. Formats without a row of their own answer the RGBA32 row.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Image/TextureFormat.h"

struct PixelChannel
{
    uint32_t bits;   // integer formats: channel bits; float formats: 1 when present
    uint32_t shift;  // integer: bit offset; float: component index
    uint32_t mask;   // integer: the channel's mask; float: 1 << index
};

struct PixelLayout
{
    uint8_t isInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    uint32_t bytesPerPixel;
    PixelChannel luminance, alpha, red, green, blue;
};

const PixelLayout& GetPixelLayout(TextureFormat format);
