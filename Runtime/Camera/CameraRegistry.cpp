#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Camera.h"

namespace
{
dynamic_array<Camera*>& Registry()
{
    static dynamic_array<Camera*> cameras(kMemRenderer);
    return cameras;
}
}  // namespace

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
            return;
        }
}

const dynamic_array<Camera*>& GetRegisteredCameras()
{
    return Registry();
}
