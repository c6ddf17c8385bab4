/*
 * Runs one camera's culling pass, from the pre-cull hooks to finished render nodes and draw
 * records. The stack and standalone entry points only choose flags and a replacement, then hand
 * the camera's instance id to CullCamera, which does the work. Script code can run at several
 * points of the pass, so objects are carried across those points by id and resolved again. Two
 * pieces of shared state guard it: the camera's culling flag against recursion, and the renderer
 * registry's add/remove lock while indices into its nodes are in use.
 */
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/LODGroupManager.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraManagedCallbacks.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/IntermediateRendererCulling.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/RendererTypeCallbacks.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Shaders/Shader.h"

MessageKey kOnPreCull("OnPreCull", kMessageSendToScripts);
MessageKey kOnPreRender("OnPreRender", kMessageSendToScripts);
MessageKey kOnPostRender("OnPostRender", kMessageSendToScripts);
// Tracked: a renderer's node carries whether its game object has a receiver, so the culling jobs find them.
MessageKey kOnWillRenderObject("OnWillRenderObject", kMessageSendToScripts | kMessageTracked);

// The cast gives null for an id that names some other kind of object as well as for one that is
// gone, so callers need a single null test.
Camera* ResolveCamera(int32_t instanceID)
{
    return dynamic_cast<Camera*>(PPtrBase::Resolve(instanceID));
}

// Fills the parameters from the camera's present state. CullCamera calls it after "OnPreCull", so
// whatever a script changed there counts for this pass.
void Camera::BuildCullingParameters(CullingParameters& out) const
{
    out = CullingParameters();
    out.isOrthographic = m_Orthographic;
    out.lodPosition = GetPosition();
    out.lodFieldOfView = m_FieldOfView;
    out.orthoSize = m_OrthographicSize;
    // The cast drops the fraction: a height of 719.5 pixels becomes 719.
    out.cameraPixelHeight = int32_t(ComputePixelRect().height);
    out.worldToClipMatrix = GetWorldToClipMatrix();
    ExtractProjectionPlanes(out.worldToClipMatrix, out.cullingPlanes);
    out.cullingPlaneCount = 6;
    out.cullingMask = m_CullingMask;
    const Vector3f position = GetPosition();
    const Vector3f forward = GetForward();
    float nearDistance;
    if (!m_ImplicitWorldToCamera)
    {
        // The user's view keeps the matrix's own near and far planes.
        nearDistance = out.cullingPlanes[5].distance - m_FarClip;
    }
    else
    {
        // The camera's position measured along its view direction. At z 10 looking along +z with
        // near 0.3 and far 100, along is 10: the near plane is (forward, -10.3), zero at z 10.3,
        // and the far plane (-forward, 110), zero at z 110. These replace the two planes taken
        // from the matrix.
        const float along = Dot(position, forward);
        out.cullingPlanes[4] = Plane(forward, -along - m_NearClip);
        out.cullingPlanes[5] = Plane(-forward, along + m_FarClip);
        nearDistance = along;
    }
    out.position = position;
    out.layerCullDirection = forward;
    out.layerDistanceMask = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        const float distance = m_LayerCullDistances[layer];
        if (distance != 0.0f)
            out.layerDistanceMask |= 1u << layer;
        // Spherical distances stay radii from the camera, 0 where the layer has none. Planar ones
        // become positions along the view direction: with nearDistance 10, a layer distance of 20
        // gives 30, and a layer without one falls back to the far clip. layerDistanceMask tells
        // which layers set their own.
        out.layerFarCullDistances[layer] = m_LayerCullSpherical ? distance : nearDistance + (distance != 0.0f ? distance : m_FarClip);
    }
    out.layerCull = m_LayerCullSpherical ? kLayerCullSpherical : kLayerCullPlanar;
}

namespace
{
// The camera loop's current camera and stack state are put back if a script changed them.
bool RunOnPreCull(int32_t id, int flags)
{
    const Camera* savedCamera = GetCurrentCamera();
    // Kept as an id because the hooks may destroy the current camera, after which the pointer
    // could not be compared or restored; 0 stands for no camera.
    const int32_t savedCameraID = savedCamera != nullptr ? savedCamera->GetInstanceID() : 0;
    CameraStackRenderingState* savedState = GetCurrentStackState();
    Camera* camera = ResolveCamera(id);
    if (GameObject* gameObject = camera != nullptr ? camera->GetGameObject() : nullptr)
        gameObject->SendMessage(kOnPreCull);
    // Resolved again because the message just sent may have destroyed the camera.
    if (IsScriptingRuntimeStarted())
        if ((camera = ResolveCamera(id)) != nullptr)
            InvokeManagedCameraCallback(GetCoreScriptingClasses().camera_FireOnPreCull, *camera);
    camera = ResolveCamera(id);
    if (camera == nullptr)
        return false;
    GameObject* gameObject = camera->GetGameObject();
    // Tested after both hooks, so a camera that its own script disables or deactivates drops out
    // of this pass, unless the caller culls disabled cameras too.
    const bool active = gameObject != nullptr && gameObject->ComputeActiveInHierarchy() && camera->GetEnabled();
    if (!active && (flags & kCullEvenWhenDisabled) == 0)
        return false;
    const Camera* current = GetCurrentCamera();
    if ((current != nullptr ? current->GetInstanceID() : 0) != savedCameraID || GetCurrentStackState() != savedState)
        SetCurrentCamera(ResolveCamera(savedCameraID), savedState);
    return true;
}

void SendWillRenderObject(const CullResults& results)
{
    RendererRegistry& registry = GetRendererRegistry();
    // Script code here may enable, disable or destroy renderers: those changes wait. A receiver may destroy
    // another's game object, so they are named by instance id before the first one runs.
    registry.LockAddRemove(true);
    dynamic_array<int32_t> receivers(kMemTempAlloc);
    receivers.reserve(results.willRenderObject.size());
    for (int32_t index : results.willRenderObject)
    {
        const SceneNode& node = registry.GetDynamicNodes()[index];
        GameObject* gameObject = node.renderer != nullptr ? node.renderer->GetGameObject() : nullptr;
        // A node whose removal is pending still sits in the array while the registry is locked, so
        // its flag has to be checked before its game object is told anything.
        if (gameObject != nullptr && (node.flags & kSceneNodeRemovalPending) == 0)
            receivers.push_back(gameObject->GetInstanceID());
    }
    for (int32_t id : receivers)
        if (GameObject* gameObject = dynamic_cast<GameObject*>(PPtrBase::Resolve(id)))
            gameObject->SendMessage(kOnWillRenderObject);
    registry.LockAddRemove(false);
}

Shader* ResolveShader(int32_t instanceID)
{
    return dynamic_cast<Shader*>(PPtrBase::Resolve(instanceID));
}
}  // namespace

int32_t ReplacementTagID(const char* tag)
{
    return tag != nullptr && tag[0] != '\0' ? ShaderTagNames::IdForName(tag) : 0;
}

bool CullCamera(int32_t id, int flags, CullResults& results, Shader* replacementShader, int32_t replacementTagID)
{
    Camera* camera = ResolveCamera(id);
    if (camera == nullptr)
        return false;
    // This must come before the hooks: the outer pass still owns the flag, and the refused inner
    // call leaves it set.
    if (camera->IsCulling())
    {
        VELMO_LOG_ERROR_OBJECT("Recursive culling with the same camera is not possible.", id);
        return false;
    }
    // The pass's own replacement is named by instance id: "OnPreCull" may destroy it.
    const int32_t replacementID = replacementShader != nullptr ? replacementShader->GetInstanceID() : 0;
    // The validity test comes first, so a camera that cannot render never gets "OnPreCull".
    if (!camera->IsValidToRender() || !RunOnPreCull(id, flags))
        return false;
    camera = ResolveCamera(id);
    // From here until the flag is cleared, a script that culls this camera again is refused. The
    // early returns below leave the flag alone because they are taken only when the camera is
    // gone; a new return with the camera still alive must clear it, or each later pass would be
    // reported as recursive.
    camera->SetIsCulling(true);
    CullingParameters parameters;
    camera->BuildCullingParameters(parameters);
    // Taken together with the parameters and used for the rest of the pass, so a camera moved by a
    // later callback does not get records that disagree with its planes.
    const Matrix4x4f worldToCamera = camera->ComputeWorldToCameraMatrix();
    results.replacementShader = replacementID != 0 ? ResolveShader(replacementID) : nullptr;
    results.replacementTagID = replacementTagID;
    // Covers both a pass without a replacement and one whose shader was destroyed in "OnPreCull".
    // The tag id is replaced along with the shader, so the two always come from the same source.
    if (results.replacementShader == nullptr)
    {
        results.replacementShader = camera->GetReplacementShader();
        results.replacementTagID = results.replacementShader != nullptr ? ReplacementTagID(camera->GetReplacementTag().c_str()) : 0;
    }
    EvaluateLODGroupsForCamera(*camera);
    CullVisibleSceneNodes(parameters, results);
    if (GetCameraCallbackLists().cullingGroups.GetCount() > 0)
    {
        // Their handlers are script code: renderer changes wait, as the visible lists index the registry's nodes,
        // and the camera itself may be gone afterwards.
        GetRendererRegistry().LockAddRemove(true);
        GetCameraCallbackLists().cullingGroups.Invoke(id, parameters);
        GetRendererRegistry().LockAddRemove(false);
        camera = ResolveCamera(id);
        if (camera == nullptr)
            return false;
    }
    GetCameraCallbackLists().afterCulling.Invoke(parameters, results);
    SendWillRenderObject(results);
    camera = ResolveCamera(id);
    if (camera == nullptr)
        return false;
    // The visible lists index the registry's nodes: they must not move under the callbacks.
    GetRendererRegistry().LockAddRemove(true);
    InvokeAfterCullingCallbacks(results, *camera, worldToCamera);
    GetRendererRegistry().LockAddRemove(false);
    camera = ResolveCamera(id);
    if (camera == nullptr)
        return false;
    // Renderers that moved or changed in "OnWillRenderObject" are drawn where they are now.
    UpdateSceneForRendering();
    EmitVisibleRenderNodes(worldToCamera, results);
    EmitIntermediateRenderNodes(parameters, worldToCamera, id, results);
    // Set only once nodes and records are complete; the paths that return false do not touch it.
    results.culled = true;
    camera->SetIsCulling(false);
    return true;
}

bool CullCameraForStack(Camera& camera, int extraFlags, CullResults& results)
{
    const int flags = extraFlags | kCullLightsAndShadows | (camera.GetOcclusionCulling() ? kCullOcclusion : 0);
    // The pass works from the id alone. Its hooks may destroy the camera, so the reference must
    // not be relied on after the call.
    return CullCamera(camera.GetInstanceID(), flags, results);
}

bool CullCameraStandalone(Camera& camera, CullResults& results, Shader* replacementShader, const char* replacementTag)
{
    const int flags = kCullEvenWhenDisabled | kCullLightsAndShadows | (camera.GetOcclusionCulling() ? kCullOcclusion : 0);
    // Without a shader the tag is not looked up: CullCamera then takes both shader and tag from
    // the camera.
    return CullCamera(camera.GetInstanceID(), flags, results, replacementShader, replacementShader != nullptr ? ReplacementTagID(replacementTag) : 0);
}
