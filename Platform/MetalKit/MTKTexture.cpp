/*
 * Creates Vulkan images for Metal-style textures, makes views that share them, and copies pixels
 * between them and the CPU. Create checks the descriptor, makes the image, binds its memory and
 * moves it into the general layout, which the copies here then name without further transitions. A
 * view borrows the image of its root texture and adds a base level and slice, which must be
 * applied wherever Vulkan is given a subresource. CPU reads and writes pass CheckRegion first and
 * then go through a staging buffer whose rows are tightly packed.
 */
#include "Platform/MetalKit/MTKTexture.h"
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

MTKTextureDescriptor* MTKTextureDescriptor::Texture2D(MTKPixelFormat format, uint32_t width, uint32_t height, bool mipmapped)
{
    MTKTextureDescriptor* descriptor = new MTKTextureDescriptor();
    descriptor->pixelFormat = format;
    descriptor->width = width;
    descriptor->height = height;
    uint32_t levels = 1;
    // Adds a level for each halving of the longer side down to 1: 256x64 halves eight times and
    // gives 9 levels.
    if (mipmapped)
        for (uint32_t side = width > height ? width : height; side > 1; side >>= 1)
            ++levels;
    descriptor->mipmapLevelCount = levels;
    return descriptor;
}

// Makes no Vulkan object. Create or newTextureView fills in the image and format afterwards, and
// the destructor copes with whatever is still null.
MTKTexture::MTKTexture(MTKDevice* device, const MTKTextureSettings& descriptor)
    : MTKObject(kMTKKindTexture), m_Device(device), m_Descriptor(descriptor)
{
    device->retain();
}

// The order matters: the image view goes before the image, the image before its memory, and the
// device reference last because the calls above need its handle.
MTKTexture::~MTKTexture()
{
    VkDevice vk = m_Device->vulkan().Device();
    if (m_SampledView != VK_NULL_HANDLE)
        vkDestroyImageView(vk, m_SampledView, nullptr);
    if (m_Parent != nullptr)
        m_Parent->release();  // a view's image is its parent's
    else if (m_Image != VK_NULL_HANDLE)
        vkDestroyImage(vk, m_Image, nullptr);
    // A view never sets m_Memory, so the memory is freed once, by the texture that owns the image.
    if (m_Memory != VK_NULL_HANDLE)
        vkFreeMemory(vk, m_Memory, nullptr);
    m_Device->release();
}

// Counts Vulkan array layers, so cube faces count singly: a cube array of arrayLength 2 has 12
// slices. A 3D texture has one slice, its depth being part of the extent.
uint32_t MTKTexture::sliceCount() const
{
    if (m_Descriptor.textureType == kMTKTextureTypeCube)
        return 6;
    if (m_Descriptor.textureType == kMTKTextureTypeCubeArray)
        return 6 * m_Descriptor.arrayLength;
    if (m_Descriptor.textureType == kMTKTextureType2DArray || m_Descriptor.textureType == kMTKTextureType1DArray)
        return m_Descriptor.arrayLength;
    return 1;
}

// A combined format yields both bits, which the layout barrier in Create needs; formats that are
// neither depth nor stencil fall back to colour.
VkImageAspectFlags MTKTexture::aspects() const
{
    VkImageAspectFlags flags = 0;
    if (MTKPixelFormatIsDepth(m_Descriptor.pixelFormat))
        flags |= VK_IMAGE_ASPECT_DEPTH_BIT;
    if (MTKPixelFormatIsStencil(m_Descriptor.pixelFormat))
        flags |= VK_IMAGE_ASPECT_STENCIL_BIT;
    return flags != 0 ? flags : static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_COLOR_BIT);
}

// Makes the view on first request and keeps it for the texture's life. The mutex stops two threads
// from each making one and losing a handle.
VkImageView MTKTexture::sampledView() const
{
    std::lock_guard<std::mutex> lock(m_ViewMutex);
    // A multisampled texture, or one without an image, gets the null handle, so callers must be
    // ready for null.
    if (m_SampledView != VK_NULL_HANDLE || m_Image == VK_NULL_HANDLE || m_Descriptor.sampleCount > 1)
        return m_SampledView;
    VkImageViewCreateInfo info = MTKVkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = m_Image;
    switch (m_Descriptor.textureType)
    {
        case kMTKTextureType1D: info.viewType = VK_IMAGE_VIEW_TYPE_1D; break;
        case kMTKTextureType1DArray: info.viewType = VK_IMAGE_VIEW_TYPE_1D_ARRAY; break;
        case kMTKTextureType2DArray: info.viewType = VK_IMAGE_VIEW_TYPE_2D_ARRAY; break;
        case kMTKTextureTypeCube: info.viewType = VK_IMAGE_VIEW_TYPE_CUBE; break;
        case kMTKTextureTypeCubeArray: info.viewType = VK_IMAGE_VIEW_TYPE_CUBE_ARRAY; break;
        case kMTKTextureType3D: info.viewType = VK_IMAGE_VIEW_TYPE_3D; break;
        default: info.viewType = VK_IMAGE_VIEW_TYPE_2D; break;
    }
    info.format = m_Format;
    // The alpha of this format is stored in the image's red channel, so sampling has to move red
    // to alpha and return zero for the colours.
    if (m_Descriptor.pixelFormat == kMTKPixelFormatA8Unorm)
        info.components = {VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_R};
    // A depth-and-stencil texture samples its depth.
    const VkImageAspectFlags all = aspects();
    // The range starts at this texture's own base, so a view samples just its part of the shared
    // image. A single aspect is chosen because a shader cannot sample depth and stencil through
    // one view.
    info.subresourceRange = {(all & VK_IMAGE_ASPECT_DEPTH_BIT) != 0 ? static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_DEPTH_BIT) : all,
                             m_BaseLevel, m_Descriptor.mipmapLevelCount, m_BaseSlice, sliceCount()};
    // Resetting to null keeps the destructor from destroying an invalid handle and lets the next
    // call try again.
    if (vkCreateImageView(m_Device->vulkan().Device(), &info, nullptr, &m_SampledView) != VK_SUCCESS)
        m_SampledView = VK_NULL_HANDLE;
    return m_SampledView;
}

// The refusals come before anything is allocated. Once the texture object exists, failures leave
// through release(), whose destructor undoes the steps already taken.
MTKTexture* MTKTexture::Create(MTKDevice* device, const MTKTextureSettings& descriptor)
{
    const VkFormat format = MTKVulkanFormat(descriptor.pixelFormat);
    if (format == VK_FORMAT_UNDEFINED)
    {
        MTKReportValidationError("newTextureWithDescriptor: pixel format %u is not supported", descriptor.pixelFormat);
        return nullptr;
    }
    const bool multisampled = descriptor.textureType == kMTKTextureType2DMultisample;
    const uint32_t samples = descriptor.sampleCount;
    // A power of two shares no bits with itself minus one: 4 & 3 is 0, while 6 & 5 is 4 and is
    // refused. Zero passes that test and so is tested separately. More than one sample and the
    // multisample type must go together, with a single level.
    if (descriptor.width == 0 || descriptor.height == 0 || descriptor.depth == 0 || descriptor.mipmapLevelCount == 0 ||
        descriptor.arrayLength == 0 || (samples & (samples - 1)) != 0 || samples == 0 || samples > 32 || (samples > 1) != multisampled ||
        (multisampled && descriptor.mipmapLevelCount != 1))
    {
        MTKReportValidationError("newTextureWithDescriptor: invalid descriptor (%ux%ux%u, %u levels, %u samples, type %u)", descriptor.width,
                                 descriptor.height, descriptor.depth, descriptor.mipmapLevelCount, samples, descriptor.textureType);
        return nullptr;
    }
    const bool cubes = descriptor.textureType == kMTKTextureTypeCube || descriptor.textureType == kMTKTextureTypeCubeArray;
    if (descriptor.textureType == kMTKTextureTypeCubeArray && !device->supportsCubeArrayTextures())
    {
        MTKReportValidationError("newTextureWithDescriptor: the device has no cube-array textures (format %u, type %u)", descriptor.pixelFormat,
                                 descriptor.textureType);
        return nullptr;
    }
    // Cube faces are square (Vulkan's cube-compatible images must be).
    if (cubes && descriptor.width != descriptor.height)
    {
        MTKReportValidationError("newTextureWithDescriptor: a cube texture of %ux%u (faces must be square, type %u)", descriptor.width,
                                 descriptor.height, descriptor.textureType);
        return nullptr;
    }
    // The longest side limits the mip chain. Depth counts for 3D textures only, since array slices
    // do not shrink from level to level: a 16x16x64 volume allows 7 levels.
    uint32_t largest = descriptor.width > descriptor.height ? descriptor.width : descriptor.height;
    if (descriptor.textureType == kMTKTextureType3D && descriptor.depth > largest)
        largest = descriptor.depth;
    uint32_t fullChain = 1;
    for (; largest > 1; largest >>= 1)
        ++fullChain;
    if (descriptor.mipmapLevelCount > fullChain)
    {
        MTKReportValidationError("newTextureWithDescriptor: %u levels for a %ux%u texture (at most %u)", descriptor.mipmapLevelCount,
                                 descriptor.width, descriptor.height, fullChain);
        return nullptr;
    }
    // The mask leaves any usage bit other than render target, so a usage word of 0 is accepted
    // too.
    if (descriptor.storageMode == kMTKStorageModeMemoryless && (descriptor.usage & ~kMTKTextureUsageRenderTarget) != 0)
    {
        MTKReportValidationError("newTextureWithDescriptor: memoryless textures can only be render targets");
        return nullptr;
    }

    MTKTexture* texture = new MTKTexture(device, descriptor);
    texture->m_Format = format;
    MTKVulkan& vulkan = device->vulkan();
    const bool depthOrStencil = MTKPixelFormatIsDepth(descriptor.pixelFormat) || MTKPixelFormatIsStencil(descriptor.pixelFormat);
    VkImageCreateInfo info = MTKVkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = descriptor.textureType == kMTKTextureType3D ? VK_IMAGE_TYPE_3D
                     : (descriptor.textureType == kMTKTextureType1D || descriptor.textureType == kMTKTextureType1DArray) ? VK_IMAGE_TYPE_1D
                                                                                                                         : VK_IMAGE_TYPE_2D;
    // Vulkan requires this flag on an image before a cube view of it can be made.
    if (cubes)
        info.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    // Lets slices of a volume be viewed as 2D layers, for instance to render into them.
    if (descriptor.textureType == kMTKTextureType3D)
        info.flags |= VK_IMAGE_CREATE_2D_ARRAY_COMPATIBLE_BIT;
    // Views of another format of the same texel size need a mutable-format image; only the textures made for such
    // views get one (it may cost the device its compressed storage), and never block or depth formats.
    if ((descriptor.usage & kMTKTextureUsagePixelFormatView) != 0 && MTKPixelFormatReinterpretable(descriptor.pixelFormat))
    {
        info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
        // Kept on the texture that owns the image; viewableAs consults it there for views as well.
        texture->m_MutableFormat = true;
    }
    info.format = format;
    // Vulkan wants a depth of 1 for images that are not 3D, so the descriptor's depth is used for
    // volumes alone.
    info.extent = {descriptor.width, descriptor.height, descriptor.textureType == kMTKTextureType3D ? descriptor.depth : 1};
    info.mipLevels = descriptor.mipmapLevelCount;
    info.arrayLayers = texture->sliceCount();
    // The cast works because Vulkan's sample flags equal the counts they name (4 samples is the
    // bit with value 4), and samples is known to be a power of two up to 32.
    info.samples = static_cast<VkSampleCountFlagBits>(samples);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Every texture can be copied and sampled; render targets also attached, whatever the usage word says, so
    // that a usage the engine left out is a validation matter, not a Vulkan fault.
    // Block-compressed textures, and colour formats the device does not render into (shared-exponent RGB), are
    // sampled only.
    VkFormatProperties formatFeatures;
    vkGetPhysicalDeviceFormatProperties(vulkan.Physical(), format, &formatFeatures);
    const bool attachable = (formatFeatures.optimalTilingFeatures & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT) != 0;
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                 (MTKPixelFormatIsCompressed(descriptor.pixelFormat) ? 0
                  : depthOrStencil                                   ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                  : attachable                                       ? VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT
                                                                     : 0);
    // Kernels write single-sample colour textures made with the shader-write usage (storage images), in formats the
    // device can store to: an sRGB colour format cannot be, and asking for it would refuse the whole texture (the
    // shell's sRGB target asks for writes), so such a texture is made without and refused when bound for writing.
    if ((descriptor.usage & kMTKTextureUsageShaderWrite) != 0 && !MTKPixelFormatIsCompressed(descriptor.pixelFormat) && !depthOrStencil &&
        samples == 1)
    {
        VkFormatProperties features;
        vkGetPhysicalDeviceFormatProperties(vulkan.Physical(), format, &features);
        if ((features.optimalTilingFeatures & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) != 0)
        {
            info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
            // Remembered because it also limits views: viewableAs then asks for formats that can
            // be stored to.
            texture->m_ShaderWritable = true;
        }
    }
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImageFormatProperties properties;
    // The answer holds for exactly this usage and these flags, so anything added to info.usage or
    // info.flags has to be set above this query.
    if (vkGetPhysicalDeviceImageFormatProperties(vulkan.Physical(), format, info.imageType, info.tiling, info.usage, info.flags, &properties) !=
            VK_SUCCESS ||
        (properties.sampleCounts & info.samples) == 0 || info.extent.width > properties.maxExtent.width ||
        info.extent.height > properties.maxExtent.height || info.arrayLayers > properties.maxArrayLayers)
    {
        MTKReportValidationError("newTextureWithDescriptor: the device cannot make format %u at %ux%u with %u samples", descriptor.pixelFormat,
                                 descriptor.width, descriptor.height, samples);
        texture->release();
        return nullptr;
    }
    if (vkCreateImage(vulkan.Device(), &info, nullptr, &texture->m_Image) != VK_SUCCESS)
    {
        texture->release();
        return nullptr;
    }
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(vulkan.Device(), texture->m_Image, &requirements);
    // The texture has this allocation to itself: the image is bound at offset 0, and the
    // destructor frees the memory with it.
    texture->m_Memory = vulkan.Allocate(requirements, false);
    if (texture->m_Memory == VK_NULL_HANDLE || vkBindImageMemory(vulkan.Device(), texture->m_Image, texture->m_Memory, 0) != VK_SUCCESS)
    {
        texture->release();
        return nullptr;
    }
    // Into the general layout once, for good.
    const VkImage image = texture->m_Image;
    const VkImageAspectFlags aspects = texture->aspects();
    const uint32_t layers = info.arrayLayers;
    const uint32_t levels = info.mipLevels;
    // Later copies name the general layout without checking it, so a texture whose transition
    // failed must not be handed out.
    const bool moved = vulkan.RunNow([&](VkCommandBuffer commands) {
        VkImageMemoryBarrier barrier = MTKVkStruct<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        barrier.srcAccessMask = 0;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // UNDEFINED lets Vulkan discard the old contents, which is fine for a new image; using it
        // again later could lose the pixels.
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        // Covers all aspects, levels and layers, so no part of the image is left in the undefined
        // layout.
        barrier.subresourceRange = {aspects, 0, levels, 0, layers};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0, nullptr, 1,
                             &barrier);
    });
    if (!moved)
    {
        texture->release();
        return nullptr;
    }
    return texture;
}

// Level and slice are relative to this texture, which may itself be a view. No Vulkan call creates
// anything here: the view shares the image, and sampledView makes its image view when first asked.
MTKTexture* MTKTexture::newTextureView(MTKPixelFormat format, MTKTextureType type, uint32_t level, uint32_t levelCount, uint32_t slice,
                                       uint32_t sliceCount)
{
    const uint32_t slices = this->sliceCount();
    const bool cubeView = type == kMTKTextureTypeCube || type == kMTKTextureTypeCubeArray;
    const bool fromCubes = m_Descriptor.textureType == kMTKTextureTypeCube || m_Descriptor.textureType == kMTKTextureTypeCubeArray;
    const bool sliceTypes = type == kMTKTextureType2D || type == kMTKTextureType2DArray || cubeView;
    const bool fromSlices = m_Descriptor.textureType == kMTKTextureType2D || m_Descriptor.textureType == kMTKTextureType2DArray || fromCubes;
    // A cube-array view takes whole cubes (of a cube texture or a cube array).
    const uint32_t wantSlices = type == kMTKTextureTypeCube        ? 6u
                                : type == kMTKTextureType2D        ? 1u
                                : type == kMTKTextureTypeCubeArray ? (sliceCount % 6 == 0 ? sliceCount : 0u)
                                                                   : sliceCount;
    // wantSlices is the slice count the type demands: 6 for a cube, 1 for a 2D view, and for a
    // cube array the count itself if it is a multiple of 6, otherwise 0. So 12 slices pass and 8
    // are refused. The sums are 64-bit because level 0xFFFFFFFF plus 1 would wrap to 0 in 32 bits
    // and seem to fit.
    if ((format != m_Descriptor.pixelFormat && !viewableAs(format)) || !sliceTypes || !fromSlices || levelCount == 0 || sliceCount == 0 || sliceCount != wantSlices ||
        uint64_t(level) + levelCount > m_Descriptor.mipmapLevelCount || uint64_t(slice) + sliceCount > slices || (cubeView && !fromCubes) ||
        (type == kMTKTextureTypeCubeArray && !m_Device->supportsCubeArrayTextures()))
    {
        MTKReportValidationError("newTextureView: format %u type %u of levels %u+%u and slices %u+%u of a texture of format %u type %u (%u levels, "
                                 "%u slices) cannot be made",
                                 format, type, level, levelCount, slice, sliceCount, m_Descriptor.pixelFormat, m_Descriptor.textureType,
                                 m_Descriptor.mipmapLevelCount, slices);
        return nullptr;
    }
    MTKTextureSettings settings = m_Descriptor;
    settings.pixelFormat = format;
    settings.textureType = type;
    // The view's level 0 is this texture's level given by the argument, so its size is taken
    // there.
    settings.width = levelWidth(level);
    settings.height = levelHeight(level);
    settings.depth = 1;
    settings.mipmapLevelCount = levelCount;
    // Undoes what sliceCount() multiplies: 12 slices of a cube array are stored as length 2, from
    // which sliceCount() gives 12 again.
    settings.arrayLength = type == kMTKTextureType2DArray ? sliceCount : type == kMTKTextureTypeCubeArray ? sliceCount / 6 : 1;
    MTKTexture* view = new MTKTexture(m_Device, settings);
    // A view of a view holds the root texture directly, so views form no chain and the texture
    // that owns the image outlives them all.
    MTKTexture* root = m_Parent != nullptr ? m_Parent : this;
    root->retain();
    view->m_Parent = root;
    view->m_Image = m_Image;
    view->m_Format = MTKVulkanFormat(format);
    // Offsets add up: taking level 1 of a view that starts at level 2 gives base level 3 of the
    // image.
    view->m_BaseLevel = m_BaseLevel + level;
    view->m_BaseSlice = m_BaseSlice + slice;
    return view;
}

// Tells whether newTextureView may use another format on this image. The flags are read from the
// root, because they are set when an image is made and a view's own copies are not filled in.
bool MTKTexture::viewableAs(MTKPixelFormat format) const
{
    const MTKTexture* root = m_Parent != nullptr ? m_Parent : this;
    if (format == m_Descriptor.pixelFormat)
        return true;
    // Reinterpretation keeps the bits in place, so both formats need the same number of bytes per
    // pixel, besides an image made with a mutable format.
    if (!root->m_MutableFormat || !MTKPixelFormatReinterpretable(format) || MTKVulkanFormat(format) == VK_FORMAT_UNDEFINED ||
        MTKPixelFormatBytesPerPixel(format) != MTKPixelFormatBytesPerPixel(m_Descriptor.pixelFormat))
        return false;
    // Every view carries the image's usages: a storage image's view must be in a format the device stores to.
    if (root->m_ShaderWritable)
    {
        VkFormatProperties features;
        vkGetPhysicalDeviceFormatProperties(m_Device->vulkan().Physical(), MTKVulkanFormat(format), &features);
        if ((features.optimalTilingFeatures & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) == 0)
            return false;
    }
    return true;
}

// The shared gate of the CPU reads and writes. It judges level, slice and region against this
// texture's own size, so a view cannot reach parts of the image outside it; the base offsets are
// added later, when the copy is built.
bool MTKTexture::CheckRegion(const char* call, const MTKRegion& region, uint32_t level, uint32_t slice, size_t bytesPerRow) const
{
    const uint32_t bytes = MTKPixelFormatBytesPerPixel(m_Descriptor.pixelFormat);
    if (m_Descriptor.sampleCount > 1 || m_Descriptor.storageMode == kMTKStorageModeMemoryless || m_Descriptor.storageMode == kMTKStorageModePrivate)
    {
        MTKReportValidationError("%s: the texture's storage cannot be accessed by the CPU", call);
        return false;
    }
    // Empty regions are refused, not treated as nothing to do. Widening to 64 bits keeps an origin
    // of 0xFFFFFFFF with width 1 from wrapping to 0 and passing.
    if (level >= m_Descriptor.mipmapLevelCount || slice >= sliceCount() || region.size.width == 0 || region.size.height == 0 ||
        static_cast<uint64_t>(region.origin.x) + region.size.width > levelWidth(level) ||
        static_cast<uint64_t>(region.origin.y) + region.size.height > levelHeight(level) || region.size.depth == 0 ||
        static_cast<uint64_t>(region.origin.z) + region.size.depth > levelDepth(level))
    {
        MTKReportValidationError("%s: region (%u, %u, %ux%u) of level %u slice %u lies outside the texture", call, region.origin.x,
                                 region.origin.y, region.size.width, region.size.height, level, slice);
        return false;
    }
    // A block-compressed region starts on a block and covers whole blocks or reaches the level's edge.
    const MTKPixelFormat format = m_Descriptor.pixelFormat;
    // On a level 10 pixels wide, x 8 with width 2 is accepted because it reaches the edge, while x
    // 4 with width 2 is refused for covering half a block.
    if (MTKPixelFormatIsCompressed(format) &&
        (region.origin.x % 4 != 0 || region.origin.y % 4 != 0 || (region.size.width % 4 != 0 && region.origin.x + region.size.width != levelWidth(level)) ||
         (region.size.height % 4 != 0 && region.origin.y + region.size.height != levelHeight(level))))
    {
        MTKReportValidationError("%s: region (%u, %u, %ux%u) of level %u does not lie on 4x4 blocks", call, region.origin.x, region.origin.y,
                                 region.size.width, region.size.height, level);
        return false;
    }
    // bytesPerRow may exceed the pixels' size, for padded rows, but not fall short of it. An
    // uncompressed format with no known pixel size is refused as well.
    if (bytesPerRow < MTKPixelFormatRowBytes(format, region.size.width) || (bytes == 0 && !MTKPixelFormatIsCompressed(format)))
    {
        MTKReportValidationError("%s: %zu bytes per row for %u pixels of format %u", call, bytesPerRow, region.size.width, format);
        return false;
    }
    return true;
}

// Moves one checked region in either direction. For a write it packs the caller's rows into the
// staging buffer before the GPU copy; for a read it copies first and then gives the packed rows to
// read, leaving bytes and the strides unused.
bool MTKTexture::CopyWithStaging(bool toImage, void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTKRegion& region, uint32_t level,
                                 uint32_t slice, const std::function<void(const uint8_t*, size_t)>& read) const
{
    const size_t rowBytes = MTKPixelFormatRowBytes(m_Descriptor.pixelFormat, region.size.width);
    // For block-compressed formats a row here is a row of blocks, so rows can be fewer than the
    // region's height.
    const uint32_t rows = MTKPixelFormatRowCount(m_Descriptor.pixelFormat, region.size.height);
    const uint32_t planes = region.size.depth;
    // A bytesPerImage of 0 means that the planes follow one another directly: 16 rows of 256 bytes
    // put the next plane 4096 bytes on.
    const size_t planeStride = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    return m_Device->vulkan().WithStaging(rowBytes * rows * planes, [&](uint8_t* mapped, VkBuffer buffer) {
        // Rows are copied one by one because the caller's rows may be padded while the staging
        // rows are not.
        if (toImage)
            for (uint32_t plane = 0; plane < planes; ++plane)
                for (uint32_t row = 0; row < rows; ++row)
                    memcpy(mapped + (plane * rows + row) * rowBytes, static_cast<const uint8_t*>(bytes) + plane * planeStride + row * bytesPerRow,
                           rowBytes);
        // The zeroed row length and image height tell Vulkan that the buffer is tightly packed,
        // which matches the layout used on the CPU side.
        VkBufferImageCopy copy{};
        // Depth-and-stencil formats copy their depth plane; a stencil-only format its stencil.
        copy.imageSubresource.aspectMask = MTKPixelFormatIsDepth(m_Descriptor.pixelFormat)     ? VK_IMAGE_ASPECT_DEPTH_BIT
                                           : MTKPixelFormatIsStencil(m_Descriptor.pixelFormat) ? VK_IMAGE_ASPECT_STENCIL_BIT
                                                                                               : VK_IMAGE_ASPECT_COLOR_BIT;
        // Here the view's coordinates become the image's; without the bases a view would copy from
        // or to the root's first level and slice.
        copy.imageSubresource.mipLevel = m_BaseLevel + level;
        copy.imageSubresource.baseArrayLayer = m_BaseSlice + slice;
        copy.imageSubresource.layerCount = 1;
        copy.imageOffset = {static_cast<int32_t>(region.origin.x), static_cast<int32_t>(region.origin.y), static_cast<int32_t>(region.origin.z)};
        copy.imageExtent = {region.size.width, region.size.height, planes};
        const VkImage image = m_Image;
        const bool ok = m_Device->vulkan().RunNow([&](VkCommandBuffer commands) {
            if (toImage)
                vkCmdCopyBufferToImage(commands, buffer, image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
            else
                vkCmdCopyImageToBuffer(commands, image, VK_IMAGE_LAYOUT_GENERAL, buffer, 1, &copy);
        });
        // The mapped bytes are read straight after RunNow, so this relies on the commands having
        // finished by then. The reader runs inside the staging callback and should take what it
        // needs before returning.
        if (ok && !toImage)
            read(mapped, rowBytes);
        return ok;
    });
}

bool MTKTexture::getBytes(void* bytes, size_t bytesPerRow, const MTKRegion& region, uint32_t level, uint32_t slice, size_t bytesPerImage) const
{
    if (bytes == nullptr || !CheckRegion("getBytes", region, level, slice, bytesPerRow))
        return false;
    const uint32_t rows = MTKPixelFormatRowCount(m_Descriptor.pixelFormat, region.size.height);
    const size_t planeStride = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    // Spreads the packed rows over the caller's strides and leaves padding untouched. With 16 rows
    // of 64 bytes, bytesPerRow 256 and planes 4096 apart, row 2 of plane 1 is read at (16 + 2) *
    // 64 = 1152 and written at 4096 + 512 = 4608.
    return CopyWithStaging(false, bytes, bytesPerRow, bytesPerImage, region, level, slice, [&](const uint8_t* mapped, size_t rowBytes) {
        for (uint32_t plane = 0; plane < region.size.depth; ++plane)
            for (uint32_t row = 0; row < rows; ++row)
                memcpy(static_cast<uint8_t*>(bytes) + plane * planeStride + row * bytesPerRow, mapped + (plane * rows + row) * rowBytes, rowBytes);
    });
}

// Lets the caller see the packed rows without supplying a buffer of its own. Planes follow one
// another, and rowBytes is the distance between rows.
bool MTKTexture::readBytes(const MTKRegion& region, uint32_t level, uint32_t slice, const std::function<void(const uint8_t* rows, size_t rowBytes)>& read) const
{
    const size_t rowBytes = MTKPixelFormatRowBytes(m_Descriptor.pixelFormat, region.size.width);
    // An empty function is refused up front, since calling one would throw. Passing the packed row
    // size as the stride satisfies the row check in CheckRegion.
    if (!read || !CheckRegion("getBytes", region, level, slice, rowBytes))
        return false;
    return CopyWithStaging(false, nullptr, rowBytes, 0, region, level, slice, read);
}

bool MTKTexture::replaceRegion(const MTKRegion& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage)
{
    if (bytes == nullptr || !CheckRegion("replaceRegion", region, level, slice, bytesPerRow))
        return false;
    // The const_cast is sound because CopyWithStaging only reads from bytes when it copies to the
    // image.
    return CopyWithStaging(true, const_cast<void*>(bytes), bytesPerRow, bytesPerImage, region, level, slice);
}

// Sends many writes through one staging buffer and one copy command. The first loop checks the
// writes and adds up their size, so one bad write refuses the batch before any pixel changes.
bool MTKTexture::replaceRegions(const RegionWrite* writes, size_t count)
{
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const RegionWrite& w = writes[i];
        if (w.bytes == nullptr || !CheckRegion("replaceRegion", w.region, w.level, w.slice, w.bytesPerRow))
            return false;
        // Each write's rows start 16-byte aligned in the staging buffer (Vulkan wants the texel size's multiple).
        total = (total + 15) / 16 * 16 +
                MTKPixelFormatRowBytes(m_Descriptor.pixelFormat, w.region.size.width) * MTKPixelFormatRowCount(m_Descriptor.pixelFormat, w.region.size.height) *
                    w.region.size.depth;
    }
    // Leaves before asking for a staging buffer of zero bytes, which Vulkan does not allow. An
    // empty batch counts as success.
    if (count == 0)
        return true;
    // A buffer copy takes a single aspect, so depth is chosen when the format has both.
    const VkImageAspectFlags aspect = MTKPixelFormatIsDepth(m_Descriptor.pixelFormat)     ? VK_IMAGE_ASPECT_DEPTH_BIT
                                      : MTKPixelFormatIsStencil(m_Descriptor.pixelFormat) ? VK_IMAGE_ASPECT_STENCIL_BIT
                                                                                          : VK_IMAGE_ASPECT_COLOR_BIT;
    return m_Device->vulkan().WithStaging(total, [&](uint8_t* mapped, VkBuffer buffer) {
        std::vector<VkBufferImageCopy> copies(count);
        size_t at = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const RegionWrite& w = writes[i];
            // Must round exactly as the sizing loop did, or the rows would run past the staging
            // buffer. After a first write of 20 bytes the next starts at (20 + 15) / 16 * 16 = 32.
            at = (at + 15) / 16 * 16;
            const size_t rowBytes = MTKPixelFormatRowBytes(m_Descriptor.pixelFormat, w.region.size.width);
            const uint32_t rows = MTKPixelFormatRowCount(m_Descriptor.pixelFormat, w.region.size.height);
            const size_t planeStride = w.bytesPerImage != 0 ? w.bytesPerImage : w.bytesPerRow * rows;
            VkBufferImageCopy& copy = copies[i];
            copy = VkBufferImageCopy{};
            // Taken before the loops below, which move at past this write's rows.
            copy.bufferOffset = at;
            for (uint32_t plane = 0; plane < w.region.size.depth; ++plane)
                for (uint32_t row = 0; row < rows; ++row, at += rowBytes)
                    memcpy(mapped + at, static_cast<const uint8_t*>(w.bytes) + plane * planeStride + row * w.bytesPerRow, rowBytes);
            copy.imageSubresource.aspectMask = aspect;
            copy.imageSubresource.mipLevel = m_BaseLevel + w.level;
            // The slice is relative to this texture, so a view adds its base here as in the
            // single-region copy.
            copy.imageSubresource.baseArrayLayer = m_BaseSlice + w.slice;
            copy.imageSubresource.layerCount = 1;
            copy.imageOffset = {static_cast<int32_t>(w.region.origin.x), static_cast<int32_t>(w.region.origin.y), static_cast<int32_t>(w.region.origin.z)};
            copy.imageExtent = {w.region.size.width, w.region.size.height, w.region.size.depth};
        }
        const VkImage image = m_Image;
        return m_Device->vulkan().RunNow([&](VkCommandBuffer commands) {
            vkCmdCopyBufferToImage(commands, buffer, image, VK_IMAGE_LAYOUT_GENERAL, uint32_t(copies.size()), copies.data());
        });
    });
}
