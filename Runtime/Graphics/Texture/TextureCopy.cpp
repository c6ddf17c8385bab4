#include "Runtime/Graphics/Texture/TextureCopy.h"

#include <cstdio>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureImageData.h"

namespace
{
template<typename... Args>
void Report(bool error, int32_t context, const char* format, Args... args)
{
    char message[512];
    if constexpr (sizeof...(Args) == 0)
        snprintf(message, sizeof(message), "%s", format);
    else
        snprintf(message, sizeof(message), format, args...);
    if (error)
        VELMO_LOG_ERROR_OBJECT(message, context);
    else
        VELMO_LOG_WARNING_OBJECT(message, context);
}

int32_t MipSize(int32_t size, int32_t mip)
{
    const int32_t shifted = mip < 31 ? size >> mip : 0;
    return shifted > 0 ? shifted : 1;
}

bool NullChecks(Texture* source, Texture* destination)
{
    if (source == nullptr)
    {
        VELMO_LOG_ERROR("Graphics.CopyTexture called with null source texture");
        return false;
    }
    if (destination == nullptr)
    {
        VELMO_LOG_ERROR("Graphics.CopyTexture called with null destination texture");
        return false;
    }
    return true;
}

// The readable texels of one element of a texture: the bytes the element's levels may use, with its data size and
// format. A 2D texture's (a cube's) element is one of its images, an array's one of its slices; a volume's levels
// hold all their slices, so its element is found per level (LevelOf). No texels: data null.
struct ElementData
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
    TextureFormat format = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool volume = false;
    int32_t depth = 1;
    int32_t element = 0;
};

ElementData ElementOf(Texture& texture, int32_t element)
{
    ElementData out;
    if (Texture2D* flat = dynamic_cast<Texture2D*>(&texture))
    {
        flat->MakeImageDataUnique();
        TextureImageData* data = const_cast<TextureImageData*>(flat->GetImageData());
        if (data == nullptr || data->pixels.empty() || element < 0 || element >= data->imageCount)
            return out;
        out = {data->ImagePixels(element), data->imageSize, data->format, data->width, data->height, false, 1, element};
        return out;
    }
    TexelBlockTexture* block = dynamic_cast<TexelBlockTexture*>(&texture);
    if (block == nullptr || block->GetTexels() == nullptr || element < 0 || element >= block->GetDepth())
        return out;
    if (Texture2DArray* array = dynamic_cast<Texture2DArray*>(block))
    {
        const uint64_t slice = uint64_t(array->GetSliceSize());
        if (slice == 0 || uint64_t(element + 1) * slice > uint64_t(array->GetDataSize()))
            return out;
        out = {array->GetTexels() + element * slice, slice, array->GetFormat(), array->GetDataWidth(), array->GetDataHeight(), false, 1, element};
        return out;
    }
    if (dynamic_cast<Texture3D*>(block) != nullptr)
        out = {block->GetTexels(), uint64_t(block->GetDataSize()), block->GetFormat(), block->GetDataWidth(), block->GetDataHeight(), true,
               block->GetDepth(), element};
    return out;
}

// The bytes of one mip level of the element, or false when the element has no such level in its texels. A volume's
// slice at a level is its own slice of that level (a level has max(1, depth >> mip) slices).
bool LevelOf(const ElementData& element, int32_t mip, uint8_t*& pixels, uint64_t& size)
{
    if (element.data == nullptr)
        return false;
    size = ComputeMipLevelSize(element.width, element.height, element.format, mip);
    uint64_t offset = 0;
    if (element.volume)
    {
        if (element.element >= MipSize(element.depth, mip))
            return false;
        offset = uint64_t(ComputeVolumeTextureSize(element.width, element.height, element.depth, element.format, mip)) + uint64_t(element.element) * size;
    }
    else
        offset = ComputeMipChainSize(element.width, element.height, element.format, mip);
    if (offset > element.size || size > element.size - offset)
        return false;
    pixels = element.data + offset;
    return true;
}

// The readable texels of one mip of one element on each side; both pixel pointers set only when both sides have them.
struct LevelPair
{
    ElementData from, to;
    uint8_t* fromPixels = nullptr;
    uint8_t* toPixels = nullptr;
    uint64_t fromSize = 0, toSize = 0;
    bool both = false;
};

LevelPair ReadableLevels(Texture& source, int32_t sourceElement, int32_t sourceMip, Texture& destination, int32_t destinationElement,
                         int32_t destinationMip)
{
    LevelPair pair;
    pair.from = ElementOf(source, sourceElement);
    pair.to = ElementOf(destination, destinationElement);
    pair.both = LevelOf(pair.from, sourceMip, pair.fromPixels, pair.fromSize) && LevelOf(pair.to, destinationMip, pair.toPixels, pair.toSize);
    return pair;
}

// Bytes of the whole readable copy: all images of a 2D texture (a cube's six faces), an array's or volume's block.
bool WholeData(Texture& texture, uint8_t*& data, uint64_t& size)
{
    if (Texture2D* flat = dynamic_cast<Texture2D*>(&texture))
    {
        flat->MakeImageDataUnique();
        TextureImageData* image = const_cast<TextureImageData*>(flat->GetImageData());
        if (image == nullptr || image->pixels.empty())
            return false;
        data = image->ImagePixels(0);
        size = image->imageSize * uint64_t(image->imageCount);
        return true;
    }
    TexelBlockTexture* block = dynamic_cast<TexelBlockTexture*>(&texture);
    if (block == nullptr || block->GetTexels() == nullptr ||
        (dynamic_cast<Texture2DArray*>(block) == nullptr && dynamic_cast<Texture3D*>(block) == nullptr))
        return false;
    data = block->GetTexels();
    size = uint64_t(block->GetDataSize());
    return true;
}

// Both sides hold CPU texels of the same family of classes (a cube counts as a 2D texture).
bool SameReadableFamily(Texture& source, Texture& destination)
{
    auto family = [](Texture& texture) {
        if (dynamic_cast<Texture2D*>(&texture) != nullptr)
            return 1;
        if (dynamic_cast<Texture2DArray*>(&texture) != nullptr)
            return 2;
        if (dynamic_cast<Texture3D*>(&texture) != nullptr)
            return 3;
        return 0;
    };
    const int kind = family(source);
    return kind != 0 && kind == family(destination);
}

ImageReference LevelImage(const ElementData& element, int32_t mip, uint8_t* pixels)
{
    const int32_t width = MipSize(element.width, mip), height = MipSize(element.height, mip);
    return ImageReference(width, height, TextureFormatRowBytes(width, element.format), element.format, pixels);
}
}  // namespace

bool ValidateCopyTextureArguments(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
                                  int32_t destinationMip)
{
    // A render texture that makes its own mips has them made by the device after each render; asking for them here
    // would only log the refusal of a manual mip generation on every copy.
    if (!NullChecks(source, destination))
        return false;
    const int32_t sourceID = source->GetInstanceID(), destinationID = destination->GetInstanceID();
    if (sourceMip < 0 || sourceMip >= source->GetMipmapCount())
    {
        Report(true, sourceID, "Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)", sourceMip, source->GetMipmapCount());
        return false;
    }
    if (destinationMip < 0 || destinationMip >= destination->GetMipmapCount())
    {
        Report(true, destinationID, "Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)", destinationMip,
               destination->GetMipmapCount());
        return false;
    }
    if (sourceElement < 0 || sourceElement >= source->GetLayerCount())
    {
        Report(true, sourceID, "Graphics.CopyTexture called with invalid source element index (got %i, have %i elements/layers)", sourceElement,
               source->GetLayerCount());
        return false;
    }
    if (destinationElement < 0 || destinationElement >= destination->GetLayerCount())
    {
        Report(true, destinationID, "Graphics.CopyTexture called with invalid destination element index (got %i, have %i elements/layers)",
               destinationElement, destination->GetLayerCount());
        return false;
    }
    if (source->GetTextureID() == destination->GetTextureID() && sourceElement == destinationElement && sourceMip == destinationMip)
    {
        Report(true, sourceID, "Graphics.CopyTexture called with identical source and destination element (srcElement %i, srcMip %i, dstElement %i, dstMip %i).",
               sourceElement, sourceMip, destinationElement, destinationMip);
        return false;
    }
    return true;
}

bool CopyTexture(Texture* source, Texture* destination)
{
    if (!NullChecks(source, destination))
        return false;
    const int32_t sourceID = source->GetInstanceID();
    if (source->GetDimension() != destination->GetDimension())
    {
        Report(true, sourceID, "Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)", source->GetDimension(),
               destination->GetDimension());
        return false;
    }
    if (source->GetGPUWidth() != destination->GetGPUWidth() || source->GetGPUHeight() != destination->GetGPUHeight() ||
        source->GetLayerCount() != destination->GetLayerCount())
    {
        Report(true, sourceID, "Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)", source->GetGPUWidth(),
               source->GetGPUHeight(), source->GetLayerCount(), destination->GetGPUWidth(), destination->GetGPUHeight(), destination->GetLayerCount());
        return false;
    }
    if (source->GetMipmapCount() != destination->GetMipmapCount())
    {
        Report(true, sourceID, "Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->GetMipmapCount(),
               destination->GetMipmapCount());
        return false;
    }
    if (source->GetTextureID() == destination->GetTextureID())
    {
        Report(true, sourceID, "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.");
        return false;
    }
    // A cube's readable copy is all six of its faces, so all of them are kept in step.
    uint8_t* from = nullptr;
    uint8_t* to = nullptr;
    uint64_t fromSize = 0, toSize = 0;
    if (SameReadableFamily(*source, *destination) && WholeData(*source, from, fromSize) && WholeData(*destination, to, toSize))
    {
        if (fromSize != toSize)
        {
            Report(true, sourceID, "Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? (srcsize=%i dstsize=%i)",
                   int(fromSize), int(toSize));
            return false;
        }
        memmove(to, from, fromSize);
    }
    GetGfxDevice().CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

bool CopyTextureElement(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement)
{
    if (!ValidateCopyTextureArguments(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    if (source->GetMipmapCount() != destination->GetMipmapCount())
    {
        Report(true, source->GetInstanceID(), "Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->GetMipmapCount(),
               destination->GetMipmapCount());
        return false;
    }
    for (int32_t mip = 0; mip < source->GetMipmapCount(); ++mip)
        if (!CopyTextureMip(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    return true;
}

bool CopyTextureMip(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
                    int32_t destinationMip)
{
    if (!ValidateCopyTextureArguments(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    const int32_t sourceWidth = MipSize(source->GetGPUWidth(), sourceMip), sourceHeight = MipSize(source->GetGPUHeight(), sourceMip);
    const int32_t destinationWidth = MipSize(destination->GetGPUWidth(), destinationMip);
    const int32_t destinationHeight = MipSize(destination->GetGPUHeight(), destinationMip);
    if (sourceWidth != destinationWidth || sourceHeight != destinationHeight)
    {
        Report(true, source->GetInstanceID(), "Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sourceWidth, sourceHeight,
               destinationWidth, destinationHeight);
        return false;
    }
    const LevelPair levels = ReadableLevels(*source, sourceElement, sourceMip, *destination, destinationElement, destinationMip);
    if (levels.both)
    {
        if (levels.fromSize != levels.toSize)
        {
            Report(true, source->GetInstanceID(),
                   "Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are incompatible? (srcsize=%i dstsize=%i)",
                   int(levels.fromSize), int(levels.toSize));
            return false;
        }
        memmove(levels.toPixels, levels.fromPixels, levels.fromSize);
    }
    GetGfxDevice().CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(), destinationElement,
                                      destinationMip);
    return true;
}

bool CopyTextureRegion(Texture* source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, Texture* destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                       int32_t destinationY)
{
    if (!ValidateCopyTextureArguments(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    const int32_t sourceID = source->GetInstanceID();
    if (sourceX < 0 || sourceY < 0 || width < 0 || height < 0 || destinationX < 0 || destinationY < 0)
    {
        Report(true, sourceID,
               "Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
               sourceX, sourceY, width, height, destinationX, destinationY);
        return false;
    }
    // Compared in 64 bits: a coordinate near the top of the range must not wrap into a fit.
    const int32_t sourceW = MipSize(source->GetGPUWidth(), sourceMip), sourceH = MipSize(source->GetGPUHeight(), sourceMip);
    if (int64_t(sourceY) + height > sourceH || int64_t(sourceX) + width > sourceW)
    {
        Report(true, sourceID, "Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY %i, srcWidth %i, srcHeight %i, srcMip %i)",
               sourceX, sourceY, width, height, sourceMip);
        return false;
    }
    const int32_t destinationW = MipSize(destination->GetGPUWidth(), destinationMip);
    const int32_t destinationH = MipSize(destination->GetGPUHeight(), destinationMip);
    if (int64_t(destinationY) + height > destinationH || int64_t(destinationX) + width > destinationW)
    {
        Report(true, sourceID,
               "Graphics.CopyTexture called with region not fitting in destination element (dstX %i, dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
               destinationX, destinationY, width, height, destinationMip);
        return false;
    }
    const LevelPair levels = ReadableLevels(*source, sourceElement, sourceMip, *destination, destinationElement, destinationMip);
    if (levels.both)
    {
        const ElementData& from = levels.from;
        const ElementData& to = levels.to;
        if (IsCompressedTextureFormat(from.format))
            Report(false, sourceID, "Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format %i)",
                   int(from.format));
        else if (IsCompressedTextureFormat(to.format))
            Report(false, sourceID,
                   "Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format %i)",
                   int(to.format));
        else if (width > 0 && height > 0)
        {
            // The readable copy's own level sizes bound the rectangle (a device size may differ from the data's).
            ImageReference fromLevel = LevelImage(from, sourceMip, levels.fromPixels);
            ImageReference toLevel = LevelImage(to, destinationMip, levels.toPixels);
            ImageReference fromRect = fromLevel.SubRect(sourceX, sourceY, width, height);
            ImageReference toRect = toLevel.SubRect(destinationX, destinationY, width, height);
            if (fromRect.HasPixels() && toRect.HasPixels())
                BlitImage(toRect, 0, 0, fromRect, 0, kImageBlitCopy, false);
        }
    }
    GfxDevice& device = GetGfxDevice();
    if (!source->IsDepthFormat())
    {
        device.CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, RectInt{sourceX, sourceY, width, height}, destination->GetTextureID(),
                                 destinationElement, destinationMip, destinationX, destinationY);
        return true;
    }
    if (width == sourceW && height == sourceH && destinationX == 0 && destinationY == 0)
    {
        device.CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(), destinationElement, destinationMip);
        return true;
    }
    Report(true, sourceID, "Graphics.CopyTexture called with depth resource with region not fitting whole subresource");
    return false;
}
