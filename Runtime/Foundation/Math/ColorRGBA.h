// Colour records: four floats (0..1) or four bytes, both in r, g, b, a memory order.
#pragma once
#include <cstdint>

struct ColorRGBAf
{
    float r, g, b, a;

    // The default is transparent black, whereas leaving out alpha in the next constructor gives an
    // opaque colour.
    ColorRGBAf() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    ColorRGBAf(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    // Exact comparison without tolerance; a colour with a NaN channel is unequal even to itself.
    bool operator==(const ColorRGBAf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBAf& o) const { return !(*this == o); }
};

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    ColorRGBA32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const ColorRGBA32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBA32& o) const { return !(*this == o); }
};

// Stops the build if padding or a new member would change the record size.
static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four floats");
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four bytes");

// Each channel clamped to 0..1, times 255, plus 0.5, truncated. NaN channels give 0.
inline uint8_t PackColorChannel(float value)
{
    // NaN fails the first comparison and becomes 0. The range must be closed before the cast,
    // which is undefined for values a byte cannot hold. 0.5 gives 127.5 + 0.5 = 128.
    float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

inline ColorRGBA32 PackColorToRGBA32(const ColorRGBAf& c)
{
    return ColorRGBA32(PackColorChannel(c.r), PackColorChannel(c.g), PackColorChannel(c.b), PackColorChannel(c.a));
}

inline ColorRGBAf UnpackColorRGBA32(const ColorRGBA32& c)
{
    // Packing the unpacked value gives the same byte back, since the added 0.5 absorbs the
    // rounding error.
    const float k = 1.0f / 255.0f;
    return ColorRGBAf(c.r * k, c.g * k, c.b * k, c.a * k);
}
