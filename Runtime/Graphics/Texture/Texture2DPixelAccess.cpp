/*
 * Reads and writes the texels of a texture's CPU copy as colours, and copies pixels from the
 * device into it. Most entry points check that a usable copy exists, locate one mip level of one
 * image, and leave format conversion to the image helpers. Writers must have the shared copy made
 * unique before they take a pointer into it, or other holders of the record would see the change.
 * Block-compressed formats are decoded for whole-level reads, but ReadPixels and ForEachPixel
 * refuse them.
 */
#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/ImagePixelRegions.h"
#include "Runtime/Graphics/Image/PixelAccess.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// The attribute has the compiler check the arguments against the format string, as for printf; 2
// and 3 are the positions of the format and of the first variable argument.
void LogFormatted(int32_t instanceID, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogFormatted(int32_t instanceID, const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut at 511 characters and still end in a null.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    VELMO_LOG_ERROR_OBJECT(message, instanceID);
}

// Format 1 depends on the renderer. ReadPixels passes renderer 0 when there is no device, so
// format 1 is then refused while the formats of the first case still pass.
bool IsReadPixelsFormat(TextureFormat format, int renderer)
{
    switch (format)
    {
    case 3: case 4: case 5: case 6: case 17: case 20: return true;
    case 1: return renderer == 8 || renderer == 11 || renderer == 16;
    default: return false;
    }
}
}  // namespace

bool Texture2D::CheckPixelAccess() const
{
    char message[512];
    // The copy itself decides, not m_IsReadable: a texture marked unreadable that still holds its
    // copy passes. The flag only chooses between the messages below.
    if (m_ImageData != nullptr && m_ImageData->width > 0 && m_ImageData->height > 0)
        return true;
    if (m_ImageData != nullptr)
        std::snprintf(message, sizeof(message), "Texture '%s' is degenerate (dimensions %dx%d)", GetObjectName(), m_ImageData->width,
                      m_ImageData->height);
    else if (m_IsReadable)
        std::snprintf(message, sizeof(message), "Texture '%s' has no data", GetObjectName());
    else
        std::snprintf(message, sizeof(message),
                      "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the "
                      "Texture Import Settings.",
                      GetObjectName());
    // Pixel calls often sit in script loops over a whole image, hence a message logged once rather
    // than on every call.
    LogMessageOnce(message, kLogModeError, GetInstanceID());
    return false;
}

// The caller must have made sure that m_ImageData is not null. w and h are written only when the
// result is not null.
const uint8_t* Texture2D::LevelPixels(int32_t level, int32_t image, const char* imageMessage, int32_t& w, int32_t& h) const
{
    if (level < 0 || level >= m_ImageData->mipCount)
    {
        VELMO_LOG_ERROR_OBJECT("Invalid mip level", GetInstanceID());
        return nullptr;
    }
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        LogFormatted(GetInstanceID(), "%s (valid values are 0 - %d", imageMessage, m_ImageData->imageCount - 1);
        return nullptr;
    }
    // Halving stops at one texel on each side: level 5 of a 64x16 image is 2x1, since 16 >> 5 is
    // 0.
    w = std::max(1, m_ImageData->width >> level);
    h = std::max(1, m_ImageData->height >> level);
    // Passing the level as a mip count gives the bytes of all levels before it, which is this
    // level's offset. For level 2 of a 64x64 RGBA32 image that is 16384 + 4096 = 20480.
    return m_ImageData->ImagePixels(image) + ComputeMipChainSize(m_ImageData->width, m_ImageData->height, m_ImageData->format, level);
}

void Texture2D::SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        LogFormatted(GetInstanceID(), "SetPixel called on an undefined image (valid values are 0 - %d", m_ImageData->imageCount - 1);
        return;
    }
    ImageReference reference;
    if (!GetWritableImage(reference, image, 0))
    {
        VELMO_LOG_ERROR_OBJECT(IsCompressedTextureFormat(GetQueryFormat()) ? kUnsupportedWrite : "Unable to retrieve image reference",
                               GetInstanceID());
        return;
    }
    // Only whether a wrap mode is nonzero is passed for each axis, so all nonzero modes treat
    // coordinates outside the image alike.
    SetImagePixel(reference, x, y, m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, color);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t count, const ColorRGBAf* colors, int32_t level, int32_t image)
{
    // An empty rectangle returns before the access check, so it logs nothing even on an unreadable
    // texture.
    if (width == 0 || height == 0 || !CheckPixelAccess())
        return;
    // This may replace m_ImageData, so it has to come before LevelPixels; a pointer taken earlier
    // could lead into the record still shared with a pending upload.
    MakeImageDataUnique();
    int32_t w, h;
    uint8_t* pixels = const_cast<uint8_t*>(LevelPixels(level, image, "SetPixels called on an undefined image", w, h));
    if (pixels != nullptr)
        SetImagePixels(pixels, w, h, m_ImageData->format, x, y, width, height, count, colors);
}

void Texture2D::SetPixels32(int32_t level, const ColorRGBA32* colors, int32_t count)
{
    ImageReference reference;
    if (!GetWritableImage(reference, 0, level))
        return;
    // The array must cover the level exactly, for example 1024 colours for a 32x32 level. The
    // 64-bit product keeps large sizes from wrapping into a false match.
    if (static_cast<int64_t>(count) != static_cast<int64_t>(reference.width) * reference.height)
    {
        VELMO_LOG_ERROR_OBJECT("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return;
    }
    // The cast is there because the reference takes a mutable pointer; the colours serve only as
    // the source of the blit, which converts them to the level's format.
    const ImageReference source(reference.width, reference.height, reference.width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    BlitImageFrom(reference, source, kImageBlitCopy);
}

ColorRGBAf Texture2D::GetPixelBilinear(int32_t image, float u, float v) const
{
    // Failures return opaque white, which a caller cannot tell from a white texel.
    if (!CheckPixelAccess())
        return ColorRGBAf(1, 1, 1, 1);
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        LogFormatted(GetInstanceID(), "GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_ImageData->imageCount - 1);
        return ColorRGBAf(1, 1, 1, 1);
    }
    // Sampling uses the top level only. The full wrap modes go in here, not the zero or nonzero
    // flags that SetPixel passes.
    return SampleImageBilinear(m_ImageData->ImagePixels(image), m_ImageData->width, m_ImageData->height, m_ImageData->format,
                               m_TextureSettings.m_WrapU, m_TextureSettings.m_WrapV, u, v);
}

const uint8_t* Texture2D::ReadableLevel(int32_t level, int32_t image, int32_t& w, int32_t& h) const
{
    return CheckPixelAccess() ? LevelPixels(level, image, "GetPixels called on an undefined image", w, h) : nullptr;
}

bool Texture2D::GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t level, ColorRGBAf* out, int32_t image) const
{
    int32_t w, h;
    // w and h stay unset when pixels is null, so the return line must test the pointer before
    // using them. An empty rectangle counts as success without touching the texture.
    const uint8_t* pixels = width == 0 || height == 0 ? nullptr : ReadableLevel(level, image, w, h);
    return width == 0 || height == 0 || (pixels != nullptr && GetImagePixels(pixels, w, h, m_ImageData->format, x, y, width, height, out));
}

bool Texture2D::GetPixels32(int32_t x, int32_t y, int32_t width, int32_t height, int32_t level, ColorRGBA32* out, int32_t image) const
{
    int32_t w, h;
    const uint8_t* pixels = width == 0 || height == 0 ? nullptr : ReadableLevel(level, image, w, h);
    return width == 0 || height == 0 || (pixels != nullptr && GetImagePixels32(pixels, w, h, m_ImageData->format, x, y, width, height, out));
}

// Reads a whole level of image 0. Without a CPU copy it returns false silently; the other size
// failures are logged.
bool Texture2D::GetPixels32ToBuffer(int32_t level, ColorRGBA32* buffer, int32_t bufferPixels) const
{
    if (m_ImageData == nullptr)
        return false;
    if (m_ImageData->width == 0 || m_ImageData->height == 0)
    {
        LogFormatted(GetInstanceID(), "GetPixels32 called on a degenerate image (dimensions %dx%d)", m_ImageData->width, m_ImageData->height);
        return false;
    }
    const TextureFormat format = m_ImageData->format;
    if (!IsCompressedTextureFormat(format))
    {
        ImageReference level0;
        // The cast only reaches a non-const accessor; the reference is used as the source of the
        // blit and the copy is not written.
        if (!const_cast<TextureImageData*>(m_ImageData)->GetImageReference(level0, 0, level))
            return false;
        // A larger buffer is accepted, but rows are written tightly packed at the level's width,
        // not at any width the caller has in mind.
        if (static_cast<int64_t>(bufferPixels) < static_cast<int64_t>(level0.width) * level0.height)
        {
            LogFormatted(0, "GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", bufferPixels, level0.width,
                         level0.height);
            return false;
        }
        ImageReference destination(level0.width, level0.height, level0.width * 4, kTexFormatRGBA32, buffer);
        BlitImageFrom(destination, level0, kImageBlitCopy);
        return true;
    }
    const int32_t b = GetDecompressionBlockSize(format);
    // The decoder writes whole blocks, so a level smaller than one block is widened to it. With a
    // block size of 4, level 3 of a 16x16 image is 2x2 but comes out as 4x4 and needs room for 16
    // pixels.
    const int32_t w = std::max(b, m_ImageData->width >> level), h = std::max(b, m_ImageData->height >> level);
    if (static_cast<int64_t>(bufferPixels) < static_cast<int64_t>(w) * h)
    {
        LogFormatted(0, "GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", bufferPixels, w, h);
        return false;
    }
    const uint8_t* blocks = m_ImageData->ImagePixels(0) + ComputeMipChainSize(m_ImageData->width, m_ImageData->height, format, level);
    const uint64_t offset = ComputeMipChainSize(m_ImageData->width, m_ImageData->height, format, level);
    // The sizes are unsigned, so the comparison keeps an offset past the end from wrapping into a
    // huge byte count for the decoder.
    const size_t available = m_ImageData->imageSize > offset ? size_t(m_ImageData->imageSize - offset) : 0;
    return DecompressTextureImageToRGBA32(format, b, w, h, blocks, available, reinterpret_cast<uint8_t*>(buffer));
}

void Texture2D::ReadPixels(int32_t image, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy, bool flip,
                           bool recalculateMips)
{
    if (dx < 0 || dy < 0 || dx >= m_Width || dy >= m_Height)
    {
        VELMO_LOG_ERROR_OBJECT("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        VELMO_LOG_ERROR_OBJECT("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    // This is only reported; the read goes on.
    if (device != nullptr && !device->GetRenderState().insideFrame && device->IsRenderingToBackBuffer())
        VELMO_LOG_ERROR_OBJECT("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    // Without a CPU copy the count is 0, so the next check refuses every index.
    const int32_t imageCount = m_ImageData != nullptr ? m_ImageData->imageCount : 0;
    if (image < 0 || image >= imageCount)
    {
        LogFormatted(GetInstanceID(), "ReadPixels called on undefined image %d (valid values are 0 - %d", image, imageCount - 1);
        return;
    }
    const TextureFormat format = m_ImageData != nullptr ? m_ImageData->format : GetQueryFormat();
    if (!IsReadPixelsFormat(format, device != nullptr ? device->GetRenderer() : 0))
    {
        VELMO_LOG_ERROR_OBJECT("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", GetInstanceID());
        return;
    }
    ImageReference reference;
    if (!GetWritableImage(reference, image, 0))
    {
        VELMO_LOG_ERROR_OBJECT("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    if (sx < 0)
    {
        // sx is negative, so adding it shortens the rectangle: sx -10 with width 100 becomes sx 0
        // with width 90. dx does not move, so the first texel kept lands at dx.
        width += sx;
        sx = 0;
    }
    if (sy < 0)
    {
        height += sy;
        sy = 0;
    }
    // The bounds check at the top keeps dx and dy inside the texture, so at least one column and
    // row remain. With a width of 256 and dx 200, a request for 100 columns is cut to 56.
    width = std::min(width, m_Width - dx);
    height = std::min(height, m_Height - dy);
    // Clipping the source can leave nothing, for example width 5 with sx -10 gives -5, and the
    // device must not be asked for that.
    if (device != nullptr && width > 0 && height > 0)
        device->ReadbackImage(reference, sx, sy, width, height, dx, dy);
    if (flip)
    {
        ImageReference region = reference.SubRect(dx, dy, width, height);
        FlipImageRows(region);
    }
    // Lower levels are derived from the top one, so this must follow both the readback and the
    // flip.
    if (recalculateMips && ((m_CreationFlags & kTextureCreateMipMaps) != 0 || HasMipMap()))
        RebuildMipMaps();
}

bool Texture2D::ForEachPixel(PixelVisitor visitor)
{
    // The walk covers the data, not the device size (which may be a padded power of two), and
    // needs a CPU copy of whole pixels.
    if (m_ImageData == nullptr || m_ImageData->pixels.empty() || IsCompressedTextureFormat(m_ImageData->format))
    {
        VELMO_LOG_ERROR_OBJECT("ForEachPixel needs a readable texture with a CPU copy of uncompressed pixels", GetInstanceID());
        return false;
    }
    // Must precede the pointer taken below, since unsharing can move the pixels.
    MakeImageDataUnique();
    const int32_t w = m_ImageData->width, h = m_ImageData->height, bpp = GetBytesPerPixel(m_ImageData->format);
    // Rows are packed without gaps: in a 3x2 image of 4-byte pixels, x 1 y 1 lies at byte 16. The
    // walk ends after w * h pixels, so lower mip levels and further images are not visited. The
    // visitor must not replace the CPU copy, because this pointer is taken once for the whole
    // walk.
    uint8_t* pixel = m_ImageData->pixels.data();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x, pixel += bpp)
            visitor(*this, pixel, x, y, w, h);
    return true;
}
