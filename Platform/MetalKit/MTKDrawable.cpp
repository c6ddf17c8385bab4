#include "Platform/MetalKit/MTKDrawable.h"
#include <chrono>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKTexture.h"

MTKDrawable::MTKDrawable(MTKDrawableSource* source, MTKTexture* texture)
    : MTKObject(kMTKKindDrawable), m_Source(static_cast<MTKDrawableSource*>(source->retain())), m_Texture(texture)
{
}

MTKDrawable::~MTKDrawable()
{
    m_Texture->release();
    m_Source->Returned();
    m_Source->release();
}

void MTKDrawable::MarkPresented()
{
    m_Presented = true;
    m_Source->Presented(m_Texture);
}

MTKDrawableSource::MTKDrawableSource(MTKDevice* device) : MTKObject(kMTKKindDrawableSource), m_Device(device)
{
    device->retain();
}

MTKDrawableSource::~MTKDrawableSource()
{
    MTKReleaseAndClear(m_Presented);
    m_Device->release();
}

void MTKDrawableSource::setDrawableSize(uint32_t width, uint32_t height)
{
    m_Width = width > 0 ? width : 1;
    m_Height = height > 0 ? height : 1;
}

MTKDrawable* MTKDrawableSource::newNextDrawable()
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Available.wait_for(lock, std::chrono::seconds(1), [this] { return m_InFlight < kMaxDrawablesInFlight; }))
            return nullptr;
        ++m_InFlight;
    }
    // Each drawable gets a texture of its own: one still shown as the presented picture is never drawn over.
    MTKTextureSettings settings;
    settings.pixelFormat = m_Format;
    settings.width = m_Width;
    settings.height = m_Height;
    settings.usage = kMTKTextureUsageRenderTarget;
    MTKTexture* texture = MTKTexture::Create(m_Device, settings);
    if (texture == nullptr)
    {
        Returned();
        return nullptr;
    }
    texture->setLabel("Drawable");
    return new MTKDrawable(this, texture);
}

void MTKDrawableSource::Returned()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    --m_InFlight;
    m_Available.notify_one();
}

void MTKDrawableSource::Presented(MTKTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    texture->retain();
    MTKReleaseAndClear(m_Presented);
    m_Presented = texture;
    ++m_PresentedCount;
}

MTKTexture* MTKDrawableSource::newPresentedTexture() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return MTKRetain(m_Presented);
}

uint32_t MTKDrawableSource::presentedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PresentedCount;
}

int MTKDrawableSource::drawablesInFlight() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_InFlight;
}
