/*
 * Draws the sky through installed hooks, between the camera's before and after events. The camera
 * is held by instance id across these calls, because each can run code that destroys it.
 */
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"

namespace
{
CameraSkyboxHooks s_Hooks = {};
}

void SetCameraSkyboxHooks(const CameraSkyboxHooks* hooks)
{
    // The table is copied, so the caller's struct need not outlive the call; null removes the
    // hooks.
    s_Hooks = hooks != nullptr ? *hooks : CameraSkyboxHooks{};
}

Material* FindSkyboxMaterial(const Camera& camera)
{
    return s_Hooks.findSkyboxMaterial != nullptr ? s_Hooks.findSkyboxMaterial(camera) : nullptr;
}

void RenderCameraSkybox(GfxDevice& device, Camera& camera)
{
    if (camera.GetClearFlags() != kCameraClearSkybox)
        return;
    Material* material = FindSkyboxMaterial(camera);
    if (material == nullptr)
        return;
    const int32_t id = camera.GetInstanceID();
    RunCameraEvent(camera, kCameraEventBeforeSkybox);
    Camera* live = ResolveCamera(id);
    // The material is looked up again: the event's buffers or callbacks may have changed the scene.
    if (live != nullptr && s_Hooks.drawSkybox != nullptr && (material = FindSkyboxMaterial(*live)) != nullptr)
        s_Hooks.drawSkybox(device, *live, *material);
    // The after event follows even when nothing was drawn, provided the camera still exists.
    if ((live = ResolveCamera(id)) != nullptr)
        RunCameraEvent(*live, kCameraEventAfterSkybox);
}
