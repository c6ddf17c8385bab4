// A decoded picture in 32-bit BGRA, rows of `stride` bytes. Shared between the reader that fills it and whoever
// holds a frame; a reader reuses a buffer nobody else holds, so a warm reader allocates no picture per frame.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace MediaKit
{
struct MediaPixelBuffer
{
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> bytes;

    const uint8_t* Pixel(int x, int y) const { return &bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4]; }
};
using MediaPixelBufferRef = std::shared_ptr<MediaPixelBuffer>;
}  // namespace MediaKit
