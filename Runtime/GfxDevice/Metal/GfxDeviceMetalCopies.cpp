// GfxDeviceMetal: copies between textures by id through one blit encoder: whole textures (every slice and level),
// one slice and level, or a rectangle of one. Each copy is checked against both textures first, so a request
// naming a slice, level or rectangle a texture does not have is refused with a message and copies nothing.
// Between pixel formats of one texel size a rectangle, or a destination the final blit cannot draw into, takes a
// plain copy through a view of the destination in the source's format; other textures of different pixel formats
// are copied image by image through the final blit, which draws the source into the destination and so converts.
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalFinalBlit.h"

struct MetalTextureCopy
{
    uint32_t sourceSlice = 0, sourceLevel = 0;
    uint32_t destinationSlice = 0, destinationLevel = 0;
    uint32_t sliceCount = 1, levelCount = 1;
    bool whole = true;  // each level's whole image; otherwise the rectangle below
    MTKOrigin sourceOrigin, destinationOrigin;
    MTKSize size;
};

namespace
{

// Compressed levels are copied in whole blocks: a level smaller than a block still copies one block.
uint32_t AtLevel(uint32_t size, uint32_t level, uint32_t block)
{
    const uint32_t v = size >> level;
    return v < block ? block : v;
}

bool Fits(const MTKTexture* texture, uint32_t slice, uint32_t level, MTKOrigin origin, MTKSize size, uint32_t block)
{
    if (slice >= texture->sliceCount() || level >= texture->mipmapLevelCount())
        return false;
    const uint64_t w = AtLevel(texture->width(), level, block), h = AtLevel(texture->height(), level, block);
    const uint64_t d = texture->levelDepth(level);
    return uint64_t(origin.x) + size.width <= w && uint64_t(origin.y) + size.height <= h && uint64_t(origin.z) + size.depth <= d;
}
// Why the final blit cannot copy between these textures, null when it can.
const char* FinalBlitRefusal(const MTKTexture* src, const MTKTexture* dst, const MetalTextureCopy& request)
{
    const MTKPixelFormat to = dst->pixelFormat();
    // The draw covers whole images, so a rectangle cannot be placed (copying the whole image instead would write
    // pixels the caller did not ask for); the destination must be a colour target and both must be slice-typed.
    return !request.whole                                                              ? "a rectangle between formats"
                      : MTKPixelFormatIsCompressed(to) || MTKPixelFormatIsDepth(to) || MTKPixelFormatIsStencil(to) ? "a destination that cannot be drawn into"
                      : (dst->usage() & kMTKTextureUsageRenderTarget) == 0                       ? "a destination not made as a render target"
                      : src->textureType() == kMTKTextureType3D || dst->textureType() == kMTKTextureType3D ? "volumes between formats"
                      : MTKPixelFormatIsDepth(src->pixelFormat()) || MTKPixelFormatIsStencil(src->pixelFormat()) ? "a depth source"
                                                                                                           : nullptr;
}
}

void GfxDeviceMetal::CopyTexture(int32_t source, int32_t destination)
{
    const MetalTextureRecord* from = FindTexture(source);
    if (from == nullptr || from->texture == nullptr)
        return;
    MetalTextureCopy request;
    request.sliceCount = from->texture->sliceCount();
    request.levelCount = from->texture->mipmapLevelCount();
    EncodeTextureCopy(source, destination, request);
}

void GfxDeviceMetal::CopyTextureElement(int32_t source, int sourceElement, int sourceMip, int32_t destination, int destinationElement,
                                        int destinationMip)
{
    CopyTextureElementPart(source, sourceElement, sourceMip, nullptr, destination, destinationElement, destinationMip, 0, 0);
}

void GfxDeviceMetal::CopyTextureRegion(int32_t source, int sourceElement, int sourceMip, const RectInt& region, int32_t destination,
                                       int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    CopyTextureElementPart(source, sourceElement, sourceMip, &region, destination, destinationElement, destinationMip, destinationX, destinationY);
}

void GfxDeviceMetal::CopyTextureElementPart(int32_t source, int sourceElement, int sourceMip, const RectInt* region, int32_t destination,
                                            int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    const RectInt rect = region != nullptr ? *region : RectInt{0, 0, 1, 1};
    if (sourceElement < 0 || sourceMip < 0 || destinationElement < 0 || destinationMip < 0 || rect.x < 0 || rect.y < 0 || rect.width < 1 ||
        rect.height < 1 || destinationX < 0 || destinationY < 0)
    {
        ConsolePrintf("Metal: texture copy of %dx%d at %d,%d (element %d level %d) to %d,%d (element %d level %d) refused\n", rect.width,
                      rect.height, rect.x, rect.y, sourceElement, sourceMip, destinationX, destinationY, destinationElement, destinationMip);
        return;
    }
    MetalTextureCopy request;
    request.sourceSlice = uint32_t(sourceElement);
    request.sourceLevel = uint32_t(sourceMip);
    request.destinationSlice = uint32_t(destinationElement);
    request.destinationLevel = uint32_t(destinationMip);
    if (region != nullptr)
    {
        request.whole = false;
        request.sourceOrigin = MTKOrigin{uint32_t(rect.x), uint32_t(rect.y), 0};
        request.destinationOrigin = MTKOrigin{uint32_t(destinationX), uint32_t(destinationY), 0};
        request.size = MTKSize{uint32_t(rect.width), uint32_t(rect.height), 1};
    }
    EncodeTextureCopy(source, destination, request);
}

void GfxDeviceMetal::EncodeTextureCopy(int32_t source, int32_t destination, const MetalTextureCopy& request)
{
    const MetalTextureRecord* from = FindTexture(source);
    const MetalTextureRecord* to = FindTexture(destination);
    if (from == nullptr || to == nullptr || from->texture == nullptr || to->texture == nullptr)
        return;
    MTKTexture* src = from->texture;
    MTKTexture* dst = to->texture;
    // Between formats of one texel size, a view of the destination in the source's format takes a plain copy of
    // the bits: for a rectangle (which the final blit cannot place) or a destination it cannot draw into. Every
    // other pair is drawn through the final blit, which converts.
    MTKTexture* view = nullptr;
    if (src->pixelFormat() != dst->pixelFormat() && src->sampleCount() == 1 && dst->sampleCount() == 1 &&
        dst->textureType() != kMTKTextureType3D && dst->viewableAs(src->pixelFormat()) &&
        (!request.whole || FinalBlitRefusal(src, dst, request) != nullptr))
    {
        view = dst->newTextureView(src->pixelFormat(), dst->textureType(), 0, dst->mipmapLevelCount(), 0, dst->sliceCount());
        if (view == nullptr)
            return;
        dst = view;
    }
    EncodeTexturesCopy(src, dst, request);
    if (view != nullptr)
        view->release();  // the encoded copy holds the image
}

void GfxDeviceMetal::EncodeTexturesCopy(MTKTexture* src, MTKTexture* dst, const MetalTextureCopy& request)
{
    if (src->sampleCount() > 1 || dst->sampleCount() > 1)
    {
        ConsolePrintf("Metal: texture copy between multisampled textures is not supported, nothing copied\n");
        return;
    }
    if (src->pixelFormat() != dst->pixelFormat())
    {
        BlitTextureCopy(src, dst, request);
        return;
    }
    const uint32_t block = MTKPixelFormatIsCompressed(src->pixelFormat()) ? 4 : 1;
    const auto SizeAt = [&](uint32_t level) {
        return request.whole ? MTKSize{AtLevel(src->width(), level, block), AtLevel(src->height(), level, block), src->levelDepth(level)}
                             : request.size;
    };
    // Every copy of the request is checked before the first is encoded: all of it or nothing.
    for (uint32_t slice = 0; slice < request.sliceCount; ++slice)
        for (uint32_t level = 0; level < request.levelCount; ++level)
        {
            const uint32_t sourceLevel = request.sourceLevel + level, destinationLevel = request.destinationLevel + level;
            const MTKSize size = SizeAt(sourceLevel);
            if (!Fits(src, request.sourceSlice + slice, sourceLevel, request.sourceOrigin, size, block) ||
                !Fits(dst, request.destinationSlice + slice, destinationLevel, request.destinationOrigin, size, block))
            {
                ConsolePrintf("Metal: texture copy of %ux%u from slice %u level %u to slice %u level %u leaves a texture, nothing copied\n",
                              size.width, size.height, request.sourceSlice + slice, sourceLevel, request.destinationSlice + slice,
                              destinationLevel);
                return;
            }
        }
    SuspendRenderPass();
    EnsureCommandBuffer();
    MTKBlitCommandEncoder* blit = m_Commands.CommandBuffer() != nullptr ? m_Commands.CommandBuffer()->newBlitCommandEncoder() : nullptr;
    if (blit == nullptr)
        return;
    for (uint32_t slice = 0; slice < request.sliceCount; ++slice)
        for (uint32_t level = 0; level < request.levelCount; ++level)
        {
            const uint32_t sourceLevel = request.sourceLevel + level;
            const MTKSize size = SizeAt(sourceLevel);
            blit->copyFromTexture(src, request.sourceSlice + slice, sourceLevel, request.sourceOrigin, size, dst, request.destinationSlice + slice,
                                  request.destinationLevel + level, request.destinationOrigin);
        }
    blit->endEncoding();
    blit->release();
}

void GfxDeviceMetal::BlitTextureCopy(MTKTexture* src, MTKTexture* dst, const MetalTextureCopy& request)
{
    const MTKPixelFormat to = dst->pixelFormat();
    const char* why = FinalBlitRefusal(src, dst, request);
    if (why != nullptr)
    {
        ConsolePrintf("Metal: texture copy from format %d into format %d is not supported for %s, nothing copied\n", int(src->pixelFormat()),
                      int(to), why);
        return;
    }
    for (uint32_t slice = 0; slice < request.sliceCount; ++slice)
        for (uint32_t level = 0; level < request.levelCount; ++level)
            if (request.sourceSlice + slice >= src->sliceCount() || request.sourceLevel + level >= src->mipmapLevelCount() ||
                request.destinationSlice + slice >= dst->sliceCount() || request.destinationLevel + level >= dst->mipmapLevelCount())
            {
                ConsolePrintf("Metal: texture copy from slice %u level %u to slice %u level %u leaves a texture, nothing copied\n",
                              request.sourceSlice + slice, request.sourceLevel + level, request.destinationSlice + slice,
                              request.destinationLevel + level);
                return;
            }
    if (!PrepareFinalBlit(dst))
        return;
    for (uint32_t slice = 0; slice < request.sliceCount; ++slice)
        for (uint32_t level = 0; level < request.levelCount; ++level)
            DrawFinalBlit(*this, src, request.sourceSlice + slice, request.sourceLevel + level, request.destinationSlice + slice,
                          request.destinationLevel + level);
}

MTKCommandBuffer* GfxDeviceMetal::CommandBufferOutsidePass()
{
    SuspendRenderPass();
    EnsureCommandBuffer();
    return m_Commands.CommandBuffer();
}
