// GraphicsSettings: the project-wide set-up of the renderer, one manager in slot 6 of the global
// game managers. It names the shader of each built-in rendering feature, the shaders always
// included and the variant collections warmed up at start-up, the default sprite material, an
// optional custom render pipeline, the cameras' default transparency sort, the options of each
// graphics tier (rendering path, HDR, shadows, probe volumes, realtime GI budget), the shader
// defines per shader platform and two lighting flags. Only loading writes it.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

class Material;
class Shader;

// Stored references to classes this engine names in stored data only.
struct ShaderVariantCollectionReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<ShaderVariantCollection>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};

struct RenderPipelineReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<ZiviDozavadod>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};

struct BuiltinShaderSettings
{
    PPtr<Shader> m_Shader;
    int32_t m_Mode = 1;  // 0: the feature is off
    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum BuiltinShaderType
{
    kBuiltinShaderDeferredShading = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
    kBuiltinShaderScreenSpaceShadows = 3,
    kBuiltinShaderDepthNormals = 4,
    kBuiltinShaderMotionVectors = 5,
    kBuiltinShaderLightHalo = 6,
    kBuiltinShaderLensFlare = 7,
};

struct TierGraphicsSettings
{
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;  // a percentage
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;
    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PlatformShaderDefines
{
    int32_t shaderPlatform = 0;
    uint32_t defines[3] = {0, 0, 0};  // per tier
    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class GraphicsSettings : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(GraphicsSettings)
public:
    enum { kTierCount = 3, kBuiltinShaderCount = 8 };

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode);
    const char* GetObjectName() const override { return "GraphicsSettings"; }
    VELMO_DECLARE_OBJECT_TRANSFERS
    // Every feature on again, no preloaded collections, zero tiers, the default sort, lighting flags off;
    // the included shaders, the sprite material, the pipeline and the defines stay.
    void RestoreDefaults() override;

    // The manager in slot 6, or null while it is not loaded.
    static GraphicsSettings* InstanceIfLoaded();

    // Out-of-range types answer the deferred-shading record.
    BuiltinShaderSettings& GetBuiltinShaderSettings(int type);
    // Kind 0 is the default sprite material; other kinds have none (0).
    int32_t GetSpritesDefaultMaterial(int kind) const { return kind == 0 ? m_SpritesDefaultMaterial.GetInstanceID() : 0; }
    int32_t GetCustomRenderPipeline() const { return m_CustomRenderPipeline.instanceID; }
    // The tier the device runs at (GraphicsCaps::activeTier), read at every call.
    const TierGraphicsSettings& GetCurrentTierSettings() const;
    TierGraphicsSettings& GetTierSettings(int tier) { return m_TierSettings[tier]; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetLightsUseLinearIntensity() const { return m_LightsUseLinearIntensity; }
    bool GetLightsUseColorTemperature() const { return m_LightsUseColorTemperature; }
    // How many times loading changed a lighting flag (each change refreshes every light).
    int GetLightRefreshCount() const { return m_LightRefreshCount; }

    dynamic_array<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    dynamic_array<ShaderVariantCollectionReference>& GetPreloadedShaders() { return m_PreloadedShaders; }
    dynamic_array<PlatformShaderDefines>& GetShaderDefinesPerShaderCompiler() { return m_ShaderDefinesPerShaderCompiler; }
    const PlatformShaderDefines& GetCurrentPlatformDefines() const { return m_CurrentPlatformDefines; }
    // The first entry of the platform becomes the current defines; none keeps them as they are.
    void SelectPlatformShaderDefines(int32_t shaderPlatform);

    void SetSpritesDefaultMaterial(int32_t instanceID) { m_SpritesDefaultMaterial.SetInstanceID(instanceID); }
    void SetLightsUseLinearIntensity(bool on) { m_LightsUseLinearIntensity = on; }
    void SetLightsUseColorTemperature(bool on) { m_LightsUseColorTemperature = on; }

private:
    template<class TransferFunction>
    void TransferLightingFlag(TransferFunction& transfer, const char* name, bool& flag);

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<PPtr<Shader>> m_AlwaysIncludedShaders;
    dynamic_array<ShaderVariantCollectionReference> m_PreloadedShaders;
    PPtr<Material> m_SpritesDefaultMaterial;
    RenderPipelineReference m_CustomRenderPipeline;
    TierGraphicsSettings m_TierSettings[kTierCount];
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler;
    PlatformShaderDefines m_CurrentPlatformDefines;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis = Vector3f(0, 0, 1);
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
    int m_LightRefreshCount = 0;
};

// The material of a built-in feature, made once from the feature's shader into the caller's slot
// (hide flags 61). A shader whose active subshader has fewer passes than asked is reported every call
// and leaves the slot as it is.
void EnsureBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Material*& cachedMaterial, int minimumPassCount);
