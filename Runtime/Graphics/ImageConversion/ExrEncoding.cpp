/*
 * Turns an image into separate float planes and hands them to tinyexr, which writes the file into
 * memory. Images that are not already three or four floats per pixel are first blitted into a
 * temporary one. The planes, channel table and type arrays live on this call's stack or in its
 * arrays, and the library only borrows them until the save returns.
 */
#include "Runtime/Graphics/ImageConversion/ExrEncoding.h"
#include <cstdlib>
#include <cstring>
#include <tinyexr.h>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"

int ExrCompressionForFlags(uint32_t flags)
{
    // The first match wins, so ZIP beats RLE and RLE beats PIZ when several bits are set: flags 6
    // select ZIP.
    if (flags & kExrCompressZIP)
        return TINYEXR_COMPRESSIONTYPE_ZIP;
    if (flags & kExrCompressRLE)
        return TINYEXR_COMPRESSIONTYPE_RLE;
    if (flags & kExrCompressPIZ)
        return TINYEXR_COMPRESSIONTYPE_PIZ;
    return TINYEXR_COMPRESSIONTYPE_NONE;
}

bool EncodeImageToEXR(const ImageReference& image, dynamic_array<uint8_t>& output, uint32_t flags)
{
    if (!image.HasPixels())
        return false;
    const bool alpha = HasAlphaTextureFormat(image.format);
    // Both float layouts pass through unchanged; other formats, halves included, are widened to
    // float so the plane loop reads a single component type.
    const TextureFormat format = (image.format == kTexFormatRGBAFloat || image.format == kTexFormatRGBFloat)
                                     ? image.format
                                     : (alpha ? kTexFormatRGBAFloat : kTexFormatRGBFloat);
    Image converted;
    ImageReference source = image;
    if (format != image.format)
    {
        converted.Reformat(image.width, image.height, format, true);
        BlitImageFrom(converted, image, kImageBlitCopy);
        source = converted;
    }
    const int n = format == kTexFormatRGBAFloat ? 4 : 3;
    const size_t pixels = static_cast<size_t>(source.width) * source.height;
    dynamic_array<float> planes(kMemTempAlloc);
    planes.resize_uninitialized(pixels * n);
    // Planes R, G, B (, A), filled from the image's last row to its first (files are top-down).
    size_t at = 0;
    // For a 2 x 2 RGB image, pixels is 4. Row 1, column 0 comes first, with red at index 0 and
    // green at 4; row 0, column 1 comes last, with blue at 8 + 3 = 11.
    for (int32_t row = source.height - 1; row >= 0; --row)
    {
        const float* p = reinterpret_cast<const float*>(source.RowPointer(row));
        for (int32_t x = 0; x < source.width; ++x, ++at)
            for (int c = 0; c < n; ++c)
                planes[static_cast<size_t>(c) * pixels + at] = p[x * n + c];
    }
    // The kit wants the channels in the order A, B, G, R.
    unsigned char* imagePlanes[4];
    EXRChannelInfo channels[4];
    int pixelTypes[4], requestedTypes[4];
    const char* names = "RGBA";
    for (int k = 0; k < n; ++k)
    {
        // Walks the components backwards: with four, k = 0 takes component 3, A; with three it
        // takes component 2, B.
        const int c = n - 1 - k;
        imagePlanes[k] = reinterpret_cast<unsigned char*>(&planes[static_cast<size_t>(c) * pixels]);
        // Zeroing the entry also terminates the one-letter name written next.
        std::memset(&channels[k], 0, sizeof(channels[k]));
        channels[k].name[0] = names[c];
        pixelTypes[k] = TINYEXR_PIXELTYPE_FLOAT;
        // The planes handed over are 32-bit floats in either case; this only selects the type
        // stored in the file, and tinyexr converts.
        requestedTypes[k] = (flags & kExrOutputFloat) ? TINYEXR_PIXELTYPE_FLOAT : TINYEXR_PIXELTYPE_HALF;
    }
    EXRImage exrImage;
    InitEXRImage(&exrImage);
    exrImage.num_channels = n;
    exrImage.images = imagePlanes;
    exrImage.width = source.width;
    exrImage.height = source.height;
    EXRHeader header;
    InitEXRHeader(&header);
    header.num_channels = n;
    header.channels = channels;
    header.pixel_types = pixelTypes;
    header.requested_pixel_types = requestedTypes;
    header.compression_type = ExrCompressionForFlags(flags);
    unsigned char* memory = nullptr;
    const char* error = nullptr;
    const size_t size = SaveEXRImageToMemory(&exrImage, &header, &memory, &error);
    if (size != 0 && memory != nullptr)
        AppendEncodedBytes(output, memory, size);
    else if (error != nullptr)
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "EXR: %s", error);
    if (error != nullptr)
        FreeEXRErrorMessage(error);
    // tinyexr allocates the result with malloc, so it is released with free, which also accepts
    // the null left by a failed save.
    std::free(memory);
    converted.FreePixels();
    return !output.empty();
}
