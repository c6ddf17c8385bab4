/*
 * Format numbers are mapped to pixel sizes, image and mip chain sizes, and membership in format
 * families. Mip sizes are built on ComputeTextureImageSize, which applies the block rules and
 * falls back to the bytes-per-pixel table. The functions keep no state and work from constant
 * tables. Block size and ASTC edge rules appear in both the size computation and
 * CopyCompressedBlockRows, so a new block format has to be entered consistently in both.
 */
#include "Runtime/Graphics/Image/TextureFormat.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Graphics/GfxFormat.h"

namespace
{
// Bytes per pixel of 0..63; 1000..1002 are handled apart.
const uint8_t kBytesPerPixel[64] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1,
};

uint64_t Ceil4(int32_t x)
{
    return static_cast<uint64_t>((x + 3) / 4);
}

// Rounds up, so a partial block counts as a full one: 13 texels in blocks of 5 need (13 + 4) / 5 =
// 3.
uint64_t CeilDiv(int32_t x, int32_t d)
{
    return static_cast<uint64_t>((x + d - 1) / d);
}

// Indexed by (format - 48) % 6, since 48 to 53 and 54 to 59 repeat the same edges.
const int32_t kAstcEdges[6] = {4, 5, 6, 8, 10, 12};
}  // namespace

int32_t GetBytesPerPixel(TextureFormat format)
{
    if (format >= 0 && format < 64)
        return kBytesPerPixel[format];
    if (format == kTexFormatABGR32)
        return 4;
    if (format == kTexFormatLuminance8)
        return 1;
    if (format == kTexFormatARGB1555)
        return 2;
    return 0;
}

int32_t TextureFormatRowBytes(int32_t width, TextureFormat format)
{
    return width * GetBytesPerPixel(format);
}

uint64_t ComputeTextureImageSize(int32_t w, int32_t h, TextureFormat format)
{
    if (w < 1 || h < 1)
        return 0;
    // Widened before multiplying, so that products of two large sides do not overflow 32 bits.
    const uint64_t uw = static_cast<uint64_t>(w), uh = static_cast<uint64_t>(h);
    switch (format)
    {
    case 10: case 26: case 35:
        return Ceil4(w) * Ceil4(h) * 8;
    case 11: case 12: case 24: case 25: case 27: case 36:
        return Ceil4(w) * Ceil4(h) * 16;
    case 30: case 31:
        // These formats have a minimum stored size. The factor is in bits per pixel, and + 7
        // before / 8 rounds up to whole bytes: 1x1 counts as 16 * 8 * 2 = 256 bits, or 32 bytes.
        return (std::max<uint64_t>(uw, 16) * std::max<uint64_t>(uh, 8) * 2 + 7) / 8;
    case 32: case 33:
        return (std::max<uint64_t>(uw, 8) * std::max<uint64_t>(uh, 8) * 4 + 7) / 8;
    case 34: case 41: case 42: case 45: case 46: case 60:
        return (std::max<uint64_t>(uw, 4) * std::max<uint64_t>(uh, 4) * 4 + 7) / 8;
    case 43: case 44: case 47: case 61:
        // At 8 bits per pixel the area is the byte count; the minimum of 4x4 gives one 16-byte
        // block.
        return std::max<uint64_t>(uw, 4) * std::max<uint64_t>(uh, 4);
    case 21:
        return uw * uh * 2;
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        const int32_t edge = kAstcEdges[(format - 48) % 6];
        // ASTC blocks take 16 bytes whatever their edge, so larger edges mean fewer bytes: 10x10
        // in format 50 has an edge of 6 and needs 2 * 2 * 16 = 64.
        return CeilDiv(w, edge) * CeilDiv(h, edge) * 16;
    }
    return static_cast<uint64_t>(TextureFormatRowBytes(w, format)) * uh;
}

namespace
{
// A side at a level: halved per level down to 1. From level 31 on every side of an int is 1, and a shift by 32 or
// more would be undefined.
int32_t SideAtLevel(int32_t side, int32_t level)
{
    // A negative level is treated as level 0. The lower bound of 1 covers the shorter side of a
    // long image: 8x2 at level 2 is 2x1, not 2x0.
    return level >= 31 ? 1 : std::max(1, side >> std::max(0, level));
}
}  // namespace

uint64_t ComputeMipLevelSize(int32_t w, int32_t h, TextureFormat format, int32_t level)
{
    // Sides are clamped to at least 1 before the size is computed, so a zero side counts as 1 here
    // instead of giving 0.
    return ComputeTextureImageSize(SideAtLevel(w, level), SideAtLevel(h, level), format);
}

uint64_t ComputeMipChainSize(int32_t w, int32_t h, TextureFormat format, int32_t levelCount)
{
    // Has to be tested before the loop, because the per-level clamp would turn a zero side into 1
    // and report bytes for an empty image.
    if (w == 0 || h == 0)
        return 0;
    uint64_t total = 0;
    // A level count of zero or less skips the loop and gives 0.
    for (int32_t level = 0; level < levelCount; ++level)
    {
        // Levels past 31 are all 1 x 1: counted at once rather than one by one.
        if (level == 31)
            return total + uint64_t(levelCount - level) * ComputeTextureImageSize(1, 1, format);
        total += ComputeMipLevelSize(w, h, format, level);
    }
    return total;
}

uint64_t ComputeFullMipChainSize(int32_t w, int32_t h, TextureFormat format)
{
    // A 3x3 RGBA32 image has two levels, so its chain is 36 + 4 = 40 bytes.
    return ComputeMipChainSize(w, h, format, CalcMipCount(w, h, 1));
}

bool IsCompressedTextureFormat(TextureFormat f)
{
    // 28 and 29 count as compressed here although ComputeTextureImageSize yields 0 for them.
    return (f >= 10 && f <= 12) || (f >= 24 && f <= 36) || (f >= 41 && f <= 59);
}

bool HasAlphaTextureFormat(TextureFormat f)
{
    switch (f)
    {
    case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14: case 17: case 20:
    case 25: case 31: case 33: case 36: case 46: case 47: case 61:
        return true;
    default:
        // 54 to 59 are the ASTC formats with alpha; 48 to 53 have the same block sizes but answer
        // false.
        return f >= 54 && f <= 59;
    }
}

bool IsHalfTextureFormat(TextureFormat f)
{
    return f >= 15 && f <= 17;
}

bool IsFloatTextureFormat(TextureFormat f)
{
    return f == 6 || (f >= 18 && f <= 20) || f == 23;
}

bool IsHighRangeTextureFormat(TextureFormat f)
{
    // Formats 22 and 24 are high range without being plain half or float formats, so they are
    // named separately.
    return IsHalfTextureFormat(f) || IsFloatTextureFormat(f) || f == 22 || f == 24;
}

bool IsDepthOnlyRTFormat(int32_t f) { return f == 1 || f == 3; }
bool IsHalfRTFormat(int32_t f) { return f == 2 || f == 13 || f == 15; }
bool IsFloatRTFormat(int32_t f) { return f == 11 || f == 12 || f == 14; }
// This is the union of the half and float sets plus 22. It is written out as its own ranges, so a
// format added to either of those sets must be added here as well.
bool IsHDRRTFormat(int32_t f) { return f == 2 || (f >= 11 && f <= 15) || f == 22; }

bool IsValidStoredTextureFormat(TextureFormat f)
{
    return f >= 1 && f <= kTexFormatMaxValid && !(f >= 37 && f <= 40) && f != 28 && f != 29;
}

bool IsValidImageFormat(TextureFormat f)
{
    // Block formats are left out, since an image addresses single pixels by row and column. Of the
    // numbers from 1000 up, just the two named constants pass.
    return (f >= 1 && f <= 8) || (f >= 13 && f <= 23) || f == 62 || f == 63 || f == kTexFormatABGR32 || f == kTexFormatARGB1555;
}

void CopyCompressedBlockRows(TextureFormat format, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* destination,
                             int32_t destinationWidth, int32_t destinationHeight, bool zeroFill)
{
    // Formats not listed here are taken to have 16-byte blocks, so a missing 8-byte format would
    // double the row size and copy from wrong offsets.
    const bool eightByte = format == 10 || format == 26 || format == 34 || format == 35 || format == 41 || format == 42 ||
                           format == 45 || format == 46;
    const size_t blockBytes = eightByte ? 8 : 16;
    // Outside ASTC, blocks are treated as 4 texels a side.
    const int32_t edge = (format >= 48 && format <= 59) ? kAstcEdges[(format - 48) % 6] : 4;
    const size_t sourceRow = CeilDiv(sourceWidth, edge) * blockBytes;
    const size_t destinationRow = CeilDiv(destinationWidth, edge) * blockBytes;
    // The smaller row limits the copy, so a narrower destination receives the left blocks of each
    // row and a wider one keeps room to its right.
    const size_t copied = std::min(sourceRow, destinationRow);
    const int32_t sourceRows = static_cast<int32_t>(CeilDiv(sourceHeight, edge));
    const int32_t destinationRows = static_cast<int32_t>(CeilDiv(destinationHeight, edge));
    for (int32_t row = 0; row < sourceRows && row < destinationRows; ++row)
    {
        // Each side advances by its own row size, which realigns the rows when the widths differ.
        // The two buffers must not overlap.
        std::memcpy(destination + row * destinationRow, source + row * sourceRow, copied);
        // Without zeroFill the blocks to the right of the copied ones keep their old contents.
        if (zeroFill && destinationRow > copied)
            std::memset(destination + row * destinationRow + copied, 0, destinationRow - copied);
    }
    // Rows below the source are cleared in full. When the source has at least as many rows as the
    // destination, this loop does not run.
    if (zeroFill)
        for (int32_t row = sourceRows; row < destinationRows; ++row)
            std::memset(destination + row * destinationRow, 0, destinationRow);
}
