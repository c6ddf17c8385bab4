/*
 * Cuts an RGBA image into 4 x 4 pixel blocks, row by row, and compresses each into 16 bytes.
 */
#include "Runtime/Graphics/ImageConversion/DxtCompression.h"
#include <algorithm>
#include <cstring>

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_dxt.h>
#pragma GCC diagnostic pop

void CompressImageToDXT5(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* blocks)
{
    // Rounds up to whole blocks: a 5 x 5 image gives 2 x 2 blocks, 64 bytes.
    const int32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    uint8_t block[64];
    for (int32_t by = 0; by < bh; ++by)
        for (int32_t bx = 0; bx < bw; ++bx)
        {
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 4; ++x)
                {
                    // Clamping keeps reads inside the image: at width 5, block column 1 asks for
                    // columns 4 to 7 and gets column 4 each time.
                    const int32_t sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
                    std::memcpy(block + (y * 4 + x) * 4, rgba + (static_cast<size_t>(sy) * width + sx) * 4, 4);
                }
            stb_compress_dxt_block(blocks + (static_cast<size_t>(by) * bw + bx) * 16, block, 1, STB_DXT_HIGHQUAL);
        }
}
