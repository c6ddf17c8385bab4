// Cameras evaluate the LOD groups as they cull: the selection of every group for this camera, with
// the frame's time, before the renderers read it.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Player/TimeManager.h"

void EvaluateLODGroupsForCamera(const Camera& camera)
{
    LODGroupManager* manager = LODGroupManager::Find();
    if (manager == nullptr)
        return;
    LODCameraParameters parameters;
    parameters.camera = &camera;
    parameters.position = camera.GetPosition();
    parameters.orthographic = camera.GetOrthographic();
    parameters.fieldOfView = camera.GetFieldOfView();
    parameters.orthographicSize = camera.GetOrthographicSize();
    const TimeManager* time = TimeManagerInstance();
    const double now = time != nullptr ? time->GetActiveTime().curFrameTime : 0.0;
    manager->Evaluate(parameters, now, time != nullptr ? time->GetActiveTime().deltaTime : 0.0f);
    manager->DropStaleCameraData(now);
}
