/*
 * Works out byte sizes and component counts from plain arithmetic, with no state. Chain sizes add
 * up level sizes, taking the number of levels from the longer side when the caller gives none.
 */
#include <algorithm>
#include "Platform/SubstanceKit/SubstanceKit.h"

bool SubstanceIsKnownPixelFormat(uint32_t format)
{
    return format == kSubstancePixelRGBA8 || format == kSubstancePixelBlock8 || format == kSubstancePixelPacked4 ||
           format == kSubstancePixelTile4 || format == kSubstancePixelBlock16;
}

uint64_t SubstancePixelLevelSize(uint32_t width, uint32_t height, uint32_t format)
{
    if (width == 0 || height == 0)
        return 0;
    // Partial blocks count as whole ones: 5x3 needs 2 x 1 blocks. The 64-bit operands keep the
    // products from wrapping.
    const uint64_t w = width, h = height, blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case kSubstancePixelRGBA8: return w * h * 4;
    case kSubstancePixelBlock8: return blocks * 8;
    // Each side counts as at least 8, so a 2x2 level still takes 32 bytes.
    case kSubstancePixelPacked4: return (std::max<uint64_t>(w, 8) * std::max<uint64_t>(h, 8) * 4 + 7) / 8;
    case kSubstancePixelTile4: return (std::max<uint64_t>(w, 4) * std::max<uint64_t>(h, 4) * 4 + 7) / 8;
    case kSubstancePixelBlock16: return blocks * 16;
    default: return 0;
    }
}

uint32_t SubstanceFullMipCount(uint32_t width, uint32_t height)
{
    uint32_t levels = 1, side = std::max(width, height);
    // Halves until the longer side is 1: 8x2 gives 8, 4, 2, 1, so 4 levels.
    while (side > 1)
        side /= 2, ++levels;
    return levels;
}

uint64_t SubstancePixelChainSize(uint32_t width, uint32_t height, uint32_t format, uint32_t mipCount)
{
    const uint32_t levels = mipCount == 0 ? SubstanceFullMipCount(width, height) : mipCount;
    uint64_t total = 0;
    for (uint32_t i = 0; i < levels; ++i)
        total += SubstancePixelLevelSize(std::max(1u, width >> i), std::max(1u, height >> i), format);
    return total;
}

int32_t SubstanceInputComponents(int32_t type)
{
    static const int32_t kComponents[11] = {1, 2, 3, 4, 1, -1, -1, -1, 2, 3, 4};
    return type >= 0 && type <= 10 ? kComponents[type] : -1;
}
