// Reading rendered pixels back on the CPU: the screen capture of the back buffer and the engine's read-pixels of
// the active colour surface. The GPU must have finished what was recorded, so a read ends the pass, commits the
// frame's command buffer so far and waits for it; the rest of the frame goes into a new command buffer.
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalRenderSurfaces.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width < 1 || height < 1)
        return false;
    // The display's surfaces become the targets, and a pass opens on them: that takes the frame's drawable (until
    // then the back buffer is a stand-in) and runs the pending clear.
    RenderTargetSetup back;
    back.color[0] = &m_BackColor;
    back.depth = &m_BackDepth;
    back.colorCount = 1;
    SetRenderTargets(back);
    EnsureRenderPass();
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, rgba32);
    return ReadSurfaceInto(image, m_BackColor, left, bottom, width, height);
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const int pixelBytes = IsValidImageFormat(image.format) ? GetBytesPerPixel(image.format) : 0;
    if (!image.HasPixels() || pixelBytes == 0 || width < 1 || height < 1 || destX < 0 || destY < 0 || destX > image.width - width ||
        destY > image.height - height || image.rowBytes < image.width * pixelBytes)
    {
        ConsolePrintf("Metal: read-back of %dx%d at %d,%d does not fit a %dx%d image of format %d\n", width, height, destX, destY, image.width,
                      image.height, image.format);
        return false;
    }
    RenderSurfaceMetal* surface = ColorTarget0();
    if (surface == nullptr)
        return false;
    // A memoryless surface keeps no pixels past its pass (one asked for on a device without memoryless storage has
    // ordinary storage and reads).
    if (IsMemorylessSurface(*surface))
        return false;
    ImageReference destination = image.SubRect(destX, destY, width, height);
    return ReadSurfaceInto(destination, *surface, left, bottom, width, height);
}

bool GfxDeviceMetal::ReadSurfaceInto(ImageReference& destination, RenderSurfaceMetal& surface, int left, int bottom, int width, int height)
{
    MTKTexture* texture = surface.resolveTexture != nullptr ? surface.resolveTexture : surface.texture;
    if (texture == nullptr || texture->sampleCount() > 1)
    {
        ConsolePrintf("Metal: the surface to read back has no readable texture\n");
        return false;
    }
    const int64_t surfaceWidth = texture->width();
    const int64_t surfaceHeight = texture->height();
    if (left < 0 || bottom < 0 || width < 1 || height < 1 || int64_t(left) + width > surfaceWidth || int64_t(bottom) + height > surfaceHeight)
    {
        ConsolePrintf("Metal: read-back of %dx%d at %d,%d leaves the %lldx%lld surface\n", width, height, left, bottom, (long long)surfaceWidth,
                      (long long)surfaceHeight);
        return false;
    }
    // Only pixels whose layout an engine format has read back: another layout taken as BGRA32 would be garbage.
    const uint32_t format = MetalExactReadbackFormatOf(texture->pixelFormat());
    const int32_t pixelBytes = format != 0 ? GetBytesPerPixel(TextureFormat(format)) : 0;
    if (format == 0 || int64_t(MTKPixelFormatBytesPerPixel(texture->pixelFormat())) != pixelBytes)
    {
        ConsolePrintf("Metal: pixels of format %d cannot be read back\n", int(texture->pixelFormat()));
        return false;
    }

    SuspendRenderPass();
    m_Commands.Commit(true);

    // Texture rows run top down; the engine counts from the bottom.
    const uint32_t top = uint32_t(surfaceHeight - bottom - height);
    // Bottom row first, as the engine's images hold them: flipped while converted, in one pass, straight from the
    // layer's staging rows (a copy of the frame into a buffer of the device's first cost a third of the read).
    const bool ok = texture->readBytes(MTKRegion::Make2D(uint32_t(left), top, uint32_t(width), uint32_t(height)), 0, 0, [&](const uint8_t* rows, size_t rowBytes) {
        const ImageReference source(width, height, int32_t(rowBytes), TextureFormat(format), const_cast<uint8_t*>(rows));
        BlitImage(destination, 0, 0, source, 0, kImageBlitCopy, true);
    });
    EnsureCommandBuffer();
    if (!ok)
    {
        ConsolePrintf("Metal: the surface's pixels could not be read back\n");
        return false;
    }
    return true;
}

void GfxDeviceMetal::SuspendRenderPass()
{
    // What is drawn later loads what is there now.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_Active.colorLoadAction[i] = kMetalLoadKeep;
    m_Active.depthLoadAction = kMetalLoadKeep;
    if (m_RenderPassOpen)
    {
        m_Commands.EndRenderPass();
        m_RenderPassOpen = false;
    }
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceMetal* target = static_cast<RenderSurfaceMetal*>(color);
    RenderSurfaceMetal* active = ColorTarget0();
    if (target == nullptr || active == nullptr)
        return;
    // Pending clears of the current targets happen before the copy.
    EnsureRenderPass();
    if (m_Commands.CommandBuffer() == nullptr)
        return;
    MTKTexture* source = active->resolveTexture != nullptr ? active->resolveTexture : active->texture;
    MTKTexture* destination = target->texture;
    if (source == nullptr || destination == nullptr || source->sampleCount() > 1 || destination->sampleCount() > 1)
    {
        ConsolePrintf("Metal: grab skipped, a surface has no single-sample texture\n");
        return;
    }
    if (x < 0 || y < 0 || width < 1 || height < 1 || int64_t(x) + width > int64_t(source->width()) || int64_t(y) + height > int64_t(source->height()) ||
        uint32_t(width) > destination->width() || uint32_t(height) > destination->height())
    {
        ConsolePrintf("Metal: grab of %dx%d at %d,%d refused: it leaves the %ux%u source or the %ux%u target\n", width, height, x, y, source->width(),
                      source->height(), destination->width(), destination->height());
        return;
    }
    if (source->pixelFormat() != destination->pixelFormat())
    {
        GrabConverting(*active, *destination, x, y, width, height);
        return;
    }
    SuspendRenderPass();
    MTKBlitCommandEncoder* blit = m_Commands.CommandBuffer()->newBlitCommandEncoder();
    if (blit == nullptr)
        return;
    // Texture rows run top down; the engine counts from the bottom.
    const MTKOrigin from{uint32_t(x), source->height() - uint32_t(y) - uint32_t(height), 0};
    blit->copyFromTexture(source, 0, 0, from, MTKSize{uint32_t(width), uint32_t(height), 1}, destination, 0, 0, MTKOrigin{});
    blit->endEncoding();
    blit->release();
}
