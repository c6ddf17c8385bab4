// Textures and their descriptor. Every image lives in Vulkan's general layout, so passes and copies need only
// memory barriers. getBytes and replaceRegion run a copy through a staging buffer at once (the caller has waited
// for the GPU work that writes the texture, as on the platform).
#pragma once
#include <vulkan/vulkan.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKDevice;

struct MTKTextureSettings
{
    MTKTextureType textureType = kMTKTextureType2D;
    MTKPixelFormat pixelFormat = kMTKPixelFormatRGBA8Unorm;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
    uint32_t usage = kMTKTextureUsageShaderRead;
    MTKStorageMode storageMode = kMTKStorageModeShared;
};

class MTKTextureDescriptor : public MTKObject, public MTKTextureSettings
{
public:
    MTKTextureDescriptor() : MTKObject(kMTKKindDescriptor) {}
    // A new descriptor (owned by the caller) of a 2D texture, with a full mip chain when mipmapped.
    static MTKTextureDescriptor* Texture2D(MTKPixelFormat format, uint32_t width, uint32_t height, bool mipmapped);
};

class MTKTexture : public MTKObject
{
public:
    // Null with a validation message when the descriptor cannot be made (size, format, samples, levels).
    static MTKTexture* Create(MTKDevice* device, const MTKTextureSettings& descriptor);

    MTKTextureType textureType() const { return m_Descriptor.textureType; }
    MTKPixelFormat pixelFormat() const { return m_Descriptor.pixelFormat; }
    uint32_t width() const { return m_Descriptor.width; }
    uint32_t height() const { return m_Descriptor.height; }
    uint32_t depth() const { return m_Descriptor.depth; }
    uint32_t mipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    uint32_t sampleCount() const { return m_Descriptor.sampleCount; }
    uint32_t arrayLength() const { return m_Descriptor.arrayLength; }
    // Slices of the image: 6 per cube (6 * arrayLength for a cube array), arrayLength for arrays, 1 otherwise.
    uint32_t sliceCount() const;
    uint32_t usage() const { return m_Descriptor.usage; }
    // Whether shaders can write the image (the shader-write usage in a format the device stores to; views share it).
    bool shaderWritable() const { return m_Parent != nullptr ? m_Parent->shaderWritable() : m_ShaderWritable; }
    MTKStorageMode storageMode() const { return m_Descriptor.storageMode; }
    void setLabel(const char* label) { m_Label = label != nullptr ? label : ""; }
    const char* label() const { return m_Label.c_str(); }

    // Copies a region of one level and slice out (bytesPerRow at least width * bytes per pixel) or in; a volume's
    // region may span depth planes, bytesPerImage apart (0: bytesPerRow times the rows).
    // A region past the level, a row pitch too small or a multisampled texture is a validation error.
    bool getBytes(void* bytes, size_t bytesPerRow, const MTKRegion& region, uint32_t level, uint32_t slice = 0, size_t bytesPerImage = 0) const;
    // The region's rows handed to read as the staging buffer holds them (rows of the format's row bytes, tightly
    // packed, plane after plane), valid during the call only: a reader that converts or flips the pixels anyway
    // saves getBytes's copy. False (read not called) where getBytes would fail.
    bool readBytes(const MTKRegion& region, uint32_t level, uint32_t slice, const std::function<void(const uint8_t* rows, size_t rowBytes)>& read) const;
    bool replaceRegion(const MTKRegion& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage = 0);
    // Several replaceRegion calls in one copy to the GPU (one staging buffer, one submission): each write is checked
    // as replaceRegion checks it, and nothing is written unless all of them pass.
    struct RegionWrite
    {
        MTKRegion region;
        uint32_t level = 0, slice = 0;
        const void* bytes = nullptr;
        size_t bytesPerRow = 0, bytesPerImage = 0;
    };
    bool replaceRegions(const RegionWrite* writes, size_t count);

    // A new texture (owned by the caller) reading levelCount levels from level and sliceCount slices from slice of
    // this one's image, as the given type and pixel format; it keeps this texture alive. Another format than the
    // texture's needs viewableAs; that, a range outside the texture, a type the slices cannot be seen as, or a view
    // of a volume or multisampled texture is a validation error and null.
    MTKTexture* newTextureView(MTKPixelFormat format, MTKTextureType type, uint32_t level, uint32_t levelCount, uint32_t slice,
                               uint32_t sliceCount);
    // The texture a view reads (null for a texture of its own) and where the view starts in its image: every
    // Vulkan call on image() adds these to the view's own level and slice.
    // Whether a view in the given format can be made: the texture's own, or one of the same bytes per pixel when
    // the image was made with the pixel-format-view usage (colour formats only, not block-compressed).
    bool viewableAs(MTKPixelFormat format) const;
    MTKTexture* parentTexture() const { return m_Parent; }
    uint32_t baseLevel() const { return m_BaseLevel; }
    uint32_t baseSlice() const { return m_BaseSlice; }

    MTKDevice* device() const { return m_Device; }
    VkImage image() const { return m_Image; }
    VkFormat vulkanFormat() const { return m_Format; }
    VkImageAspectFlags aspects() const;
    // The view shaders sample: every level and slice, of the texture's type; A8 reads its one channel as alpha.
    // Made on first use and kept with the texture; VK_NULL_HANDLE for a texture that cannot be sampled.
    VkImageView sampledView() const;
    uint32_t levelWidth(uint32_t level) const { return m_Descriptor.width >> level > 0 ? m_Descriptor.width >> level : 1; }
    uint32_t levelHeight(uint32_t level) const { return m_Descriptor.height >> level > 0 ? m_Descriptor.height >> level : 1; }
    // Depth planes of a volume's level; 1 for every other type.
    uint32_t levelDepth(uint32_t level) const
    {
        return m_Descriptor.textureType != kMTKTextureType3D ? 1 : m_Descriptor.depth >> level > 0 ? m_Descriptor.depth >> level : 1;
    }

private:
    MTKTexture(MTKDevice* device, const MTKTextureSettings& descriptor);
    ~MTKTexture() override;
    bool CheckRegion(const char* call, const MTKRegion& region, uint32_t level, uint32_t slice, size_t bytesPerRow) const;
    // Into the image from bytes, or out of it: the staged rows handed to read.
    bool CopyWithStaging(bool toImage, void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTKRegion& region, uint32_t level, uint32_t slice,
                         const std::function<void(const uint8_t* rows, size_t rowBytes)>& read = {}) const;

    MTKDevice* m_Device;
    MTKTextureSettings m_Descriptor;
    VkImage m_Image = VK_NULL_HANDLE;
    VkDeviceMemory m_Memory = VK_NULL_HANDLE;
    VkFormat m_Format = VK_FORMAT_UNDEFINED;
    mutable VkImageView m_SampledView = VK_NULL_HANDLE;
    mutable std::mutex m_ViewMutex;
    std::string m_Label;
    MTKTexture* m_Parent = nullptr;
    bool m_ShaderWritable = false;
    bool m_MutableFormat = false;
    uint32_t m_BaseLevel = 0, m_BaseSlice = 0;
};

// The Vulkan format of a pixel format, VK_FORMAT_UNDEFINED for one the layer does not carry.
VkFormat MTKVulkanFormat(MTKPixelFormat format);
