/*
 * Converts single pixels between the memory layouts of texture formats and the two colour types,
 * and finds a pixel's address in an image. Writes go through PackPixelColor32 and PackPixelColorF,
 * reads through UnpackPixelColor32 and UnpackPixelColorF, and some formats are handed from one
 * function of a pair to the other. SetImagePixel and GetTexturePixel wrap or clamp coordinates
 * before they touch memory, whereas GetImagePixelColorF expects them in range. In the pack and
 * unpack functions a format without a case logs an error and leaves the target as it was. The last
 * function stands apart and computes decode factors for HDR textures.
 */
#include "Runtime/Graphics/Image/PixelAccess.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"

namespace
{
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
const float kInv255 = 0.003921569f;

// Going through memcpy lets these helpers work at addresses that are not aligned for the type.
// Values are kept in the machine's byte order.
inline uint16_t Load16(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
inline void Store16(uint8_t* p, uint32_t v) { const uint16_t w = static_cast<uint16_t>(v); std::memcpy(p, &w, 2); }
inline float LoadF(const uint8_t* p, int i) { float v; std::memcpy(&v, p + i * 4, 4); return v; }
inline void StoreF(uint8_t* p, int i, float v) { std::memcpy(p + i * 4, &v, 4); }
inline float LoadH(const uint8_t* p, int i) { return HalfToFloat(Load16(p + i * 2)); }
inline void StoreH(uint8_t* p, int i, float v) { Store16(p + i * 2, FloatToHalf(v)); }

// Clamps to 0..1 and rounds to nearest: 0.5 with max 31 gives 16. A NaN fails v > 0 and becomes 0,
// which keeps the integer cast defined.
inline uint32_t Quantize(float v, uint32_t max)
{
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<uint32_t>(c * static_cast<float>(max) + 0.5f);
}

// Expects channels on the 0..255 scale and drops the fraction: pure red gives 76.245, stored as
// 76.
inline uint8_t Luminance(float r, float g, float b)
{
    return static_cast<uint8_t>(0.299f * r + 0.587f * g + 0.114f * b);
}
}  // namespace

// The three mantissas share one exponent chosen from the largest channel, so a small channel
// beside a bright one loses precision. Negative and NaN channels become 0, and the upper clamp
// keeps the exponent within its 5 bits: 65408 gives exponent 31 and mantissa 511.
uint32_t PackRGB9E5(float r, float g, float b)
{
    const float kMax = 65408.0f;  // (511 / 512) * 2^16
    auto clampChannel = [kMax](float v) { return v > 0.0f ? std::min(v, kMax) : 0.0f; };
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::max(r, std::max(g, b));
    // For a largest channel of 1, log2 is 0, the exponent 16 and the scale 2^-8, so the mantissa
    // is 256. The 1e-30 floor avoids log2(0), and black ends at exponent 0 through the bound of
    // -16.
    int exponent = std::max(-16, static_cast<int>(std::floor(std::log2(std::max(largest, 1e-30f))))) + 1 + 15;
    exponent = std::max(exponent, 0);
    float scale = std::ldexp(1.0f, exponent - 15 - 9);
    const int maxMantissa = static_cast<int>(std::floor(largest / scale + 0.5f));
    // Rounding can push the mantissa to 512, which 9 bits cannot hold: 0.9999 at scale 2^-9 is
    // 511.95. One exponent step up halves it to 256.
    if (maxMantissa == 512)
    {
        ++exponent;
        scale *= 2.0f;
    }
    const uint32_t rm = static_cast<uint32_t>(std::floor(r / scale + 0.5f)) & 511;
    const uint32_t gm = static_cast<uint32_t>(std::floor(g / scale + 0.5f)) & 511;
    const uint32_t bm = static_cast<uint32_t>(std::floor(b / scale + 0.5f)) & 511;
    return rm | (gm << 9) | (bm << 18) | (static_cast<uint32_t>(exponent) << 27);
}

// Channels of fewer than 8 bits are cut by shifts, not rounded, so the result can differ from
// PackPixelColorF: 15 becomes 0 in four bits here, while 15/255 rounds to 1 there. Float and half
// formats receive values scaled to 0..1.
void PackPixelColor32(uint8_t* p, const ColorRGBA32& c, TextureFormat format)
{
    switch (format)
    {
    case 1: p[0] = c.a; return;
    case 3: p[0] = c.r; p[1] = c.g; p[2] = c.b; return;
    case 4: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; return;
    case 5: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; return;
    case 8: p[0] = c.b; p[1] = c.g; p[2] = c.r; return;
    case 14: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; return;
    case 1000: p[0] = c.a; p[1] = c.b; p[2] = c.g; p[3] = c.r; return;
    case 2: Store16(p, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4)); return;
    case 13: Store16(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4)); return;
    case 7: Store16(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); return;
    case 1002: Store16(p, ((c.a >> 7) << 15) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)); return;
    case 15: StoreH(p, 0, c.r * kInv255); return;
    case 16: StoreH(p, 0, c.r * kInv255); StoreH(p, 1, c.g * kInv255); return;
    case 17: StoreH(p, 0, c.r * kInv255); StoreH(p, 1, c.g * kInv255); StoreH(p, 2, c.b * kInv255); StoreH(p, 3, c.a * kInv255); return;
    case 18: StoreF(p, 0, c.r * kInv255); return;
    case 19: StoreF(p, 0, c.r * kInv255); StoreF(p, 1, c.g * kInv255); return;
    case 20: StoreF(p, 0, c.r * kInv255); StoreF(p, 1, c.g * kInv255); StoreF(p, 2, c.b * kInv255); StoreF(p, 3, c.a * kInv255); return;
    case 23: StoreF(p, 0, c.r * kInv255); StoreF(p, 1, c.g * kInv255); StoreF(p, 2, c.b * kInv255); return;
    case 1001: p[0] = Luminance(c.r, c.g, c.b); return;
    default: VELMO_LOG_ERROR(kUnsupportedWrite); return;
    }
}

// The 8-bit colour formats are converted first and share the byte orders of PackPixelColor32.
// Quantize clamps the packed formats, while the float and half cases pass the value on unclamped,
// so values above 1 or below 0 are not cut to that range here.
void PackPixelColorF(uint8_t* p, const ColorRGBAf& c, TextureFormat format)
{
    switch (format)
    {
    case 1: p[0] = static_cast<uint8_t>(Quantize(c.a, 255)); return;
    case 2: Store16(p, (Quantize(c.a, 15) << 12) | (Quantize(c.r, 15) << 8) | (Quantize(c.g, 15) << 4) | Quantize(c.b, 15)); return;
    case 13: Store16(p, (Quantize(c.r, 15) << 12) | (Quantize(c.g, 15) << 8) | (Quantize(c.b, 15) << 4) | Quantize(c.a, 15)); return;
    case 3: case 4: case 5: case 8: case 14: case 1000: PackPixelColor32(p, PackColorToRGBA32(c), format); return;
    case 6: StoreF(p, 0, c.a); StoreF(p, 1, c.r); StoreF(p, 2, c.g); StoreF(p, 3, c.b); return;
    case 7: Store16(p, (Quantize(c.r, 31) << 11) | (Quantize(c.g, 63) << 5) | Quantize(c.b, 31)); return;
    case 15: StoreH(p, 0, c.r); return;
    case 16: StoreH(p, 0, c.r); StoreH(p, 1, c.g); return;
    case 17: StoreH(p, 0, c.r); StoreH(p, 1, c.g); StoreH(p, 2, c.b); StoreH(p, 3, c.a); return;
    case 18: StoreF(p, 0, c.r); return;
    case 19: StoreF(p, 0, c.r); StoreF(p, 1, c.g); return;
    case 20: StoreF(p, 0, c.r); StoreF(p, 1, c.g); StoreF(p, 2, c.b); StoreF(p, 3, c.a); return;
    case 23: StoreF(p, 0, c.r); StoreF(p, 1, c.g); StoreF(p, 2, c.b); return;
    case 22: { const uint32_t v = PackRGB9E5(c.r, c.g, c.b); std::memcpy(p, &v, 4); return; }
    case 1001: p[0] = Luminance(c.r * 255.0f, c.g * 255.0f, c.b * 255.0f); return;
    case 1002: Store16(p, (c.a >= 0.5f ? 0x8000u : 0u) | (Quantize(c.r, 31) << 10) | (Quantize(c.g, 31) << 5) | Quantize(c.b, 31)); return;
    default: VELMO_LOG_ERROR(kUnsupportedWrite); return;
    }
}

// This function and UnpackPixelColorF call each other for formats that are native to the other
// colour type. The two sets of delegated formats must stay disjoint: a format delegated in both
// would recurse without end.
void UnpackPixelColor32(const uint8_t* p, TextureFormat format, ColorRGBA32& out)
{
    // Repeating the upper bits spreads 5 bits over 0..255: 31 gives 248 | 7 = 255 and 16 gives
    // 132. Four-bit channels reach the same range by * 17, as 15 * 17 = 255.
    auto e5 = [](uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
    switch (format)
    {
    case 1: out = ColorRGBA32(255, 255, 255, p[0]); return;
    case 3: out = ColorRGBA32(p[0], p[1], p[2], 255); return;
    case 8: out = ColorRGBA32(p[2], p[1], p[0], 255); return;
    case 4: out = ColorRGBA32(p[0], p[1], p[2], p[3]); return;
    case 5: out = ColorRGBA32(p[1], p[2], p[3], p[0]); return;
    case 14: out = ColorRGBA32(p[2], p[1], p[0], p[3]); return;
    case 1000: out = ColorRGBA32(p[3], p[2], p[1], p[0]); return;
    case 2: { const uint32_t v = Load16(p); out = ColorRGBA32(((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17, (v >> 12) * 17); return; }
    case 13: { const uint32_t v = Load16(p); out = ColorRGBA32((v >> 12) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17); return; }
    case 7:
    {
        const uint32_t v = Load16(p), g = (v >> 5) & 63;
        out = ColorRGBA32(e5(v >> 11), static_cast<uint8_t>((g << 2) | (g >> 4)), e5(v & 31), 255);
        return;
    }
    case 1001: out = ColorRGBA32(p[0], p[0], p[0], 255); return;
    case 1002: { const uint32_t v = Load16(p); out = ColorRGBA32(e5((v >> 10) & 31), e5((v >> 5) & 31), e5(v & 31), (v >> 15) ? 255 : 0); return; }
    case 6: case 15: case 16: case 17: case 18: case 19: case 20: case 22: case 23:
    {
        ColorRGBAf f;
        UnpackPixelColorF(p, format, f);
        out = PackColorToRGBA32(f);
        return;
    }
    default: VELMO_LOG_ERROR(kUnsupportedRead); return;
    }
}

// Channels a format lacks read as 1, so formats 15 and 18 come back with green, blue and alpha at
// 1 and not as grey. Format 1001 does read as grey, since UnpackPixelColor32 repeats its byte.
void UnpackPixelColorF(const uint8_t* p, TextureFormat format, ColorRGBAf& out)
{
    switch (format)
    {
    case 1: case 3: case 4: case 5: case 8: case 14: case 1000: case 1001:
    {
        ColorRGBA32 c;
        UnpackPixelColor32(p, format, c);
        out = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        return;
    }
    case 2: { const uint32_t v = Load16(p); out = ColorRGBAf(((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f, (v >> 12) / 15.0f); return; }
    case 13: { const uint32_t v = Load16(p); out = ColorRGBAf((v >> 12) / 15.0f, ((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f); return; }
    case 7:
    {
        const uint32_t v = Load16(p);
        out = ColorRGBAf((v >> 11) * 0.032258064f, ((v >> 5) & 63) * 0.015873017f, (v & 31) * 0.032258064f, 1.0f);
        return;
    }
    case 1002:
    {
        const uint32_t v = Load16(p);
        out = ColorRGBAf(((v >> 10) & 31) * 0.032258064f, ((v >> 5) & 31) * 0.032258064f, (v & 31) * 0.032258064f, (v >> 15) ? 1.0f : 0.0f);
        return;
    }
    case 6: out = ColorRGBAf(LoadF(p, 1), LoadF(p, 2), LoadF(p, 3), LoadF(p, 0)); return;
    case 15: out = ColorRGBAf(LoadH(p, 0), 1.0f, 1.0f, 1.0f); return;
    case 18: out = ColorRGBAf(LoadF(p, 0), 1.0f, 1.0f, 1.0f); return;
    case 16: out = ColorRGBAf(LoadH(p, 0), LoadH(p, 1), 1.0f, 1.0f); return;
    case 19: out = ColorRGBAf(LoadF(p, 0), LoadF(p, 1), 1.0f, 1.0f); return;
    case 17: out = ColorRGBAf(LoadH(p, 0), LoadH(p, 1), LoadH(p, 2), LoadH(p, 3)); return;
    case 20: out = ColorRGBAf(LoadF(p, 0), LoadF(p, 1), LoadF(p, 2), LoadF(p, 3)); return;
    case 23: out = ColorRGBAf(LoadF(p, 0), LoadF(p, 1), LoadF(p, 2), 1.0f); return;
    case 22:
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        // The 24 is the exponent bias of 15 plus the 9 mantissa bits, undoing PackRGB9E5: exponent
        // 16 and mantissa 256 give 256 * 2^-8 = 1.
        const float scale = std::ldexp(1.0f, static_cast<int>(v >> 27) - 24);
        out = ColorRGBAf((v & 511) * scale, ((v >> 9) & 511) * scale, ((v >> 18) & 511) * scale, 1.0f);
        return;
    }
    default: VELMO_LOG_ERROR(kUnsupportedRead); return;
    }
}

// For a positive size the result lies in 0..size - 1, so callers can use it for addressing; size 0
// gives 0 in both modes, which also avoids dividing by zero below.
int32_t WrapPixelCoordinate(int32_t c, int32_t size, bool clamp)
{
    if (c >= 0 && c < size)
        return c;
    if (clamp)
        return size < 1 ? 0 : std::clamp(c, 0, size - 1);
    if (size == 0)
        return 0;
    // Division truncates towards zero, so this lifts c to 0 or above, sometimes one size too far:
    // with size 4, -5 becomes 3 but -4 becomes 4, which the final % turns into 0.
    if (c < 0)
        c += (1 - c / size) * size;
    return c % size;
}

void SetImagePixel(ImageReference& image, int32_t x, int32_t y, bool clampX, bool clampY, const ColorRGBAf& color)
{
    if (!image.HasPixels())
        return;
    x = WrapPixelCoordinate(x, image.width, clampX);
    y = WrapPixelCoordinate(y, image.height, clampY);
    PackPixelColorF(image.RowPointer(y) + static_cast<ptrdiff_t>(x) * GetBytesPerPixel(image.format), color, image.format);
}

// The coordinates go into the address unchecked, so x and y must lie inside the image. An image
// without pixels yields a default-constructed colour.
ColorRGBAf GetImagePixelColorF(const ImageReference& image, int32_t x, int32_t y)
{
    ColorRGBAf out;
    if (image.HasPixels())
        UnpackPixelColorF(image.RowPointer(y) + static_cast<ptrdiff_t>(x) * GetBytesPerPixel(image.format), image.format, out);
    return out;
}

ColorRGBAf GetTexturePixel(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, bool clampX, bool clampY, int32_t x, int32_t y)
{
    x = WrapPixelCoordinate(x, width, clampX);
    y = WrapPixelCoordinate(y, height, clampY);
    // A block format has no address for a single pixel, so it has to leave before the row
    // arithmetic below.
    if (IsCompressedTextureFormat(format))
    {
        // The ETC, ETC2 and ASTC families would be decoded locally; no block decoder is built yet,
        // so every block format answers white with the error.
        VELMO_LOG_ERROR(kUnsupportedRead);
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    ImageReference image(width, height, TextureFormatRowBytes(width, format), format, const_cast<uint8_t*>(data));
    return GetImagePixelColorF(image, x, y);
}

// A mode without a case returns the starting value (1, 1, 0, 0), and mode 4 returns (2, 1, -1, 0)
// whatever the intensity is.
Vector4f HDRDecodeValuesWithIntensity(int32_t mode, bool srgbTexture, int32_t activeColorSpace, float i)
{
    auto L = [](float v) { return GammaToLinearSpace(v); };
    // The active colour space matters for mode 0 and for modes 2 and 5 with a texture that is not
    // sRGB; the other conversions depend on srgbTexture alone.
    const float h = activeColorSpace == 1 ? L(i) : i;
    Vector4f r(1, 1, 0, 0);
    switch (mode)
    {
    case 0: r.x = h; break;
    // The intensity is doubled before the conversion. The curve is not linear, so L(2i) and 2 *
    // L(i) differ and the order matters.
    case 1: case 7: r.x = srgbTexture ? L(2.0f * i) : 2.0f * i; break;
    case 2: case 5:
        r.w = 1;
        if (srgbTexture)
        {
            r.x = 34.493244f * L(i);
            r.y = 2.2f;
        }
        else
            r.x = 5.0f * h;
        break;
    case 4: r.x = 2; r.z = -1; break;
    default: break;
    }
    return r;
}
