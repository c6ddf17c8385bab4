// The blit encoder's mipmap generation: level by level, each one a linear-filtered Vulkan blit of the level above,
// with a full barrier between levels so each reads what the last one wrote.
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

// The checks come first, and a failed one records nothing. The blits go into the command buffer's
// recording, so the levels are filled when the GPU runs it, not when this returns.
void MTKBlitCommandEncoder::generateMipmapsForTexture(MTKTexture* texture)
{
    const char* call = "generateMipmapsForTexture";
    if (!Usable(call))
        return;
    if (texture == nullptr)
    {
        MTKReportValidationError("%s: no texture", call);
        return;
    }
    const MTKPixelFormat format = texture->pixelFormat();
    // A filtered color blit needs an uncompressed, single-sampled color format, and with one level
    // there is nothing to make.
    if (MTKPixelFormatIsCompressed(format) || MTKPixelFormatIsDepth(format) || MTKPixelFormatIsStencil(format) || texture->sampleCount() > 1 ||
        texture->mipmapLevelCount() < 2)
    {
        MTKReportValidationError("%s: a texture of format %u with %u levels and %u samples cannot have its levels made", call, format,
                                 texture->mipmapLevelCount(), texture->sampleCount());
        return;
    }
    VkFormatProperties properties;
    vkGetPhysicalDeviceFormatProperties(texture->device()->vulkan().Physical(), texture->vulkanFormat(), &properties);
    const VkFormatFeatureFlags needed =
        VK_FORMAT_FEATURE_BLIT_SRC_BIT | VK_FORMAT_FEATURE_BLIT_DST_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    // All three features must be present: one image is both source and destination, and the blit
    // filters linearly.
    if ((properties.optimalTilingFeatures & needed) != needed)
    {
        MTKReportValidationError("%s: the device cannot filter format %u", call, format);
        return;
    }
    // One hold covers the whole loop, as source and destination are the same texture.
    m_Buffer->Hold(texture);
    VkCommandBuffer commands = m_Buffer->recording();
    const uint32_t slices = texture->sliceCount();
    const auto Extent = [&](uint32_t level) {
        return VkOffset3D{int32_t(texture->levelWidth(level)), int32_t(texture->levelHeight(level)), int32_t(texture->levelDepth(level))};
    };
    // Starts at 1 because level 0 is the input: 4 levels take 3 blits.
    for (uint32_t level = 1; level < texture->mipmapLevelCount(); ++level)
    {
        MTKVulkan::FullBarrier(commands);
        VkImageBlit blit{};
        // Levels and slices count from the texture's own base: with a baseLevel of 2, the first
        // pass reads image level 2 and writes image level 3, for all slices at once.
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, texture->baseLevel() + level - 1, texture->baseSlice(), slices};
        // Only the far corner is set; the near one is zero from the initializer, so the blit
        // covers the whole level.
        blit.srcOffsets[1] = Extent(level - 1);
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, texture->baseLevel() + level, texture->baseSlice(), slices};
        blit.dstOffsets[1] = Extent(level);
        vkCmdBlitImage(commands, texture->image(), VK_IMAGE_LAYOUT_GENERAL, texture->image(), VK_IMAGE_LAYOUT_GENERAL, 1, &blit, VK_FILTER_LINEAR);
    }
    MTKLogCall("generateMipmaps %u levels", texture->mipmapLevelCount());
}
