/*
 * Creates and frees the solver's output textures in the kit's own memory. Objects are built by
 * placement new in a block from the kit's allocator, so they must end through Release, which runs
 * the destructor and hands the block back; a plain delete would go to the wrong allocator. A
 * texture owns its updater and releases it along with itself.
 */
#include "Runtime/GI/Enlighten/VelmoGPUTexture.h"
#include <new>
#include "Platform/GIKit/GeoAllocator.h"

namespace
{
// Passed to the allocator as the source name of each allocation and release.
const char* const kUpdaterSource = "Runtime/GI/Enlighten/VelmoGPUTextureUpdater";
const char* const kTextureSource = "Runtime/GI/Enlighten/VelmoGPUTexture";
} // namespace

VelmoGPUTextureUpdater* VelmoGPUTextureUpdater::Create(const Description& description)
{
    void* memory = Geo::GeoAlignedMalloc(sizeof(VelmoGPUTextureUpdater), 8, kUpdaterSource, __LINE__, "VelmoGPUTextureUpdater");
    return memory != nullptr ? new (memory) VelmoGPUTextureUpdater(description) : nullptr;
}

void VelmoGPUTextureUpdater::Release()
{
    // The object frees its own memory here, so neither the caller nor this method may touch it
    // afterwards.
    this->~VelmoGPUTextureUpdater();
    Geo::GeoAlignedFree(this, kUpdaterSource, __LINE__, "VelmoGPUTextureUpdater this");
}

// Takes the lock and keeps it until EndTextureUpdate, so the two calls must come in pairs on the
// same thread; a second Begin in between would block on the std::mutex. Without a lock both do
// nothing.
void VelmoGPUTextureUpdater::BeginTextureUpdate()
{
    if (m_Description.pixelsLock != nullptr)
        m_Description.pixelsLock->lock();
}

void VelmoGPUTextureUpdater::EndTextureUpdate()
{
    if (m_Description.pixelsLock != nullptr)
        m_Description.pixelsLock->unlock();
}

VelmoGPUTexture* VelmoGPUTexture::Create(VelmoGPUTextureUpdater* updater)
{
    void* memory = Geo::GeoAlignedMalloc(sizeof(VelmoGPUTexture), 8, kTextureSource, __LINE__, "VelmoGPUTexture");
    return memory != nullptr ? new (memory) VelmoGPUTexture(updater) : nullptr;
}

void VelmoGPUTexture::Release()
{
    // The updater goes first, while the member that points to it is still valid.
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~VelmoGPUTexture();
    Geo::GeoAlignedFree(this, kTextureSource, __LINE__, "VelmoGPUTexture this");
}

int32_t KitTextureFormatOfOutput(int32_t outputIndex, int32_t realtimeLightmapFormat)
{
    return outputIndex == 0 && realtimeLightmapFormat == 22 ? int32_t(Enlighten::kGpuTextureRGB9E5) : int32_t(Enlighten::kGpuTextureRGBA8);
}
