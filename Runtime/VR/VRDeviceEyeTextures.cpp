// The device's side of its eye textures: building them from the configuration, releasing them, the descriptor
// camera stacks match, and the eye surfaces the graphics back end asks the integration for.
#include <cstring>
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VREyeTextureManager.h"

namespace
{
// A missing hook and a quality of 0 both give one sample, so the count passed to the eye textures
// is at least 1.
int EyeSamples()
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    const int quality = hooks.qualityAntiAliasing != nullptr ? hooks.qualityAntiAliasing() : 1;
    return quality >= 1 ? quality : 1;
}
}  // namespace

bool VRDevice::CreateEyeTextures()
{
    const int requested = VREyeTextureManager::RequestedLayoutForPath(VREyeTextureManager::EffectiveStereoPath(), m_Configuration.flags);
    // With no texture sets there is nothing to build, which counts as success; m_EyeTextures is
    // left as it was.
    if (m_Configuration.setCount == 0)
        return true;
    // If either dimension is zero, both are replaced: the eyes split the screen's width, so 1920
    // by 1080 gives 960 by 1080 each. The result is stored in the configuration, so later builds
    // start from it.
    if (m_Configuration.eyeWidth == 0 || m_Configuration.eyeHeight == 0)
    {
        const VRDeviceHooks& hooks = GetVRDeviceHooks();
        const int width = hooks.screenWidth != nullptr ? hooks.screenWidth() : 0;
        const int height = hooks.screenHeight != nullptr ? hooks.screenHeight() : 0;
        m_Configuration.eyeWidth = static_cast<uint32_t>(width > 0 ? width / 2 : 0);
        m_Configuration.eyeHeight = static_cast<uint32_t>(height > 0 ? height : 0);
    }
    VELMO_DELETE(m_EyeTextures, kMemVR);
    m_EyeTextures = VELMO_NEW(VREyeTextureManager, kMemVR)(m_Configuration, requested, EyeSamples(), GetActiveColorSpace() == 1);
    // The new manager stays in m_EyeTextures even when the build fails, so callers must go by the
    // returned value and not by the pointer.
    const bool built = m_EyeTextures->Build(m_RenderScale);
    SyncGpu();
    return built;
}

void VRDevice::DestroyEyeTextures()
{
    if (m_EyeTextures == nullptr)
        return;
    // When ReleaseAll returns false the manager is kept, so a later call can try again. The GPU is
    // synchronised before the manager is deleted.
    if (m_EyeTextures->ReleaseAll())
    {
        SyncGpu();
        VELMO_DELETE(m_EyeTextures, kMemVR);
        m_EyeTextures = nullptr;
    }
}

RenderTextureDesc VRDevice::GetEyeTextureDesc() const
{
    if (m_EyeTextures != nullptr)
        return m_EyeTextures->MakeDesc(-1, -1, m_Configuration.colorFormat, m_EyeTextures->DepthBufferFormat(), m_EyeTextures->RequestedLayout());
    // Without eye textures only the size is filled in; the other fields keep their defaults.
    RenderTextureDesc desc;
    desc.width = GetEyeTextureWidth();
    desc.height = GetEyeTextureHeight();
    return desc;
}

RenderTexture* VRDevice::GetEyeTexture(int eye) const
{
    return m_EyeTextures != nullptr ? m_EyeTextures->EyeTexture(eye) : nullptr;
}

// Maps the texture id back to its set and eye, then lets the integration supply the surface. An
// unknown id, or an integration without the callback, returns false and leaves outNotFlipped
// unwritten.
bool VRDevice::CreateEyeSurface(int32_t textureId, void* surface, const void* descriptor, bool* outNotFlipped, void* extra)
{
    int setIndex = 0, eye = 0;
    if (m_EyeTextures == nullptr || !m_EyeTextures->FindEye(textureId, setIndex, eye) || m_Configuration.createEyeSurface == nullptr)
        return false;
    m_EyeTextures->RecordSurface(setIndex, eye, descriptor);
    // Bit 0 of the flags means flipped: flags of 1 give false, 0 or 2 give true. It is written
    // before the integration answers, so it is set even if that call then fails.
    if (outNotFlipped != nullptr)
        *outNotFlipped = (m_Configuration.flags & 1u) == 0;
    return m_Configuration.createEyeSurface(eye, setIndex, surface, m_EyeTextures->Sets()[setIndex].layout, descriptor, extra);
}

bool VRDevice::ReleaseEyeSurface(int32_t textureId, void* surface)
{
    int setIndex = 0, eye = 0;
    // The lookup needs m_EyeTextures, so once DestroyEyeTextures has cleared it this returns false
    // without calling the integration.
    if (m_EyeTextures == nullptr || !m_EyeTextures->FindEye(textureId, setIndex, eye) || m_Configuration.releaseEyeSurface == nullptr)
        return false;
    return m_Configuration.releaseEyeSurface(eye, setIndex, surface);
}
