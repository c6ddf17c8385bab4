/*
 * Turns PVRTC blocks into RGBA32 pixels on the CPU. Each 8-byte block carries two colours and a
 * word of modulation bits; a pixel blends two colour images, A and B, each interpolated between
 * four neighbouring blocks, with a weight taken from the modulation. DecodePVRTC works in a fixed
 * order: it sorts the blocks into a row-major grid, resolves the weights of the whole grid, fills
 * in those that 2 bpp blocks leave out, and then blends. The grid wraps at its edges and can be
 * larger than the image.
 */
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include <algorithm>
#include <vector>

namespace
{
bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

struct Colour5
{
    int r, g, b, a;  // 5-bit colour, 4-bit alpha
};

// Colour B: bits 16..31 of the colour word; colour A: bits 0..15 with bit 0 (the modulation-mode flag) unused.
Colour5 UnpackColourB(uint32_t word)
{
    const uint32_t c = word >> 16;
    // Bit 15 set means opaque with 5 bits a channel; clear means 4-bit colour and 3-bit alpha.
    // Doubling that alpha gives at most 14, below the opaque 15.
    if ((c & 0x8000) != 0)
        return {int((c >> 10) & 31), int((c >> 5) & 31), int(c & 31), 15};
    const int r = int((c >> 8) & 15), g = int((c >> 4) & 15), b = int(c & 15);
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 1) | (b >> 3), int((c >> 12) & 7) * 2};
}

// Colour A gives its lowest bit to the mode flag, so its blue has one bit less than in B: 4 bits
// when opaque, 3 when translucent. Repeating the upper bits widens it again (7 becomes 28 | 3 =
// 31).
Colour5 UnpackColourA(uint32_t word)
{
    const uint32_t c = word & 0xFFFF;
    if ((c & 0x8000) != 0)
    {
        const int b = int((c >> 1) & 15);
        return {int((c >> 10) & 31), int((c >> 5) & 31), (b << 1) | (b >> 3), 15};
    }
    const int r = int((c >> 8) & 15), g = int((c >> 4) & 15), b = int((c >> 1) & 7);
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 2) | (b >> 1), int((c >> 12) & 7) * 2};
}

struct Block
{
    uint32_t modulation, colour;
};
}  // namespace

// Row bits at even positions, column bits at odd ones, the longer axis's remaining high bits above them.
uint32_t PVRTCBlockIndex(uint32_t column, uint32_t row, uint32_t columns, uint32_t rows)
{
    // Bits interleave for as long as both axes have them. In a grid of 8 columns and 4 rows,
    // column 5 and row 2 give 2 + 4 = 6 from the shared bits, and the remaining column bit adds
    // 16: index 22.
    const uint32_t shorter = std::min(columns, rows);
    uint32_t index = 0, bit = 1, shift = 0;
    for (; bit < shorter; bit <<= 1, ++shift)
    {
        if ((row & bit) != 0)
            index |= 1u << (2 * shift);
        if ((column & bit) != 0)
            index |= 1u << (2 * shift + 1);
    }
    const uint32_t rest = (columns > rows ? column : row) >> shift;
    return index | (rest << (2 * shift));
}

size_t PVRTCImageBytes(int32_t width, int32_t height, bool twoBitsPerPixel)
{
    // A 4 x 4 image at 4 bpp would fit one block but takes 2 x 2 of them, 32 bytes.
    const int32_t columns = std::max(2, width / (twoBitsPerPixel ? 8 : 4)), rows = std::max(2, height / 4);
    return size_t(columns) * size_t(rows) * 8;
}

bool DecodePVRTC(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, bool twoBitsPerPixel, uint8_t* destination,
                 int32_t destinationWidth, int32_t destinationHeight)
{
    if (source == nullptr || destination == nullptr || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return false;
    const int32_t cellWidth = twoBitsPerPixel ? 8 : 4;
    const int32_t columns = std::max(2, width / cellWidth), rows = std::max(2, height / 4);
    if (sourceBytes < size_t(columns) * size_t(rows) * 8)
        return false;
    // The block grid covers a virtual image of whole cells; wrapping is over that image.
    const int32_t gridWidth = columns * cellWidth, gridHeight = rows * 4;
    std::vector<Block> blocks(size_t(columns) * size_t(rows));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
        {
            const uint8_t* b = source + size_t(PVRTCBlockIndex(uint32_t(c), uint32_t(r), uint32_t(columns), uint32_t(rows))) * 8;
            Block& out = blocks[size_t(r) * size_t(columns) + size_t(c)];
            out.modulation = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
            out.colour = uint32_t(b[4]) | (uint32_t(b[5]) << 8) | (uint32_t(b[6]) << 16) | (uint32_t(b[7]) << 24);
        }
    auto blockAt = [&](int32_t c, int32_t r) -> const Block& { return blocks[size_t(r) * size_t(columns) + size_t(c)]; };

    // The modulation weight (0..8) of every pixel of the virtual image, and whether it is punched through.
    std::vector<int8_t> weights(size_t(gridWidth) * size_t(gridHeight));
    std::vector<uint8_t> punched(weights.size(), 0);
    static const int8_t kWeights[4] = {0, 3, 5, 8};
    for (int32_t y = 0; y < gridHeight; ++y)
        for (int32_t x = 0; x < gridWidth; ++x)
        {
            const Block& b = blockAt(x / cellWidth, y / 4);
            const int32_t px = x % cellWidth, py = y % 4;
            const bool modeFlag = (b.colour & 1) != 0;
            int8_t& w = weights[size_t(y) * size_t(gridWidth) + size_t(x)];
            if (!twoBitsPerPixel)
            {
                const uint32_t value = (b.modulation >> (2 * (py * 4 + px))) & 3;
                if (!modeFlag)
                    w = kWeights[value];
                else
                {
                    // Value 2 gives the same half blend as value 1 but also marks the pixel, whose
                    // alpha is set to 0 after blending.
                    static const int8_t kPunchWeights[4] = {0, 4, 4, 8};
                    w = kPunchWeights[value];
                    punched[size_t(y) * size_t(gridWidth) + size_t(x)] = value == 2 ? 1 : 0;
                }
            }
            else if (!modeFlag)
                w = ((b.modulation >> (py * 8 + px)) & 1) != 0 ? 8 : 0;
            else if (((px + py) & 1) == 0)
            {
                // Bits 0 and 20 hold the block's interpolation mode: the values there repeat their upper bit.
                uint32_t m = b.modulation;
                // Bit 20 is the low bit of value 10, which belongs to pixel (4, 2). It is replaced
                // only when bit 0 is set; otherwise it is ordinary data.
                m = (m & 2) != 0 ? (m | 1) : (m & ~1u);
                if ((b.modulation & 1) != 0)
                    m = (m & (1u << 21)) != 0 ? (m | (1u << 20)) : (m & ~(1u << 20));
                // Half the pixels are stored, two bits each: pixel (1, 1) has index (8 + 1) / 2 =
                // 4 and so uses bits 8 and 9.
                w = kWeights[(m >> (2 * ((py * 8 + px) / 2))) & 3];
            }
            else
                w = -1;  // filled from its neighbours below
        }
    // Gaps sit where px + py is odd, and cell and grid sizes are even, so the four neighbours of a
    // gap already have their weights, across wrapped edges too. Filling in place therefore gives
    // the same result in any order.
    if (twoBitsPerPixel)
        for (int32_t y = 0; y < gridHeight; ++y)
            for (int32_t x = 0; x < gridWidth; ++x)
            {
                int8_t& w = weights[size_t(y) * size_t(gridWidth) + size_t(x)];
                if (w >= 0)
                    continue;
                auto at = [&](int32_t ix, int32_t iy) {
                    const int8_t v = weights[size_t((iy + gridHeight) % gridHeight) * size_t(gridWidth) + size_t((ix + gridWidth) % gridWidth)];
                    return v < 0 ? 0 : int(v);
                };
                // The stored mode of the block: bit 0 of its modulation word, then bit 20 for vertical.
                const Block& b = blockAt(x / cellWidth, y / 4);
                const int left = at(x - 1, y), right = at(x + 1, y), up = at(x, y - 1), down = at(x, y + 1);
                if ((b.modulation & 1) == 0)
                    w = int8_t((left + right + up + down + 2) / 4);
                else if ((b.modulation & (1u << 20)) == 0)
                    w = int8_t((left + right + 1) / 2);
                else
                    w = int8_t((up + down + 1) / 2);
            }

    const int32_t outWidth = std::min(width, destinationWidth), outHeight = std::min(height, destinationHeight);
    const int32_t halfCell = cellWidth / 2;
    for (int32_t y = 0; y < outHeight; ++y)
        for (int32_t x = 0; x < outWidth; ++x)
        {
            // Block colours belong to the middle of their cell, hence the shift by half a cell. In
            // an 8 x 8 image at 4 bpp, pixel (0, 0) moves to (6, 6) and mixes the last blocks with
            // the wrapped first ones, each with weight 4.
            const int32_t sx = (x - halfCell + gridWidth) % gridWidth, sy = (y - 2 + gridHeight) % gridHeight;
            const int32_t c0 = sx / cellWidth, r0 = sy / 4, c1 = (c0 + 1) % columns, r1 = (r0 + 1) % rows;
            const int dx = sx % cellWidth, dy = sy % 4;
            const Block* quad[4] = {&blockAt(c0, r0), &blockAt(c1, r0), &blockAt(c0, r1), &blockAt(c1, r1)};
            const int wq[4] = {(cellWidth - dx) * (4 - dy), dx * (4 - dy), (cellWidth - dx) * dy, dx * dy};
            int a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i)
            {
                const Colour5 ca = UnpackColourA(quad[i]->colour), cb = UnpackColourB(quad[i]->colour);
                a[0] += ca.r * wq[i], a[1] += ca.g * wq[i], a[2] += ca.b * wq[i], a[3] += ca.a * wq[i];
                b[0] += cb.r * wq[i], b[1] += cb.g * wq[i], b[2] += cb.b * wq[i], b[3] += cb.a * wq[i];
            }
            // Sums are in sixteenths (4 bpp) or 32nds (2 bpp): to 8 bits.
            const int colourShift = twoBitsPerPixel ? 2 : 1, alphaShift = twoBitsPerPixel ? 1 : 0;
            for (int i = 0; i < 4; ++i)
            {
                const int shift = i < 3 ? colourShift : alphaShift;
                // The four weights add up to 16 at 4 bpp, so full colour sums to 31 * 16 = 496,
                // shifts to 248 and gains its own top bits (7) to reach 255. Opaque alpha goes
                // from 15 * 16 = 240 to 255 likewise.
                a[i] >>= shift, b[i] >>= shift;
                a[i] = i < 3 ? a[i] + (a[i] >> 5) : a[i] + (a[i] >> 4);
                b[i] = i < 3 ? b[i] + (b[i] >> 5) : b[i] + (b[i] >> 4);
            }
            const size_t pixel = size_t(y) * size_t(gridWidth) + size_t(x);
            // Weight 0 yields A and 8 yields B exactly. In between the result is truncated: 100
            // and 200 at weight 3 give 1100 / 8, stored as 137.
            const int w = weights[pixel];
            uint8_t* out = destination + (size_t(y) * size_t(destinationWidth) + size_t(x)) * 4;
            for (int i = 0; i < 4; ++i)
                out[i] = uint8_t((a[i] * (8 - w) + b[i] * w) >> 3);
            if (punched[pixel] != 0)
                out[3] = 0;
        }
    return true;
}
