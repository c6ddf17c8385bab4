// The realtime lights the solver bounces: a keyed set compared with the one sent last time, so that a
// changed light travels as one removal and one addition.
#include "Runtime/GI/Enlighten/GIRealtimeLights.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/GI/Enlighten/GIColorCurves.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/InputLightFalloffTable.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/SharedLightData.h"

namespace
{
const float kPi = 3.14159265358979323846f;

bool TakesPart(Light& light, uint32_t mask)
{
    if (mask == 0 || light.IsPersistent() || !light.GetEnabled())
        return false;
    GameObject* gameObject = light.GetGameObject();
    if (gameObject == nullptr || !gameObject->ComputeActiveInHierarchy())
        return false;
    const SharedLightData& data = light.GetSharedData();
    return data.settings.intensity > 0.0f && (data.GetBakingMask() & mask) != 0;
}

Light* AsLight(int32_t instanceID)
{
    return instanceID != 0 ? static_cast<Light*>(ResolveTyped(instanceID, false, Light::GetTypeRecordStatic())) : nullptr;
}
} // namespace

ColorRGBAf ComputeGIBounceColour(const SharedLightData& light)
{
    const LightSettings& s = light.settings;
    const GraphicsSettings* graphics = GraphicsSettings::InstanceIfLoaded();
    if (graphics != nullptr && graphics->GetLightsUseLinearIntensity())
    {
        const ColorRGBAf& c = light.linearColor;
        return ColorRGBAf(c.r * s.bounceIntensity, c.g * s.bounceIntensity, c.b * s.bounceIntensity, c.a * s.bounceIntensity);
    }
    const float k = s.intensity * s.bounceIntensity;
    return GIGammaToLinear(ColorRGBAf(s.color.r * k, s.color.g * k, s.color.b * k, s.color.a * k));
}

float ComputeSpotInnerAngle(const SharedLightData& light)
{
    if (light.settings.type != kLightSpot)
        return 0.0f;
    const double half = double(light.settings.spotAngle) * 0.5 * 3.14159265358979323846 / 180.0;
    return float(2.0 * std::atan(std::tan(half) * 0.71875));
}

bool BuildLightUpdate(const LightKey& entry, const SharedLightData& light, const float* falloffTable, Enlighten::UpdateLightCommandData& out)
{
    const LightSettings& s = light.settings;
    if (s.bounceIntensity == 0.0f || (s.type != kLightSpot && s.type != kLightPoint && s.type != kLightDirectional))
        return false;
    out = Enlighten::UpdateLightCommandData();
    Enlighten::InputLight& record = out.light;
    const Vector3f position = light.GetPosition();
    const Vector3f direction = light.GetForward();
    const ColorRGBAf colour = ComputeGIBounceColour(light);
    const float position4[4] = {position.x, position.y, position.z, 1.0f};
    const float direction4[4] = {direction.x, direction.y, direction.z, 0.0f};
    const float colour4[4] = {colour.r, colour.g, colour.b, colour.a};
    std::copy(colour4, colour4 + 4, record.colour);
    if (s.type == kLightDirectional)
    {
        record.type = Enlighten::kInputLightDirectional;
        std::copy(direction4, direction4 + 4, record.direction);
        record.extra = -1;
        out.flags[0] = 1;
    }
    else
    {
        record.type = s.type == kLightSpot ? Enlighten::kInputLightSpot : Enlighten::kInputLightPoint;
        std::copy(position4, position4 + 4, record.position);
        record.range = s.range;
        record.falloffTable = falloffTable;
        if (s.type == kLightSpot)
        {
            std::copy(direction4, direction4 + 4, record.direction);
            record.outerAngle = s.spotAngle / 360.0f * 2.0f * kPi;
            record.innerAngle = ComputeSpotInnerAngle(light);
        }
    }
    out.flags[1] = 1;
    out.values[0] = 0;
    out.values[1] = 1;
    out.id = Geo::GeoGuid::FromBytes(entry.key.u64);
    return true;
}

bool SendLightUpdate(const LightKey& entry, const SharedLightData& light, const float* falloffTable, Enlighten::MultithreadCpuUpdateManager* manager)
{
    Enlighten::UpdateLightCommandData command;
    if (manager == nullptr || !BuildLightUpdate(entry, light, falloffTable, command))
        return false;
    manager->UpdateLight(command);
    return true;
}

void RemoveLightKeys(HashKeyedSet<LightKey>& set, const Hash128* keys, size_t count)
{
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    indices.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        LightKey* found = set.Find(keys[i]);
        if (found != set.end())
            indices.push_back(uint32_t(found - set.begin()));
    }
    std::sort(indices.begin(), indices.end());
    indices.resize_uninitialized(size_t(std::unique(indices.begin(), indices.end()) - indices.begin()));
    for (size_t i = indices.size(); i-- > 0;)
        set.EraseAt(indices[i]);
}

void EnlightenRuntimeManager::UpdateRealtimeLights()
{
    LightmapSettings* settings = LightmapSettings::Instance();
    const uint32_t mask = settings != nullptr && settings->GetGISettings().m_EnableRealtimeLightmaps ? 0x10000u : 0u;
    HashKeyedSet<LightKey>& current = m_CurrentLights;
    current.ClearKeepingStorage();
    if (LightManager* lights = GetLightManager())
        for (Light* light : lights->GetLights())
        {
            if (light == nullptr || !TakesPart(*light, mask))
                continue;
            Hash128 key = ComputeLightContentHash(*light);
            const uint32_t bakingMask = light->GetSharedData().GetBakingMask();
            ComputeSpookyHash128(&bakingMask, sizeof(bakingMask), key);
            current.Append(LightKey{key, light->GetInstanceID()});
        }
    HashSetDifference<LightKey, LightKey> difference;
    if (Difference(m_SentLights, current, difference) == 0)
        return;
    // Removals first (the difference lists them in ascending key order).
    dynamic_array<Hash128> keys(kMemTempAlloc);
    keys.reserve(difference.removed.size());
    for (const LightKey& removed : difference.removed)
    {
        m_UpdateManager->RemoveLight(Geo::GeoGuid::FromBytes(removed.key.u64));
        keys.push_back(removed.key);
    }
    RemoveLightKeys(m_SentLights, keys.data(), keys.size());
    VelmoInputLightFalloffTable* falloff = GetInputLightFalloffTable();
    for (const LightKey& added : difference.added)
    {
        m_SentLights.Append(added);
        Light* light = AsLight(added.instanceID);
        if (light == nullptr)
            continue;
        light->EnsureTransformUpToDate();
        SendLightUpdate(added, light->GetSharedData(), falloff != nullptr ? falloff->table : nullptr, m_UpdateManager);
    }
}
