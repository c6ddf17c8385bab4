#include "Runtime/Graphics/Texture/Texture.h"
#include <cstring>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/Texture/TextureUploadState.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Serialize/PersistentManager.h"

VELMO_DEFINE_NATIVE_CLASS(Texture, 27, &ProduceNothing, &Texture::InitializeClass, nullptr, &Texture::CleanupClass)

namespace
{
int32_t s_MasterTextureLimit = 0;
int32_t s_AnisoMode = kAnisoEnabled;
const int32_t kForcedMinAniso = 9;
const int32_t kMaxAniso = 16;
TextureReloadHooks s_ReloadHooks = {nullptr, nullptr};

bool IsPowerOfTwo(int32_t x)
{
    return (x & (x - 1)) == 0;
}

bool IsProceduralTexture(const Object& object)
{
    return std::strcmp(object.GetTypeRecord()->className, "ProceduralTexture") == 0;
}

void RunReloadHooks(bool unload, bool reload)
{
    if (s_ReloadHooks.reloadProceduralMaterials != nullptr)
        s_ReloadHooks.reloadProceduralMaterials(unload, reload);
    if (s_ReloadHooks.markAllSpritesDirty != nullptr)
        s_ReloadHooks.markAllSpritesDirty();
}

void CollectTextures(dynamic_array<Object*>& textures)
{
    CollectObjectsOfType(Texture::GetTypeRecordStatic(), textures, true);
}
}  // namespace

void SetTextureReloadHooks(const TextureReloadHooks* hooks)
{
    s_ReloadHooks = hooks != nullptr ? *hooks : TextureReloadHooks{nullptr, nullptr};
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TextureID(static_cast<uint32_t>(HasGfxDevice() ? GetGfxDevice().CreateTextureID() : NextTextureID()))
{
    m_StreamData.path = core::string(kMemString);
}

Texture::~Texture() = default;

namespace
{
void ProcessStreamedUploads(GfxDevice& device, int timeSliceMs, int bufferSizeMB, bool)
{
    TextureUploadState::Instance().ProcessUploads(device, timeSliceMs, bufferSizeMB, 0);
}

void WaitForStreamedUpload(GfxDevice& device, int32_t textureID, const void* request, uint32_t version, int bufferSizeMB)
{
    TextureUploadState::Instance().WaitForUpload(device, uint32_t(textureID), static_cast<const AsyncUploadRequest*>(request), version,
                                                 bufferSizeMB);
}

const QualitySetting& CurrentQualityLevel()
{
    static const QualitySetting kDefaults;
    const QualitySettings* quality = QualitySettingsInstance();
    return quality != nullptr ? quality->GetCurrent() : kDefaults;
}

int CurrentUploadBufferSizeMB()
{
    return CurrentQualityLevel().asyncUploadBufferSize;
}

// Background loading steps the uploads too, so textures it integrates get their texels while it runs.
void ProcessUploadsForBackgroundLoading()
{
    if (HasGfxDevice())
        GetGfxDevice().UpdateAsyncResourceUploads(CurrentQualityLevel().asyncUploadTimeSlice, CurrentQualityLevel().asyncUploadBufferSize, false);
}
}  // namespace

void Texture::InitializeClass()
{
    TextureObjectMap::Create();
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    hooks.updateAsyncResourceUploads = &ProcessStreamedUploads;
    hooks.waitForAsyncUpload = &WaitForStreamedUpload;
    SceneManagerHooks scenes = GetSceneManagerHooks();
    scenes.processAsyncUploads = &ProcessUploadsForBackgroundLoading;
    SetSceneManagerHooks(&scenes);
}

void Texture::CleanupClass()
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.updateAsyncResourceUploads == &ProcessStreamedUploads)
        hooks.updateAsyncResourceUploads = nullptr;
    if (hooks.waitForAsyncUpload == &WaitForStreamedUpload)
        hooks.waitForAsyncUpload = nullptr;
    SceneManagerHooks scenes = GetSceneManagerHooks();
    if (scenes.processAsyncUploads == &ProcessUploadsForBackgroundLoading)
    {
        scenes.processAsyncUploads = nullptr;
        SetSceneManagerHooks(&scenes);
    }
    TextureObjectMap::Destroy();
    TextureUploadState::Destroy();
}

void Texture::ReleaseBeforeDestroy()
{
    // A request still queued must not reach back to a destroyed texture.
    if (m_UploadHandle != nullptr && !TextureUploadState::IsRequestDone(m_UploadHandle, m_UploadNumber))
        m_UploadHandle->texture = nullptr;
    m_UploadHandle = nullptr;
    if (m_TextureID != 0)
    {
        TextureObjectMap::Erase(m_TextureID);
        if (HasGfxDevice())
            GetGfxDevice().FreeTextureID(static_cast<int32_t>(m_TextureID));
        m_TextureID = 0;
    }
    NamedObject::ReleaseBeforeDestroy();
}

void Texture::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::RestoreDefaults()
{
    NamedObject::RestoreDefaults();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetObjectName(const char* name)
{
    const char* next = name != nullptr ? name : "";
    if (m_TextureID != 0 && std::strcmp(GetObjectName(), next) != 0 && HasGfxDevice())
        GetGfxDevice().SetTextureName(static_cast<int32_t>(m_TextureID), next);
    NamedObject::SetObjectName(name);
}

int32_t Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    const bool npot = !(IsPowerOfTwo(GetGPUWidth()) && IsPowerOfTwo(GetGPUHeight()));
    TextureSettings::ApplyToDevice(m_TextureSettings, GetTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                                   GetDepthCompareMode(), npot);
}

void Texture::AssignFilterMode(int32_t mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::AssignAnisoLevel(int32_t level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::AssignWrapMode(int32_t wrap)
{
    GLTextureSettings& s = m_TextureSettings;
    if (s.m_WrapU == wrap && s.m_WrapV == wrap && s.m_WrapW == wrap)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = wrap;
    ApplySettings();
}

void Texture::AssignUsageMode(int32_t usage)
{
    if (m_UsageMode == usage)
        return;
    m_UsageMode = usage;
    ApplySettings();
}

void Texture::AssignColorSpace(int32_t colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

bool Texture::UploadStreamedData()
{
    if (m_StreamData.path.empty())
        return false;
    TextureObjectMap::Insert(m_TextureID, this);
    if (m_UploadHandle == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("No texture data available. Please mark the texture readable or don't instantiate it.", GetInstanceID());
        return true;
    }
    if (!TextureUploadState::IsRequestDone(m_UploadHandle, m_UploadNumber) && HasGfxDevice())
        GetGfxDevice().WaitForAsyncUpload(static_cast<int32_t>(m_TextureID), m_UploadHandle, m_UploadNumber, CurrentUploadBufferSizeMB());
    return true;
}

void Texture::RequestAsyncUpload(int32_t uploadFlags, int32_t skip)
{
    if (m_StreamData.path.empty())
        return;
    TextureUploadState& state = TextureUploadState::Instance();
    AsyncUploadRequest* request = state.AcquireRequest();
    request->textureID = m_TextureID;
    request->unscaledImage = UploadImageDescriptor();
    request->mainImage = UploadImageDescriptor();
    request->name = GetObjectName();
    request->dataWidth = GetDataWidth();
    request->dataHeight = GetDataHeight();
    request->uploadFlags = uploadFlags;
    request->mipBias = m_TextureSettings.m_MipBias;
    request->packedWord = AsyncUploadPackedWord::Pack(GetMipmapCount(), m_TextureSettings.m_Aniso, GetDimension(), m_UsageMode,
                                                      m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapU, m_TextureSettings.m_WrapV,
                                                      m_TextureSettings.m_WrapW);
    request->skip = skip;
    request->flags = uint8_t(GetActiveTextureColorSpace() & kAsyncUploadColorSpaceMask);
    request->texture = this;
    FillAsyncUploadRequest(*request, skip);
    m_UploadNumber = state.SubmitRequest(request);
    m_UploadHandle = request;
}

void Texture::SetMasterTextureLimit(int32_t limit, bool reloadTextures)
{
    if (limit == s_MasterTextureLimit)
        return;
    s_MasterTextureLimit = limit;
    if (reloadTextures)
    {
        dynamic_array<Object*> textures(kMemTempAlloc);
        CollectTextures(textures);
        for (Object* object : textures)
        {
            Texture* texture = static_cast<Texture*>(object);
            if (IsProceduralTexture(*texture) || !texture->IsReloadable())
                continue;
            texture->UnloadFromGfxDevice(false);
            texture->UploadToGfxDevice();
        }
    }
    RunReloadHooks(true, true);
}

int32_t Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::SetAnisotropicFilteringMode(int32_t mode, bool force)
{
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    if (mode == kAnisoForcedOn)
        TextureSettings::SetAnisoLimits(kForcedMinAniso, kMaxAniso);
    else if (mode == kAnisoEnabled)
        TextureSettings::SetAnisoLimits(1, kMaxAniso);
    else
        TextureSettings::SetAnisoLimits(1, 1);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int32_t Texture::GetAnisotropicFilteringMode()
{
    return s_AnisoMode;
}

void Texture::ReloadAll(bool unload, bool reload, bool forceUnload)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(Texture::GetTypeRecordStatic(), ids, true);
    for (int32_t id : ids)
    {
        Object* object = ResolveInstanceID(id, false);
        if (object == nullptr || IsProceduralTexture(*object))
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(forceUnload);
        if (reload)
            texture->UploadToGfxDevice();
    }
    RunReloadHooks(unload, reload);
}

bool Texture::ReloadFromDiskIfNoData(const void* imageData, bool readable)
{
    if (imageData != nullptr || readable)
        return false;
    const GLTextureSettings saved = m_TextureSettings;
    if (IsPersistent() && PersistentManagerInstance() != nullptr)
        PersistentManagerInstance()->ReloadObjectFromDisk(*this);
    m_TextureSettings = saved;
    ApplySettings();
    return true;
}

bool Texture::IsStoredInLoadedFile() const
{
    return IsPersistent() && PersistentObjectHooksAccess::IsInstanceIDAvailable(GetInstanceID());
}
