/*
 * Builds and frees the Metal textures behind one display and joins them to the engine through
 * colour and depth handles. The target and depth builders must run before BuildEngineSurfacesMTL,
 * which picks its layout from the textures they left in the surface. A frame then begins on a
 * placeholder texture, swaps in a real drawable on request, gets a blit if the engine drew off
 * screen, and ends by dropping the drawable. ShellMetalDisplay forwards the device's calls to
 * these functions for the surface it was made with.
 */
#include "Classes/Velmo/DisplaySurfaceMTL.h"
#include "Classes/Velmo/CVTextureCache.h"
#include "Platform/MetalKit/MTKClasses.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/Metal/RenderSurfaceMetal.h"

namespace
{
// One value for all devices, read each time NewTexture runs, so a probe affects only the textures
// created after it.
bool s_UsagePropertySupported = true;

const uint32_t kFormatBGRA8 = kMTKPixelFormatBGRA8Unorm;
const uint32_t kFormatBGRA8sRGB = kMTKPixelFormatBGRA8Unorm_sRGB;

// The slot owns one reference. Retaining before releasing keeps the texture alive when the slot
// already holds that same texture; a null value empties the slot.
void Assign(MTKTexture*& slot, MTKTexture* value)
{
    MTKRetain(value);
    MTKReleaseAndClear(slot);
    slot = value;
}

// The caller owns the returned reference. The default private storage can be reached by the GPU
// alone, so a texture the CPU must read has to ask for another mode.
MTKTexture* NewTexture(MTKDevice* device, MTKTextureType type, uint32_t format, uint32_t width, uint32_t height, uint32_t samples, uint32_t usage,
                       MTKStorageMode storage = kMTKStorageModePrivate)
{
    MTKTextureSettings settings;
    settings.textureType = type;
    settings.pixelFormat = static_cast<MTKPixelFormat>(format);
    // Metal rejects a texture with a zero side, so 0 x 720 is created as 1 x 720.
    settings.width = width > 0 ? width : 1;
    settings.height = height > 0 ? height : 1;
    settings.sampleCount = samples;
    // Without the usage property no usage is set, and the texture serves every use.
    settings.usage = MetalUsagePropertySupported() ? usage : (kMTKTextureUsageRenderTarget | kMTKTextureUsageShaderRead | kMTKTextureUsageShaderWrite);
    settings.storageMode = storage;
    return MTKTexture::Create(device, settings);
}

// The engine's handle over textures (made in place when it exists), standing for the display. A colour handle is an
// external surface: what it shows (the drawable, or the shell's own target) is not the device's, and the device
// registers it under the handle's texture id, which the handle keeps when it is made again. The depth handle is an
// ordinary depth surface (an external one would have no depth to test against).
RenderSurfaceBase* MakeSurface(RenderSurfaceBase* existing, bool color, MTKTexture* texture, MTKTexture* second, uint32_t width, uint32_t height,
                               int samples, MetalDisplay* link, bool srgb)
{
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(existing);
    // An existing handle is refilled at the same address, so pointers to it stay valid from frame
    // to frame. A new one starts with its fields zeroed.
    if (surface == nullptr)
        surface = new RenderSurfaceMetal{};
    if (color)
    {
        MetalExternalSurfaceDesc desc;
        desc.width = static_cast<int>(width);
        desc.height = static_cast<int>(height);
        desc.samples = samples;
        desc.flags = srgb ? uint32_t(kMetalSurfaceSRGB) : 0u;
        SetupExternalRenderSurface(*surface, true, surface->textureID, desc);
    }
    else
    {
        surface->width = static_cast<int32_t>(width);
        surface->height = static_cast<int32_t>(height);
        surface->samples = samples;
        surface->dimension = 2;
        surface->colorSurface = false;
    }
    surface->depth = 1;
    surface->backBuffer = true;
    // The handle takes its own reference, so the surface can drop or replace its texture without
    // pulling it from under the handle. Passing null lets go of the texture from the previous
    // call.
    Assign(surface->texture, texture);
    if (color)
    {
        // The second texture is the resolve target for a colour handle and the stencil for a depth
        // handle. The link is stored as a plain pointer and must outlive the handle's use of it.
        Assign(surface->resolveTexture, second);
        surface->displayLink = link;
    }
    else
    {
        Assign(surface->stencilTexture, second);
    }
    return surface;
}

// Texture references are counted by hand, so they are released before the delete. The handle is
// taken by reference and set to null, which makes a repeated call harmless and lets MakeSurface
// start afresh.
void DestroySurface(RenderSurfaceBase*& handle)
{
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(handle);
    if (surface != nullptr)
    {
        ReleaseRenderSurfaceTextures(*surface);
        delete surface;
    }
    handle = nullptr;
}

// On a 1920 x 1080 screen a 1280 x 720 target needs an offscreen texture, while a 1920 x 1080 one
// needs it just for the texture cache. Multisampling alone does not count, since it can resolve
// straight into the shown texture.
bool HasTarget(const VelmoDisplaySurfaceMTL* s)
{
    return s->targetW != s->systemW || s->targetH != s->systemH || s->useCVTextureCache != 0;
}
}

void ProbeMetalFeatures(const MTKDevice& device)
{
    s_UsagePropertySupported = device.profile().hasTextureDescriptorUsage && MTKClassNamed("MTLTextureDescriptor") != nullptr;
}

bool MetalUsagePropertySupported()
{
    return s_UsagePropertySupported;
}

// The result can be higher than the request: where the device cannot be asked, 4 is the sole count
// taken as supported, so 2 becomes 4. Requests of 1, 0 or less give 1.
int MetalSupportedSampleCount(const MTKDevice& device, int requested)
{
    if (requested <= 1)
        return 1;
    const bool supported = device.respondsToSupportsTextureSampleCount() ? device.supportsTextureSampleCount(uint32_t(requested)) : requested == 4;
    return supported ? requested : 4;
}

VelmoDisplaySurfaceMTL* CreateDisplaySurfaceMTL(MTKDevice* device, uint32_t systemW, uint32_t systemH, const RenderingSurfaceParams& params)
{
    // The zeroed record matters: the builders release old textures first and choose paths by null
    // checks, also on the first build. No textures are created here.
    VelmoDisplaySurfaceMTL* surface = new VelmoDisplaySurfaceMTL{};
    surface->api = apiMetal;
    surface->device = static_cast<MTKDevice*>(device->retain());
    surface->commandQueue = device->newCommandQueue();
    surface->layer = new MTKDrawableSource(device);
    surface->systemW = systemW;
    surface->systemH = systemH;
    // Each side falls back by itself: 1280 x 0 on a 1920 x 1080 screen gives a 1280 x 1080 target.
    surface->targetW = params.renderW > 0 ? uint32_t(params.renderW) : systemW;
    surface->targetH = params.renderH > 0 ? uint32_t(params.renderH) : systemH;
    surface->msaaSamples = params.msaaSampleCount;
    surface->srgb = params.srgb;
    surface->useCVTextureCache = params.useCVTextureCache;
    surface->disableDepthAndStencil = params.disableDepthAndStencil;
    surface->fetchLink = new ShellMetalDisplay(surface);
    return surface;
}

void DestroyDisplaySurfaceMTL(VelmoDisplaySurfaceMTL* surface)
{
    if (surface == nullptr)
        return;
    // The engine handles go first because they hold texture references and may point at fetchLink,
    // which is deleted near the end.
    ReleaseEngineSurfacesMTL(surface);
    ReleaseDepthBufferMTL(surface);
    ReleaseTargetBuffersMTL(surface);
    ReleaseSystemBuffersMTL(surface);
    MTKReleaseAndClear(surface->drawable);
    MTKReleaseAndClear(surface->placeholderColorRT);
    MTKReleaseAndClear(surface->layer);
    MTKReleaseAndClear(surface->commandQueue);
    MTKReleaseAndClear(surface->device);
    delete surface->fetchLink;
    delete surface;
}

void BuildSystemBuffersMTL(VelmoDisplaySurfaceMTL* s)
{
    MTKReleaseAndClear(s->systemColorRB);
    s->colorFormat = s->srgb ? kFormatBGRA8sRGB : kFormatBGRA8;
    // The layer and the placeholder get the same format and size, so a pass set up against the
    // placeholder also fits the drawable that replaces it.
    s->layer->setPixelFormat(static_cast<MTKPixelFormat>(s->colorFormat));
    s->layer->setDrawableSize(s->systemW, s->systemH);
    MTKReleaseAndClear(s->placeholderColorRT);
    s->placeholderColorRT = NewTexture(s->device, kMTKTextureType2D, s->colorFormat, s->systemW, s->systemH, 1, kMTKTextureUsageRenderTarget);
}

void ReleaseSystemBuffersMTL(VelmoDisplaySurfaceMTL* s)
{
    // The placeholder stays; it is replaced by the next BuildSystemBuffersMTL or released on
    // destruction.
    MTKReleaseAndClear(s->systemColorRB);
}

void BuildTargetBuffersMTL(VelmoDisplaySurfaceMTL* s)
{
    // Clearing first also leaves both targets null when the new settings need neither, and the
    // frame functions read that as drawing directly to the screen.
    ReleaseTargetBuffersMTL(s);
    const uint32_t format = s->srgb ? kFormatBGRA8sRGB : kFormatBGRA8;
    if (HasTarget(s))
    {
        // A texture-cache target is a cache texture over a pixel buffer the frames render into (in the cache's
        // BGRA8, whatever the sRGB flag); without a cache, a plain texture.
        VideoTextureCache* cache = s->useCVTextureCache != 0 ? CreateVideoTextureCacheMetal(s->device) : nullptr;
        s->cvTextureCache = cache;
        if (cache != nullptr)
        {
            VideoPixelBuffer* pixelBuffer = nullptr;
            VideoCacheTexture* texture = CreateCacheTextureWithPixelBuffer(cache, int32_t(s->targetW), int32_t(s->targetH), &pixelBuffer);
            s->cvTextureCacheTexture = texture;
            s->cvPixelBuffer = pixelBuffer;
            // The surface needs its own reference, because ReleaseTargetBuffersMTL releases this
            // texture and the cache texture separately.
            s->targetColorRT = MTKRetain(GetMetalTextureFromCVTextureCache(texture));
        }
        // Shared storage: the device reads the engine's frame back from it (screen captures).
        if (s->targetColorRT == nullptr)
            s->targetColorRT = NewTexture(s->device, kMTKTextureType2D, format, s->targetW, s->targetH, 1,
                                          kMTKTextureUsageShaderRead | kMTKTextureUsageShaderWrite | kMTKTextureUsageRenderTarget,
                                          kMTKStorageModeShared);
        if (s->targetColorRT != nullptr)
            s->targetColorRT->setLabel("targetColorRT");
    }
    if (s->msaaSamples > 1)
    {
        const int samples = MetalSupportedSampleCount(*s->device, s->msaaSamples);
        s->targetAAColorRT =
            NewTexture(s->device, kMTKTextureType2DMultisample, format, s->targetW, s->targetH, uint32_t(samples), kMTKTextureUsageRenderTarget);
        if (s->targetAAColorRT != nullptr)
            s->targetAAColorRT->setLabel("targetAAColorRT");
    }
}

void ReleaseTargetBuffersMTL(VelmoDisplaySurfaceMTL* s)
{
    MTKReleaseAndClear(s->targetColorRT);
    MTKReleaseAndClear(s->targetAAColorRT);
    // The cache goes last, after the texture made from it. The release calls get copies of the
    // pointers, so the fields are cleared by hand below.
    ReleaseVideoCacheTexture(static_cast<VideoCacheTexture*>(s->cvTextureCacheTexture));
    ReleaseVideoPixelBuffer(static_cast<VideoPixelBuffer*>(s->cvPixelBuffer));
    ReleaseVideoTextureCache(static_cast<VideoTextureCache*>(s->cvTextureCache));
    s->cvTextureCacheTexture = s->cvPixelBuffer = s->cvTextureCache = nullptr;
}

void BuildDepthBufferMTL(VelmoDisplaySurfaceMTL* s)
{
    ReleaseDepthBufferMTL(s);
    const bool multisampled = s->msaaSamples > 1;
    // This repeats the colour target's calculation, because Metal requires the attachments of a
    // pass to have equal sample counts.
    const int samples = multisampled ? MetalSupportedSampleCount(*s->device, s->msaaSamples) : 1;
    s->depthRB = NewTexture(s->device, multisampled ? kMTKTextureType2DMultisample : kMTKTextureType2D, kMTKPixelFormatDepth32Float_Stencil8, s->targetW,
                            s->targetH, uint32_t(samples), kMTKTextureUsageRenderTarget);
    // Depth and stencil share one combined texture. The second reference lets each field be
    // released on its own.
    s->stencilRB = MTKRetain(s->depthRB);
}

void ReleaseDepthBufferMTL(VelmoDisplaySurfaceMTL* s)
{
    MTKReleaseAndClear(s->depthRB);
    MTKReleaseAndClear(s->stencilRB);
}

void BuildEngineSurfacesMTL(VelmoDisplaySurfaceMTL* s)
{
    // The count is read from the texture, not from msaaSamples, since an unsupported request may
    // have been turned into 4.
    const int targetSamples = s->targetAAColorRT != nullptr ? int(s->targetAAColorRT->sampleCount()) : 1;
    if (s->targetAAColorRT != nullptr)
        s->engineColorBuffer =
            MakeSurface(s->engineColorBuffer, true, s->targetAAColorRT, s->targetColorRT, s->targetW, s->targetH, targetSamples, nullptr, s->srgb);
    else if (s->targetColorRT != nullptr)
        s->engineColorBuffer = MakeSurface(s->engineColorBuffer, true, s->targetColorRT, nullptr, s->targetW, s->targetH, 1, nullptr, s->srgb);
    else
        s->engineColorBuffer = MakeSurface(s->engineColorBuffer, true, nullptr, nullptr, s->systemW, s->systemH, 1, nullptr, s->srgb);
    s->engineDepthBuffer =
        MakeSurface(s->engineDepthBuffer, false, s->depthRB, s->stencilRB, s->targetW, s->targetH, targetSamples, nullptr, false);
    // The system colour handle has no texture yet; BeginSurfaceFrameMTL supplies one each frame,
    // as it does for the engine's handle when there is no offscreen target.
    s->systemColorBuffer = MakeSurface(s->systemColorBuffer, true, nullptr, nullptr, s->systemW, s->systemH, 1, nullptr, s->srgb);
    s->systemDepthBuffer = MakeSurface(s->systemDepthBuffer, false, nullptr, nullptr, s->systemW, s->systemH, 1, nullptr, false);
}

void ReleaseEngineSurfacesMTL(VelmoDisplaySurfaceMTL* s)
{
    DestroySurface(s->engineColorBuffer);
    DestroySurface(s->systemColorBuffer);
    DestroySurface(s->engineDepthBuffer);
    DestroySurface(s->systemDepthBuffer);
}

void BeginSurfaceFrameMTL(VelmoDisplaySurfaceMTL* s)
{
    MTKReleaseAndClear(s->drawable);
    // No drawable is taken yet. The placeholder fills the slot until FetchDrawableMTL puts a real
    // one there, so a frame that never asks does not use one up.
    Assign(s->systemColorRB, s->placeholderColorRT);
    if (s->placeholderColorRT == nullptr)
        return;
    s->systemColorBuffer = MakeSurface(s->systemColorBuffer, true, s->systemColorRB, nullptr, s->systemW, s->systemH, 1, s->fetchLink, s->srgb);
    if (s->targetColorRT != nullptr)
        return;
    // No offscreen target: the engine draws into the shown texture (through the multisample texture when asked),
    // so its handle is made again every frame over this frame's texture.
    if (s->targetAAColorRT != nullptr)
        s->engineColorBuffer = MakeSurface(s->engineColorBuffer, true, s->targetAAColorRT, s->systemColorRB, s->targetW, s->targetH,
                                           int(s->targetAAColorRT->sampleCount()), s->fetchLink, s->srgb);
    else
        s->engineColorBuffer = MakeSurface(s->engineColorBuffer, true, s->systemColorRB, nullptr, s->targetW, s->targetH, 1, s->fetchLink, s->srgb);
}

// The returned texture is borrowed: the surface holds the reference until the next fetch, frame
// begin or frame end. If the layer has no drawable the result is null and systemColorRB keeps its
// previous texture.
MTKTexture* FetchDrawableMTL(VelmoDisplaySurfaceMTL* s)
{
    if (s == nullptr)
        return nullptr;
    // Letting go of the old drawable first means the surface never holds two at once.
    MTKReleaseAndClear(s->drawable);
    s->drawable = s->layer->newNextDrawable();
    if (s->drawable == nullptr)
        return nullptr;
    Assign(s->systemColorRB, s->drawable->texture());
    return s->systemColorRB;
}

void EndSurfaceFrameMTL(VelmoDisplaySurfaceMTL* s)
{
    MTKReleaseAndClear(s->systemColorRB);
    MTKReleaseAndClear(s->drawable);
}

void ShowDrawableMTL(VelmoDisplaySurfaceMTL* s, MTKCommandBuffer* buffer)
{
    // The engine drew into an off-screen target (another size than the drawable, or a texture-cache target): the
    // final blit copies it into this frame's drawable, fetched now when no pass drew into it.
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    if (s->targetColorRT != nullptr && buffer != nullptr && device != nullptr)
    {
        if (s->drawable == nullptr)
            FetchDrawableMTL(s);
        if (s->drawable != nullptr && PrepareFinalBlit(s->drawable->texture()))
            DrawFinalBlit(*device, s->targetColorRT, 0, 0, 0, 0);
        // The copy does not depend on the drawable, so it is still encoded when the fetch above
        // fails and nothing can be shown.
        EncodeCopyIntoPixelBuffer(buffer, s->targetColorRT, static_cast<VideoPixelBuffer*>(s->cvPixelBuffer));
    }
    // Presentation comes after the blit in the same buffer, so the drawable is shown with its
    // final contents. The buffer is not committed here.
    if (s->drawable != nullptr && buffer != nullptr)
        buffer->presentDrawable(s->drawable);
}

MTKDevice* ShellMetalDisplay::Device() const
{
    return m_Surface->device;
}

MTKCommandQueue* ShellMetalDisplay::CommandQueue() const
{
    return m_Surface->commandQueue;
}

// The downcast holds because MakeSurface creates every handle as a RenderSurfaceMetal. The result
// is null until the surface's handles have been built.
RenderSurfaceMetal* ShellMetalDisplay::ColorSurface()
{
    return static_cast<RenderSurfaceMetal*>(m_Surface->engineColorBuffer);
}

RenderSurfaceMetal* ShellMetalDisplay::DepthSurface()
{
    return static_cast<RenderSurfaceMetal*>(m_Surface->engineDepthBuffer);
}

void ShellMetalDisplay::StartFrameRendering()
{
    BeginSurfaceFrameMTL(m_Surface);
}

MTKTexture* ShellMetalDisplay::AcquireDrawableTexture()
{
    return FetchDrawableMTL(m_Surface);
}

void ShellMetalDisplay::PresentOn(MTKCommandBuffer* buffer)
{
    ShowDrawableMTL(m_Surface, buffer);
}

void ShellMetalDisplay::EndFrameRendering()
{
    EndSurfaceFrameMTL(m_Surface);
}
