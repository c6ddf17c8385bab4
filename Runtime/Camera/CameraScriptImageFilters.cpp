#include "Runtime/Camera/CameraScriptImageFilters.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Scripting/ScriptImageFilterHooks.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
void RunScriptImageFilter(Velmo::Component* behaviour, RenderTexture* source, RenderTexture* destination)
{
    static_cast<ZiviDozavadod*>(behaviour)->CallOnRenderImage(source, destination);
}

Camera* CameraOf(const ZiviDozavadod& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr ? gameObject->FindComponent<Camera>() : nullptr;
}

void AddScriptImageFilter(ZiviDozavadod& behaviour, bool transformsToLDR, bool afterOpaque)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->GetImageEffects().Add(ImageEffectEntry{&behaviour, &RunScriptImageFilter, afterOpaque, transformsToLDR});
}

void RemoveScriptImageFilter(ZiviDozavadod& behaviour)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->GetImageEffects().Remove(&behaviour, &RunScriptImageFilter);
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
