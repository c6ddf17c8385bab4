#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStereo.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraGUILayer.h"
#include "Runtime/Camera/CameraManagedCallbacks.h"
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/FlareDrawing.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/HaloDrawing.h"
#include "Runtime/Camera/ImageEffectChain.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/ShaderTimeValues.h"

namespace
{
// What a steady frame's camera renders reuse (RenderCamera, RenderCamerasForDisplay), each with a
// flag for the render that has it: a render nested inside another one makes its own.
CullResults s_KeptResults;
bool s_KeptResultsInUse = false;
// Offscreen and onscreen stacks are kept apart: one list built for both would lose the other walk's stacks (and
// their id arrays' storage) every frame where the two walks have different numbers of stacks.
dynamic_array<CameraStack> s_KeptOffscreenStacks(kMemRenderer);
dynamic_array<CameraStack> s_KeptOnscreenStacks(kMemRenderer);
bool s_KeptStacksInUse = false;
}  // namespace

void FreeKeptCameraRenderLists()
{
    if (!s_KeptResultsInUse)
        s_KeptResults.FreeStorage();
    if (!s_KeptStacksInUse)
    {
        s_KeptOffscreenStacks.clear();
        s_KeptOnscreenStacks.clear();
    }
    FreeKeptStereoCullResults();
    FreeKeptRenderNodePreparation();
    FreeKeptForwardLoopArrays();
}

namespace
{
void SendToCamera(int32_t id, const MessageKey& key)
{
    Camera* camera = ResolveCamera(id);
    if (GameObject* gameObject = camera != nullptr ? camera->GetGameObject() : nullptr)
        gameObject->SendMessage(key);
}

// The camera's message, then the managed event scripts subscribe to (Camera.onPreRender, onPostRender) for every
// camera; the message may have destroyed the camera, so it is looked up again. The engine's class table is asked
// only once the runtime runs: asking builds it, and without the engine assembly every lookup logs a miss.
void SendToCameraAndScripts(int32_t id, const MessageKey& key, CoreScriptingMethod CoreScriptingClasses::*event)
{
    SendToCamera(id, key);
    if (!IsScriptingRuntimeStarted())
        return;
    if (Camera* camera = ResolveCamera(id))
        InvokeManagedCameraCallback(GetCoreScriptingClasses().*event, *camera);
}

// The list's cameras that resolve and are not waiting to leave, in list order (a scratch kept between frames;
// stacks are built from it at once).
const dynamic_array<Camera*>& ResolvedCameras(const dynamic_array<int32_t>& ids)
{
    static dynamic_array<Camera*>* scratch = new dynamic_array<Camera*>(kMemRenderer);
    scratch->resize_uninitialized(0);
    const dynamic_array<Camera*>& live = GetRegisteredCameras();
    for (int32_t id : ids)
        if (Camera* camera = ResolveCamera(id))
            if (std::find(live.begin(), live.end(), camera) != live.end())
                scratch->push_back(camera);
    return *scratch;
}

bool HasTargetTexture(int32_t id)
{
    const Camera* camera = ResolveCamera(id);
    return camera != nullptr && camera->GetTargetTexture() != nullptr;
}
}  // namespace

bool RenderCulledCamera(GfxDevice& device, int32_t id, CullResults& results, int renderFlags)
{
    Camera* camera = ResolveCamera(id);
    if (camera == nullptr || !camera->IsValidToRender() || !results.culled)
        return false;
    if (camera->IsRendering())
    {
        VELMO_LOG_WARNING_OBJECT(
            "Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do this.", id);
        return false;
    }
    camera->SetIsRendering(true);
    GetCameraCallbackLists().beforeCameraRender.Invoke(*camera);
    if ((camera = ResolveCamera(id)) == nullptr)
        return false;
    if ((renderFlags & kRenderReplacement) == 0)
    {
        GetRendererRegistry().LockAddRemove(true);
        SendToCameraAndScripts(id, kOnPreRender, &CoreScriptingClasses::camera_FireOnPreRender);
        GetRendererRegistry().LockAddRemove(false);
    }
    camera = ResolveCamera(id);
    if (camera == nullptr)
        return false;
    if (!camera->IsValidToRender())
    {
        VELMO_LOG_WARNING_OBJECT("After executing OnPreRender callback Camera is no longer valid to render.", id);
        camera->SetIsRendering(false);
        return false;
    }
    PrepareCameraTarget(device, *camera);
    if (const CameraStackRenderingState* state = GetCurrentStackState(); state != nullptr && state->IntermediateMissing())
    {
        // Its stack's texture could not be made (logged once for the stack): drawing on would land in
        // the back buffer unannounced.
        camera->AssignCurrentTargetTexture(camera->GetTargetTexture());
        camera->SetIsRendering(false);
        return false;
    }
    if (WantedDepthTextureBits(*camera, &results) != 0)
    {
        SavedRenderTargets targets(device);
        RenderCameraDepthTextures(device, *camera, results);
        if ((camera = ResolveCamera(id)) == nullptr)
            return false;
    }
    if (GetCameraCallbackLists().renderShadowMaps.GetCount() > 0)
    {
        SavedRenderTargets targets(device);
        GetCameraCallbackLists().renderShadowMaps.Invoke(device, *camera, results);
        if ((camera = ResolveCamera(id)) == nullptr)
            return false;
    }
    SetupCameraViewport(device, *camera);
    const CameraRect pixels = camera->ComputeRoundedPixelRect();
    if (pixels.width <= 0 || pixels.height <= 0)
    {
        camera->AssignCurrentTargetTexture(camera->GetTargetTexture());
        camera->SetIsRendering(false);
        ReleaseCameraDepthTextures(*camera);
        if (!camera->IsRenderingStereo())
            camera->GetShadowCache().Clear();
        return false;
    }
    SetShaderTimeValues(device, -1.0f);
    // Under a skybox the colour is the sky's: only depth and stencil are cleared.
    const bool skybox = camera->GetClearFlags() == kCameraClearSkybox && FindSkyboxMaterial(*camera) != nullptr;
    const uint32_t clear = CameraClearTargetFlags(camera->GetClearFlags(), skybox, false);
    if (clear != 0)
        ClearRenderTarget(device, clear, skybox ? ColorRGBAf(0, 0, 0, 0) : CameraClearColor(*camera), 0, nullptr, 1.0f);
    SetupCameraRender(device, *camera);
    PreserveTargetContent(device, *camera);
    RunCameraRenderLoop(device, *camera, results);
    if ((camera = ResolveCamera(id)) == nullptr)
        return true;
    RunCameraEvent(*camera, kCameraEventBeforeHalosAndFlares);
    if ((camera = ResolveCamera(id)) == nullptr)
        return true;
    if (gPassShaderState != nullptr && results.replacementShader == nullptr)
    {
        DrawHalos(device, *camera, *gPassShaderState);
        if (CameraHasEnabledFlareLayer(*camera))
            DrawFlares(device, *camera, *gPassShaderState);
    }
    RunCameraEvent(*camera, kCameraEventAfterHalosAndFlares);
    if ((camera = ResolveCamera(id)) == nullptr)
        return true;
    // Scripts draw their own geometry once the camera has drawn; renderers they add or remove wait as for the
    // other script hooks of a render.
    GetRendererRegistry().LockAddRemove(true);
    CallScriptRenderObjects();
    GetRendererRegistry().LockAddRemove(false);
    SendToCameraAndScripts(id, kOnPostRender, &CoreScriptingClasses::camera_FireOnPostRender);
    if ((camera = ResolveCamera(id)) == nullptr)
        return true;
    // The final effects, and through the intermediate the copy into the final target, while the camera
    // still renders: the copy into the back buffer covers the camera's pixel rect.
    if (GetCurrentStackState() != nullptr)
    {
        RunCameraEvent(*camera, kCameraEventBeforeImageEffects);
        if ((camera = ResolveCamera(id)) == nullptr)
            return true;
        camera->AssignCurrentTargetTexture(RenderFinalImageEffects(*camera));
        RunCameraEvent(*camera, kCameraEventAfterImageEffects);
        if ((camera = ResolveCamera(id)) == nullptr)
            return true;
    }
    camera->AssignCurrentTargetTexture(camera->GetTargetTexture());
    camera->SetIsRendering(false);
    // A camera disabled by its "OnPostRender" stops here, unless it renders standalone.
    if ((renderFlags & kRenderStandalone) != 0 || camera->GetEnabled())
    {
        if ((renderFlags & kRenderReplacement) == 0)
            RenderCameraGUILayer(*camera);
        if ((camera = ResolveCamera(id)) == nullptr)
            return true;
        RunCameraEvent(*camera, kCameraEventAfterEverything);
    }
    if ((camera = ResolveCamera(id)) != nullptr)
    {
        ReleaseCameraDepthTextures(*camera);
        // The second eye of a stereo render reuses the first eye's shadow maps; the stereo path clears after both.
        if (!camera->IsRenderingStereo())
            camera->GetShadowCache().Clear();
        camera->GetCommandBuffers().EndOfFrame();
    }
    return true;
}

bool RenderCamera(GfxDevice& device, Camera& camera)
{
    if (!camera.IsValid())
        return false;
    PrepareCameraTarget(device, camera);
    const int32_t id = camera.GetInstanceID();
    // The results are kept between frames, so the steady frame's culling and render nodes reuse
    // their arrays and scratch; a camera rendered from inside another one's render gets its own.
    if (s_KeptResultsInUse)
    {
        CullResults results;
        if (!CullCameraForStack(camera, 0, results))
            return false;
        return RenderCulledCamera(device, id, results);
    }
    s_KeptResultsInUse = true;
    s_KeptResults.Clear();
    bool drawn = CullCameraForStack(camera, 0, s_KeptResults) && RenderCulledCamera(device, id, s_KeptResults);
    // Nodes hold material references and per-node cleanups: they go now, as a fresh queue's would.
    s_KeptResults.Clear();
    s_KeptResultsInUse = false;
    return drawn;
}

namespace
{
// Renders the stacks whose cameras draw into a texture (offscreen) or into the display.
void RenderStacks(GfxDevice& device, const dynamic_array<CameraStack>& stacks, bool offscreen, int displayIndex)
{
    for (size_t k = 0; k < stacks.size(); ++k)
    {
        CameraStackRenderingState state;
        state.InitFromStack(stacks[k], k == 0);
        for (int32_t id : stacks[k].cameraIDs)
        {
            Camera* camera = ResolveCamera(id);
            if (camera == nullptr || !camera->IsAddedToManager() || HasTargetTexture(id) != offscreen ||
                (!offscreen && camera->GetTargetDisplay() != displayIndex))
                continue;
            GetRendererRegistry().BeginCamera();
            state.SetCurrentCamera(camera);
            SetCurrentCamera(camera, &state);
            if (camera->IsStereoEnabled())
                RenderStereoCamera(device, *camera, state);
            else
                RenderCamera(device, *camera);
            GetRendererRegistry().ApplyPendingChanges();
        }
        FinishStereoStack(device, state);
        state.ReleaseTemporaries();
        SetCurrentCamera(GetCurrentCamera(), nullptr);
    }
    // The frame's grab textures go back to the pool once every camera has drawn.
    ReleaseGrabTextures();
}
}  // namespace

void RenderCamerasForDisplay(GfxDevice& device, int displayIndex)
{
    // The stacks hold instance ids, and cameras that join or leave meanwhile wait in the registry until the
    // walk ends; one destroyed while another renders is not used again. Cameras drawing into textures
    // render once a frame, before the first display's. Other displays are not active here: nothing draws.
    // The lists are kept between frames (their stacks' id arrays with them); a render started from inside
    // one (a script rendering a display) builds lists of its own.
    if (!IsDisplayActive(displayIndex))
        return;
    CameraRegistry& registry = GetCameraRegistry();
    registry.MoveCamerasByTarget();
    registry.BeginRendering();
    dynamic_array<CameraStack> ownOffscreen(kMemTempAlloc);
    dynamic_array<CameraStack> ownOnscreen(kMemTempAlloc);
    const bool useKept = !s_KeptStacksInUse;
    dynamic_array<CameraStack>& offscreen = useKept ? s_KeptOffscreenStacks : ownOffscreen;
    dynamic_array<CameraStack>& onscreen = useKept ? s_KeptOnscreenStacks : ownOnscreen;
    s_KeptStacksInUse = true;
    {
        SavedRenderTargets display(device);
        BuildCameraStacks(ResolvedCameras(registry.GetOffscreenCameraIDs()), offscreen);
        RenderStacks(device, offscreen, true, displayIndex);
    }
    GetCameraCallbackLists().afterOffscreenCameras.Invoke(device);
    BuildCameraStacks(ResolvedCameras(registry.GetOnscreenCameraIDs()), onscreen);
    RenderStacks(device, onscreen, false, displayIndex);
    if (useKept)
        s_KeptStacksInUse = false;
    registry.EndRendering();
}

bool StandaloneRenderCamera(GfxDevice& device, Camera& camera, Shader* replacementShader, const char* replacementTag)
{
    if (camera.IsStandaloneRendering())
        return false;
    const int32_t id = camera.GetInstanceID();
    camera.SetIsStandaloneRendering(true);
    UpdateSceneForRendering();
    GetCameraCallbackLists().beforeCameraCull.Invoke(camera);
    bool drawn = false;
    {
        SavedRenderTargets targets(device);
        CameraRenderingScope scope(camera);
        PrepareCameraTarget(device, camera);
        CullResults results;
        if (CullCameraStandalone(camera, results, replacementShader, replacementTag != nullptr ? replacementTag : ""))
            drawn = RenderCulledCamera(device, id, results, kRenderStandalone | (replacementShader != nullptr ? kRenderReplacement : 0));
    }
    if (Camera* live = ResolveCamera(id))
        live->SetIsStandaloneRendering(false);
    return drawn;
}
