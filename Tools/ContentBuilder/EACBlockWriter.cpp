/*
 * Packs RGBA32 pixels into EAC blocks that each hold one flat value per channel.
 * WriteSolidBlockEAC checks its arguments, averages every 4 x 4 block channel by channel and
 * stores the 64 bits that SolidBlock builds for that mean. No state is kept between blocks.
 */
#include "Tools/ContentBuilder/EACBlockWriter.h"

namespace
{
// Table 13's modifiers {-1, -2, -3, -10, 0, 1, 2, 9}: with multiplier 0 a step of -3 to +2 around code * 8 + 4.
const int kTable = 13;
const int kModifiers[8] = {-1, -2, -3, -10, 0, 1, 2, 9};

// The channel block of one mean value: every pixel takes the same index.
uint64_t SolidBlock(int mean)
{
    // Scales 0..255 to 0..2047 with rounding: a mean of 128 gives (262016 + 127) / 255 = 1028, so
    // code is 128, its base 128 * 8 + 4 is 1028 again, and modifier 0 at index 4 fits exactly.
    const int target = (mean * 2047 + 127) / 255;
    // code * 8 + 4 within -4 to +3 of the target.
    int code = target / 8;
    // Means of 0 to 255 already give codes 0 to 255; the clamp keeps any other mean from spilling
    // out of the top byte.
    code = code < 0 ? 0 : code > 255 ? 255 : code;
    int best = 0;
    for (int i = 1; i < 8; ++i)
    {
        const int error = code * 8 + 4 + kModifiers[i] - target, bestError = code * 8 + 4 + kModifiers[best] - target;
        if ((error < 0 ? -error : error) < (bestError < 0 ? -bestError : bestError))
            best = i;
    }
    // From the top: 8 bits of base, 4 of multiplier (0 here), 4 of table, then sixteen 3-bit
    // indices from bit 47 down to bit 0. As all indices are equal, the order of pixels in the
    // block does not matter.
    uint64_t block = (uint64_t(code) << 56) | (uint64_t(kTable) << 48);
    for (int p = 0; p < 16; ++p)
        block |= uint64_t(best) << (45 - 3 * p);
    return block;
}
}  // namespace

bool WriteSolidBlockEAC(const uint8_t* rgba, int32_t width, int32_t height, int channels, uint8_t* out, size_t outBytes)
{
    if (rgba == nullptr || out == nullptr || width < 4 || height < 4 || width % 4 != 0 || height % 4 != 0 || (channels != 1 && channels != 2))
        return false;
    // The size is computed and checked before the first write, so a short destination stays
    // untouched.
    const size_t blocks = size_t(width / 4) * size_t(height / 4);
    if (outBytes < blocks * 8 * size_t(channels))
        return false;
    for (int32_t by = 0; by < height / 4; ++by)
        for (int32_t bx = 0; bx < width / 4; ++bx)
            for (int c = 0; c < channels; ++c)
            {
                int sum = 0;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        sum += rgba[(size_t(by * 4 + y) * size_t(width) + size_t(bx * 4 + x)) * 4 + size_t(c)];
                // Adding 8 rounds the mean to the nearest; the largest sum, 16 * 255 = 4080, still
                // gives 255.
                uint64_t block = SolidBlock((sum + 8) / 16);
                // Stored most significant byte first, whatever the byte order of the machine.
                for (int i = 7; i >= 0; --i, block >>= 8)
                    out[i] = uint8_t(block);
                // With two channels the red block comes directly before the green one, 16 bytes
                // for each 4 x 4 block.
                out += 8;
            }
    return true;
}
