/*
 * Converts a stack of image slices from one graphics format to another, one slice at a time.
 * ConvertGfxImage works out a tightly packed row size and hands on to ConvertGfxImageSlices, which
 * sends compressed sources to the texture decompressor and wraps other slices in two views for a
 * copy blit. The views own no memory, so both buffers belong to the caller. A slice that fails
 * makes the result false, yet the loop still goes on to the slices after it.
 */
#include "Runtime/Graphics/Image/GfxImageConversion.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace
{
// An empty size, or a graphics format without a valid image format, gives a view without pixels;
// the caller tells this by HasPixels().
ImageReference SliceView(GfxFormat format, uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height)
{
    const TextureFormat textureFormat = static_cast<TextureFormat>(GfxFormatToTextureFormat(format));
    ImageReference view;
    if (width > 0 && height > 0 && textureFormat > 0 && IsValidImageFormat(textureFormat))
        view.InitExternal(width, height, rowBytes, textureFormat, pixels);
    return view;
}
}  // namespace

bool ConvertGfxImageSlices(GfxFormat sourceFormat, const uint8_t* source, GfxFormat destinationFormat, uint8_t* destination,
                           int32_t destinationRowBytes, int32_t width, int32_t height, int32_t sliceCount)
{
    const GfxFormatInfo& from = GetGfxFormatInfo(sourceFormat);
    const uint64_t sourceSlice = ComputeGfxImageSize(width, height, sourceFormat);
    const uint64_t destinationSlice = ComputeGfxImageSize(width, height, destinationFormat);
    bool converted = true;
    for (int32_t slice = 0; slice < sliceCount; ++slice)
    {
        // Every slice of a compressed source is decompressed, not only the first.
        // The decoders write RGBA32 pixels only, a whole number of them per destination row.
        if (IsCompressedGfxFormat(sourceFormat))
            converted &= GfxFormatToTextureFormat(destinationFormat) == kTexFormatRGBA32 && destinationRowBytes >= width * 4 &&
                         destinationRowBytes % 4 == 0 &&
                         DecompressTextureImage(static_cast<TextureFormat>(from.textureFormat), width, height, source, size_t(sourceSlice),
                                                destinationRowBytes / 4, height, destination);
        else
        {
            // The test on the block width guards the division; with 0 the format has no usable row
            // size.
            const int32_t sourceRowBytes = from.blockWidth != 0 ? width * from.blockBytes / from.blockWidth : 0;
            const ImageReference in = SliceView(sourceFormat, const_cast<uint8_t*>(source), sourceRowBytes, width, height);
            const ImageReference out = SliceView(destinationFormat, destination, destinationRowBytes, width, height);
            if (in.HasPixels() && out.HasPixels())
                BlitImagePixels(in, out, kImageBlitCopy);
            else
                converted = false;
        }
        source += sourceSlice;
        destination += destinationSlice;
    }
    return converted;
}

bool ConvertGfxImage(GfxFormat sourceFormat, const uint8_t* source, GfxFormat destinationFormat, uint8_t* destination, int32_t width,
                     int32_t height, int32_t sliceCount)
{
    const GfxFormatInfo& to = GetGfxFormatInfo(destinationFormat);
    // For example, width 10 with blocks of 1 pixel and 4 bytes gives 40 bytes per row.
    const int32_t rowBytes = to.blockWidth != 0 ? width * to.blockBytes / to.blockWidth : 0;
    return ConvertGfxImageSlices(sourceFormat, source, destinationFormat, destination, rowBytes, width, height, sliceCount);
}
