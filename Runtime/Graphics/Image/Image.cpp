/*
 * Holds the operations on pixel images: views onto memory, blocks that an Image allocates, and the
 * copying, scaling, padding and mipmap building done on them. BlitImage is the dispatcher: it
 * picks a placed copy, a plain or scaled blit, or a resample through a working format, and leaves
 * the pixel work to the blitter. An image whose size or format is not valid keeps its fields but
 * has null pixels, which marks it as empty. Temporary images are released with explicit FreePixels
 * calls.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageResize.h"

namespace
{
// Bilinear kernels read the pixel to the right of the one they sample, so in the last row they
// touch memory after the image. Sixteen bytes cover one pixel of four 32-bit floats.
const size_t kImagePadding = 16;

bool IsValidImage(int32_t w, int32_t h, TextureFormat f)
{
    return w > 0 && h > 0 && f > 0 && IsValidImageFormat(f);
}

// Clears the padding but not the body, so a new image must be written before it is read. Callers
// check the size and format with IsValidImage first.
uint8_t* AllocateImageBlock(int32_t rowBytes, int32_t height)
{
    const size_t body = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    uint8_t* block = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(kMemNewDelete, body + kImagePadding, 16));
    std::memset(block + body, 0, kImagePadding);
    return block;
}

bool HasAlphaForResample(TextureFormat f)
{
    return HasAlphaTextureFormat(f) || f == kTexFormatABGR32 || f == kTexFormatARGB1555;
}

// The format mode-3 resampling works in, or 0 when there is none.
TextureFormat ResampleWorkingFormat(TextureFormat source, TextureFormat destination)
{
    // The destination's format may serve only if that loses no alpha. RGBA32 (4) to RGB24 (3)
    // passes over 3 in the list and settles on 4, so alpha is dropped after the filtering and not
    // before.
    const bool f = HasAlphaForResample(source) ? HasAlphaForResample(destination) : true;
    const TextureFormat kOrder[9] = {1, 3, 8, 4, 14, 5, 23, 6, 20};
    for (TextureFormat w : kOrder)
        if (w == source || (w == destination && f))
            return w;
    // Packed 16-bit formats are widened to the 8-bit layout with the same channel order: ARGB4444
    // to ARGB32, RGBA4444 to RGBA32, RGB565 to RGB24.
    if (source == 2 || destination == 2)
        return 5;
    if (source == 13 || destination == 13)
        return 4;
    if (source == 7 || destination == 7)
        return 3;
    return 0;
}

void Resample(const ImageReference& source, ImageReference& destination, int quality)
{
    ResizeImage(source, destination, quality);
}
}  // namespace

// The fields are stored even when the size or format is rejected; just the pixel pointer becomes
// null.
void ImageReference::InitExternal(int32_t w, int32_t h, int32_t rowBytesIn, TextureFormat f, void* data)
{
    format = f;
    width = w;
    height = h;
    rowBytes = rowBytesIn;
    pixels = IsValidImage(w, h, f) ? static_cast<uint8_t*>(data) : nullptr;
}

ImageReference ImageReference::SubRect(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    ImageReference result;
    if (pixels == nullptr)
    {
        result.InitExternal(0, 0, rowBytes, format, nullptr);
        return result;
    }
    // The origin is clamped first and the size is measured from there: on a 100-wide image, x = -5
    // with w = 10 gives columns 0 to 9, and x = 95 with w = 10 gives 5 columns. A size of 0 makes
    // InitExternal drop the pointer.
    const int32_t x0 = x >= 0 ? std::min(x, width) : 0;
    int32_t w1 = std::min(x0 + w, width) - x0;
    const int32_t y0 = std::clamp(y, 0, height);
    int32_t h1 = std::min(y0 + h, height) - y0;
    if (w1 < 1)
        w1 = 0;
    if (h1 < 1)
        h1 = 0;
    result.InitExternal(w1, h1, rowBytes, format, RowPointer(y0) + static_cast<ptrdiff_t>(x0) * GetBytesPerPixel(format));
    return result;
}

Image::Image(int32_t w, int32_t h, TextureFormat f)
{
    format = f;
    width = w;
    height = h;
    rowBytes = TextureFormatRowBytes(w, f);
    pixels = IsValidImage(w, h, f) ? AllocateImageBlock(rowBytes, h) : nullptr;
}

void Image::FreePixels()
{
    if (pixels != nullptr)
        VELMO_FREE(kMemNewDelete, pixels);
    pixels = nullptr;
}

// Reuses the current block when it is large enough, or with exact when the sizes match. Pixels are
// not converted: the caller must overwrite them. The old size comes from the current fields, so an
// image shrunk in place no longer knows of its larger block and allocates again when it grows
// back.
void Image::Reformat(int32_t w, int32_t h, TextureFormat f, bool exact)
{
    const int64_t oldSize = static_cast<int64_t>(height) * rowBytes + GetBytesPerPixel(format);
    const int32_t newRowBytes = TextureFormatRowBytes(w, f);
    const int64_t newSize = static_cast<int64_t>(h) * newRowBytes + GetBytesPerPixel(f);
    const bool keep = pixels != nullptr && IsValidImage(w, h, f) && (exact ? oldSize == newSize : oldSize >= newSize);
    if (!keep)
    {
        FreePixels();
        if (IsValidImage(w, h, f))
            pixels = AllocateImageBlock(newRowBytes, h);
    }
    format = f;
    width = w;
    height = h;
    rowBytes = newRowBytes;
}

void Image::CopyFrom(const ImageReference& source, bool exact)
{
    // A source that starts at this image's own pixels counts as the same image; going on could
    // make Reformat free the block about to be read.
    if (source.pixels == pixels && source.pixels != nullptr)
        return;
    Reformat(source.width, source.height, source.format, exact);
    BlitImage(*this, 0, 0, source, 0, kImageBlitCopy, false);
}

void Image::ConvertFrom(const ImageReference& source, int32_t w, int32_t h, TextureFormat f, int blitMode)
{
    Image next(w, h, f);
    BlitImage(next, 0, 0, source, 0, blitMode, false);
    // The old block is freed after the blit because source may be this very image, as in ResizeTo.
    // The assignment then hands next's block over to this image.
    FreePixels();
    *static_cast<ImageReference*>(this) = next;
}

void Image::ResizeTo(int32_t w, int32_t h, TextureFormat f, int blitMode)
{
    if (w == width && h == height && f == format)
        return;
    ConvertFrom(*this, w, h, f, blitMode);
}

void Image::Clear(const ColorRGBA32& color, int channelMask)
{
    if (pixels == nullptr)
        return;
    // Red goes in the lowest byte and alpha in the highest, the order ClearImagePixels unpacks.
    const uint32_t packed = color.r | (color.g << 8) | (color.b << 16) | (static_cast<uint32_t>(color.a) << 24);
    ClearImagePixels(*this, packed, channelMask);
}

void Image::FlipVerticalIfData()
{
    if (pixels != nullptr)
        FlipImageRows(*this);
}

void BlitImage(ImageReference& destination, int32_t x, int32_t y, const ImageReference& source, int quality, int blitMode, bool flip)
{
    if (!destination.HasPixels() || !source.HasPixels())
        return;
    // A placed copy ignores quality and blitMode: it converts the format and clips to the
    // destination, without scaling.
    if (x != 0 || y != 0)
    {
        if (flip)
            BlitImagePixelsAtFlipped(source, destination, x, y);
        else
            BlitImagePixelsAt(source, destination, x, y);
        return;
    }
    if (blitMode >= 0 && blitMode <= 2)
    {
        if (flip)
            BlitImagePixelsFlipped(source, destination, blitMode);
        else
            BlitImagePixels(source, destination, blitMode);
        return;
    }
    if (blitMode != kImageBlitResample)
        return;

    // Filtering runs in the working format, with a conversion before or after it as needed. RGB565
    // to RGB24 works in RGB24, so the source is converted first; ARGB4444 to ARGB4444 works in
    // ARGB32 and converts on both sides.
    const TextureFormat working = ResampleWorkingFormat(source.format, destination.format);
    if (source.width == destination.width && source.height == destination.height)
        BlitImagePixels(source, destination, kImageBlitCopy);
    else if (working == source.format && working == destination.format)
        Resample(source, destination, quality);
    else if (working == source.format)
    {
        Image temp(destination.width, destination.height, working);
        Resample(source, temp, quality);
        BlitImagePixels(temp, destination, kImageBlitCopy);
        temp.FreePixels();
    }
    else if (working == destination.format)
    {
        Image temp(source.width, source.height, working);
        BlitImagePixels(source, temp, kImageBlitCopy);
        Resample(temp, destination, quality);
        temp.FreePixels();
    }
    else
    {
        Image from(source.width, source.height, working);
        Image to(destination.width, destination.height, working);
        BlitImagePixels(source, from, kImageBlitCopy);
        Resample(from, to, quality);
        BlitImagePixels(to, destination, kImageBlitCopy);
        from.FreePixels();
        to.FreePixels();
    }
    // Resampling took the source unflipped, so the finished rows are swapped in place.
    if (flip && destination.HasPixels())
        FlipImageRows(destination);
}

// Repeats the last valid column and row over the rest of the image. With 3x2 valid pixels in a 4x4
// image, column 3 copies column 2 in rows 0 and 1, then rows 2 and 3 copy row 1. Columns come
// first because the full-width row copy must already include them.
void PadImageEdges(ImageReference& image, int32_t validWidth, int32_t validHeight)
{
    if (!image.HasPixels() || validWidth < 1 || validHeight < 1)
        return;
    validWidth = std::min(validWidth, image.width);
    validHeight = std::min(validHeight, image.height);
    const int32_t bpp = GetBytesPerPixel(image.format);
    if (validWidth < image.width)
        for (int32_t row = 0; row < validHeight; ++row)
        {
            uint8_t* p = image.RowPointer(row);
            for (int32_t x = validWidth; x < image.width; ++x)
                std::memcpy(p + x * bpp, p + (validWidth - 1) * bpp, bpp);
        }
    const uint8_t* last = image.RowPointer(validHeight - 1);
    for (int32_t row = validHeight; row < image.height; ++row)
        std::memcpy(image.RowPointer(row), last, static_cast<size_t>(image.width) * bpp);
}

// Fills in the smaller levels behind level 0 in one packed buffer. For a 4x4 image of 4-byte
// pixels, level 1 starts at byte 64 and level 2 at byte 80. The caller provides room for the whole
// chain.
void BuildMipChain(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t levelCount)
{
    if (width == 0 || height == 0)
    {
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "Invalid width (%d) or height (%d) used for creating mipmaps.", width, height);
        return;
    }
    // A chain shorter than the full one (a stored mip count) is built only as far as it goes.
    const int32_t levels = levelCount > 0 ? std::min(levelCount, CalcMipCount(width, height, depth)) : CalcMipCount(width, height, depth);
    if (levels < 2 || pixels == nullptr || !IsValidImageFormat(format))
        return;
    const int32_t bpp = GetBytesPerPixel(format);
    uint8_t* previous = pixels;
    int32_t w = width, h = height, d = depth;
    uint8_t* temp = nullptr;
    for (int32_t level = 1; level < levels; ++level)
    {
        const int32_t nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        uint8_t* next = previous + static_cast<size_t>(w) * h * d * bpp;
        const size_t sliceBytes = static_cast<size_t>(w) * h * bpp;
        const size_t nextSliceBytes = static_cast<size_t>(nw) * nh * bpp;
        if (d < 2)
        {
            ImageReference from(w, h, w * bpp, format, previous), to(nw, nh, nw * bpp, format, next);
            BlitImagePixels(from, to, kImageBlitBilinear);
        }
        else
        {
            // Allocated at the first volume level and kept, since later levels have slices of the
            // same size or smaller.
            if (temp == nullptr)
                temp = static_cast<uint8_t*>(VELMO_MALLOC(kMemTempAlloc, static_cast<size_t>(bpp) * (1 + static_cast<size_t>(nw) * nh)));
            // Two source slices are halved separately and then averaged into one. An odd depth
            // leaves its last slice out: depth 5 gives 2 slices made from slices 0 to 3.
            for (int32_t j = 0; j < nd; ++j)
            {
                uint8_t* out = next + j * nextSliceBytes;
                ImageReference a(w, h, w * bpp, format, previous + (2 * j) * sliceBytes);
                ImageReference b(w, h, w * bpp, format, previous + (2 * j + 1) * sliceBytes);
                ImageReference outRef(nw, nh, nw * bpp, format, out), tempRef(nw, nh, nw * bpp, format, temp);
                BlitImagePixels(a, outRef, kImageBlitBilinear);
                BlitImagePixels(b, tempRef, kImageBlitBilinear);
                // Float and half values must be averaged as numbers, component by component;
                // averaging their bytes would mix exponent and mantissa bits.
                if (IsFloatTextureFormat(format))
                    for (size_t k = 0; k < nextSliceBytes / 4; ++k)
                    {
                        float x, y;
                        std::memcpy(&x, out + k * 4, 4);
                        std::memcpy(&y, temp + k * 4, 4);
                        x = (x + y) * 0.5f;
                        std::memcpy(out + k * 4, &x, 4);
                    }
                else if (IsHalfTextureFormat(format))
                    for (size_t k = 0; k < nextSliceBytes / 2; ++k)
                    {
                        uint16_t x, y;
                        std::memcpy(&x, out + k * 2, 2);
                        std::memcpy(&y, temp + k * 2, 2);
                        const Half v = FloatToHalf((HalfToFloat(x) + HalfToFloat(y)) * 0.5f);
                        std::memcpy(out + k * 2, &v, 2);
                    }
                else
                    for (size_t k = 0; k < nextSliceBytes; ++k)
                        out[k] = static_cast<uint8_t>((out[k] + temp[k]) >> 1);
            }
        }
        previous = next;
        w = nw;
        h = nh;
        d = nd;
    }
    if (temp != nullptr)
        VELMO_FREE(kMemTempAlloc, temp);
}

// Expects x in alpha and y in green, and rebuilds the third component from unit length. When both
// bytes are 255 the rest is 1 - 1 - 1 = -1, so blue is set to 0 and no root of a negative number
// is taken. Red must be copied from alpha before alpha becomes 255.
void UnpackNormalMapPixels(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i, pixels += 4)
    {
        const float x = pixels[3] / 255.0f * 2.0f - 1.0f;
        const float y = pixels[1] / 255.0f * 2.0f - 1.0f;
        const float rest = 1.0f - x * x - y * y;
        pixels[0] = pixels[3];
        pixels[2] = rest < 0.0f ? 0 : static_cast<uint8_t>(std::min(255.0f, std::sqrt(rest) * 255.0f));
        pixels[3] = 255;
    }
}

// Walks the pixels as one run of 4-byte pixels without using rowBytes, so the rows must be tightly
// packed.
void UnpackNormalMap(ImageReference& image)
{
    if (image.HasPixels())
        UnpackNormalMapPixels(image.pixels, static_cast<size_t>(image.width) * image.height);
}
