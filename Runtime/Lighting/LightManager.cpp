/*
 * Keeps the list of lights that are switched on and picks main lights out of it. Listing a light
 * also sets an interest bit on its transform's hierarchy node, so ProcessTransformChanges can ask
 * the transform dispatcher which nodes changed and refresh just the lights on them. One manager,
 * one dispatcher pointer and one system handle are shared by the whole process, and the code takes
 * no lock around them. The functions at the end judge shared light data and need no manager,
 * except the search for the brightest directional light, which walks the list.
 */
#include "Runtime/Lighting/LightManager.h"
#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/SharedLightData.h"

namespace
{
LightManager* s_Manager = nullptr;
// The system is registered with one dispatcher; a new dispatcher (the object model brought up again) needs a
// new registration.
TransformChangeDispatch* s_Dispatch = nullptr;
int32_t s_System = -1;

// Registers on first use and again whenever the dispatcher pointer differs from the remembered
// one. A handle belongs to the dispatcher that gave it, so callers ask here each time rather than
// keep their own copy. With no dispatcher the handle is -1.
int32_t LightTransformSystem()
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    if (dispatch != s_Dispatch)
    {
        s_Dispatch = dispatch;
        s_System = dispatch != nullptr ? dispatch->RegisterSystem(kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale) : -1;
    }
    return s_System;
}

void SetInterest(const Light& light, bool on)
{
    const int32_t system = LightTransformSystem();
    Transform* transform = GetTransformOfComponent(light);
    // Without a registration there is no bit to set: the light then refreshes only when asked.
    if (system < 0 || transform == nullptr)
        return;
    // The bit lives in a hierarchy node, so setting it needs a hierarchy to exist. Clearing it
    // does not create one: without a hierarchy there is nothing to clear.
    if (on)
        transform->EnsureHierarchy();
    const TransformAccess access = transform->GetHierarchyAccess();
    if (access.IsValid())
        TransformChangeDispatch::SetNodeInterest(*access.hierarchy, access.index, system, on);
}

// Weighs the linear sum by intensity: pure green at intensity 2 gives 2 * 0.59 = 1.18, white at
// intensity 1 gives 1.
float Luminance(const SharedLightData& light)
{
    const ColorRGBAf& c = light.settings.color;
    return light.settings.intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}
}  // namespace

void LightManager::AddLight(Light& light)
{
    // Removing first keeps each light in the list once.
    if (light.IsListed())
        RemoveLight(light);
    m_Lights.push_back(&light);
    light.SetListed(true);
    m_System = LightTransformSystem();
    SetInterest(light, true);
}

void LightManager::RemoveLight(Light& light)
{
    if (!light.IsListed())
        return;
    Light** found = std::find(m_Lights.begin(), m_Lights.end(), &light);
    if (found != m_Lights.end())
        m_Lights.erase(found);
    light.SetListed(false);
    SetInterest(light, false);
}

void LightManager::ForgetLight(Light& light)
{
    Light** found = std::find(m_Lights.begin(), m_Lights.end(), &light);
    if (found != m_Lights.end())
        m_Lights.erase(found);
    light.SetListed(false);
}

void LightManager::ProcessTransformChanges()
{
    const int32_t system = LightTransformSystem();
    m_System = system;
    if (system < 0)
        return;
    // A handle of 0 or more came from s_Dispatch, so the pointer is not null here.
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    s_Dispatch->GetChangedTransforms(system, changed);
    for (const TransformAccess& access : changed)
    {
        // A node may have no transform, game object or light left, so each step of the lookup is
        // checked.
        Transform* transform = access.hierarchy->transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        Light* light = gameObject != nullptr ? gameObject->FindComponent<Light>() : nullptr;
        if (light != nullptr)
            light->OnTransformChanged();
    }
}

void InitializeLightManager()
{
    if (s_Manager == nullptr)
        s_Manager = VELMO_NEW(LightManager, kMemRenderer)();
}

void CleanupLightManager()
{
    if (s_Manager == nullptr)
        return;
    // The lights outlive the list, and a flag left set would make a later AddLight try to remove
    // them first.
    for (Light* light : s_Manager->GetLights())
        light->SetListed(false);
    VELMO_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

LightManager* GetLightManager()
{
    return s_Manager;
}

bool IsLightValidForRendering(const SharedLightData& light, uint32_t cullingMask)
{
    const LightSettings& s = light.settings;
    // The comparisons are written as a negated >= so that NaN is refused as well: NaN >= 0.001 is
    // false, while a plain "less than" test would let it pass.
    if (light.GetBakeKind() == kLightBakeBaked || (s.cullingMask & cullingMask) == 0 || !(s.intensity >= 0.001f))
        return false;
    if (s.type == kLightPoint && !(s.range >= 1e-8f))
        return false;
    if (s.type == kLightSpot && !(s.range >= 0.001f && s.spotAngle >= 0.001f))
        return false;
    return true;
}

int FindMainLightIndex(const SharedLightData* const* lights, int count)
{
    int best = -1;
    float bestScore = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& light = *lights[i];
        if (light.settings.renderMode == kLightRenderNotImportant)
            continue;
        float score = Luminance(light);
        if (light.settings.shadows.m_Type != 0)
            score *= 16.0f;
        // Starting from -1 lets a black light with score 0 still win, and the strict comparison
        // keeps the earlier of two equals. A shadowed white light of intensity 0.25 scores 4 and
        // beats an unshadowed one of intensity 3.
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

Light* FindBrightestDirectionalLight(bool checkValidity)
{
    if (s_Manager == nullptr)
        return nullptr;
    // The two arrays are filled in step, so an index found in data names the same light in
    // candidates.
    dynamic_array<Light*> candidates(kMemTempAlloc);
    dynamic_array<const SharedLightData*> data(kMemTempAlloc);
    for (Light* light : s_Manager->GetLights())
    {
        if ((light->GetHideFlags() & 0x3Du) == 0x3Du || light->GetSettings().type != kLightDirectional)
            continue;
        if (checkValidity)
        {
            // The transform is brought up to date before the shared data is read.
            light->EnsureTransformUpToDate();
            if (!IsLightValidForRendering(light->GetSharedData(), 0xFFFFFFFFu))
                continue;
        }
        candidates.push_back(light);
        data.push_back(&light->GetSharedData());
    }
    const int index = FindMainLightIndex(data.data(), int(data.size()));
    return index >= 0 ? candidates[size_t(index)] : nullptr;
}
