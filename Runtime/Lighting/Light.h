// Light: the scene component that lights the world, kept here as its settings only (colour, intensity, range, spot
// angle, shadows, cookie, baking and the rest of the stored form), so scenes and scripts can carry and change
// lights; nothing draws with them yet.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Serialize/TransferMacros.h"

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

class Light : public Behaviour
{
    VELMO_NATIVE_CLASS(Light)
public:
    Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
    void CheckConsistency() override { RepairLightSettings(m_Settings); }
    void RestoreDefaults() override { m_Settings = LightSettings(); }
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}

    const LightSettings& GetSettings() const { return m_Settings; }
    LightSettings& GetSettingsForWrite() { return m_Settings; }

    const ColorRGBAf& GetColor() const { return m_Settings.color; }
    void AssignColor(const ColorRGBAf& color) { m_Settings.color = color; }
    float GetIntensity() const { return m_Settings.intensity; }
    // A negative intensity (or NaN) becomes 0.
    void AssignIntensity(float intensity) { m_Settings.intensity = intensity >= 0.0f ? intensity : 0.0f; }
    float GetShadowStrength() const { return m_Settings.shadows.m_Strength; }
    // Stored as given: the caller clamps.
    void AssignShadowStrength(float strength) { m_Settings.shadows.m_Strength = strength; }

private:
    LightSettings m_Settings;
};
