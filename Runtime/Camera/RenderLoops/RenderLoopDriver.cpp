#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/ProjectorNodes.h"
#include "Runtime/Camera/RenderLoops/ForwardLightingHooks.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/Camera/RenderLoops/MotionVectorLoop.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/ImageEffectChain.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
#include "Runtime/Camera/RenderLoops/ForwardObjectsDepth.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/RenderLoops/DeferredDepthNormals.h"
#include "Runtime/Camera/RenderLoops/LegacyDeferredLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/GrabPass.h"

namespace
{
float Sign(float value)
{
    return value < 0.0f ? -1.0f : (value > 0.0f ? 1.0f : 0.0f);
}

void SetCameraViewProjection(GfxDevice& device, Camera& camera, bool useRegularProjection)
{
    device.SetViewMatrix(camera.ComputeWorldToCameraMatrix());
    device.SetProjectionMatrix(useRegularProjection ? camera.GetProjectionMatrix() : camera.GetNonJitteredProjectionMatrix());
}
}  // namespace

void RunCameraEvent(Camera& camera, int event)
{
    switch (event)
    {
    case kCameraEventBeforeForwardOpaque: camera.InvokeCameraCallbacks(1); break;
    case kCameraEventBeforeForwardAlpha: camera.InvokeCameraCallbacks(0); break;
    case kCameraEventAfterForwardAlpha: camera.InvokeCameraCallbacks(2); break;
    default: break;
    }
    GetCameraCallbackLists().cameraEvent.Invoke(camera, event);
    if (gPassShaderState != nullptr)
        camera.GetCommandBuffers().ExecuteEvent(event, ~0u, *gPassShaderState);
}

SortSettings ResolveSortSettings(const Camera& camera)
{
    SortSettings settings;
    settings.mode = camera.GetTransparencySortMode();
    settings.axis = camera.GetTransparencySortAxis();
    if (camera.IsImplicitTransparencySort())
    {
        const GraphicsSettings* graphics = GraphicsSettings::InstanceIfLoaded();
        settings.mode = graphics != nullptr ? graphics->GetTransparencySortMode() : kTransparencySortDefault;
        settings.axis = graphics != nullptr ? graphics->GetTransparencySortAxis() : Vector3f(0, 0, 1);
    }
    if (settings.mode == kTransparencySortDefault)
        settings.mode = camera.GetOrthographic() ? kTransparencySortOrthographic : kTransparencySortPerspective;
    settings.position = camera.GetPosition();
    settings.worldToCamera = camera.ComputeWorldToCameraMatrix();
    return settings;
}

void ComputeSortDistance(const SortSettings& settings, const Vector3f& centre, float bias, float& sortDistance, float& viewDepth)
{
    const float cameraZ = settings.worldToCamera.MultiplyPoint3(centre).z;
    viewDepth = -cameraZ;
    switch (settings.mode)
    {
    case kTransparencySortOrthographic: sortDistance = cameraZ - bias; break;
    case kTransparencySortCustomAxis:
    {
        float d = Dot(centre, settings.axis);
        if (bias != 0.0f)
        {
            const float s = Sign(d) * bias + std::sqrt(std::fabs(d));
            d = s * s * Sign(s);
        }
        sortDistance = -d;
        break;
    }
    default:
    {
        float d = SqrMagnitude(centre - settings.position);
        if (bias != 0.0f)
        {
            const float s = std::sqrt(d) + bias;
            d = s * s * Sign(s);
        }
        sortDistance = -d;
        break;
    }
    }
}

CameraCallbackLists& GetCameraCallbackLists()
{
    static CameraCallbackLists lists;
    return lists;
}

size_t RunCameraRenderLoop(GfxDevice& device, Camera& camera, CullResults& results)
{
    const SortSettings settings = ResolveSortSettings(camera);
    // A replacement render draws what its shader has a subshader for, split by the replacement's queue.
    ReplacementInfo replacement;
    replacement.shader = results.replacementShader;
    replacement.tagID = results.replacementTagID;
    KeepReplacementRecords(results, replacement);
    // The transparent band sorts farther first by the camera's sort; the record keeps "larger is
    // farther" for its order, the opaque band its view depth. Every record keeps the sort distance itself
    // for the deferred loops' orders.
    for (VisibleDrawRecord& record : results.records)
    {
        float sortDistance, viewDepth;
        ComputeSortDistance(settings, record.centre, 0.0f, sortDistance, viewDepth);
        record.sortDistance = std::isfinite(sortDistance) ? sortDistance : 0.0f;
        if (record.queue > kLastOpaqueQueue)
            record.distance = std::isfinite(sortDistance) ? -sortDistance : 0.0f;
    }
    SortDrawRecords(results.records);
    const size_t opaqueCount = size_t(std::count_if(results.records.begin(), results.records.end(),
                                                    [](const VisibleDrawRecord& r) { return r.queue <= kLastOpaqueQueue; }));

    // Grabs are reserved once the list is built and captured at their first apply. Named grab textures
    // stay taken until the frame's cameras have drawn, so later cameras of the frame share them.
    GrabPassCache grabs(kMemCamera);
    if (replacement.shader == nullptr)
        PrepareForwardGrabPasses(results, grabs);
    // Every record of a replacement render draws all passes of its replacement subshader, without lights.
    auto drawRange = [&](size_t begin, size_t end) {
        if (replacement.shader == nullptr)
            DrawForwardRecordRange(device, results, begin, end, -1, &grabs);
        else if (gPassShaderState != nullptr)
            RenderReplacementOfRecordRange(device, results, replacement, *gPassShaderState, begin, end);
    };

    // A hook may destroy the camera: each later step looks it up again.
    const int32_t id = camera.GetInstanceID();
    auto live = [id]() { return dynamic_cast<Camera*>(PPtrBase::Resolve(id)); };

    // The camera's lights for its records, ended on every way out.
    const ForwardLightingHooks* lighting = GetForwardLightingHooks();
    if (lighting != nullptr)
        lighting->beginCamera(device, camera, results);
    struct LightingEnd
    {
        const ForwardLightingHooks* hooks;
        ~LightingEnd()
        {
            if (hooks != nullptr)
                hooks->endCamera();
        }
    } lightingEnd{lighting};

    // A deferred camera (shading or light pre-pass) leaves to the forward loop only what its own passes cannot
    // draw; without a usable deferred shader (or base pass target) everything draws forward.
    dynamic_array<int32_t> leftovers(kMemTempAlloc);
    // The replacement's subshaders have no deferred passes: such a render draws forward.
    const int32_t path = replacement.shader != nullptr ? kRenderPathForward : camera.GetEffectiveRenderingPath();
    const bool deferred = (path == kRenderPathDeferred && RunDeferredShading(device, camera, results, 0, opaqueCount, leftovers)) ||
                          (path == kRenderPathPrePass && RunLegacyDeferred(device, camera, results, 0, opaqueCount, leftovers));
    Camera* current = live();
    if (current == nullptr)
        return opaqueCount;
    DrawVROcclusionMesh(*current);
    RunCameraEvent(*current, kCameraEventBeforeForwardOpaque);
    // The depth textures a deferred loop made: the camera's own depth texture (every opaque record, drawn before the
    // camera) and the depth-normals texture it combined from its normals, which lacks what the forward loop draws.
    RenderTexture* depthNormals = nullptr;
    if (deferred && (current->GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        if (CameraStackRenderingState* stack = GetCurrentStackState())
            depthNormals = stack->builtinTemporaries[kDepthNormalsTemporary];
    // The camera's depth texture has those records already: only the depth-normals part runs.
    auto addForwardDepth = [&](Camera& drawing, const dynamic_array<int32_t>& list) {
        if (gPassShaderState != nullptr)
            RenderDepthOfForwardObjects(device, drawing, drawing.GetDepthTexture(), depthNormals, results, list, true, true, *gPassShaderState);
    };
    if (deferred)
    {
        DrawForwardRecordList(device, results, leftovers.data(), leftovers.size(), -1, &grabs);
        addForwardDepth(*current, leftovers);
    }
    else
        drawRange(0, opaqueCount);
    // Projectors draw their material over the opaque records they touch; a replacement render draws only the
    // replacement's subshaders.
    if (replacement.shader == nullptr)
        DrawProjectorNodes(device, results.nodes);
    current = live();
    if (current == nullptr)
        return opaqueCount;
    RunCameraEvent(*current, kCameraEventAfterForwardOpaque);
    if ((current = live()) == nullptr)
        return opaqueCount;
    RenderCameraSkybox(device, *current);
    if ((current = live()) == nullptr)
        return opaqueCount;
    // Motion vectors of what the opaque stages drew (none for a replacement render: its shader draws no motion).
    if (replacement.shader == nullptr && RunMotionVectorLoop(device, *current, results, opaqueCount))
        SetupCameraViewport(device, *current);
    RunCameraEvent(*current, kCameraEventBeforeImageEffectsOpaque);
    if ((current = live()) == nullptr)
        return opaqueCount;
    if (!current->GetImageEffects().afterOpaque.empty())
    {
        current->AssignCurrentTargetTexture(RenderOpaqueImageEffects(*current));
        if ((current = live()) == nullptr)
            return opaqueCount;
        // The chain bound its own targets and viewport; the transparent objects draw where the camera does.
        SetupCameraViewport(device, *current);
    }
    RunCameraEvent(*current, kCameraEventAfterImageEffectsOpaque);
    if ((current = live()) == nullptr)
        return opaqueCount;
    SetCameraViewProjection(device, *current, current->GetTransparentUsesProjection());
    RunCameraEvent(*current, kCameraEventBeforeForwardAlpha);
    drawRange(opaqueCount, results.records.size());
    if ((current = live()) == nullptr)
        return opaqueCount;
    if (deferred && depthNormals != nullptr)
    {
        dynamic_array<int32_t> transparent(kMemTempAlloc);
        for (size_t r = opaqueCount; r < results.records.size(); ++r)
            transparent.push_back(int32_t(r));
        addForwardDepth(*current, transparent);
        SetCameraViewProjection(device, *current, current->GetTransparentUsesProjection());
    }
    RunCameraEvent(*current, kCameraEventAfterForwardAlpha);
    if ((current = live()) != nullptr)
        SetCameraViewProjection(device, *current, true);
    return opaqueCount;
}
