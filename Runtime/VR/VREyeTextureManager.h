// The render textures a VR device renders its eyes into, in the layout the integration accepts (two textures, one
// double-wide texture or a two-slice array), in sets that rotate frame by frame; with a layout the cameras need but
// the device does not take, the cameras render into a separate set that is copied into the device's each frame.
#pragma once
#include "Runtime/Foundation/Threads/FastMutex.h"
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/VR/VRIntegrationInterface.h"

struct VREyeTextureSet
{
    RenderTexture* eyes[2] = {nullptr, nullptr};  // the shared layouts use only the first
    const void* surfaces[2] = {nullptr, nullptr};  // native surface descriptors recorded by the eye-surface hook
    int32_t layout = 0;
};

class VREyeTextureManager
{
public:
    // The configuration values the manager copies (Build writes back the eye size it chose).
    explicit VREyeTextureManager(const VRDeviceConfiguration& configuration, int requestedLayout, int samples, bool srgb);
    ~VREyeTextureManager();

    // The player setting "m_StereoRenderingPath" against the device's caps: 0 multi-pass, 1 single pass, 2 instancing.
    static int EffectiveStereoPath();
    // The layout cameras ask for on a stereo path.
    static int RequestedLayoutForPath(int path, uint32_t flags);
    // The layout the device sets are made in, from the device's accepted layouts.
    static int EffectiveLayout(int requested, uint32_t layoutMask);

    bool Build(float scale);
    bool ReleaseAll();
    void ChooseFrameSets(uint32_t frameIndex);
    void CopyRenderSet();

    int ScaledWidth(int layout) const;
    int ScaledHeight() const;
    // Bytes the eye textures take at the scale; 0 when the device cannot make them.
    int64_t CheckMemory(float scale) const;
    int DepthBufferFormat() const;
    RenderTextureDesc MakeDesc(int width, int height, int colorFormat, int depthFormat, int layout) const;
    static const char* EyeTextureName(int layout, int eye, int index, char* buffer, size_t size);

    bool HasFirstEyeTexture() const { return m_CurrentRenderSet != nullptr && m_CurrentRenderSet->eyes[0] != nullptr; }
    int CurrentLayout() const { return m_CurrentRenderSet != nullptr ? m_CurrentRenderSet->layout : 0; }
    int RequestedLayout() const { return m_RequestedLayout; }
    float Scale() const { return m_Scale; }
    int Samples() const { return m_Samples; }
    bool SeparateRenderSet() const { return m_SeparateRenderSet; }
    const dynamic_array<VREyeTextureSet>& Sets() const { return m_Sets; }
    const VREyeTextureSet& RenderSet() const { return m_RenderSet; }
    const VREyeTextureSet* CurrentRenderSet() const { return m_CurrentRenderSet; }
    const VREyeTextureSet* CurrentDeviceSet() const { return m_CurrentDeviceSet; }
    RenderTexture* EyeTexture(int eye) const;
    // The device set and eye whose texture has this texture id; false when none. Safe on the render thread: the ids
    // are kept apart from the sets from the textures' making until the manager goes.
    bool FindEye(int32_t textureId, int& setIndex, int& eye) const;
    void RecordSurface(int setIndex, int eye, const void* descriptor);

private:
    bool MakeSet(VREyeTextureSet& set, int layout, int index, int samples, bool deviceSet, bool srgb);
    RenderTexture* MakeEyeTexture(int layout, int eye, int index, int width, int samples, bool deviceSet, bool srgb);
    static bool ReleaseSet(VREyeTextureSet& set);
    void ClearTextures();

    dynamic_array<VREyeTextureSet> m_Sets;
    VREyeTextureSet m_RenderSet;
    VREyeTextureSet* m_CurrentRenderSet = nullptr;
    VREyeTextureSet* m_CurrentDeviceSet = nullptr;
    int32_t m_RequestedLayout;
    uint32_t m_LayoutMask, m_EyeWidth, m_EyeHeight, m_SetCount;
    int32_t m_ColorFormat, m_DepthCode;
    uint32_t m_Flags;
    // The integration supplies the device sets' colour storage (createEyeSurface).
    bool m_DeviceAllocates = false;
    RenderSurfaceBase* m_NativeColor[2] = {nullptr, nullptr};
    RenderSurfaceBase* m_NativeDepth[2] = {nullptr, nullptr};
    float m_Scale = 1.0f;
    int32_t m_Samples = 1;
    bool m_SeparateRenderSet = false;
    struct EyeTextureId
    {
        int32_t textureId, setIndex, eye;
    };
    dynamic_array<EyeTextureId> m_EyeIds{kMemVR};
    mutable FastMutex m_EyeIdsLock;
    bool m_SRGB = false;
};
