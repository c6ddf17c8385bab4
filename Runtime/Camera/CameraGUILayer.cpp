/*
 * Keeps one shared set of GUI hooks and hands the installed one each camera's culling mask and
 * rounded pixel rect.
 */
#include "Runtime/Camera/CameraGUILayer.h"
#include "Runtime/Camera/Camera.h"

namespace
{
CameraGUILayerHooks s_Hooks = {};
}

void SetCameraGUILayerHooks(const CameraGUILayerHooks* hooks)
{
    // The struct is copied, so the caller's need not outlive this call; null clears the hooks.
    s_Hooks = hooks != nullptr ? *hooks : CameraGUILayerHooks{};
}

void RenderCameraGUILayer(Camera& camera)
{
    if (s_Hooks.renderGUILayer != nullptr)
        s_Hooks.renderGUILayer(camera, camera.GetCullingMask(), camera.ComputeRoundedPixelRect());
}
