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

const FormatRow kFormats[] = {
    {kMTKPixelFormatA8Unorm, VK_FORMAT_R8_UNORM, 1, true},
    {kMTKPixelFormatR8Unorm, VK_FORMAT_R8_UNORM, 1, true},
    {kMTKPixelFormatRG8Unorm, VK_FORMAT_R8G8_UNORM, 2, true},
    {kMTKPixelFormatR16Float, VK_FORMAT_R16_SFLOAT, 2, true},
    {kMTKPixelFormatR32Float, VK_FORMAT_R32_SFLOAT, 4, true},
    {kMTKPixelFormatRG16Float, VK_FORMAT_R16G16_SFLOAT, 4, true},
    {kMTKPixelFormatRGBA8Unorm, VK_FORMAT_R8G8B8A8_UNORM, 4, true},
    {kMTKPixelFormatRGBA8Unorm_sRGB, VK_FORMAT_R8G8B8A8_SRGB, 4, true},
    {kMTKPixelFormatBGRA8Unorm, VK_FORMAT_B8G8R8A8_UNORM, 4, true},
    {kMTKPixelFormatBGRA8Unorm_sRGB, VK_FORMAT_B8G8R8A8_SRGB, 4, true},
    {kMTKPixelFormatRGB10A2Unorm, VK_FORMAT_A2B10G10R10_UNORM_PACK32, 4, true},
    {kMTKPixelFormatRG32Float, VK_FORMAT_R32G32_SFLOAT, 8, true},
    {kMTKPixelFormatRGBA16Float, VK_FORMAT_R16G16B16A16_SFLOAT, 8, true},
    {kMTKPixelFormatRGBA32Float, VK_FORMAT_R32G32B32A32_SFLOAT, 16, true},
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

uint32_t MTKPixelFormatBytesPerPixel(MTKPixelFormat format)
{
    const FormatRow* row = Find(format);
    return row != nullptr ? row->bytes : 0;
}

bool MTKPixelFormatIsDepth(MTKPixelFormat format)
{
    return format == kMTKPixelFormatDepth16Unorm || format == kMTKPixelFormatDepth32Float || format == kMTKPixelFormatDepth24Unorm_Stencil8 ||
           format == kMTKPixelFormatDepth32Float_Stencil8;
}

bool MTKPixelFormatIsStencil(MTKPixelFormat format)
{
    return format == kMTKPixelFormatStencil8 || format == kMTKPixelFormatDepth24Unorm_Stencil8 || format == kMTKPixelFormatDepth32Float_Stencil8;
}

bool MTKPixelFormatIsBlendable(MTKPixelFormat format)
{
    const FormatRow* row = Find(format);
    return row != nullptr && row->blendable;
}
