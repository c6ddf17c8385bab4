/*
 * Keeps a single camera-event callback that blits the current render stack's motion texture into
 * the camera's target, or leaves the target alone when there is none.
 */
#include "Classes/MotionVectorsView.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/RenderLoops/MotionVectorLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
void ShowMotionVectors(Camera& camera, int event)
{
    if (event != kCameraEventBeforeImageEffectsOpaque)
        return;
    CameraStackRenderingState* stack = GetCurrentStackState();
    RenderTexture* motion = stack != nullptr ? stack->builtinTemporaries[kMotionVectorsTemporary] : nullptr;
    // A camera that drew no motion vectors this frame keeps its picture.
    if (motion == nullptr || !motion->IsCreated())
        return;
    RenderTexture* target = camera.GetCurrentTargetTexture();
    Blit(motion, target);
    // Made active again after the blit, so that the rendering that follows goes on into the
    // camera's target.
    RenderTexture::MakeActiveTarget(target);
}
}  // namespace

void InstallMotionVectorsView()
{
    // Removing first leaves one registration after repeated calls, so one blit per event.
    UninstallMotionVectorsView();
    GetCameraCallbackLists().cameraEvent.Register(&ShowMotionVectors);
}

void UninstallMotionVectorsView()
{
    GetCameraCallbackLists().cameraEvent.Unregister(&ShowMotionVectors);
}
