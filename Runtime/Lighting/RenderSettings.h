// RenderSettings: a scene's fog, ambient light, halo and flare strengths, skybox material, default reflection and
// sun. The active scene's instance (game-manager slot 25) turns them into the shaders' fog and ambient values and
// keywords; other scenes' instances change nothing.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Lighting/StoredReferenceByID.h"

class GfxDevice;
class Light;
class Material;
class Texture2D;
struct ShaderKeywordSet;

enum AmbientMode : int32_t
{
    kAmbientSkybox = 0,
    kAmbientTrilight = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

enum FogMode : int32_t
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

// The fog values the shaders read for one effective mode.
struct FogShaderValues
{
    float start;
    float end;
    float density;
    Vector4f params;
};
FogShaderValues ComputeFogShaderValues(int32_t effectiveMode, float start, float end, float density);
// Clears the three fog keywords and sets the one of the mode (none for 0 or an unknown mode).
void SetFogKeywords(ShaderKeywordSet& keywords, int32_t effectiveMode);
// 1 - e^-(density × distance)^2.
float ComputeExp2FogFactor(float density, float distance);

class RenderSettings : public LevelGameManager
{
    VELMO_NATIVE_CLASS(RenderSettings)
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void RestoreDefaults() override;

    // Fog, ambient probe, every light's halo and flare, indirect specular colour: to the global shader state
    // and the device's built-in values.
    void Apply();
    void SetFogEnabled(bool on);
    void ApplyFog();
    void UpdateAmbientProbe();
    void UpdateIndirectSpecularColor();
    // The ambient vectors into the device's built-in values.
    void SetupAmbientShaderGlobals(GfxDevice& device) const;
    ColorRGBAf GetLightModelAmbient() const;

    bool GetFog() const { return m_Fog; }
    int32_t GetFogMode() const { return m_Fog ? m_FogMode : 0; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int32_t GetAmbientMode() const { return m_AmbientMode; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    Material* GetSkyboxMaterial() const;
    int32_t GetReflectionBounces() const { return m_ReflectionBounces; }
    int32_t GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    // The instance id of the default reflection cubemap: the custom one in mode 1, else the one made from the sky.
    int32_t GetDefaultReflectionInstanceID() const
    {
        return m_DefaultReflectionMode == 1 ? m_CustomReflection.instanceID : m_GeneratedSkyboxReflection.instanceID;
    }
    const SphericalHarmonicsL2& GetAmbientProbeInUse() const { return m_AmbientProbeInUse; }
    const ColorRGBAf& GetIndirectSpecularColor() const { return m_IndirectSpecularColor; }
    // The light named as the sun, else the brightest directional light (or null).
    Light* GetSun() const;

    // Scene text and tests set the fields directly; Apply makes them reach the shaders.
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    ColorRGBAf m_SubtractiveShadowColor;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    bool m_Fog;
    int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
    float m_ReflectionIntensity;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    StoredCubemapReference m_CustomReflection;
    StoredCubemapReference m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;

private:
    SphericalHarmonicsL2 m_AmbientProbeInUse;
    ColorRGBAf m_IndirectSpecularColor;
};

// The active scene's render settings (slot 25), or null.
RenderSettings* GetRenderSettings();
// Applies the settings now in slot 25 when the active scene changes; installed once per process.
void InstallRenderSettingsSceneHook();
