/*
 * Averages each 4 x 4 square of RGBA pixels and packs the mean into one 8-byte block. The
 * arguments are checked before the first write, and each block lands where the decoder's own index
 * function expects it.
 */
#include "Tools/ContentBuilder/PVRTCBlockWriter.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"

namespace
{
// 8 & 7 is 0 while 12 & 11 is 8; zero would pass the bit test, so v > 0 rules it out.
bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }
}  // namespace

bool WriteSolidBlockPVRTC4(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* out, size_t outBytes)
{
    if (rgba == nullptr || out == nullptr || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width < 8 || height < 8 ||
        outBytes < PVRTCImageBytes(width, height, false))
        return false;
    const int32_t columns = width / 4, rows = height / 4;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
        {
            uint32_t sum[3] = {0, 0, 0};
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 4; ++x)
                {
                    const uint8_t* pixel = rgba + (size_t(row * 4 + y) * size_t(width) + size_t(column * 4 + x)) * 4;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += pixel[c];
                }
            // Rounded to the nearest 5-bit (4-bit for colour A's blue) step.
            const uint32_t r = (sum[0] / 16 * 31 + 127) / 255, g = (sum[1] / 16 * 31 + 127) / 255;
            // Adding 127 rounds: a mean blue of 128 gives b5 = 4095 / 255 = 16 and b4 = 2047 / 255
            // = 8.
            const uint32_t b5 = (sum[2] / 16 * 31 + 127) / 255, b4 = (sum[2] / 16 * 15 + 127) / 255;
            // Opaque colours (bit 15); colour A's bit 0 clear: the standard modulation mode.
            const uint32_t colourA = 0x8000u | (r << 10) | (g << 5) | (b4 << 1);
            const uint32_t colourB = 0x8000u | (r << 10) | (g << 5) | b5;
            const uint32_t colour = colourA | (colourB << 16);
            uint8_t* block = out + size_t(PVRTCBlockIndex(uint32_t(column), uint32_t(row), uint32_t(columns), uint32_t(rows))) * 8;
            for (int i = 0; i < 4; ++i)
            {
                block[i] = 0;  // every weight 0: colour A
                // Lowest byte first: colour A fills bytes 4 and 5, colour B bytes 6 and 7.
                block[4 + i] = uint8_t(colour >> (8 * i));
            }
        }
    return true;
}
