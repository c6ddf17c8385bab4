/*
 * Decodes PNG or JPEG bytes into a texture and uploads the result. The first byte picks the
 * decoder, which opens the data, has the texture prepared for the size found, and decodes either
 * straight into the texture or into an RGBA32 scratch buffer that is then compressed to DXT5. When
 * decoding fails, an 8x8 question mark replaces the contents and the result is false. The scratch
 * buffer is owned by the decode function and shared by the steps below it.
 */
#include "Runtime/Graphics/ImageConversion/TextureImageLoading.h"
#include <cstring>
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/ImageConversion/DxtCompression.h"
#include "Runtime/Graphics/ImageConversion/ImageDecoder.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// Each macro expands to three channel bytes, so eight entries make a 24-byte row and eight rows
// fill the 192 bytes.
#define W 255, 255, 255
#define R 255, 0, 0
}  // namespace

// Bottom row first: the point of the question mark is row 0.
const uint8_t kMissingImagePixels[192] = {
    W, W, W, R, R, W, W, W,  //
    W, W, W, R, R, W, W, W,  //
    W, W, W, W, W, W, W, W,  //
    W, W, W, R, R, W, W, W,  //
    W, W, W, W, R, R, W, W,  //
    W, R, R, W, W, R, R, W,  //
    W, R, R, W, W, R, R, W,  //
    W, W, R, R, R, R, W, W,  //
};
#undef W
#undef R

namespace
{
// Compresses the decoded RGBA32 image (and its mip chain) into the texture's DXT5 copy.
bool CompressScratchIntoTexture(Texture2D& texture, dynamic_array<uint8_t>& scratch, int32_t width, int32_t height)
{
    texture.MakeImageDataUnique();
    TextureImageData* cpu = const_cast<TextureImageData*>(texture.GetImageData());
    if (cpu == nullptr || cpu->pixels.empty())
        return false;
    const int32_t levels = texture.GetMipmapCount();
    // The mips are built from uncompressed pixels in the scratch buffer, which
    // PrepareTexture2DForImage sized for the full chain when the texture has mips.
    if (levels > 1)
        BuildMipChain(scratch.data(), width, height, 1, kTexFormatRGBA32);
    for (int32_t level = 0; level < levels; ++level)
    {
        // Sizes stop at one: 6x5 goes to 3x2 and then 1x1. The same level starts at different
        // offsets in the two buffers, so each is computed for its own format.
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level);
        const uint8_t* from = scratch.data() + ComputeMipChainSize(width, height, kTexFormatRGBA32, level);
        uint8_t* to = cpu->ImagePixels(0) + ComputeMipChainSize(width, height, kTexFormatDXT5, level);
        CompressImageToDXT5(from, w, h, to);
    }
    return true;
}

template<class Decoder>
bool LoadWithDecoder(Texture2D& texture, const uint8_t* data, size_t size, bool compress, TextureFormat target, dynamic_array<uint8_t>& scratch)
{
    Decoder decoder;
    decoder.OpenMemory(data, size);
    if (decoder.Failed())
        return false;
    ImageReference image;
    const int32_t w = static_cast<int32_t>(decoder.Width()), h = static_cast<int32_t>(decoder.Height());
    // This may already have replaced the texture's old image, so a later decode failure cannot
    // restore it; the caller then writes the placeholder.
    if (!PrepareTexture2DForImage(texture, compress ? kTexFormatDXT5 : target, w, h, compress, image, scratch))
        return false;
    decoder.Decode(image.pixels, image.rowBytes, true, image.format);
    if (decoder.Failed())
    {
        scratch.clear();
        return false;
    }
    if (compress && !CompressScratchIntoTexture(texture, scratch, w, h))
        return false;
    return true;
}
}  // namespace

// Makes the texture match the size and format, reusing its image data when both already fit, and
// points image at the memory to decode into. With compress set that is scratch, which image does
// not own, so scratch must not be resized or freed while image is in use.
bool PrepareTexture2DForImage(Texture2D& texture, TextureFormat format, int32_t width, int32_t height, bool compress, ImageReference& image,
                              dynamic_array<uint8_t>& scratch)
{
    const bool mips = texture.HasMipMap();
    const TextureImageData* cpu = texture.GetImageData();
    const bool sameSize = cpu != nullptr && !cpu->pixels.empty() && texture.GetDataWidth() == width && texture.GetDataHeight() == height;
    // A null cpu makes sameSize false, so cpu->format is not read in that case.
    if (!sameSize || cpu->format != format)
        if (!texture.InitTexture(width, height, format, (mips ? static_cast<uint32_t>(kTextureCreateMipMaps) : 0u) | kTextureCreateUninitialized, 1, -1, 0))
            return false;
    if (!compress)
        return texture.GetWritableImage(image, 0, 0);
    const uint64_t bytes = mips ? ComputeFullMipChainSize(width, height, kTexFormatRGBA32) : ComputeTextureImageSize(width, height, kTexFormatRGBA32);
    // 32768x32768 without mips needs 4294967296 bytes, one more than this limit, and is refused.
    if (bytes > 0xFFFFFFFFull)
        return false;
    scratch.resize_uninitialized(static_cast<size_t>(bytes) + 4);
    image.InitExternal(width, height, width * 4, kTexFormatRGBA32, scratch.data());
    return image.HasPixels();
}

bool LoadJpegIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, bool compress, TextureFormat target, dynamic_array<uint8_t>& scratch)
{
    return LoadWithDecoder<JpegDecoder>(texture, data, size, compress, target, scratch);
}

bool LoadPngIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, bool compress, TextureFormat target, dynamic_array<uint8_t>& scratch)
{
    return LoadWithDecoder<PngDecoder>(texture, data, size, compress, target, scratch);
}

bool DecodeImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, int keepCompressedRequest, bool markNonReadable)
{
    // Without DXT5 support the request is dropped and the image is stored uncompressed.
    const bool compress = keepCompressedRequest != 0 && GraphicsCapsInstance().supportsTextureFormat[kTexFormatDXT5];
    texture.MakeImageDataUnique();
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    bool loaded = false;
    if (data != nullptr && size > 0)
    {
        // A JPEG file starts with 0xFF and a PNG file with 0x89; the decoders judge the rest.
        if (data[0] == 0xFF)
            loaded = LoadJpegIntoTexture2D(texture, data, size, compress, kTexFormatRGB24, scratch);
        if (!loaded && data[0] == 0x89)
            loaded = LoadPngIntoTexture2D(texture, data, size, compress, kTexFormatARGB32, scratch);
    }
    if (!loaded)
    {
        // No mip flag is passed, so the placeholder has a single level of 8 * 8 * 3 = 192 bytes,
        // exactly what is copied.
        if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, 0))
            return false;
        texture.MakeImageDataUnique();
        TextureImageData* cpu = const_cast<TextureImageData*>(texture.GetImageData());
        std::memcpy(cpu->pixels.data(), kMissingImagePixels, sizeof(kMissingImagePixels));
    }
    scratch.clear();
    if (markNonReadable)
        texture.MarkNoLongerReadable();
    // The question mark stands in, but the caller learns that its bytes were not an image.
    return loaded;
}

bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, int keepCompressedRequest, bool markNonReadable)
{
    const bool decoded = DecodeImageIntoTexture2D(texture, data, size, keepCompressedRequest, markNonReadable);
    // Without even the placeholder there is nothing to upload.
    if (texture.GetImageData() == nullptr)
        return false;
    // A kept-compressed texture got its mip chain before compression.
    if (IsCompressedTextureFormat(texture.GetQueryFormat()))
        texture.ApplyWithoutMipRebuild();
    else
        texture.ApplyWithMipRebuild();
    // False can still mean that the question mark was uploaded.
    return decoded;
}
