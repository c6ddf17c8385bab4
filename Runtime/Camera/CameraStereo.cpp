/*
 * Draws a camera for the eyes it targets and shows the result on the screen. RenderStereoCamera
 * snapshots the camera, borrows its rect, aspect and matrices for the eyes, culls once when both
 * views nearly agree, and puts the snapshot back. FinishStereoStack comes after it at the end of
 * the stack and hands over to BlitVRMirror, which takes its geometry from FitMirrorEye. The kept
 * cull results and their in-use flag are shared between nested renders and
 * FreeKeptStereoCullResults. The pose functions work by instance id and serve the VR device
 * through hooks.
 */
#include "Runtime/Camera/CameraStereo.h"
#include <cmath>
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/VRLensDistortion.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VRDeviceInstance.h"
#include "Runtime/VR/VREyeTextureManager.h"
#include "Runtime/VR/VRTrackedNodeManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace
{
const Transform* CameraTransform(const Camera& camera)
{
    const GameObject* object = camera.GetGameObject();
    return object != nullptr ? static_cast<const Transform*>(object->GetTransformComponent()) : nullptr;
}
}  // namespace

VRDevice* ActiveVRDevice()
{
    VRDevice* device = GetVRDeviceInstance();
    return device != nullptr && device->GetActive() ? device : nullptr;
}

VRCameraParams StereoParamsOf(const Camera& camera)
{
    VRCameraParams params;
    // The view is read as it stands now, so the parameters must be taken before eye matrices are
    // assigned to the camera; RenderStereoCamera takes them once, up front.
    params.worldToCamera = camera.ComputeWorldToCameraMatrix();
    params.nearClip = camera.GetNear();
    params.farClip = camera.GetFar();
    params.fieldOfView = camera.GetFieldOfView();
    params.separation = camera.GetStereoSeparation();
    params.convergence = camera.GetStereoConvergence();
    const CameraRect& rect = camera.GetNormalizedViewportRect();
    params.viewport = {rect.x, rect.y, rect.width, rect.height};
    if (const Transform* transform = CameraTransform(camera))
        {
            params.transformId = transform->GetInstanceID();
            if (const Transform* parent = transform->GetParent())
            {
                const Vector3f scale = parent->ComputeApproximateWorldScale();
                params.parentScale[0] = scale.x;
                params.parentScale[1] = scale.y;
                params.parentScale[2] = scale.z;
            }
        }
    return params;
}

bool CanCullStereoTogether(const Camera& camera)
{
    VRDevice* vr = GetVRDeviceInstance();
    if (vr == nullptr)
        return false;
    const VRCameraParams params = StereoParamsOf(camera);
    const Matrix4x4f centre = vr->GetEyeViewMatrix(params, 2);
    const float h = camera.GetStereoSeparation() * 0.5f;
    Vector3f scale(1, 1, 1);
    if (const Transform* transform = CameraTransform(camera))
        scale = transform->ComputeApproximateWorldScale();
    for (int eye = 0; eye < 2; ++eye)
    {
        const Matrix4x4f view = vr->GetEyeViewMatrix(params, eye);
        // Orientation is compared element by element over the 3x3 part: a difference of 0.0005
        // passes, 0.001 or more sends the eyes to separate culling.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (std::fabs(view.Get(row, column) - centre.Get(row, column)) >= 0.001f)
                    return false;
        // Dividing by the camera's world scale makes the offset comparable with the separation.
        // With a separation of 0.064, h is 0.032 and the limit 0.033: an eye 0.032 from the centre
        // passes, one at 0.04 does not.
        const float d[3] = {(view.Get(0, 3) - centre.Get(0, 3)) / scale.x, (view.Get(1, 3) - centre.Get(1, 3)) / scale.y,
                            (view.Get(2, 3) - centre.Get(2, 3)) / scale.z};
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > (h + 0.001f) * (h + 0.001f))
            return false;
    }
    return true;
}

namespace
{
// The combined culling's results, kept from frame to frame; camera rendering frees their storage when it stops
// (FreeKeptStereoCullResults), so none of it outlives the run.
CullResults s_Kept;
bool s_KeptInUse = false;

// The camera's matrices and viewport as the per-eye loop found them, put back on every way out.
class SavedStereoState
{
public:
    explicit SavedStereoState(Camera& camera)
        : m_Camera(camera),
          m_Rect(camera.GetNormalizedViewportRect()),
          m_ImplicitView(camera.IsImplicitWorldToCamera()),
          m_ImplicitProjection(camera.IsImplicitProjection()),
          m_ImplicitAspect(camera.IsImplicitAspect()),
          m_View(camera.ComputeWorldToCameraMatrix()),
          m_Projection(camera.GetProjectionMatrix()),
          m_Aspect(camera.GetAspect())
    {
    }
    ~SavedStereoState()
    {
        if (m_Live)
            Restore();
    }
    // The camera was destroyed by a hook of its render: nothing to put back.
    void Forget() { m_Live = false; }
    void RestoreRect() { m_Camera.AssignNormalizedRect(m_Rect); }
    const CameraRect& Rect() const { return m_Rect; }
    void Restore()
    {
        m_Camera.AssignNormalizedRect(m_Rect);
        // Assigning the saved view to a camera that derived it would pin it there, and the camera
        // would stop following its transform. Resetting keeps it implicit; projection and aspect
        // follow the same rule.
        if (m_ImplicitView)
            m_Camera.ResetWorldToCameraMatrix();
        else
            m_Camera.AssignWorldToCameraMatrix(m_View);
        if (m_ImplicitProjection)
            m_Camera.ResetProjectionMatrix();
        else
            m_Camera.AssignProjectionMatrix(m_Projection);
        if (m_ImplicitAspect)
            m_Camera.ResetAspect();
        else
            m_Camera.AssignAspect(m_Aspect);
    }

private:
    Camera& m_Camera;
    bool m_Live = true;
    CameraRect m_Rect;
    bool m_ImplicitView, m_ImplicitProjection, m_ImplicitAspect;
    Matrix4x4f m_View, m_Projection;
    float m_Aspect;
};
}  // namespace

void FreeKeptStereoCullResults()
{
    // A running render still reads these arrays in its eye loop, so nothing is freed while the
    // flag is set.
    if (!s_KeptInUse)
        s_Kept.FreeStorage();
}

bool RenderStereoCamera(GfxDevice& device, Camera& camera, CameraStackRenderingState& state)
{
    VRDevice* vr = ActiveVRDevice();
    if (vr == nullptr)
        return RenderCamera(device, camera);
    // The id outlives the camera. Hooks run during culling and drawing may destroy it, so the id
    // is resolved again below before the camera reference is used further.
    const int32_t id = camera.GetInstanceID();
    const VRCameraParams params = StereoParamsOf(camera);
    SavedStereoState saved(camera);
    const int targetEye = camera.GetTargetEye();
    // The target eye is a bit set, 1 for eye 0 and 2 for eye 1. A value of 3 loops from 0 to 1, 2
    // from 1 to 1, and 0 from 1 to 0, which draws nothing. Mirror mode draws eye 0 whatever the
    // bits say.
    const int firstEye = camera.GetStereoMirrorMode() || (targetEye & 1) != 0 ? 0 : 1;
    const int lastEye = camera.GetStereoMirrorMode() ? 0 : ((targetEye & 2) != 0 ? 1 : 0);
    const bool together = CanCullStereoTogether(camera);
    vr->BeginCamera(together);
    // Set before culling and drawing, because IsStereoEnabled otherwise denies stereo to a camera
    // with a target texture.
    camera.SetIsRenderingStereo(true);
    // Eyes whose views nearly agree are culled once, from the device's culling eye behind both. The results are
    // kept from frame to frame (their arrays' storage), unless a render started inside this one needs its own.
    CullResults own;
    // Read before the flag is set: the render that finds it clear owns s_Kept and is the one to
    // clear it again. A nested render clearing it would expose results still in use.
    const bool useKept = !s_KeptInUse;
    CullResults& combined = useKept ? s_Kept : own;
    s_KeptInUse = true;
    combined.Clear();
    bool combinedCulled = false;
    if (together)
    {
        Matrix4x4f view, projection;
        float separation = 0.0f;
        vr->GetCombinedCullingParameters(params, view, projection, separation);
        camera.AssignWorldToCameraMatrix(view);
        camera.AssignProjectionMatrix(projection);
        PrepareCameraTarget(device, camera);
        combinedCulled = CullCameraForStack(camera, kCullStereoTogether, combined);
        if (dynamic_cast<Camera*>(PPtrBase::Resolve(id)) == nullptr)
        {
            // A culling hook destroyed the camera.
            saved.Forget();
            combined.Clear();
            if (useKept)
                s_KeptInUse = false;
            return false;
        }
    }
    bool drawn = false;
    for (int eye = firstEye; eye <= lastEye; ++eye)
    {
        // BeginEye is given the viewport from before the loop, not the camera's present rect, so
        // one eye's rect does not feed into the next.
        const VRRect rect = vr->BeginEye(params.viewport, eye, false);
        state.SetEyeIndex(eye);
        camera.AssignNormalizedRect(CameraRect{rect.x, rect.y, rect.width, rect.height});
        camera.AssignAspect(vr->GetStereoAspect(params.viewport, eye, false));
        camera.AssignWorldToCameraMatrix(vr->GetEyeViewMatrix(params, eye));
        camera.AssignProjectionMatrix(vr->GetEyeProjectionMatrix(params, eye));
        // The render call stands to the left of "|| drawn", so the second eye is drawn even when
        // the first already was. If the combined culling failed, neither eye draws, but BeginEye
        // and EndEye still pair up.
        if (together)
            drawn = (combinedCulled && RenderCulledCamera(device, id, combined)) || drawn;
        else
            drawn = RenderCamera(device, camera) || drawn;
        vr->EndEye(eye);
        Camera* live = dynamic_cast<Camera*>(PPtrBase::Resolve(id));
        if (live == nullptr)
        {
            saved.Forget();
            combined.Clear();
            if (useKept)
                s_KeptInUse = false;
            return drawn;
        }
        saved.RestoreRect();
    }
    camera.SetIsRenderingStereo(false);
    // Both eyes drew with the same shadow maps.
    camera.GetShadowCache().Clear();
    saved.Restore();
    // Nodes hold material references: they go now.
    combined.Clear();
    if (useKept)
        s_KeptInUse = false;
    return drawn;
}

void FinishStereoStack(GfxDevice& device, CameraStackRenderingState& state)
{
    if (state.targetType < kStackTargetStereoIntermediate)
        return;
    VRDevice* vr = ActiveVRDevice();
    if (vr == nullptr)
        return;
    // A mirror-mode camera drew eye 0 alone, so its picture is copied to eye 1 and that eye is
    // ended here. Eyes sharing one texture need no copy.
    if (state.currentCamera != nullptr && state.currentCamera->GetStereoMirrorMode() && vr->GetEyeTexture(0) != nullptr &&
        vr->GetEyeTexture(1) != nullptr && vr->GetEyeTexture(0) != vr->GetEyeTexture(1))
    {
        Blit(vr->GetEyeTexture(0), vr->GetEyeTexture(1));
        vr->EndEye(1);
    }
    BlitVRMirror(device, *vr);
}

void FitMirrorEye(float eyeWidth, float eyeHeight, float screenWidth, float screenHeight, bool keepAspect, MirrorRect& source, MirrorRect& destination)
{
    // The ratio m below is the eye picture's aspect over the aspect of its place on the screen, in
    // pixels. A 1000 by 1000 eye on a full 1920 by 1080 screen gives 1 / 1.778 = 0.5625.
    const float denominator = (eyeHeight * source.h) * (screenWidth * destination.w / (screenHeight * destination.h));
    if (denominator <= 0.0f || destination.h <= 0.0f || screenHeight <= 0.0f)
        return;
    const float m = (eyeWidth * source.w) / denominator;
    if (m <= 1.0f)
    {
        // The eye is narrower than its place. For m = 0.5625 a full destination becomes w 0.5625
        // at x 0.21875, leaving bars left and right; without keepAspect a full source becomes h
        // 0.5625 at y 0.21875, cutting top and bottom.
        if (keepAspect)
        {
            const float w = m * destination.w;
            destination.x += (destination.w - w) * 0.5f;
            destination.w = w;
        }
        else
        {
            const float h = m * source.h;
            source.y += (source.h - h) * 0.5f;
            source.h = h;
        }
    }
    else
    {
        // The eye is wider than its place, as a square eye is in half of a 1920 by 1080 screen:
        // 960 by 1080 gives m = 1.125. A full height or source width shrinks to 0.889 and moves in
        // by 0.056.
        if (keepAspect)
        {
            const float h = destination.h / m;
            destination.y += (destination.h - h) * 0.5f;
            destination.h = h;
        }
        else
        {
            const float w = source.w / m;
            source.x += (source.w - w) * 0.5f;
            source.w = w;
        }
    }
}

void BlitVRMirror(GfxDevice& device, VRDevice& vr)
{
    const VRDeviceConfiguration& configuration = vr.GetConfiguration();
    const CameraStackRenderingState* running = GetCurrentStackState();
    // Inside a stack the mirror waits for the last camera, so it is not drawn once per camera.
    // With no stack running it goes ahead.
    if ((running != nullptr && running->currentCamera != nullptr && !running->IsLastCamera()) || configuration.mirrorMode == 0 ||
        vr.GetEyeTextures() == nullptr || vr.GetCurrentLayout() == 0)
        return;
    if (configuration.mirrorMode == 4)
    {
        DrawVRLensDistortion(device, vr);
        return;
    }
    const int layout = vr.GetCurrentLayout();
    // The back buffer is bound first because the screen size read next is that of the current
    // target.
    RenderTexture::MakeActiveTarget(nullptr);
    const int screenWidth = device.GetCurrentTargetWidth();
    const int screenHeight = device.GetCurrentTargetHeight();
    struct Draw
    {
        int eye;
        MirrorRect destination;
    };
    Draw draws[2];
    int count = 0;
    if (configuration.mirrorMode == 3)
    {
        draws[count++] = {0, {0.0f, 0.0f, 0.5f, 1.0f}};
        draws[count++] = {1, {0.5f, 0.0f, 0.5f, 1.0f}};
    }
    else if (configuration.mirrorMode == 1 || configuration.mirrorMode == 2)
    {
        // Without two separate textures, mode 2 falls back to eye 0.
        const bool shared = layout != kVRLayoutTwoTextures;
        draws[count++] = {configuration.mirrorMode == 1 || shared ? 0 : 1, {0.0f, 0.0f, 1.0f, 1.0f}};
    }
    const float s = vr.GetRenderViewportScale();
    // A double-wide texture is two eyes across, so a source width of 0.5 measures one eye: with
    // eyeWidth 1000, 2000 * 0.5 = 1000 pixels.
    const float eyeWidth = static_cast<float>(configuration.eyeWidth) * (layout == kVRLayoutDoubleWide ? 2.0f : 1.0f);
    for (int k = 0; k < count; ++k)
    {
        const VRRect eyeRect = vr.GetEyeViewport(VRRect(), draws[k].eye, false, layout);
        MirrorRect source = {eyeRect.x, eyeRect.y, eyeRect.width, eyeRect.height};
        if (configuration.mirrorUsesSourceRect)
        {
            // The viewport scale shrinks the configured rect to the part in use, and a double-wide
            // layout halves x and width on top: with s = 0.8 a width of 1 becomes 0.4.
            const float sx = layout == kVRLayoutDoubleWide ? s * 0.5f : s;
            source = {configuration.mirrorSourceRect[0] * sx, configuration.mirrorSourceRect[1] * s, configuration.mirrorSourceRect[2] * sx,
                      configuration.mirrorSourceRect[3] * s};
        }
        MirrorRect destination = draws[k].destination;
        FitMirrorEye(eyeWidth, static_cast<float>(configuration.eyeHeight), static_cast<float>(screenWidth), static_cast<float>(screenHeight),
               configuration.mirrorKeepAspect != 0, source, destination);
        RenderTexture* texture = vr.GetEyeTexture(draws[k].eye);
        if (texture == nullptr)
            continue;
        const RectInt viewport = {static_cast<int>(std::floor(destination.x * screenWidth + 0.5f)),
                                  static_cast<int>(std::floor(destination.y * screenHeight + 0.5f)),
                                  static_cast<int>(std::floor(destination.w * screenWidth + 0.5f)),
                                  static_cast<int>(std::floor(destination.h * screenHeight + 0.5f))};
        device.SetViewport(viewport);
        float scaleY = source.h, offsetY = source.y;
        // With this flag the source is walked from its far edge back, which turns the picture
        // over: y 0.25 and h 0.5 give offset 0.75 and scale -0.5, ending at 0.25.
        if ((configuration.flags & kVRFlagNoFlippedProjection) != 0)
        {
            offsetY = source.y + source.h;
            scaleY = -source.h;
        }
        Blit(texture, nullptr, 0, Vector2f(source.w, scaleY), Vector2f(source.x, offsetY), true);
    }
}

void DrawVROcclusionMesh(const Camera& camera)
{
    VRDevice* vr = GetVRDeviceInstance();
    if (vr == nullptr)
        return;
    // While RenderStereoCamera draws an eye, this is the eye's rect it assigned, so the mesh lands
    // in that eye's part of the target.
    const CameraRect& rect = camera.GetNormalizedViewportRect();
    vr->DrawOcclusionMesh(VRRect{rect.x, rect.y, rect.width, rect.height});
}

bool Camera::IsStereoEnabled() const
{
    // A camera with a target texture counts as mono, except while RenderStereoCamera is drawing
    // it.
    if (GetTargetTexture() != nullptr && !m_IsRenderingStereo)
        return false;
    return ActiveVRDevice() != nullptr && m_TargetEye != 0;
}

bool Camera::IsFieldOfViewFromVR() const
{
    const VRDevice* vr = GetVRDeviceInstance();
    return vr != nullptr && vr->GetDrivesFieldOfView() && IsStereoEnabled();
}

void Camera::SetFieldOfView(float value)
{
    if (IsFieldOfViewFromVR())
    {
        VELMO_LOG_WARNING_OBJECT("Cannot set field of view on this camera while VR is enabled.", GetInstanceID());
        return;
    }
    AssignFieldOfView(value);
}

namespace
{
Transform* ResolveTransform(int32_t id)
{
    return dynamic_cast<Transform*>(PPtrBase::Resolve(id));
}
}  // namespace

bool ReadPose(int32_t id, bool world, float* position, float* rotation)
{
    const Transform* transform = ResolveTransform(id);
    // On failure position and rotation stay unwritten, so the result must be tested before they
    // are read.
    if (transform == nullptr)
        return false;
    const Vector3f p = world ? transform->ComputeWorldPosition() : transform->ReadLocalPosition();
    const Quaternionf q = world ? transform->ComputeWorldRotation() : transform->ReadLocalRotation();
    position[0] = p.x, position[1] = p.y, position[2] = p.z;
    rotation[0] = q.x, rotation[1] = q.y, rotation[2] = q.z, rotation[3] = q.w;
    return true;
}

void AssignLocalPose(int32_t id, const float* position, const float* rotation)
{
    if (Transform* transform = ResolveTransform(id))
        transform->SetLocalTRS(Vector3f(position[0], position[1], position[2]), Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]),
                               transform->ReadLocalScale());
}

namespace
{
bool LocalPose(int32_t id, float* position, float* rotation)
{
    return ReadPose(id, false, position, rotation);
}

bool WorldPose(int32_t id, float* position, float* rotation)
{
    return ReadPose(id, true, position, rotation);
}

// Stereo cameras follow the centre eye while the world plays, from the local pose they had before.
void UpdateTrackedCameras()
{
    VRDevice* vr = GetVRDeviceInstance();
    VRTrackedNodeManager* nodes = vr != nullptr ? vr->GetTrackedNodes() : nullptr;
    if (nodes == nullptr || !IsWorldPlayingThisFrame())
        return;
    for (Camera* camera : GetRegisteredCameras())
    {
        const Transform* transform = camera != nullptr ? CameraTransform(*camera) : nullptr;
        if (transform == nullptr || camera->GetTargetEye() == 0)
            continue;
        const int32_t id = transform->GetInstanceID();
        nodes->RememberPose(id);
        const Vector3f position = nodes->NodePosition(kVRNodeCenterEye, id);
        const Quaternionf rotation = nodes->NodeRotation(kVRNodeCenterEye, id);
        // Passing the address of x relies on the components lying next to each other as floats, in
        // x, y, z, w order.
        AssignLocalPose(id, &position.x, &rotation.x);
    }
}
}  // namespace

void InstallCameraVRHooks()
{
    VRDeviceHooks& hooks = GetVRDeviceHooks();
    // The hooks take an id and two float arrays, so LocalPose and WorldPose exist to fix the world
    // argument of ReadPose.
    hooks.getLocalPose = &LocalPose;
    hooks.setLocalPose = &AssignLocalPose;
    hooks.getWorldPose = &WorldPose;
    hooks.updateTrackedCameras = &UpdateTrackedCameras;
}
