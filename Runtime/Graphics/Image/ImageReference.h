// ImageReference: a 2D block of pixels in memory (format, size, row stride, pointer); Image: the
// same record owning its block. Rows are stored bottom-up; a negative row stride walks a view the
// other way. Every pixel transfer goes through these records and the blitter.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/Image/TextureFormat.h"

struct ColorRGBA32;

struct ImageReference
{
    TextureFormat format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* pixels = nullptr;

    ImageReference() = default;
    ImageReference(int32_t w, int32_t h, int32_t rowBytesIn, TextureFormat f, void* data) { InitExternal(w, h, rowBytesIn, f, data); }

    // Keeps the pointer only when the image is valid (size above 0, a format images can hold).
    void InitExternal(int32_t w, int32_t h, int32_t rowBytesIn, TextureFormat f, void* data);
    bool HasPixels() const { return pixels != nullptr; }
    uint8_t* RowPointer(int32_t row) const { return pixels + static_cast<ptrdiff_t>(row) * rowBytes; }
    // A clipped view into the same pixels (size 0 and no pixels when nothing is left).
    ImageReference SubRect(int32_t x, int32_t y, int32_t w, int32_t h) const;
};

// An owned block: row bytes width times bytes per pixel, 16 zeroed bytes after the last row (the
// bilinear kernels read one pixel past a row). Copying the record does not copy the block; the
// owner calls FreePixels exactly once.
struct Image : ImageReference
{
    Image() = default;
    Image(int32_t w, int32_t h, TextureFormat f);

    void FreePixels();
    // Keeps the block when it is large enough (exactly as large with exact); content is lost.
    void Reformat(int32_t w, int32_t h, TextureFormat f, bool exact);
    void CopyFrom(const ImageReference& source, bool exact);
    // A new block of the given size and format with the source blitted into it (mode as BlitImage).
    void ConvertFrom(const ImageReference& source, int32_t w, int32_t h, TextureFormat f, int blitMode);
    void ResizeTo(int32_t w, int32_t h, TextureFormat f, int blitMode);
    // mask: 1 colour channels, 2 alpha, 3 both.
    void Clear(const ColorRGBA32& color, int channelMask);
    void FlipVerticalIfData();
};

// Blit modes of BlitImage.
enum ImageBlitMode
{
    kImageBlitCopy = 0,
    kImageBlitPoint = 1,
    kImageBlitBilinear = 2,
    kImageBlitResample = 3,
};

// Copies source into destination at (x, y): converting, scaling (modes 1, 2) or resampling (3).
void BlitImage(ImageReference& destination, int32_t x, int32_t y, const ImageReference& source, int quality, int blitMode, bool flip);
inline void BlitImageFrom(ImageReference& destination, const ImageReference& source, int blitMode)
{
    BlitImage(destination, 0, 0, source, 0, blitMode, false);
}
inline void BlitImageAt(ImageReference& destination, int32_t x, int32_t y, const ImageReference& source)
{
    BlitImage(destination, x, y, source, 0, kImageBlitCopy, false);
}

// Repeats the last valid column and row of the top-left validWidth x validHeight region to the edges.
void PadImageEdges(ImageReference& image, int32_t validWidth, int32_t validHeight);
// Fills levels 1.. of a mip chain laid out level after level (each level depth slices) from level 0: the
// whole chain, or its first levelCount levels (the block holds no more).
void BuildMipChain(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t levelCount = -1);
// Swizzled normal maps (x in byte 3, y in byte 1) to plain ones with a computed z.
void UnpackNormalMapPixels(uint8_t* pixels, size_t pixelCount);
void UnpackNormalMap(ImageReference& image);
