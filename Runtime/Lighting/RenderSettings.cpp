/*
 * Holds a scene's fog, ambient light, halo, flare and default reflection settings and pushes them
 * to the shaders, lights and reflection probes. Loaded values pass through Transfer, which also
 * converts data stored by older versions, and CheckConsistency, which brings them into range.
 * Apply then derives the ambient probe in use, the fog values and keywords, and the indirect
 * specular colour, and hands them on. It runs from PostLoad for the active settings object and
 * again whenever the active scene changes. Without a graphics device the derived values are still
 * computed, and just the shader writes are skipped.
 */
#include "Runtime/Lighting/RenderSettings.h"
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/FlareDrawing.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"

namespace
{
// Flares that use fog are dimmed by the scene's fog density while fog is on.
float FlareFogDensity()
{
    // With no settings loaded or fog switched off the density is 0, so callers need no test of
    // their own.
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr && settings->GetFog() ? settings->GetFogDensity() : 0.0f;
}

void InitializeRenderSettingsClass()
{
    SetFlareFogDensitySource(&FlareFogDensity);
    // The second name of each pair is one that Transfer asks for: m_AmbientLight in its oldest
    // conversion, m_AmbientIntensity in the current layout.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    InitializeLightManager();
    CreateReflectionProbes();
    InitializeProbeVolumeManager();
    InstallRenderSettingsSceneHook();
}

void CleanupRenderSettingsClass()
{
    // The callback is withdrawn before the managers go, so flares stop asking for a fog density
    // during the teardown.
    SetFlareFogDensitySource(nullptr);
    DestroyReflectionProbes();
    CleanupProbeVolumeManager();
    CleanupLightManager();
}
}  // namespace

VELMO_DEFINE_NATIVE_CLASS(RenderSettings, 104, &ProduceNativeObject<RenderSettings>, &InitializeRenderSettingsClass, nullptr, &CleanupRenderSettingsClass)

namespace
{
constexpr int32_t kFogLinearKeyword = 16;
constexpr int32_t kFogExpKeyword = 17;
constexpr int32_t kFogExp2Keyword = 18;

bool LinearColorSpace()
{
    // 1 stands for linear; UpdateIndirectSpecularColor tests the same setting against 0 for gamma.
    return GetActiveColorSpace() == 1;
}

// Converts whatever the active colour space is, which the ambient probe needs because its sums are
// made in linear values. Alpha is no colour and passes through unchanged.
ColorRGBAf ToLinearRGB(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

// For values handed to shaders as colours: converted when the project renders in linear space,
// left as stored in gamma space.
ColorRGBAf ToLinearIfLinearSpace(const ColorRGBAf& c)
{
    return LinearColorSpace() ? ToLinearRGB(c) : c;
}

Vector4f AsVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

// Goes through the stored colour type in both directions. On a read the copy back delivers the
// result; on a write it puts the same numbers back. If the transfer leaves the stored value
// untouched, the colour keeps what it had.
template<class TransferFunction>
void TransferColor(TransferFunction& transfer, const char* name, ColorRGBAf& color)
{
    StoredColorRGBA stored{color.r, color.g, color.b, color.a};
    TransferField(transfer, name, stored);
    color = ColorRGBAf(stored.r, stored.g, stored.b, stored.a);
}

// The probe as its 27 floats "sh[ 0]" .. "sh[26]".
struct StoredProbe
{
    // Not owned. Transfer reads and writes the coefficients through this pointer, so nothing needs
    // copying back afterwards, and the probe must outlive the wrapper.
    SphericalHarmonicsL2* probe;
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Names live for the process: type trees may keep the pointers.
        static const char* const kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            TransferField(transfer, kNames[i], probe->sh[i]);
    }
};

template<class TransferFunction>
void TransferProbe(TransferFunction& transfer, SphericalHarmonicsL2& probe)
{
    StoredProbe stored{&probe};
    TransferField(transfer, "m_AmbientProbe", stored);
}

// NaN fails both comparisons and comes out as low. CheckConsistency therefore replaces non-finite
// values first wherever the fallback should be something else.
float Clamp(float value, float low, float high)
{
    return value > high ? high : (value >= low ? value : low);
}
}  // namespace

FogShaderValues ComputeFogShaderValues(int32_t mode, float start, float end, float density)
{
    // Disabled fog ignores the stored start, end and density: the range is moved far out, and
    // density and params are zero.
    if (mode == kFogDisabled)
        return FogShaderValues{10000.0f, 20000.0f, 0.0f, Vector4f(0.0f, 0.0f, 0.0f, 0.0f)};
    FogShaderValues values{start, end, density, Vector4f(density * 1.2011224f, density * 1.442695f, 0.0f, 0.0f)};
    if (mode == kFogLinear)
    {
        // Chosen so that z * distance + w falls from 1 at the start to 0 at the end. With start 0
        // and end 300, z is -1/300 and w is 1, which gives 0.5 at distance 150. When start and end
        // nearly coincide the inverse becomes 0, so z and w are 0 and nothing is divided by zero.
        const float d = end - start;
        const float inverse = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
        values.params.z = -inverse;
        values.params.w = end * inverse;
    }
    return values;
}

void SetFogKeywords(ShaderKeywordSet& keywords, int32_t mode)
{
    // All three are cleared first, so a change of mode never leaves the previous keyword on beside
    // the new one. A mode that matches none of the branches, such as disabled fog, ends with all
    // three off.
    keywords.Disable(kFogLinearKeyword);
    keywords.Disable(kFogExpKeyword);
    keywords.Disable(kFogExp2Keyword);
    if (mode == kFogLinear)
        keywords.Enable(kFogLinearKeyword);
    else if (mode == kFogExp)
        keywords.Enable(kFogExpKeyword);
    else if (mode == kFogExp2)
        keywords.Enable(kFogExp2Keyword);
}

// The share of fog at a distance, from 0 at the viewer towards 1 far away. Density 0.01 at
// distance 100 gives x = 1 and a result of about 0.63.
float ComputeExp2FogFactor(float density, float distance)
{
    const float x = density * distance;
    return 1.0f - std::exp(-(x * x));
}

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    // RestoreDefaults does not touch either probe, so they are cleared here, and a later call to
    // it keeps their coefficients.
    m_AmbientProbe.SetZero();
    m_AmbientProbeInUse.SetZero();
    RestoreDefaults();
}

void RenderSettings::RestoreDefaults()
{
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_SubtractiveShadowColor = ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    // The built-in "Soft.psd" texture is not among this build's resources: no default spot cookie.
    m_SpotCookie = PPtr<Texture2D>();
    m_HaloTexture = PPtr<Texture2D>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = StoredCubemapReference();
    m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

void RenderSettings::CheckConsistency()
{
    // Non-finite numbers from damaged data would reach the shaders: each takes its default's side.
    auto finiteOr = [](float& value, float fallback) {
        // Catches infinities as well as NaN. An infinity thus takes the fallback and not the
        // nearest limit that Clamp would give it.
        if (!std::isfinite(value))
            value = fallback;
    };
    finiteOr(m_FogDensity, 0.01f);
    finiteOr(m_HaloStrength, 0.5f);
    finiteOr(m_LinearFogStart, 0.0f);
    finiteOr(m_LinearFogEnd, 300.0f);
    finiteOr(m_AmbientIntensity, 1.0f);
    finiteOr(m_ReflectionIntensity, 1.0f);
    finiteOr(m_FlareStrength, 1.0f);
    finiteOr(m_FlareFadeSpeed, 3.0f);
    // Finite but huge values would overflow once decoded or summed: colours stay within +-1e4, probe coefficients
    // within +-1e6 and the intensities up to 1e4, far beyond any scene's.
    auto bounded = [&](float& value, float fallback, float limit) {
        // The finite test has to come before the clamp: with limit 1e4, a channel of 50000 becomes
        // 10000, while NaN becomes the fallback and not -10000.
        finiteOr(value, fallback);
        value = Clamp(value, -limit, limit);
    };
    for (ColorRGBAf* c : {&m_AmbientSkyColor, &m_AmbientEquatorColor, &m_AmbientGroundColor, &m_SubtractiveShadowColor, &m_FogColor})
        for (float* channel : {&c->r, &c->g, &c->b, &c->a})
            bounded(*channel, 0.0f, 1e4f);
    for (float& value : m_AmbientProbe.sh)
        bounded(value, 0.0f, 1e6f);
    bounded(m_AmbientIntensity, 1.0f, 1e4f);
    bounded(m_ReflectionIntensity, 1.0f, 1e4f);
    bounded(m_LinearFogStart, 0.0f, 1e6f);
    bounded(m_LinearFogEnd, 300.0f, 1e6f);
    m_FogDensity = Clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = Clamp(m_HaloStrength, 0.0f, 1.0f);
    if (m_DefaultReflectionResolution < 2)
        m_DefaultReflectionResolution = 2;
    // Needs the start and end already bounded above. It keeps the linear range from being
    // reversed: start 50 with end 20 gives end 50.01.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    // Kept within 1 to 5: a stored 0 becomes 1, and 9 becomes 5.
    m_ReflectionBounces = m_ReflectionBounces < 1 ? 1 : (m_ReflectionBounces > 5 ? 5 : m_ReflectionBounces);
}

// The order of these calls, with the Align calls between them, is the stored layout, so a field
// that is moved, added or removed changes the format and needs a new version. The conversions at
// the end run from the oldest upwards, and later ones build on the results of earlier ones.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(8);
    LevelGameManager::Transfer(transfer);
    TransferField(transfer, "m_Fog", m_Fog);
    transfer.Align();
    TransferColor(transfer, "m_FogColor", m_FogColor);
    TransferField(transfer, "m_FogMode", m_FogMode);
    TransferField(transfer, "m_FogDensity", m_FogDensity);
    TransferField(transfer, "m_LinearFogStart", m_LinearFogStart);
    TransferField(transfer, "m_LinearFogEnd", m_LinearFogEnd);
    TransferColor(transfer, "m_AmbientSkyColor", m_AmbientSkyColor);
    TransferColor(transfer, "m_AmbientEquatorColor", m_AmbientEquatorColor);
    TransferColor(transfer, "m_AmbientGroundColor", m_AmbientGroundColor);
    TransferField(transfer, "m_AmbientIntensity", m_AmbientIntensity);
    TransferField(transfer, "m_AmbientMode", m_AmbientMode);
    transfer.Align();
    TransferColor(transfer, "m_SubtractiveShadowColor", m_SubtractiveShadowColor);
    TransferField(transfer, "m_SkyboxMaterial", m_SkyboxMaterial);
    TransferField(transfer, "m_HaloStrength", m_HaloStrength);
    TransferField(transfer, "m_FlareStrength", m_FlareStrength);
    TransferField(transfer, "m_FlareFadeSpeed", m_FlareFadeSpeed);
    TransferField(transfer, "m_HaloTexture", m_HaloTexture);
    TransferField(transfer, "m_SpotCookie", m_SpotCookie);
    TransferField(transfer, "m_DefaultReflectionMode", m_DefaultReflectionMode);
    TransferField(transfer, "m_DefaultReflectionResolution", m_DefaultReflectionResolution);
    TransferField(transfer, "m_ReflectionBounces", m_ReflectionBounces);
    TransferField(transfer, "m_ReflectionIntensity", m_ReflectionIntensity);
    TransferField(transfer, "m_CustomReflection", m_CustomReflection);
    TransferProbe(transfer, m_AmbientProbe);
    TransferField(transfer, "m_GeneratedSkyboxReflection", m_GeneratedSkyboxReflection);
    TransferField(transfer, "m_Sun", m_Sun);
    TransferColor(transfer, "m_IndirectSpecularColor", m_IndirectSpecularColor);
    if constexpr (TransferFunction::kReadsByName)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Data this old has a single ambient colour. It is copied to all three so that the
            // next step, which takes the sky colour from the equator, leaves it unchanged.
            TransferColor(transfer, "m_AmbientLight", m_AmbientSkyColor);
            m_AmbientEquatorColor = m_AmbientSkyColor;
            m_AmbientGroundColor = m_AmbientSkyColor;
            m_AmbientMode = kAmbientFlat;
        }
        // Up to version 4 the flat colour was kept in the equator field, whereas
        // UpdateAmbientProbe reads it from the sky colour.
        if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == kAmbientFlat)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.IsStoredVersionAtMost(5))
        {
            // Must run before the version 6 step, which multiplies the colours by this intensity.
            // The ambient value is converted only in linear colour space and outside trilight
            // mode; the reflection intensity is converted in every case.
            if (m_AmbientMode != kAmbientTrilight && LinearColorSpace())
                m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
        }
        if (transfer.IsStoredVersionAtMost(6))
        {
            // UpdateAmbientProbe applies the intensity only to a skybox probe, so older colours
            // get it multiplied in once here. An intensity of 2 turns a channel of 0.2 into 0.4;
            // alpha is scaled too.
            const float k = m_AmbientIntensity;
            for (ColorRGBAf* c : {&m_AmbientSkyColor, &m_AmbientEquatorColor, &m_AmbientGroundColor})
                *c = ColorRGBAf(c->r * k, c->g * k, c->b * k, c->a * k);
        }
        // The subtractive shadow colour was stored under this name up to version 7.
        if (transfer.IsStoredVersionAtMost(7))
            TransferColor(transfer, "m_MixedShadowColor", m_SubtractiveShadowColor);
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(RenderSettings)

void RenderSettings::PostLoad(int mode)
{
    LevelGameManager::PostLoad(mode);
    // Settings that are not the active ones must not overwrite the shader globals; they are
    // applied when the active scene changes to theirs.
    if (mode == 0 && GetRenderSettings() == this)
        Apply();
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Get();
}

Light* RenderSettings::GetSun() const
{
    // The assigned sun wins as long as it resolves; otherwise the lights are searched, and the
    // result can change as lights do.
    if (Light* sun = m_Sun.Get())
        return sun;
    return FindBrightestDirectionalLight(false);
}

// UpdateIndirectSpecularColor has to run before SetupAmbientShaderGlobals, which writes the colour
// it computes. Call Apply again after changing fields directly, since the shaders and the probe
// manager see only what was last pushed.
void RenderSettings::Apply()
{
    UpdateAmbientProbe();
    ApplyFog();
    if (LightManager* manager = GetLightManager())
    {
        // A halo or flare update never lists or unlists a light, so the list stays as walked.
        for (Light* light : manager->GetLights())
        {
            light->UpdateHalo();
            light->UpdateFlare();
        }
    }
    UpdateIndirectSpecularColor();
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->SetDefaultReflection(GetDefaultReflectionInstanceID(), m_ReflectionIntensity);
    if (HasGfxDevice())
        SetupAmbientShaderGlobals(GetGfxDevice());
}

void RenderSettings::SetFogEnabled(bool on)
{
    // The flag alone reaches neither the device nor the keywords, so the fog is pushed again at
    // once.
    m_Fog = on;
    ApplyFog();
}

void RenderSettings::ApplyFog()
{
    const int32_t mode = GetFogMode();
    const FogShaderValues values = ComputeFogShaderValues(mode, m_LinearFogStart, m_LinearFogEnd, m_FogDensity);
    if (HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        // Each scalar fills all four components, so a shader may read it from any of them.
        WriteBuiltinVector(device, "velmo_FogStart", Vector4f(values.start, values.start, values.start, values.start));
        WriteBuiltinVector(device, "velmo_FogEnd", Vector4f(values.end, values.end, values.end, values.end));
        WriteBuiltinVector(device, "velmo_FogDensity", Vector4f(values.density, values.density, values.density, values.density));
        WriteBuiltinVector(device, "velmo_FogParams", values.params);
        WriteBuiltinVector(device, "velmo_FogColor", AsVector(ToLinearIfLinearSpace(m_FogColor)));
    }
    // Outside the device test, so the keywords follow the mode even when there is no device to
    // write to.
    if (gPassShaderState != nullptr)
        SetFogKeywords(gPassShaderState->m_Keywords, mode);
}

void RenderSettings::UpdateAmbientProbe()
{
    SphericalHarmonicsL2& probe = m_AmbientProbeInUse;
    const bool hasSkybox = GetSkyboxMaterial() != nullptr;
    // A skybox mode whose material does not resolve skips this branch and ends up as flat ambient
    // in the sky colour.
    if (m_AmbientMode == kAmbientSkybox && hasSkybox)
    {
        // AddWeighted accumulates, so the previous result has to be cleared first. The intensity
        // is stored as a gamma value and converted before it scales the probe.
        probe.SetZero();
        probe.AddWeighted(m_AmbientProbe, GammaToLinearSpace(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == kAmbientCustom)
    {
        // A custom probe is used exactly as given, without the ambient intensity.
        probe = m_AmbientProbe;
        return;
    }
    ColorRGBAf sky = ToLinearRGB(m_AmbientSkyColor);
    ColorRGBAf equator = ToLinearRGB(m_AmbientEquatorColor);
    ColorRGBAf ground = ToLinearRGB(m_AmbientGroundColor);
    // With three equal colours both differences below are zero, and only the constant term
    // remains.
    if (m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox)
        equator = ground = sky;
    probe.SetZero();
    // The equator colour is the constant base, and two opposed lights add what sky and ground
    // differ from it by. With linear values sky 0.5, equator 0.3 and ground 0.1, the upper light
    // carries 0.2 and the lower one -0.2, so negative light is normal here.
    probe.AddAmbient(equator);
    probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, 0.0f));
    probe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, 0.0f));
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (GetSkyboxMaterial() == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const float k = m_ReflectionIntensity;
    // The first of the nine coefficients of red, green and blue. They come from the stored probe
    // and not the one in use, so the ambient intensity has no influence; the reflection intensity
    // scales them instead. A coefficient of 0.8 with intensity 0.5 gives 0.4.
    float rgb[3] = {m_AmbientProbe.sh[0] * k, m_AmbientProbe.sh[9] * k, m_AmbientProbe.sh[18] * k};
    if (GetActiveColorSpace() == 0)
        for (float& channel : rgb)
            channel = LinearToGammaSpace(channel);
    // Alpha carries the reflection intensity itself, without the gamma conversion.
    m_IndirectSpecularColor = ColorRGBAf(rgb[0], rgb[1], rgb[2], k);
}

ColorRGBAf RenderSettings::GetLightModelAmbient() const
{
    const ColorRGBAf c = ToLinearIfLinearSpace(m_AmbientSkyColor);
    // Halves alpha along with the colour, so the default sky alpha of 1 is written as 0.5.
    return ColorRGBAf(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f);
}

void RenderSettings::SetupAmbientShaderGlobals(GfxDevice& device) const
{
    WriteBuiltinVector(device, "glstate_lightmodel_ambient", AsVector(GetLightModelAmbient()));
    WriteBuiltinVector(device, "velmo_AmbientSky", AsVector(ToLinearIfLinearSpace(m_AmbientSkyColor)));
    WriteBuiltinVector(device, "velmo_AmbientEquator", AsVector(ToLinearIfLinearSpace(m_AmbientEquatorColor)));
    WriteBuiltinVector(device, "velmo_AmbientGround", AsVector(ToLinearIfLinearSpace(m_AmbientGroundColor)));
    // Written without conversion, because UpdateIndirectSpecularColor has already brought it into
    // the active colour space.
    WriteBuiltinVector(device, "velmo_IndirectSpecColor", AsVector(m_IndirectSpecularColor));
    WriteBuiltinVector(device, "velmo_ShadowColor", AsVector(ToLinearIfLinearSpace(m_SubtractiveShadowColor)));
}

// Null when the slot is empty or holds a manager of another type, so callers test the result. The
// type check must precede the cast, which verifies nothing itself.
RenderSettings* GetRenderSettings()
{
    GameManager* manager = GameManagerInSlotIfLoaded(kRenderSettingsSlot);
    return manager != nullptr && manager->Is<RenderSettings>() ? static_cast<RenderSettings*>(manager) : nullptr;
}

namespace
{
// Both scenes are ignored: the settings are looked up afresh, and nothing happens if none are
// loaded.
void ApplyActiveRenderSettings(LoadedScene*, LoadedScene*)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->Apply();
}
}  // namespace

void InstallRenderSettingsSceneHook()
{
    CallbackList<LoadedScene*, LoadedScene*>& list = GetEngineCallbacks().activeSceneChanged;
    // Removing the callback first keeps it registered once however often the hook is installed;
    // otherwise each scene change would apply the settings several times.
    list.Unregister(&ApplyActiveRenderSettings);
    list.Register(&ApplyActiveRenderSettings);
}
