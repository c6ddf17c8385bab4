// The stored settings of a light with their defaults, and the repair of values a light may not keep.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"

// The light's shadow settings, stored as "ShadowSettings".
struct LightShadowSettings
{
    int32_t m_Type = 0;  // 0 casts no shadows; any other value does
    int32_t m_Resolution = -1;
    int32_t m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;
    static const char* GetTypeString() { return "ShadowSettings"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What a bake left for the light, stored as "LightBakingOutput".
struct LightBakingOutput
{
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    int32_t lightmappingMask = 0;
    static const char* GetTypeString() { return "LightBakingOutput"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Every stored setting of a light, with its default.
struct LightSettings
{
    int32_t type = 2;  // 0 spot, 1 directional, 2 point, 3 area
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    float cookieSize = 10.0f;
    LightShadowSettings shadows;
    int32_t cookie = 0;  // instance id of a texture, 0 none
    bool drawHalo = false;
    LightBakingOutput bakingOutput;
    int32_t flare = 0;  // instance id of a flare asset, 0 none
    int32_t renderMode = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t lightmapping = 4;  // 1, 2 or 4
    float areaSizeX = 1.0f;
    float areaSizeY = 1.0f;
    float bounceIntensity = 1.0f;
    float colorTemperature = 6570.0f;
    bool useColorTemperature = false;
};

// The values a stored or changed light may not keep, brought into range: type 0..3, lightmapping 1, 2 or 4 (2 for
// an area light), no negative range, intensity, area size, cookie size or bounce, the spot angle in 1..179 and the
// shadow values in their ranges. NaN counts as out of range and takes the nearer bound's side given below.
void RepairLightSettings(LightSettings& settings);
