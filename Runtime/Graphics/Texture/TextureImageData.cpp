#include "Runtime/Graphics/Texture/TextureImageData.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Graphics/GfxFormat.h"

TextureImageData::TextureImageData(MemoryLabel label, int32_t w, int32_t h, TextureFormat f, uint64_t imageBytes, int32_t images, int32_t mips)
    : SharedTextureData(label), width(w), height(h), format(f), imageSize(imageBytes), imageCount(images), mipCount(mips)
{
}

TextureImageData* TextureImageData::Create(MemoryLabel label, int32_t w, int32_t h, TextureFormat f, uint64_t imageBytes, int32_t images,
                                           int32_t mips, bool fill, bool allocate)
{
    TextureImageData* data = VELMO_NEW(TextureImageData, label)(label, w, h, f, imageBytes, images, mips);
    if (allocate)
    {
        const size_t bytes = static_cast<size_t>(imageBytes) * static_cast<size_t>(std::max(images, 0)) + GetBytesPerPixel(f);
        data->pixels.resize_uninitialized(bytes);
        if (fill && bytes != 0)
            std::memset(data->pixels.data(), 0xCD, bytes);
        else if (bytes != 0)
            std::memset(data->pixels.data() + bytes - GetBytesPerPixel(f), 0, GetBytesPerPixel(f));
    }
    return data;
}

TextureImageData* TextureImageData::Clone(const TextureImageData& source)
{
    TextureImageData* data = VELMO_NEW(TextureImageData, kMemTexture)(source.memoryLabel, source.width, source.height, source.format,
                                                                      source.imageSize, source.imageCount, source.mipCount);
    data->pixels.resize_uninitialized(source.pixels.size());
    if (!source.pixels.empty())
        std::memcpy(data->pixels.data(), source.pixels.data(), source.pixels.size());
    return data;
}

void TextureImageData::Release(TextureImageData* data)
{
    if (data != nullptr && data->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        VELMO_DELETE(data, data->memoryLabel);
}

bool TextureImageData::GetImageReference(ImageReference& reference, int32_t image, int32_t level)
{
    reference = ImageReference();
    if (pixels.empty() || IsCompressedTextureFormat(format) || image < 0 || image >= imageCount)
        return false;
    const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level);
    uint8_t* at = ImagePixels(image) + ComputeMipChainSize(width, height, format, level);
    reference.InitExternal(w, h, TextureFormatRowBytes(w, format), format, at);
    return true;
}
