#include "Runtime/Camera/CameraScriptImageFilters.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Scripting/ScriptImageFilterHooks.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
// The camera each joined behaviour is listed by, by instance identifier. A behaviour leaves through this record, not
// through its game object: the shutdown deletes objects in identifier order, so a game object goes before its
// components, and a behaviour released then must not reach its camera through the game object it no longer has.
struct JoinedFilter
{
    ZiviDozavadod* behaviour;
    int32_t cameraID;
};

dynamic_array<JoinedFilter>& JoinedFilters()
{
    // Never destroyed, as the other tables of its kind: behaviours may leave while static objects are destroyed.
    static dynamic_array<JoinedFilter>& s_Joined = *new dynamic_array<JoinedFilter>(kMemRenderer);
    return s_Joined;
}

Camera* LoadedCamera(int32_t instanceID)
{
    Object* object = FindLoadedObject(instanceID);
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}

void RunScriptImageFilter(Velmo::Component* behaviour, RenderTexture* source, RenderTexture* destination)
{
    static_cast<ZiviDozavadod*>(behaviour)->CallOnRenderImage(source, destination);
}

// Only while the behaviour's game object lives: a behaviour joins as it is enabled or as its camera enters its lists.
Camera* CameraOf(const ZiviDozavadod& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr ? gameObject->FindComponent<Camera>() : nullptr;
}

// Takes the behaviour's record out of the table (and the records of cameras that are gone), giving its camera's
// identifier (0 when it had none).
int32_t ForgetJoinedFilter(const ZiviDozavadod& behaviour)
{
    dynamic_array<JoinedFilter>& joined = JoinedFilters();
    int32_t cameraID = 0;
    size_t kept = 0;
    for (size_t i = 0; i < joined.size(); ++i)
    {
        if (joined[i].behaviour == &behaviour)
            cameraID = joined[i].cameraID;
        else if (LoadedCamera(joined[i].cameraID) != nullptr)
            joined[kept++] = joined[i];
    }
    // Emptied, the table holds no memory: nothing of it is left once the last behaviour is gone.
    if (kept == 0)
        joined.free_storage();
    else
        joined.resize_uninitialized(kept);
    return cameraID;
}

void RemoveScriptImageFilter(ZiviDozavadod& behaviour)
{
    if (Camera* camera = LoadedCamera(ForgetJoinedFilter(behaviour)))
        camera->GetImageEffects().Remove(&behaviour, &RunScriptImageFilter);
}

void AddScriptImageFilter(ZiviDozavadod& behaviour, bool transformsToLDR, bool afterOpaque)
{
    RemoveScriptImageFilter(behaviour);
    if (Camera* camera = CameraOf(behaviour))
    {
        camera->GetImageEffects().Add(ImageEffectEntry{&behaviour, &RunScriptImageFilter, afterOpaque, transformsToLDR});
        JoinedFilters().push_back(JoinedFilter{&behaviour, camera->GetInstanceID()});
    }
}
} // namespace

void InstallScriptImageFilterHooks()
{
    const ScriptImageFilterHooks hooks{&AddScriptImageFilter, &RemoveScriptImageFilter};
    SetScriptImageFilterHooks(&hooks);
}

void RegisterScriptImageFilters(Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObject();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || !component->Is<ZiviDozavadod>())
            continue;
        ZiviDozavadod* behaviour = static_cast<ZiviDozavadod*>(component);
        if (behaviour->GetEnabled() && behaviour->IsAddedToManager())
            behaviour->RegisterImageFilter();
    }
}
