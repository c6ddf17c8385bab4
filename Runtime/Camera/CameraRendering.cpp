#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Shaders/ShaderTimeValues.h"

unsigned CameraClearToDeviceFlags(unsigned clearFlags)
{
    switch (clearFlags)
    {
    case kCameraClearSkybox:
    case kCameraClearSolidColor: return kGfxClearColor | kGfxClearDepth;
    case kCameraClearDepth: return kGfxClearDepth;
    default: return 0;
    }
}

bool RenderCamera(GfxDevice& device, Camera& camera)
{
    if (!camera.IsValid())
        return false;
    const RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(0);
    const int targetWidth = surface != nullptr && surface->width > 0 ? surface->width : device.GetCurrentTargetWidth();
    const int targetHeight = surface != nullptr && surface->height > 0 ? surface->height : device.GetCurrentTargetHeight();
    int x, y, width, height;
    camera.ComputePixelRect(targetWidth, targetHeight, x, y, width, height);
    if (width <= 0 || height <= 0)
        return false;
    device.SetViewport(RectInt{x, y, width, height});
    SetShaderTimeValues(device, -1.0f);

    const unsigned clear = CameraClearToDeviceFlags(camera.GetClearFlags());
    if (clear != 0)
        ClearRenderTarget(device, clear, camera.GetBackgroundColor(), 0, nullptr, 1.0f);

    const float aspect = float(width) / float(height);
    camera.AssignAspect(aspect);
    const Matrix4x4f projection = camera.ComputeProjectionMatrix(aspect);
    const Matrix4x4f view = camera.ComputeWorldToCameraMatrix();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    Matrix4x4f worldToClip;
    Matrix4x4Product(projection, view, worldToClip);

    CullResults results;
    CullRenderers(worldToClip, view, camera.GetCullingMask(), results);
    SortDrawRecords(results.records);
    DrawForwardRecords(device, results);
    return true;
}

void RenderCamerasForDisplay(GfxDevice& device, int displayIndex)
{
    // Cameras by instance id: one destroyed while another renders is not used again.
    const dynamic_array<Camera*>& registered = GetRegisteredCameras();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Camera* camera : registered)
        ids.push_back(camera->GetInstanceID());
    for (int32_t id : ids)
    {
        Camera* camera = dynamic_cast<Camera*>(PPtrBase::Resolve(id));
        if (camera == nullptr || !camera->IsAddedToManager() || camera->GetTargetDisplay() != displayIndex)
            continue;
        RenderCamera(device, *camera);
    }
}
