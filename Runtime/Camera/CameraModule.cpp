/*
 * Ties camera rendering to the life of the player. Installation sets up what needs no graphics
 * device and registers two engine callbacks; the first fills the player's hook slots once graphics
 * are up, the second empties them at shutdown and drops the shared materials and managers. Between
 * the two, the hooks draw the cameras of a display, update the scene, close the frame's visibility
 * and pass on screen size changes.
 */
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Camera/CameraVRSplash.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/ComputeCommandHooks.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/FlareDrawing.h"
#include "Runtime/Camera/HaloDrawing.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/MeshRendererPreparation.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/TreeWindUpdate.h"
#include "Runtime/Camera/VRLensDistortion.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Shaders/BuiltinComputeShaders.h"

namespace
{
// Set once and not cleared at shutdown, so later install calls do nothing for the rest of the
// process.
bool s_Installed = false;

// The classes scenes hold that the player reaches only through stored data: taking their records keeps
// their object files linked.
const TypeRecord* const kSceneClasses[] = {Camera::GetTypeRecordStatic(), MeshRenderer::GetTypeRecordStatic(), MeshFilter::GetTypeRecordStatic(),
                                           GraphicsSettings::GetTypeRecordStatic()};

void RenderCamerasOnDevice(int displayIndex)
{
    if (HasGfxDevice())
        RenderCamerasForDisplay(GetGfxDevice(), displayIndex);
}

// The end of the frame for renderers and cameras: what moved this frame becomes last frame's.
void EndFrameVisibility()
{
    GetRendererRegistry().EndFrameVisibility();
    // Each camera's view-projection history advances here, once per frame and not per render.
    for (Camera* camera : GetRegisteredCameras())
        camera->AdvanceViewProjectionHistory();
}

void StartCameraRendering()
{
    // The whole hook table is read, four slots are changed and it is written back, so hooks set by
    // other modules survive.
    PlayerCoreHooks hooks = GetPlayerCoreHooks();
    hooks.renderCamerasForDisplay = &RenderCamerasOnDevice;
    hooks.updateSceneForRendering = &UpdateSceneForRendering;
    hooks.updateRendererRegistry = &EndFrameVisibility;
    hooks.screenSizeChanged = &FollowScreenSize;
    SetPlayerCoreHooks(&hooks);
    InstallCameraTargetHooks();
    InstallTreeWindUpdate();
    InstallComputeCommandHooks();
    LODGroupManager::Instance();
}

void StopCameraRendering()
{
    PlayerCoreHooks hooks = GetPlayerCoreHooks();
    // The slots are cleared only while the render slot still holds this module's function; if
    // someone else has taken it, all four stay untouched. The releases below run either way.
    if (hooks.renderCamerasForDisplay == &RenderCamerasOnDevice)
    {
        hooks.renderCamerasForDisplay = nullptr;
        hooks.updateSceneForRendering = nullptr;
        hooks.updateRendererRegistry = nullptr;
        hooks.screenSizeChanged = nullptr;
        SetPlayerCoreHooks(&hooks);
    }
    UninstallTreeWindUpdate();
    UninstallComputeCommandHooks();
    // The command buffers that named them are gone or no longer run.
    ReleaseBuiltinComputeShaders();
    LODGroupManager::Destroy();
    FreeKeptCameraRenderLists();
    ForgetBlitMaterials();
    ForgetVRLensDistortion();
    ForgetHaloMaterial();
    ForgetFlareMaterial();
    FlareManager::Destroy();
    ForgetCubemapFilterMaterials();
}
}  // namespace

void InstallCameraRendering()
{
    // A second registration would make the start and stop callbacks run twice.
    if (s_Installed)
        return;
    s_Installed = true;
    EnsureRendererScene();
    InstallMeshRendererPreparation();
    InstallCameraVRHooks();
    InstallCameraVRSplashHooks();
    // The player hooks wait for this callback because the graphics device does not exist before
    // it.
    GetEngineCallbacks().graphicsInitialized.Register(&StartCameraRendering);
    GetEngineCallbacks().playerShutdown.Register(&StopCameraRendering);
}

void FollowScreenSize(int width, int height)
{
    // Stored before the walk and even with no cameras registered, so that a camera joining later
    // can take this size.
    RememberScreenSize(width, height);
    for (Camera* camera : GetRegisteredCameras())
    {
        // A camera drawing into a texture does not follow the screen, so its target size and
        // aspect stay.
        if (camera->GetTargetTexture() != nullptr)
            continue;
        // The size must be set before ResetAspect, which reads it through the pixel rect: at 1024
        // x 768 a full viewport gets about 1.33. An aspect set explicitly is left alone.
        camera->AssignTargetSize(width, height);
        if (camera->IsImplicitAspect())
            camera->ResetAspect();
    }
}

const TypeRecord* const* CameraSceneClasses(int& count)
{
    // The count comes from the array itself, so a class added to the table needs no change here.
    count = int(sizeof(kSceneClasses) / sizeof(kSceneClasses[0]));
    return kSceneClasses;
}
