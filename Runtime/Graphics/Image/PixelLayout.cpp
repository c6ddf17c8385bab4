/*
 * Answers a texture format number with a constant row that tells how many bytes a pixel takes and
 * where its channels lie. Small constexpr helpers build the rows, first single channels and then
 * whole layouts, and a switch picks one. The rows never change, so callers can share the returned
 * references for the life of the program.
 */
#include "Runtime/Graphics/Image/PixelLayout.h"

namespace
{
// I(5, 11) gives mask 0x1F << 11 = 0xF800. bits must stay below 32, or the shift of 1u is
// undefined.
constexpr PixelChannel I(uint32_t bits, uint32_t shift)
{
    return PixelChannel{bits, shift, ((1u << bits) - 1u) << shift};
}
// The index counts whole components, not bits: F(3) is the fourth float or half, with mask 8.
constexpr PixelChannel F(uint32_t index)
{
    return PixelChannel{1, index, 1u << index};
}
constexpr PixelChannel kNone = {0, 0, 0};

// Alpha comes first in the arguments, whatever its place in the pixel; the shifts alone decide
// that.
constexpr PixelLayout Integer(uint32_t bytes, PixelChannel a, PixelChannel r, PixelChannel g, PixelChannel b)
{
    return PixelLayout{1, 0, 0, bytes, kNone, a, r, g, b};
}
// Sets exactly one of isFloat and isHalf, so a component is 4 or 2 bytes wide.
constexpr PixelLayout Float(bool half, uint32_t bytes, PixelChannel a, PixelChannel r, PixelChannel g, PixelChannel b)
{
    return PixelLayout{0, static_cast<uint8_t>(half ? 0 : 1), static_cast<uint8_t>(half ? 1 : 0), bytes, kNone, a, r, g, b};
}

const PixelLayout kRGBA32 = Integer(4, I(8, 24), I(8, 0), I(8, 8), I(8, 16));
const PixelLayout kAlpha8 = Integer(1, I(8, 0), kNone, kNone, kNone);
const PixelLayout kARGB4444 = Integer(2, I(4, 12), I(4, 8), I(4, 4), I(4, 0));
const PixelLayout kRGB24 = Integer(3, kNone, I(8, 0), I(8, 8), I(8, 16));
// Shifts count from the low bit of a little-endian word, so alpha at shift 0 is the first byte in
// memory.
const PixelLayout kARGB32 = Integer(4, I(8, 0), I(8, 8), I(8, 16), I(8, 24));
const PixelLayout kARGBFloat = Float(false, 16, F(0), F(1), F(2), F(3));
const PixelLayout kRGB565 = Integer(2, kNone, I(5, 11), I(6, 5), I(5, 0));
const PixelLayout kBGR24 = Integer(3, kNone, I(8, 16), I(8, 8), I(8, 0));
const PixelLayout kRGBA4444 = Integer(2, I(4, 0), I(4, 12), I(4, 8), I(4, 4));
const PixelLayout kBGRA32 = Integer(4, I(8, 24), I(8, 16), I(8, 8), I(8, 0));
const PixelLayout kRHalf = Float(true, 2, kNone, F(0), kNone, kNone);
const PixelLayout kRGHalf = Float(true, 4, kNone, F(0), F(1), kNone);
const PixelLayout kRGBAHalf = Float(true, 8, F(3), F(0), F(1), F(2));
const PixelLayout kRFloat = Float(false, 4, kNone, F(0), kNone, kNone);
const PixelLayout kRGFloat = Float(false, 8, kNone, F(0), F(1), kNone);
const PixelLayout kRGBAFloat = Float(false, 16, F(3), F(0), F(1), F(2));
const PixelLayout kRGBFloat = Float(false, 12, kNone, F(0), F(1), F(2));
const PixelLayout kRG16 = Integer(2, kNone, I(8, 8), I(8, 0), kNone);
const PixelLayout kR8 = Integer(1, kNone, I(8, 0), kNone, kNone);
const PixelLayout kABGR32 = Integer(4, I(8, 0), I(8, 24), I(8, 16), I(8, 8));
const PixelLayout kARGB1555 = Integer(2, I(1, 15), I(5, 10), I(5, 5), I(5, 0));
// Image-only luminance: one byte; no row sets a luminance channel, so it is read as red.
const PixelLayout kLuminance8 = Integer(1, kNone, I(8, 0), kNone, kNone);
}  // namespace

const PixelLayout& GetPixelLayout(TextureFormat format)
{
    switch (format)
    {
    case 1: return kAlpha8;
    case 2: return kARGB4444;
    case 3: return kRGB24;
    case 5: return kARGB32;
    case 6: return kARGBFloat;
    case 7: return kRGB565;
    case 8: return kBGR24;
    case 13: return kRGBA4444;
    case 14: return kBGRA32;
    case 15: return kRHalf;
    case 16: return kRGHalf;
    case 17: return kRGBAHalf;
    case 18: return kRFloat;
    case 19: return kRGFloat;
    case 20: return kRGBAFloat;
    case 23: return kRGBFloat;
    case 21: case 62: return kRG16;
    case 63: return kR8;
    case 1000: return kABGR32;
    case 1001: return kLuminance8;
    case 1002: return kARGB1555;
    // Block formats such as 33 land here too and report 4 bytes per pixel, so the result can't
    // tell a caller that a format has no row.
    default: return kRGBA32;
    }
}
