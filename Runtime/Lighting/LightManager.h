// The light list: every enabled, active light in the order it was enabled, with the light system's interest in
// their transforms, so a moved light refreshes its matrices once before it is next read.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Light;
class SharedLightData;

class LightManager
{
public:
    // Appended at the tail (moved there when already listed); the transform's interest bit set.
    void AddLight(Light& light);
    // Unlisted, interest bit cleared; a light that is not listed changes nothing.
    void RemoveLight(Light& light);
    // Unlisted without touching its transform (a light being destroyed, whose game object may be gone).
    void ForgetLight(Light& light);
    // Every listed light whose transform changed for the light system refreshes its matrices and derived data.
    void ProcessTransformChanges();

    const dynamic_array<Light*>& GetLights() const { return m_Lights; }
    size_t Count() const { return m_Lights.size(); }
    // The light system's bit in the transform change dispatch; -1 when the registration failed.
    int32_t GetSystemHandle() const { return m_System; }

private:
    dynamic_array<Light*> m_Lights{kMemRenderer};
    int32_t m_System = -1;
};

// Null before InitializeLightManager and after CleanupLightManager.
LightManager* GetLightManager();
void InitializeLightManager();
void CleanupLightManager();

// Whether a light can light anything for the culling mask: not baked, a shared mask bit, intensity of 0.001 or
// more, a point light's range of 1e-8 or more and a spot light's range and angle of 0.001 or more.
bool IsLightValidForRendering(const SharedLightData& light, uint32_t cullingMask);
// The index of the light that should be the main light of lights[0..count): the highest score (intensity times
// luminance of the colour, 16 times for a shadowed light), the first of equal scores, never a light that is
// never per-pixel; -1 when none qualifies.
int FindMainLightIndex(const SharedLightData* const* lights, int count);
// The brightest listed directional light (checked for rendering when asked), or null.
Light* FindBrightestDirectionalLight(bool checkValidity);
