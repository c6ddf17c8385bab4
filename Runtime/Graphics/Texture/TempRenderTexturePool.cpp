/*
 * Lends render textures by descriptor and takes them back by instance id. The Acquire variants
 * build a descriptor, and AcquireByDesc normalises it, then moves a matching entry from m_Free to
 * m_InUse or creates a new texture. A release moves the entry back and stamps it with m_Frame; Age
 * advances that counter and destroys what has waited too long. Textures are looked up again by id
 * before reuse or destruction, since a stored pointer may no longer be valid.
 */
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include <cstdio>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"

namespace
{
// Flag bits a free texture must share with the request: sRGB, random write, the depth flag and the
// multisampled binding.
const uint32_t kMatchedFlags = 0x154;

// Flag bits outside the mask may differ, so a free texture without kRTNoContentsNeeded can serve a
// request that has it; AcquireByDesc then updates that state on the texture.
bool Matches(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth && a.depthFormat == b.depthFormat &&
           a.colorFormat == b.colorFormat && a.dimension == b.dimension && a.vrUsage == b.vrUsage && a.antiAliasing == b.antiAliasing &&
           a.memorylessMode == b.memorylessMode && (a.flags & kMatchedFlags) == (b.flags & kMatchedFlags);
}

RenderTexture* Live(int32_t instanceID)
{
    return dynamic_cast<RenderTexture*>(PPtrBase::Resolve(instanceID));
}

bool IsPowerOfTwo(int32_t x)
{
    // x & (x - 1) clears the lowest set bit: 8 & 7 is 0, but 12 & 11 is 8. Zero would pass that
    // test too, hence x > 0.
    return x > 0 && (x & (x - 1)) == 0;
}

int32_t CameraRelativeSize(int32_t requested, int32_t cameraSize)
{
    // For a camera 1920 wide, -2 gives 1920 / 2 = 960 and 0 gives the full 1920.
    return requested < 0 ? cameraSize / -requested : cameraSize;
}
}  // namespace

TempRenderTexturePool& TempRenderTexturePool::Instance()
{
    static TempRenderTexturePool pool;
    return pool;
}

RenderTexture* TempRenderTexturePool::Acquire(int width, int height, int depthFormat, int colorFormat, uint32_t flags, int readWrite,
                                              int antiAliasing, uint32_t memoryless)
{
    return AcquireFromParams(width, height, depthFormat, colorFormat, flags, 1, readWrite, antiAliasing, memoryless);
}

RenderTexture* TempRenderTexturePool::AcquireFromParams(int width, int height, int depthFormat, int colorFormat, uint32_t flags, int volumeDepth,
                                                        int readWrite, int antiAliasing, uint32_t memoryless)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.antiAliasing = antiAliasing;
    desc.volumeDepth = volumeDepth;
    desc.colorFormat = colorFormat;
    desc.depthFormat = depthFormat;
    desc.dimension = (flags & kTempRTCube) != 0 ? kRTDimensionCube : (flags & kTempRT2DArray) != 0 ? kRTDimension2DArray : kRTDimension2D;
    desc.shadowSamplingMode = 2;
    desc.vrUsage = 0;
    desc.memorylessMode = memoryless;
    // sRGB is provisional here: AcquireByDesc clears it again when the colour space or the format
    // rules it out.
    desc.flags = ((flags & kTempRTRandomWrite) != 0 ? uint32_t(kRTRandomWrite) : 0u) | ((flags & kTempRTNoContents) != 0 ? uint32_t(kRTNoContentsNeeded) : 0u) |
                 ((flags & kTempRTDepthFlag) != 0 ? uint32_t(kRTDepthFlag) : 0u) | kRTGenerateMips | (readWrite != 1 ? uint32_t(kRTSRGB) : 0u) |
                 kRTFlipOnBottomOrigin;
    return AcquireByDesc(desc);
}

RenderTexture* TempRenderTexturePool::AcquireByDesc(RenderTextureDesc desc)
{
    // Formats are made concrete before the search, so a request for a default format can match a
    // free texture that was asked for by its real format.
    const int defaultHDR = HasGfxDevice() ? GetGfxDevice().GetDefaultHDRRenderTargetFormat() : kRTFormatARGBHalf;
    if (desc.colorFormat == kRTFormatDefaultHDR)
        desc.colorFormat = defaultHDR;
    else if (desc.colorFormat == kRTFormatDefault)
        desc.colorFormat = HasGfxDevice() ? GetGfxDevice().GetDefaultRenderTargetFormat() : kRTFormatARGB32;
    if (GetActiveColorSpace() != 1 || desc.colorFormat == defaultHDR)
        desc.flags &= ~uint32_t(kRTSRGB);
    // One size below 1 makes both sides camera-relative: 0 x 256 takes the camera's full width and
    // height.
    if (desc.width < 1 || desc.height < 1)
    {
        const RenderTextureHooks& hooks = GetRenderTextureHooks();
        RectInt camera;
        if (desc.dimension == kRTDimensionCube || hooks.currentCameraPixelRect == nullptr || !hooks.currentCameraPixelRect(camera, false))
            return nullptr;
        desc.width = CameraRelativeSize(desc.width, camera.width);
        desc.height = CameraRelativeSize(desc.height, camera.height);
    }
    if (desc.dimension == kRTDimensionCube && (desc.width != desc.height || !IsPowerOfTwo(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;

    // Releases append to m_Free, so the first match is the one that has waited longest. Entries
    // whose texture is gone are passed over and left for Age to drop.
    for (size_t i = 0; i < m_Free.size(); ++i)
    {
        RenderTexture* texture = Live(m_Free[i].instanceID);
        if (texture == nullptr || !Matches(m_Free[i].desc, desc))
            continue;
        Entry entry = m_Free[i];
        m_Free.erase(m_Free.begin() + i);
        entry.texture = texture;
        m_InUse.push_back(entry);
        // The last borrower may have changed the sampling state, so it is reset before the texture
        // is lent again.
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        settings.m_FilterMode = 1;
        settings.m_Aniso = 0;
        settings.m_MipBias = 0.0f;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        texture->ApplySettings();
        // Not part of the match, so the reused texture takes this request's value; contents are
        // discarded only if the texture has been created.
        const bool noContents = (desc.flags & kRTNoContentsNeeded) != 0;
        texture->AssignNoContentsNeeded(noContents);
        if (noContents && texture->IsCreated())
            texture->DiscardContents(true, true);
        return texture;
    }

    // Counted before creation, so a failed attempt uses up a number too.
    ++m_CreatedCount;
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->ApplyHideFlags(61);
    char name[64];
    std::snprintf(name, sizeof(name), "TempBuffer %d %ix%i", m_CreatedCount, desc.width, desc.height);
    texture->SetObjectName(name);
    texture->SetDescriptor(desc);
    texture->PostLoad(0);
    if ((desc.flags & kRTNoContentsNeeded) == 0)
        texture->Create();
    m_InUse.push_back(Entry{0, texture->GetInstanceID(), texture, desc});
    return texture;
}

void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture != nullptr)
        ReleaseByInstanceID(texture->GetInstanceID());
}

void TempRenderTexturePool::ReleaseByInstanceID(int32_t id)
{
    for (size_t i = 0; i < m_InUse.size(); ++i)
    {
        if (m_InUse[i].instanceID != id)
            continue;
        Entry entry = m_InUse[i];
        m_InUse.erase(m_InUse.begin() + i);
        // Stamping and appending together keep m_Free sorted by release frame, oldest first.
        entry.releaseFrame = m_Frame;
        m_Free.push_back(entry);
        return;
    }
    VELMO_LOG_ERROR_OBJECT("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
}

void TempRenderTexturePool::Age(int maxAge)
{
    ++m_Frame;
    for (size_t i = 0; i < m_Free.size();)
    {
        // The frame was advanced above, so a texture released since the last call already has age
        // 1 and a limit of 0 destroys it. With a limit of 2, one released at frame 10 survives
        // frames 11 and 12 and goes at 13. A negative age counts as expired.
        const int32_t age = m_Frame - m_Free[i].releaseFrame;
        if (age <= maxAge && age >= 0)
        {
            ++i;
            continue;
        }
        const int32_t id = m_Free[i].instanceID;
        // The index stays put, because erase moves the next entry into this slot. The entry leaves
        // the list before its texture is destroyed.
        m_Free.erase(m_Free.begin() + i);
        if (RenderTexture* texture = Live(id))
            DeleteObjectNow(texture);
    }
}

void TempRenderTexturePool::DestroyAll()
{
    // Borrowed textures are destroyed as well as free ones. Working on a copy lets both lists be
    // empty before the first deletion, so no list refers to a destroyed texture.
    dynamic_array<Entry> entries(m_InUse);
    for (const Entry& entry : m_Free)
        entries.push_back(entry);
    m_InUse.clear();
    m_Free.clear();
    for (const Entry& entry : entries)
        if (RenderTexture* texture = Live(entry.instanceID))
            DeleteObjectNow(texture);
}
