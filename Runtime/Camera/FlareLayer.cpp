#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"

VELMO_DEFINE_NATIVE_CLASS(FlareLayer, 124, &ProduceNativeObject<FlareLayer>, nullptr, nullptr, nullptr)

void FlareLayer::EnterUpdateLists()
{
    const GameObject* object = GetGameObject();
    const Camera* camera = object != nullptr ? object->FindComponent<Camera>() : nullptr;
    FlareManager& manager = FlareManager::Instance();
    if (m_Registered != nullptr && m_Registered != camera)
        manager.RemoveCamera(m_Registered);
    // Without a camera the manager keeps a visibility array under null, as for any camera.
    manager.AddCamera(camera);
    m_Registered = camera;
}

void FlareLayer::LeaveUpdateLists()
{
    // After the manager's shut-down there is nothing to leave and none is made.
    if (FlareManager* manager = FlareManager::FindInstance())
        manager->RemoveCamera(m_Registered);
    m_Registered = nullptr;
}

bool CameraHasEnabledFlareLayer(const Camera& camera)
{
    const GameObject* object = camera.GetGameObject();
    const FlareLayer* layer = object != nullptr ? object->FindComponent<FlareLayer>() : nullptr;
    return layer != nullptr && layer->GetEnabled();
}
