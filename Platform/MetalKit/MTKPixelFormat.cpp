/*
 * Answers questions about a pixel format, mostly from one table: its Vulkan equivalent, its size
 * in bytes, whether it is block-compressed and whether it can be blended. The table lookups go
 * through Find, and a format the table lacks comes back as undefined, zero or false rather than as
 * an error. The depth and stencil tests compare against fixed names instead, so a new depth or
 * stencil format has to be added in both places.
 */
#include "Platform/MetalKit/MTKTexture.h"

namespace
{
struct FormatRow
{
    MTKPixelFormat format;
    VkFormat vulkan;
    uint8_t bytes;
    bool blendable;
};

// A8Unorm and R8Unorm share one Vulkan format, so the mapping cannot be turned round, and the
// table does not carry the alpha-only meaning of the first.
const FormatRow kFormats[] = {
    {kMTKPixelFormatA8Unorm, VK_FORMAT_R8_UNORM, 1, true},
    {kMTKPixelFormatR8Unorm, VK_FORMAT_R8_UNORM, 1, true},
    {kMTKPixelFormatR16Unorm, VK_FORMAT_R16_UNORM, 2, true},
    {kMTKPixelFormatRG8Unorm, VK_FORMAT_R8G8_UNORM, 2, true},
    {kMTKPixelFormatR16Float, VK_FORMAT_R16_SFLOAT, 2, true},
    {kMTKPixelFormatR32Float, VK_FORMAT_R32_SFLOAT, 4, true},
    {kMTKPixelFormatRG16Float, VK_FORMAT_R16G16_SFLOAT, 4, true},
    {kMTKPixelFormatRGBA8Unorm, VK_FORMAT_R8G8B8A8_UNORM, 4, true},
    {kMTKPixelFormatRGBA8Unorm_sRGB, VK_FORMAT_R8G8B8A8_SRGB, 4, true},
    {kMTKPixelFormatBGRA8Unorm, VK_FORMAT_B8G8R8A8_UNORM, 4, true},
    {kMTKPixelFormatBGRA8Unorm_sRGB, VK_FORMAT_B8G8R8A8_SRGB, 4, true},
    {kMTKPixelFormatRGB10A2Unorm, VK_FORMAT_A2B10G10R10_UNORM_PACK32, 4, true},
    // Shared-exponent RGB (the GI lightmaps): sampled only, the platform does not render into it.
    {kMTKPixelFormatRGB9E5Float, VK_FORMAT_E5B9G9R9_UFLOAT_PACK32, 4, false},
    {kMTKPixelFormatRG32Float, VK_FORMAT_R32G32_SFLOAT, 8, true},
    {kMTKPixelFormatRGBA16Float, VK_FORMAT_R16G16B16A16_SFLOAT, 8, true},
    // The devices the layer stands for cannot blend 32-bit float RGBA.
    {kMTKPixelFormatRGBA32Float, VK_FORMAT_R32G32B32A32_SFLOAT, 16, false},
    // Block formats: bytes of one 4x4 block.
    {kMTKPixelFormatBC1_RGBA, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 8, false},
    {kMTKPixelFormatBC1_RGBA_sRGB, VK_FORMAT_BC1_RGBA_SRGB_BLOCK, 8, false},
    {kMTKPixelFormatBC2_RGBA, VK_FORMAT_BC2_UNORM_BLOCK, 16, false},
    {kMTKPixelFormatBC2_RGBA_sRGB, VK_FORMAT_BC2_SRGB_BLOCK, 16, false},
    {kMTKPixelFormatBC3_RGBA, VK_FORMAT_BC3_UNORM_BLOCK, 16, false},
    {kMTKPixelFormatBC3_RGBA_sRGB, VK_FORMAT_BC3_SRGB_BLOCK, 16, false},
    {kMTKPixelFormatBC4_RUnorm, VK_FORMAT_BC4_UNORM_BLOCK, 8, false},
    {kMTKPixelFormatBC4_RSnorm, VK_FORMAT_BC4_SNORM_BLOCK, 8, false},
    {kMTKPixelFormatBC5_RGUnorm, VK_FORMAT_BC5_UNORM_BLOCK, 16, false},
    {kMTKPixelFormatBC5_RGSnorm, VK_FORMAT_BC5_SNORM_BLOCK, 16, false},
    {kMTKPixelFormatBC6H_RGBFloat, VK_FORMAT_BC6H_SFLOAT_BLOCK, 16, false},
    {kMTKPixelFormatBC6H_RGBUfloat, VK_FORMAT_BC6H_UFLOAT_BLOCK, 16, false},
    {kMTKPixelFormatBC7_RGBAUnorm, VK_FORMAT_BC7_UNORM_BLOCK, 16, false},
    {kMTKPixelFormatBC7_RGBAUnorm_sRGB, VK_FORMAT_BC7_SRGB_BLOCK, 16, false},
    {kMTKPixelFormatDepth16Unorm, VK_FORMAT_D16_UNORM, 2, false},
    {kMTKPixelFormatDepth32Float, VK_FORMAT_D32_SFLOAT, 4, false},
    {kMTKPixelFormatStencil8, VK_FORMAT_S8_UINT, 1, false},
    {kMTKPixelFormatDepth24Unorm_Stencil8, VK_FORMAT_D24_UNORM_S8_UINT, 4, false},
    {kMTKPixelFormatDepth32Float_Stencil8, VK_FORMAT_D32_SFLOAT_S8_UINT, 8, false},
};

const FormatRow* Find(MTKPixelFormat format)
{
    for (const FormatRow& row : kFormats)
        if (row.format == format)
            return &row;
    return nullptr;
}
}

VkFormat MTKVulkanFormat(MTKPixelFormat format)
{
    const FormatRow* row = Find(format);
    return row != nullptr ? row->vulkan : VK_FORMAT_UNDEFINED;
}

// Gives 0 for a block format as well as for an unlisted one, because the row of a block format
// holds bytes per block. MTKPixelFormatReinterpretable relies on that 0.
uint32_t MTKPixelFormatBytesPerPixel(MTKPixelFormat format)
{
    const FormatRow* row = Find(format);
    return row != nullptr && !MTKPixelFormatIsCompressed(format) ? row->bytes : 0;
}

bool MTKPixelFormatIsCompressed(MTKPixelFormat format, uint32_t* blockBytes)
{
    // The range test relies on the BC enumerators lying between these two names; Find then drops
    // values inside the range that have no row. blockBytes is left untouched when the answer is
    // false.
    const bool compressed = format >= kMTKPixelFormatBC1_RGBA && format <= kMTKPixelFormatBC7_RGBAUnorm_sRGB && Find(format) != nullptr;
    if (compressed && blockBytes != nullptr)
        *blockBytes = Find(format)->bytes;
    return compressed;
}

size_t MTKPixelFormatRowBytes(MTKPixelFormat format, uint32_t width)
{
    uint32_t blockBytes = 0;
    // Partial blocks count as whole ones: a BC1 row 10 pixels wide is (10 + 3) / 4 = 3 blocks or
    // 24 bytes, while an RGBA8 row of that width is 40 bytes.
    if (MTKPixelFormatIsCompressed(format, &blockBytes))
        return size_t((width + 3) / 4) * blockBytes;
    return size_t(width) * MTKPixelFormatBytesPerPixel(format);
}

uint32_t MTKPixelFormatRowCount(MTKPixelFormat format, uint32_t height)
{
    // Counts rows of blocks, to go with the row size above: a BC1 image 10 pixels high has 3 rows,
    // an RGBA8 one has 10.
    return MTKPixelFormatIsCompressed(format) ? (height + 3) / 4 : height;
}

bool MTKPixelFormatIsDepth(MTKPixelFormat format)
{
    return format == kMTKPixelFormatDepth16Unorm || format == kMTKPixelFormatDepth32Float || format == kMTKPixelFormatDepth24Unorm_Stencil8 ||
           format == kMTKPixelFormatDepth32Float_Stencil8;
}

// The combined depth-stencil formats answer true both here and in MTKPixelFormatIsDepth; Stencil8
// answers true only here.
bool MTKPixelFormatIsStencil(MTKPixelFormat format)
{
    return format == kMTKPixelFormatStencil8 || format == kMTKPixelFormatDepth24Unorm_Stencil8 || format == kMTKPixelFormatDepth32Float_Stencil8;
}

bool MTKPixelFormatIsBlendable(MTKPixelFormat format)
{
    const FormatRow* row = Find(format);
    return row != nullptr && row->blendable;
}

bool MTKPixelFormatReinterpretable(MTKPixelFormat format)
{
    // What passes is a listed, uncompressed colour format.
    return MTKPixelFormatBytesPerPixel(format) != 0 && !MTKPixelFormatIsCompressed(format) && !MTKPixelFormatIsDepth(format) &&
           !MTKPixelFormatIsStencil(format);
}
