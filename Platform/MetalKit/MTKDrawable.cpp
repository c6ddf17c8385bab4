/*
 * Lends drawables from a small pool of textures. A texture goes from the source to a drawable,
 * comes back when the drawable is destroyed, and waits in the spare list until it can be lent
 * again. The mutex guards the in-flight count, the spare list and the presented texture, and the
 * condition variable wakes a caller waiting for a free slot.
 */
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
    // Hands the texture reference back before dropping the source, since that release may be the
    // source's last.
    m_Source->Returned(m_Texture);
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
    for (MTKTexture* texture : m_Spare)
        texture->release();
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
    MTKTexture* texture = nullptr;
    MTKTextureSettings settings;
    {
        // The slot is claimed under the lock, before any texture is made, so concurrent callers
        // cannot lend more than three. Creation itself runs unlocked.
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Available.wait_for(lock, std::chrono::seconds(1), [this] { return m_InFlight < kMaxDrawablesInFlight; }))
            return nullptr;
        ++m_InFlight;
        texture = TakeSpareLocked();
        settings.pixelFormat = m_Format;
        settings.width = m_Width;
        settings.height = m_Height;
    }
    if (texture != nullptr)
        return new MTKDrawable(this, texture);
    // Each drawable lent at once has a texture of its own: one still shown as the presented picture is never drawn over.
    settings.usage = kMTKTextureUsageRenderTarget;
    texture = MTKTexture::Create(m_Device, settings);
    if (texture == nullptr)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Gives the claimed slot back and wakes a waiter, as no drawable exists to do so later.
        --m_InFlight;
        m_Available.notify_one();
        return nullptr;
    }
    texture->setLabel("Drawable");
    return new MTKDrawable(this, texture);
}

MTKTexture* MTKDrawableSource::TakeSpareLocked()
{
    MTKTexture* taken = nullptr;
    // The index advances only past kept entries, since erasing moves the next one into place. The
    // scan continues after a match so that every texture of an outdated size or format is dropped.
    for (size_t i = 0; i < m_Spare.size();)
    {
        MTKTexture* texture = m_Spare[i];
        const bool fits = texture->pixelFormat() == m_Format && texture->width() == m_Width && texture->height() == m_Height;
        // A count of 1 means the list holds the sole reference. A matching texture held elsewhere
        // stays for a later call.
        if (fits && (taken != nullptr || texture->retainCount() != 1))
        {
            ++i;
            continue;
        }
        // Taken, or of a size or format no longer asked for (dropped).
        m_Spare.erase(m_Spare.begin() + static_cast<std::ptrdiff_t>(i));
        if (fits)
            taken = texture;
        else
            texture->release();
    }
    return taken;
}

void MTKDrawableSource::Returned(MTKTexture* texture)
{
    // Stays set only when the list already has four entries (3 + 1); the release then happens
    // outside the lock.
    MTKTexture* dropped = texture;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_InFlight;
        // As many as can be lent and shown at once are kept.
        if (m_Spare.size() < static_cast<size_t>(kMaxDrawablesInFlight) + 1)
        {
            m_Spare.push_back(texture);
            dropped = nullptr;
        }
        m_Available.notify_one();
    }
    if (dropped != nullptr)
        dropped->release();
}

void MTKDrawableSource::Presented(MTKTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Retained before the old one is released, so presenting the same texture again cannot destroy
    // it.
    texture->retain();
    MTKReleaseAndClear(m_Presented);
    m_Presented = texture;
    ++m_PresentedCount;
}

MTKTexture* MTKDrawableSource::newPresentedTexture() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Retaining under the lock keeps Presented from releasing the texture between the read and the
    // retain.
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
