/*
 * Reads and writes rectangles of pixels in a raw image buffer, and takes single filtered samples
 * from one. Both rectangle readers share one checker and one row walk, differing only in the
 * function that unpacks a pixel; the writer does its own checks and packs in the same row order.
 * Rectangles are never clipped: one that leaves the image is logged and refused before any pixel
 * is touched. Callers supply the base pointer and the image size, and nothing here tests pointers
 * for null or measures the buffers.
 */
#include "Runtime/Graphics/Image/ImagePixelRegions.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/PixelAccess.h"

namespace
{
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char* const kNotPartiallyDecompressible =
    "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";

// Narrower than the sampler's test and different from the writer's list: 14 can be read but not
// written, while 15, 16, 18 and 19 can be written but not read back here.
bool IsReadableRegionFormat(TextureFormat f)
{
    return f == 1 || f == 3 || f == 4 || f == 5 || f == 7 || f == 14 || f == 17 || f == 20 || f == 22;
}

// The shared checks of both readers; false after logging.
bool CheckReadRectangle(int32_t W, int32_t H, TextureFormat format, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
    {
        VELMO_LOG_ERROR("Width and height must be positive");
        return false;
    }
    // The buffer doubles as the failure flag, so an empty string means the rectangle fits. Each
    // failing test overwrites the last, and only the final one is logged: x = -1 with y = -2
    // reports -2.
    char message[255];
    message[0] = '\0';
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is widened to 64 bits because a large x plus width could overflow 32 bits and slip
    // past the bound.
    if (static_cast<int64_t>(x) + width > W)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, width, W);
    if (static_cast<int64_t>(y) + height > H)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, height, H);
    if (message[0] != '\0')
    {
        VELMO_LOG_ERROR(message);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        // No block decoder is built: the partially decompressible families fail like the rest.
        VELMO_LOG_ERROR(kNotPartiallyDecompressible);
        return false;
    }
    if (!IsReadableRegionFormat(format))
    {
        VELMO_LOG_ERROR(kUnsupportedRead);
        return false;
    }
    return true;
}

// Writes width * height colours to out without gaps, row by row from row y upward in memory. The
// caller must provide that much room; on failure out is left untouched.
template<class Color, class Read>
bool ReadRegion(const uint8_t* pixels, int32_t W, int32_t H, TextureFormat format, int32_t x, int32_t y, int32_t width, int32_t height, Color* out,
                Read read)
{
    if (!CheckReadRectangle(W, H, format, x, y, width, height))
        return false;
    const int32_t bpp = GetBytesPerPixel(format);
    const size_t stride = static_cast<size_t>(TextureFormatRowBytes(W, format));
    for (int32_t j = 0; j < height; ++j)
    {
        // Rows are a full image stride apart, whatever the rectangle's width. With 4 bytes per
        // pixel and x = 3, each row starts 12 bytes into its stride.
        const uint8_t* row = pixels + stride * (y + j) + static_cast<size_t>(x) * bpp;
        for (int32_t i = 0; i < width; ++i)
            *out++ = read(row + static_cast<size_t>(i) * bpp);
    }
    return true;
}
}  // namespace

// Goes through float colour, handing the texel's own four bytes to the unpacker as if they were a
// pixel in memory.
ColorRGBA32 DecodeRGB9E5ToRGBA32(uint32_t texel)
{
    ColorRGBAf f;
    UnpackPixelColorF(reinterpret_cast<const uint8_t*>(&texel), kTexFormatRGB9e5Float, f);
    return PackColorToRGBA32(f);
}

bool GetImagePixels(const uint8_t* pixels, int32_t W, int32_t H, TextureFormat format, int32_t x, int32_t y, int32_t width, int32_t height,
                    ColorRGBAf* out)
{
    return ReadRegion(pixels, W, H, format, x, y, width, height, out, [format](const uint8_t* p) {
        ColorRGBAf c;
        UnpackPixelColorF(p, format, c);
        return c;
    });
}

// Applies the same checks as GetImagePixels, so both accept exactly the same rectangles and
// formats.
bool GetImagePixels32(const uint8_t* pixels, int32_t W, int32_t H, TextureFormat format, int32_t x, int32_t y, int32_t width, int32_t height,
                      ColorRGBA32* out)
{
    return ReadRegion(pixels, W, H, format, x, y, width, height, out, [format](const uint8_t* p) {
        ColorRGBA32 c;
        UnpackPixelColor32(p, format, c);
        return c;
    });
}

// Consumes the first width * height colours in row order and ignores extras. There is no return
// value, so a refused write shows only in the log.
void SetImagePixels(uint8_t* pixels, int32_t W, int32_t H, TextureFormat format, int32_t x, int32_t y, int32_t width, int32_t height, int32_t count,
                    const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        VELMO_LOG_ERROR(kUnsupportedWrite);
        return;
    }
    if (width <= 0 || height <= 0)
    {
        VELMO_LOG_ERROR("Width and height must be positive");
        return;
    }
    // The product needs 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and let any count
    // through.
    if (static_cast<int64_t>(count) < static_cast<int64_t>(width) * height)
    {
        VELMO_LOG_ERROR("Array size must be at least width*height");
        return;
    }
    if (x < 0 || y < 0 || static_cast<int64_t>(y) + height > H || static_cast<int64_t>(x) + width > W)
    {
        VELMO_LOG_ERROR("Texture rectangle is out of bounds");
        return;
    }
    switch (format)
    {
    case 1: case 3: case 4: case 5: case 7: case 15: case 16: case 17: case 18: case 19: case 20: case 22:
        break;
    default:
        VELMO_LOG_ERROR(kUnsupportedWrite);
        return;
    }
    const int32_t bpp = GetBytesPerPixel(format);
    const size_t stride = static_cast<size_t>(TextureFormatRowBytes(W, format));
    for (int32_t j = 0; j < height; ++j)
    {
        uint8_t* row = pixels + stride * (y + j) + static_cast<size_t>(x) * bpp;
        for (int32_t i = 0; i < width; ++i)
            PackPixelColorF(row + static_cast<size_t>(i) * bpp, *colors++, format);
    }
}

// Blends the four pixels around (u * W, v * H) with no half-pixel shift, so u = 0.5 on a width of
// 4 lands exactly on column 2. An unsupported format yields opaque white.
ColorRGBAf SampleImageBilinear(const uint8_t* pixels, int32_t W, int32_t H, TextureFormat format, int32_t wrapU, int32_t wrapV, float u, float v)
{
    if (IsCompressedTextureFormat(format) || !IsValidImageFormat(format))
    {
        VELMO_LOG_ERROR(kUnsupportedRead);
        return ColorRGBAf(1, 1, 1, 1);
    }
    const float fx = static_cast<float>(W) * u, fy = static_cast<float>(H) * v;
    // A plain cast truncates toward zero, so negatives are first moved down by almost one: -0.25
    // becomes about -1.25 and then -1, leaving a blend weight of 0.75.
    const int32_t x0 = static_cast<int32_t>(fx < 0.0f ? fx - 0.99999994f : fx);
    const int32_t y0 = static_cast<int32_t>(fy < 0.0f ? fy - 0.99999994f : fy);
    int32_t xs[2] = {x0, x0 + 1}, ys[2] = {y0, y0 + 1};
    // The right and lower neighbours count too, so a sample in the last column or row also needs
    // wrapping.
    const bool outside = x0 < 0 || y0 < 0 || x0 + 1 >= W || y0 + 1 >= H;
    if (outside)
        for (int k = 0; k < 2; ++k)
        {
            xs[k] = WrapPixelCoordinate(xs[k], W, wrapU != 0);
            ys[k] = WrapPixelCoordinate(ys[k], H, wrapV != 0);
        }
    const ImageReference image(W, H, TextureFormatRowBytes(W, format), format, const_cast<uint8_t*>(pixels));
    const ColorRGBAf c00 = GetImagePixelColorF(image, xs[0], ys[0]), c10 = GetImagePixelColorF(image, xs[1], ys[0]);
    const ColorRGBAf c01 = GetImagePixelColorF(image, xs[0], ys[1]), c11 = GetImagePixelColorF(image, xs[1], ys[1]);
    const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    // The four weights sum to 1. With ax = 0.25 and ay = 0.5 they are 0.375, 0.125, 0.375 and
    // 0.125.
    auto mix = [ax, ay](float a, float b, float c, float d) { return (a * (1 - ax) + b * ax) * (1 - ay) + (c * (1 - ax) + d * ax) * ay; };
    return ColorRGBAf(mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
                      mix(c00.a, c10.a, c01.a, c11.a));
}

// Any format number not listed gives 1, so the result is never zero.
int32_t GetDecompressionBlockSize(TextureFormat f)
{
    if (f == 30 || f == 31)
        return 16;
    if (f == 32 || f == 33 || f == 60 || f == 61)
        return 8;
    if ((f >= 10 && f <= 12) || (f >= 24 && f <= 27) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47))
        return 4;
    return 1;
}
