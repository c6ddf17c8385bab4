/*
 * Runs the colour surface of a display through each frame, switching its texture between an owned
 * proxy and the layer's drawable. StartFrameRendering puts the proxy in place and links the
 * surface to the display, AcquireDrawableTexture swaps in the drawable, PresentOn schedules it on
 * a command buffer, and EndFrameRendering lets it go and restores the proxy. Each texture slot
 * owns a reference of its own, so every swap retains the new texture and releases the old.
 */
#include "Runtime/GfxDevice/Metal/MetalLayerDisplay.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKTexture.h"

namespace
{
// Not owned; the display's destructor clears it so that no dangling pointer is left.
MetalDisplay* s_MainDisplay = nullptr;

MTKTexture* MakeTexture(MTKDevice* device, uint16_t format, uint32_t width, uint32_t height)
{
    MTKTextureSettings settings;
    settings.pixelFormat = static_cast<MTKPixelFormat>(format);
    settings.width = width;
    settings.height = height;
    settings.usage = kMTKTextureUsageRenderTarget | kMTKTextureUsageShaderRead;
    settings.storageMode = kMTKStorageModePrivate;
    return MTKTexture::Create(device, settings);
}

void FillBase(RenderSurfaceMetal& surface, bool color, uint32_t width, uint32_t height)
{
    surface.width = static_cast<int32_t>(width);
    surface.height = static_cast<int32_t>(height);
    surface.depth = 1;
    surface.samples = 1;
    surface.dimension = 2;
    surface.colorSurface = color;
    surface.backBuffer = true;
    surface.flags = kMetalSurfaceExternal;
}
}

void SetMainMetalDisplay(MetalDisplay* display)
{
    s_MainDisplay = display;
}

MetalDisplay* GetMainMetalDisplay()
{
    return s_MainDisplay;
}

MetalLayerDisplay::MetalLayerDisplay(MTKDevice* device, uint32_t width, uint32_t height, uint16_t colorFormat)
    : m_Device(static_cast<MTKDevice*>(device->retain())), m_Queue(device->newCommandQueue()), m_Layer(new MTKDrawableSource(device))
{
    m_Layer->setPixelFormat(static_cast<MTKPixelFormat>(colorFormat));
    m_Layer->setDrawableSize(width, height);
    FillBase(m_Color, true, width, height);
    FillBase(m_Depth, false, width, height);
    // FillBase marks both surfaces external; only the colour surface keeps the mark.
    m_Depth.flags = 0;
    m_Proxy = MakeTexture(device, colorFormat, width, height);
    // A second reference, since the surface and m_Proxy are released separately.
    m_Color.texture = MTKRetain(m_Proxy);
    m_Depth.texture = MakeTexture(device, kMTKPixelFormatDepth32Float_Stencil8, width, height);
    // Depth and stencil share one combined texture, held once for each slot.
    m_Depth.stencilTexture = MTKRetain(m_Depth.texture);
}

MetalLayerDisplay::~MetalLayerDisplay()
{
    if (s_MainDisplay == this)
        s_MainDisplay = nullptr;
    MTKReleaseAndClear(m_Drawable);
    ReleaseRenderSurfaceTextures(m_Color);
    ReleaseRenderSurfaceTextures(m_Depth);
    MTKReleaseAndClear(m_Proxy);
    m_Layer->release();
    m_Queue->release();
    m_Device->release();
}

void MetalLayerDisplay::StartFrameRendering()
{
    MTKReleaseAndClear(m_Drawable);
    MTKRetain(m_Proxy);
    MTKReleaseAndClear(m_Color.texture);
    m_Color.texture = m_Proxy;
    m_Color.displayLink = this;
}

MTKTexture* MetalLayerDisplay::AcquireDrawableTexture()
{
    // The link is dropped even when no drawable can be had; the surface then stays on the proxy.
    m_Color.displayLink = nullptr;
    if (m_Drawable == nullptr)
        m_Drawable = m_Layer->newNextDrawable();
    if (m_Drawable == nullptr)
        return nullptr;
    ++m_Acquired;
    MTKTexture* texture = m_Drawable->texture();
    MTKRetain(texture);
    MTKReleaseAndClear(m_Color.texture);
    m_Color.texture = texture;
    return texture;
}

// Has to come before EndFrameRendering, which drops the drawable; without a drawable nothing is
// presented.
void MetalLayerDisplay::PresentOn(MTKCommandBuffer* buffer)
{
    if (m_Drawable != nullptr && buffer != nullptr)
        buffer->presentDrawable(m_Drawable);
}

void MetalLayerDisplay::EndFrameRendering()
{
    MTKReleaseAndClear(m_Drawable);
    MTKRetain(m_Proxy);
    MTKReleaseAndClear(m_Color.texture);
    m_Color.texture = m_Proxy;
}
