/*
 * Folds lights, materials and ambient settings into 128-bit hashes by passing one running state
 * through a fixed sequence of inputs, so the order of the calls is part of the result. Matrices
 * and vectors are first quantised to thousandths, which hides most float noise, while the other
 * numbers go in as raw bytes. The environment hash branches on the ambient mode; for a skybox it
 * builds on the material hash, then adds the sun direction and the ambient intensity. Settings
 * objects that are not loaded are replaced by fixed defaults or give an empty hash.
 */
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GI/Enlighten/GIColorCurves.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Continues from the state with the raw bytes of the value, so T must be a plain type without
// padding: stray bytes would make equal values hash differently.
template<class T>
void HashInto(Hash128& state, const T& value)
{
    ComputeSpookyHash128(&value, sizeof(T), state);
}

// Null text leaves the state as it was, and the terminating zero is not hashed.
void HashText(Hash128& state, const char* text)
{
    if (text != nullptr)
        ComputeSpookyHash128(text, std::strlen(text), state);
}

void HashLinearColour(Hash128& state, const ColorRGBAf& colour)
{
    const ColorRGBAf linear = GIGammaToLinear(colour);
    const float values[4] = {linear.r, linear.g, linear.b, linear.a};
    ComputeSpookyHash128(values, sizeof(values), state);
}

Vector3f SunDirection()
{
    RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    // The same result as for a sun whose forward is (0, 0, 1), so adding such a sun does not
    // change the sky's hash.
    if (sun == nullptr)
        return Vector3f(0.0f, 0.0f, -1.0f);
    sun->EnsureTransformUpToDate();
    const Vector3f forward = sun->GetSharedData().GetForward();
    return Vector3f(-forward.x, -forward.y, -forward.z);
}
} // namespace

// For example 1.2344 becomes 1234.9 and then 1234, while 1.2346 becomes 1235.1 and then 1235. The
// result fits an int32 only for magnitudes below about 2.1 million.
int32_t QuantiseForHash(float x) { return static_cast<int32_t>(x * 1000.0f + 0.5f); }

Hash128 ComputeMatrixHash(const Matrix4x4f& matrix)
{
    int32_t quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = QuantiseForHash(matrix.m_Data[i]);
    Hash128 state;
    ComputeSpookyHash128(quantised, sizeof(quantised), state);
    return state;
}

Hash128 ComputeVectorHash(const Vector3f& vector)
{
    const int32_t quantised[3] = {QuantiseForHash(vector.x), QuantiseForHash(vector.y), QuantiseForHash(vector.z)};
    Hash128 state;
    ComputeSpookyHash128(quantised, sizeof(quantised), state);
    return state;
}

Hash128 ComputeLightContentHash(Light& light)
{
    Hash128 state;
    light.EnsureTransformUpToDate();
    const SharedLightData& data = light.GetSharedData();
    const LightSettings& s = data.settings;
    HashInto(state, s.type);
    Matrix4x4f matrix = data.worldToLocal;
    // Clearing the translation keeps the rotation, so moving a directional light without turning
    // it gives the same hash.
    if (s.type == kLightDirectional)
    {
        matrix.m_Data[12] = 0.0f;
        matrix.m_Data[13] = 0.0f;
        matrix.m_Data[14] = 0.0f;
        matrix.m_Data[15] = 1.0f;
    }
    HashInto(state, ComputeMatrixHash(matrix));
    HashInto(state, s.type == kLightArea ? data.areaLightRange : s.range);
    HashInto(state, s.spotAngle);
    HashInto(state, s.color);
    HashInto(state, s.intensity);
    HashInto(state, s.bounceIntensity);
    HashInto(state, s.shadows.m_Type);
    HashInto(state, s.colorTemperature);
    const GraphicsSettings* graphics = GraphicsSettings::InstanceIfLoaded();
    // These switches are shared by all lights, so flipping one changes the hash of each light.
    // Missing graphics settings count as both off.
    const uint8_t linear = graphics != nullptr && graphics->GetLightsUseLinearIntensity() ? 1 : 0;
    const uint8_t temperature = graphics != nullptr && graphics->GetLightsUseColorTemperature() ? 1 : 0;
    HashInto(state, linear);
    HashInto(state, temperature);
    const int32_t zero32 = 0;
    const int64_t zero64 = 0;
    HashInto(state, zero32);
    HashInto(state, zero32);
    HashInto(state, zero64);
    return state;
}

Hash128 ComputeMaterialHash(Material* material)
{
    if (material == nullptr)
        return Hash128();
    const VelmoPropertySheet& saved = material->GetSavedProperties();
    dynamic_array<Hash128> entries(kMemTempAlloc);
    entries.reserve(saved.m_TexEnvs.size() + saved.m_Floats.size() + saved.m_Colors.size());
    for (const auto& entry : saved.m_TexEnvs)
    {
        Hash128 hash;
        // The property's name goes in rather than its numeric id, so the hash does not depend on
        // how ids were handed out.
        HashText(hash, ShaderPropertyNames::NameForId(entry.first));
        // At most the first 16 bytes of the texture entry count; a smaller entry is filled up with
        // zeros.
        uint64_t words[2] = {0, 0};
        std::memcpy(words, &entry.second, std::min(sizeof(words), sizeof(entry.second)));
        ComputeSpookyHash128(words, sizeof(words), hash);
        entries.push_back(hash);
    }
    for (const auto& entry : saved.m_Floats)
    {
        Hash128 hash;
        HashText(hash, ShaderPropertyNames::NameForId(entry.first));
        HashInto(hash, entry.second);
        entries.push_back(hash);
    }
    for (const auto& entry : saved.m_Colors)
    {
        Hash128 hash;
        HashText(hash, ShaderPropertyNames::NameForId(entry.first));
        HashInto(hash, entry.second);
        entries.push_back(hash);
    }
    // Each property was hashed on its own from an empty state, so sorting the results gives one
    // sequence however the containers were ordered.
    std::sort(entries.begin(), entries.end());
    Hash128 state;
    if (!entries.empty())
        ComputeSpookyHash128(entries.data(), entries.size() * sizeof(Hash128), state);
    HashInto(state, material->GetLightmapFlags());
    HashText(state, material->GetShaderKeywords().c_str());
    // Colour space and albedo boost are not stored in the material, yet a change to either must
    // change its hash. Missing lightmap settings hash like a boost of 1.
    HashInto(state, int32_t(GetActiveColorSpace()));
    LightmapSettings* lightmaps = LightmapSettings::Instance();
    HashInto(state, lightmaps != nullptr ? lightmaps->GetGISettings().m_AlbedoBoost : 1.0f);
    return state;
}

Hash128 ComputeSkyboxEnvironmentHash()
{
    RenderSettings* settings = GetRenderSettings();
    // Without a skybox material the state simply starts empty, and the sun and intensity are still
    // added.
    Hash128 state = ComputeMaterialHash(settings != nullptr ? settings->GetSkyboxMaterial() : nullptr);
    HashInto(state, ComputeVectorHash(SunDirection()));
    HashInto(state, settings != nullptr ? settings->GetAmbientIntensity() : 1.0f);
    return state;
}

Hash128 ComputeEnvironmentHash()
{
    RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return Hash128();
    Hash128 state;
    const int32_t mode = settings->GetAmbientMode();
    if (mode == 0 && settings->GetSkyboxMaterial() != nullptr)
        state = ComputeSkyboxEnvironmentHash();
    else if (mode == 1)
    {
        HashLinearColour(state, settings->m_AmbientSkyColor);
        HashLinearColour(state, settings->m_AmbientEquatorColor);
        HashLinearColour(state, settings->m_AmbientGroundColor);
    }
    else
    {
        // Mode 0 without a skybox material also ends up here, beside the modes other than 0 and 1.
        // A black sky adds no colour, whatever its alpha.
        const ColorRGBAf& sky = settings->m_AmbientSkyColor;
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            HashLinearColour(state, sky);
    }
    // Adding the mode keeps equal colours under different modes apart.
    HashInto(state, static_cast<float>(mode));
    HashInto(state, int32_t(0x0C02D526));
    return state;
}
