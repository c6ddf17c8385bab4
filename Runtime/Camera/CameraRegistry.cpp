#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"

namespace
{
dynamic_array<Camera*>& Registry()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<Camera*>& cameras = *new dynamic_array<Camera*>(kMemRenderer);
    return cameras;
}

int s_ScreenWidth = 0;
int s_ScreenHeight = 0;
}  // namespace

void RememberScreenSize(int width, int height)
{
    s_ScreenWidth = width;
    s_ScreenHeight = height;
}

void GetRememberedScreenSize(int& width, int& height)
{
    width = s_ScreenWidth;
    height = s_ScreenHeight;
}

int AddCameraToRegistry(Camera& camera)
{
    dynamic_array<Camera*>& cameras = Registry();
    for (size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i] == &camera)
            return int(i);
    size_t place = cameras.size();
    while (place > 0 && cameras[place - 1]->GetDepth() > camera.GetDepth())
        --place;
    cameras.insert(cameras.begin() + place, &camera);
    return int(place);
}

void RemoveCameraFromRegistry(Camera& camera)
{
    dynamic_array<Camera*>& cameras = Registry();
    for (size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i] == &camera)
        {
            cameras.erase(cameras.begin() + i);
            break;
        }
    // Outside a render the first camera left takes over as the current one.
    if (GetCurrentCamera() == &camera && GetCurrentStackState() == nullptr)
        SetCurrentCamera(cameras.empty() ? nullptr : cameras[0], nullptr);
}

const dynamic_array<Camera*>& GetRegisteredCameras()
{
    return Registry();
}
