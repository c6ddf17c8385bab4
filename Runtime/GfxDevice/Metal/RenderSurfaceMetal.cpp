/*
 * Copies, releases and fills in render surface records while keeping texture reference counts
 * balanced. Each texture slot owns one reference: Assign takes it during a copy, and
 * ReleaseRenderSurfaceTextures drops it. SetupExternalRenderSurface fills in only the description
 * and leaves the texture slots alone.
 */
#include "Runtime/GfxDevice/Metal/RenderSurfaceMetal.h"
#include <cstring>
#include "Platform/MetalKit/MTKTexture.h"

namespace
{
void Assign(MTKTexture*& slot, MTKTexture* value)
{
    // Retained before the old one is released: when both are the same texture, releasing first
    // could drop its last reference.
    MTKRetain(value);
    MTKReleaseAndClear(slot);
    slot = value;
}
}

void CopyRenderSurfaceRecord(RenderSurfaceMetal& destination, const RenderSurfaceMetal& source)
{
    // Worked out before the base is overwritten, which would make the sizes equal. A copy with the
    // same id at 1280x720 over 1280x720 keeps the destination's flags and depth format; over
    // 1920x1080 it takes the source's.
    const bool sameSurface =
        destination.textureID == source.textureID && destination.width == source.width && destination.height == source.height;
    const uint32_t keptFlags = destination.metalFlags;
    const int32_t keptDepthFormat = destination.depthFormat;
    // The record is written only when it changes: the back buffer's is refreshed every frame on the device's
    // thread, while the threaded client reads its size on the main thread (the same values written again raced
    // those reads).
    RenderSurfaceBase wanted = source;
    // The destination's own backBuffer value survives the copy and so cannot count as a difference
    // below.
    wanted.backBuffer = destination.backBuffer;
    if (std::memcmp(static_cast<const RenderSurfaceBase*>(&destination), &wanted, sizeof(RenderSurfaceBase)) != 0)
        static_cast<RenderSurfaceBase&>(destination) = wanted;
    Assign(destination.texture, source.texture);
    destination.metalFlags = sameSurface ? keptFlags : source.metalFlags;
    // Only the slots of the source's kind are copied; those of the other kind keep what they held.
    if (source.colorSurface)
    {
        Assign(destination.resolveTexture, source.resolveTexture);
        destination.displayLink = source.displayLink;
    }
    else
    {
        Assign(destination.stencilTexture, source.stencilTexture);
        destination.depthFormat = sameSurface ? keptDepthFormat : source.depthFormat;
        Assign(destination.depthResolveTexture, source.depthResolveTexture);
        Assign(destination.stencilResolveTexture, source.stencilResolveTexture);
    }
}

void ReleaseRenderSurfaceTextures(RenderSurfaceMetal& surface)
{
    MTKReleaseAndClear(surface.texture);
    MTKReleaseAndClear(surface.resolveTexture);
    MTKReleaseAndClear(surface.stencilTexture);
    MTKReleaseAndClear(surface.depthResolveTexture);
    MTKReleaseAndClear(surface.stencilResolveTexture);
    // Plainly assigned in the copy, not through Assign, so it is only cleared here. The id, size
    // and flags stay.
    surface.displayLink = nullptr;
}

void SetupExternalRenderSurface(RenderSurfaceMetal& surface, bool color, int32_t textureID, const MetalExternalSurfaceDesc& desc)
{
    surface.textureID = textureID;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.dimension = 2;
    surface.colorSurface = color;
    surface.flags = desc.flags | kMetalSurfaceExternal;
    // Clamped to 1 to 4: 0 becomes 1 and 8 becomes 4.
    surface.samples = desc.samples < 1 ? 1 : desc.samples > 4 ? 4 : desc.samples;
}
