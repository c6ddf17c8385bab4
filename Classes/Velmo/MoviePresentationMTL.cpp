// The full-screen movie's picture on a Metal display: drawn over the engine's target (the off-screen target, or the
// frame's drawable holding the last shown picture), aspect fit or fill as on OpenGL ES.
#include <algorithm>
#include "Classes/Velmo/DisplaySurfaceMTL.h"
#include "Classes/Velmo/MoviePresentation.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalFinalBlit.h"

namespace
{
// A pass that only clears the texture to transparent black (as a fresh OpenGL ES surface reads).
void ClearTexture(GfxDeviceMetal& device, MTKTexture* texture)
{
    MTKCommandBuffer* commands = device.CommandBufferOutsidePass();
    if (commands == nullptr)
        return;
    MTKRenderPassDescriptor* pass = new MTKRenderPassDescriptor();
    pass->colorAttachments[0].setTexture(texture);
    pass->colorAttachments[0].loadAction = kMTKLoadActionClear;
    pass->colorAttachments[0].clearColor = MTKClearColor{0, 0, 0, 0};
    pass->colorAttachments[0].storeAction = kMTKStoreActionStore;
    if (MTKRenderCommandEncoder* encoder = commands->newRenderCommandEncoder(pass))
    {
        encoder->endEncoding();
        encoder->release();
    }
    pass->release();
}

// The texture the movie is drawn into. With an off-screen target, the target (the game's last frame is still
// there; presenting copies it into the drawable). Without, the engine's frames went into drawables, and this
// frame's drawable holds an older picture: the last shown one is copied in first, so the paused game stays around
// the movie (cleared when nothing was shown yet).
MTKTexture* Canvas(VelmoDisplaySurfaceMTL* surface, GfxDeviceMetal& device)
{
    if (surface->targetColorRT != nullptr)
        return surface->targetColorRT;
    MTKTexture* drawable = surface->drawable != nullptr ? surface->drawable->texture() : FetchDrawableMTL(surface);
    if (drawable == nullptr)
        return nullptr;
    MTKTexture* shown = surface->layer->newPresentedTexture();
    if (shown == nullptr)
        ClearTexture(device, drawable);
    else if (shown != drawable && PrepareFinalBlit(drawable))
        DrawFinalBlit(device, shown, 0, 0, 0, 0);
    MTKReleaseAndClear(shown);
    return drawable;
}
}  // namespace

bool DrawMovieFrameOverSurfaceMTL(VelmoDisplaySurfaceMTL* surface, MTKTexture* texture, float videoWidth, float videoHeight, bool aspectFill)
{
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    if (surface == nullptr || texture == nullptr || device == nullptr || videoWidth <= 0 || videoHeight <= 0 ||
        texture->device() != surface->device)
        return false;
    MTKTexture* canvas = Canvas(surface, *device);
    if (canvas == nullptr || !PrepareFinalBlit(canvas))
        return false;
    // The rectangle of the picture scaled to fit inside the canvas (or to cover it), centred.
    const double w = canvas->width(), h = canvas->height();
    const double scale = aspectFill ? std::max(w / videoWidth, h / videoHeight) : std::min(w / videoWidth, h / videoHeight);
    const double pictureW = videoWidth * scale, pictureH = videoHeight * scale;
    DrawFinalBlitOverRect(*device, texture, (w - pictureW) / 2, (h - pictureH) / 2, pictureW, pictureH);
    return true;
}
