// TextureImageData: the reference-counted CPU pixel block of a Texture2D (and the images made for
// its uploads). Image i starts at i * imageSize; inside an image the mip levels follow one another.
// Writers make their reference unique first (copy on write); uploads hand a reference to the
// device, which drops it through ReleaseSharedTextureData once the upload has read it.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/Graphics/Image/ImageReference.h"

struct TextureImageData : SharedTextureData
{
    TextureImageData(MemoryLabel label, int32_t w, int32_t h, TextureFormat f, uint64_t imageBytes, int32_t images, int32_t mips);

    int32_t width = 0;
    int32_t height = 0;
    TextureFormat format = 0;
    uint64_t imageSize = 0;
    int32_t imageCount = 0;
    int32_t mipCount = 1;

    // A record with (when allocate) imageSize * imageCount bytes plus one pixel of padding for the
    // bilinear kernels, filled with 0xCD when asked.
    static TextureImageData* Create(MemoryLabel label, int32_t w, int32_t h, TextureFormat f, uint64_t imageBytes, int32_t images, int32_t mips,
                                    bool fill, bool allocate);
    // A copy of the record and its bytes with a count of 1.
    static TextureImageData* Clone(const TextureImageData& source);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one frees the record.
    static void Release(TextureImageData* data);

    uint8_t* ImagePixels(int32_t image) { return pixels.data() + static_cast<size_t>(image) * imageSize; }
    const uint8_t* ImagePixels(int32_t image) const { return pixels.data() + static_cast<size_t>(image) * imageSize; }
    // A view over one level of one image; false (the view left empty) without bytes or for block formats.
    bool GetImageReference(ImageReference& reference, int32_t image, int32_t level);
};
