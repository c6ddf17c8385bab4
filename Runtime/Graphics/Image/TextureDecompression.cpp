#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Image/ImageReference.h"

bool DecompressTextureImage(TextureFormat, int32_t, int32_t, const uint8_t*, TextureFormat, uint8_t*, int32_t)
{
    return false;
}

bool DecompressTextureImageToRGBA32(TextureFormat sourceFormat, int32_t blockSize, int32_t width, int32_t height, const uint8_t* source,
                                    uint8_t* destination, TextureImageDecoder decode)
{
    const int32_t b = blockSize > 0 ? blockSize : 1;
    if (width % b == 0 && height % b == 0)
        return decode(sourceFormat, width, height, source, kTexFormatRGBA32, destination, width * 4);
    const int32_t roundedWidth = (width + b - 1) / b * b, roundedHeight = (height + b - 1) / b * b;
    Image whole(roundedWidth, roundedHeight, kTexFormatRGBA32);
    const bool decoded = whole.HasPixels() && decode(sourceFormat, roundedWidth, roundedHeight, source, kTexFormatRGBA32, whole.pixels, whole.rowBytes);
    if (decoded)
    {
        ImageReference target(width, height, width * 4, kTexFormatRGBA32, destination);
        BlitImageFrom(target, whole.SubRect(0, 0, width, height), kImageBlitCopy);
    }
    whole.FreePixels();
    return decoded;
}
