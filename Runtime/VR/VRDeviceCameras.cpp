// The stereo questions cameras ask of the device: eye viewports, view and projection matrices, the culling eye.
#include <cmath>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VREyeTextureManager.h"
#include "Runtime/VR/VRTrackedNodeManager.h"

namespace
{
constexpr float kPi = 3.1415927f;

// Only the fourth column is written, so the rest of the matrix is whatever the default constructor
// leaves, which has to be the identity.
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f t;
    t.Get(0, 3) = x;
    t.Get(1, 3) = y;
    t.Get(2, 3) = z;
    return t;
}
}  // namespace

// Off-centre perspective matrix for a camera looking down -z, with depth running from -1 at zNear
// to 1 at zFar. With zNear 1 and zFar 3 the third row holds -2 and -3: z = -1 gives 2 - 3 = -1
// over w = 1, and z = -3 gives 6 - 3 = 3 over w = 3. Opposite planes must differ, since their
// differences are divisors.
Matrix4x4f VRFrustumMatrix(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    for (int k = 0; k < 16; ++k)
        m[k] = 0.0f;
    m.Get(0, 0) = 2.0f * zNear / (right - left);
    m.Get(0, 2) = (right + left) / (right - left);
    m.Get(1, 1) = 2.0f * zNear / (top - bottom);
    m.Get(1, 2) = (top + bottom) / (top - bottom);
    m.Get(2, 2) = -(zFar + zNear) / (zFar - zNear);
    m.Get(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    m.Get(3, 2) = -1.0f;
    return m;
}

void VRDevice::BeginCamera(bool combinedCulling)
{
    if (m_Active)
        SendEvent(kVREventBeginCamera, combinedCulling ? 1u : 0u);
}

VRRect VRDevice::BeginEye(const VRRect& cameraViewport, int eye, bool fullWidth)
{
    if (!m_Active)
        return cameraViewport;
    // The first eye begun while the cameras are idle announces the viewport scale and the frame
    // index, once to the integration and once through the render thread. Clearing the flag keeps
    // the following eyes from repeating it. The scale travels as its bit pattern because the event
    // carries an integer.
    if (m_CamerasIdle)
    {
        SendEvent(kVREventViewportScale, FloatBits(m_RenderViewportScale));
        SendEvent(kVREventFirstEye, m_Configuration.frameIndex);
        SendRenderThreadEvent(kVRRenderViewportScale, FloatBits(m_RenderViewportScale));
        SendRenderThreadEvent(kVRRenderFirstEye, m_Configuration.frameIndex);
        m_CamerasIdle = false;
    }
    m_CurrentEye = eye;
    if (HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetStereoEyeIndex(eye);
        // Without texture sets the eyes go straight to a stereo back buffer, so its left or right
        // side has to be selected here.
        if (m_Configuration.setCount == 0 && m_Definition->usesStereoBackBuffer)
            device.SetStereoTarget(eye);
    }
    return GetEyeViewport(cameraViewport, eye, fullWidth, GetCurrentLayout());
}

void VRDevice::EndEye(int eye)
{
    if (!m_Active)
        return;
    // An eye of -1 means that no eye is being drawn, and DrawOcclusionMesh returns early on it.
    m_CurrentEye = -1;
    if (HasGfxDevice())
        GetGfxDevice().SetStereoEyeIndex(0);
    SendRenderThreadEvent(kVRRenderEyeFinished, static_cast<uint32_t>(eye));
}

// Places a camera's normalised viewport inside the eye's target. The integration's override is
// taken as it is, without the render viewport scale. In a side-by-side target the result is then
// squeezed into the eye's half: a full viewport at scale 0.8 for eye 1 becomes x = 0.5 and width =
// 0.4, with the height still 0.8.
VRRect VRDevice::GetEyeViewport(const VRRect& viewport, int eye, bool fullWidth, int layout) const
{
    VRRect rect;
    if (m_Configuration.useViewportOverride)
    {
        rect = {m_Configuration.viewportOverride[0], m_Configuration.viewportOverride[1], m_Configuration.viewportOverride[2],
                m_Configuration.viewportOverride[3]};
    }
    else
    {
        const float s = m_RenderViewportScale;
        rect = {viewport.x * s, viewport.y * s, viewport.width * s, viewport.height * s};
    }
    // The eyes also share one surface when there are no texture sets and the back buffer is not
    // stereo, whatever the layout says.
    const bool sideBySide = layout == kVRLayoutDoubleWide || (m_Configuration.setCount == 0 && !m_Definition->usesStereoBackBuffer);
    if (sideBySide && !fullWidth)
    {
        rect.x = eye * 0.5f + 0.5f * rect.x;
        rect.width = 0.5f * rect.width;
    }
    return rect;
}

int VRDevice::GetCurrentLayout() const
{
    return m_EyeTextures != nullptr ? m_EyeTextures->CurrentLayout() : 0;
}

bool VRDevice::GetUsesSharedEyeTexture() const
{
    const int layout = GetCurrentLayout();
    return layout == kVRLayoutDoubleWide || layout == kVRLayoutArray;
}

int VRDevice::GetEyeTextureDimension() const
{
    // This asks for the requested layout, whereas GetUsesSharedEyeTexture goes by the current one.
    return m_EyeTextures != nullptr && m_EyeTextures->RequestedLayout() == kVRLayoutArray ? 5 : 2;
}

// Returns false and leaves out untouched unless the effective stereo path is 1. Otherwise the
// rectangle moves into the eye's half: x = 0.2 and width = 0.6 for eye 1 become 0.6 and 0.3.
// Unlike GetEyeViewport, it applies no viewport scale.
bool VRDevice::AdjustSinglePassRect(int eye, const VRRect& in, VRRect& out) const
{
    if (VREyeTextureManager::EffectiveStereoPath() != 1)
        return false;
    out = in;
    out.x = (eye + in.x) * 0.5f;
    out.width = in.width * 0.5f;
    return true;
}

Matrix4x4f VRDevice::GetEyeViewMatrix(const VRCameraParams& camera, int eye) const
{
    if (m_TrackedNodes != nullptr)
        return m_TrackedNodes->EyeViewMatrix(eye, camera.transformId);
    if (eye == 2)
        return camera.worldToCamera;
    float s = eye == 0 ? -0.5f : 0.5f;
    if (m_Configuration.flipEyeOffset)
        s = -s;
    return camera.worldToCamera * Translation(-s * camera.separation, 0.0f, 0.0f);
}

Matrix4x4f VRDevice::GetEyeProjectionMatrix(const VRCameraParams& camera, int eye) const
{
    return ComputeEyeProjection(camera, eye, 0.0f, 0.0f);
}

// The offsets lengthen the clip distances before anything else uses them, so the integration's
// override sees them too. An override that returns false falls through to the computed frustum.
Matrix4x4f VRDevice::ComputeEyeProjection(const VRCameraParams& camera, int eye, float nearOffset, float farOffset) const
{
    const float zNear = camera.nearClip + nearOffset;
    const float zFar = camera.farClip + farOffset;
    if (m_Configuration.overrideProjection != nullptr)
    {
        Matrix4x4f overridden;
        if (m_Configuration.overrideProjection(eye, zNear, zFar, overridden.GetPtr()))
            return overridden;
    }
    const float fov = GetDrivesFieldOfView() ? GetFieldOfView() : camera.fieldOfView;
    const float aspect = GetStereoAspect(camera.viewport, eye, false);
    // Half the field of view, turned from degrees into radians: 90 degrees gives a tangent of 1,
    // so top equals zNear.
    const float top = zNear * std::tan(fov * 0.5f / 360.0f * 2.0f * kPi);
    float right = aspect * top;
    float left = -right;
    if (eye == 0 || eye == 1)
    {
        const float k = eye == 0 ? -0.5f : 0.5f;
        // Skews the side frusta so that they meet at the convergence distance, which must not be
        // zero. With zNear 0.1, separation 0.064 and convergence 10, eye 0 gets a shift of
        // -0.00032, which moves both its edges right by that much. Eye 2 stays symmetric.
        const float shift = zNear * (k * camera.separation) / camera.convergence;
        left -= shift;
        right -= shift;
    }
    return VRFrustumMatrix(left, right, -top, top, zNear, zFar);
}

void VRDevice::GetCombinedCullingParameters(const VRCameraParams& camera, Matrix4x4f& view, Matrix4x4f& projection, float& separation) const
{
    view = GetEyeViewMatrix(camera, 2);
    separation = m_TrackedNodes != nullptr ? m_TrackedNodes->EyeSeparation() : camera.separation;
    // The distance at which half the field of view opens to half the separation; at 90 degrees and
    // 0.064 it is 0.032. Pulling the centre eye back lets one frustum take in both eyes.
    const float d = separation * 0.5f / std::tan(camera.fieldOfView * 0.5f / 360.0f * 2.0f * kPi);
    const float v[3] = {d * camera.parentScale[0], d * camera.parentScale[1], d * camera.parentScale[2]};
    // The view's third row is the camera's backward axis in world space, so subtracting along it
    // moves the viewpoint backwards.
    view = view * Translation(-view.Get(2, 0) * v[0], -view.Get(2, 1) * v[1], -view.Get(2, 2) * v[2]);
    const float back = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    projection = ComputeEyeProjection(camera, 2, back, back);
}

// The device's own aspect wins while it is active. Otherwise the ratio comes from the eye's
// viewport in texels, so side-by-side halving counts unless fullWidth is set. A height of zero
// answers 1 instead of dividing by it.
float VRDevice::GetStereoAspect(const VRRect& viewport, int eye, bool fullWidth) const
{
    if (m_Active && m_Configuration.useDeviceAspect)
        return m_Configuration.aspect;
    const VRRect rect = GetEyeViewport(viewport, eye, fullWidth, GetCurrentLayout());
    const float height = rect.height * static_cast<float>(GetEyeTextureHeight());
    return height > 0.0f ? rect.width * static_cast<float>(GetEyeTextureWidth()) / height : 1.0f;
}

float VRDevice::GetEyeSeparation() const
{
    return m_TrackedNodes != nullptr ? m_TrackedNodes->EyeSeparation() : 0.064f;
}

void VRDevice::UpdateTrackedCameras()
{
    if (GetVRDeviceHooks().updateTrackedCameras != nullptr)
        GetVRDeviceHooks().updateTrackedCameras();
}
