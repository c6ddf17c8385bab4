/*
 * Runs the start-up splash as a sequence of phases advanced by repeated Update calls. The first
 * call shows the picture, may start a held background load and fixes the end times; later calls
 * let the picture follow the head, fade it, hide it and then bring in the first scene. Scene work
 * goes through the hook table, whose entries may be null, so each is tested before use. The device
 * is asked to show the picture as an overlay, and a quad is built in the scene in either case.
 */
#include "Runtime/VR/VRSplashScreen.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"

namespace
{
const int32_t kEscapeKeyCode = 27;
const float kQuadColor[4] = {0.5f, 0.5f, 0.5f, 0.5f};
// How far the head may turn from the picture before the picture starts to follow, in degrees.
const float kFollowDeadZone = 7.5f;
// Caps both the follow speed and the follow amount, so one FollowHead call closes at most 5% of
// the turn between picture and head.
const float kFollowLimit = 0.05f;
}  // namespace

VRSplashHooks& GetVRSplashHooks()
{
    static VRSplashHooks hooks;
    return hooks;
}

void VRSplashQuadSize(int width, int height, float scale, float& outWidth, float& outHeight)
{
    // A 1920x1080 picture at scale 1 has aspect 1.78 and becomes 1 by 0.5625; a 512x1024 one
    // becomes 0.5 by 1. A height of zero or less counts as square, which avoids the division.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    outWidth = aspect > 1.0f ? 1.0f : aspect;
    outHeight = aspect > 1.0f ? 1.0f / aspect : 1.0f;
    outWidth *= scale;
    outHeight *= scale;
}

VRSplashScreen::VRSplashScreen(VRDevice& device, const VRSplashParameters& parameters)
    : m_Device(device),
      m_LoadInBackground(parameters.loadInBackground),
      m_Duration(parameters.duration),
      m_FadeDuration(parameters.fadeDuration),
      m_Distance(parameters.distance),
      m_FollowHead(parameters.mode == 1),
      m_EscapeQuits(parameters.escapeQuits)
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    std::copy(parameters.backgroundColor, parameters.backgroundColor + 4, m_BackgroundColor);
    // A configured picture shows over the device's own view, not over a grey room.
    if (hooks.configuredPicture != nullptr && hooks.configuredPicture() != 0)
        std::fill(m_BackgroundColor, m_BackgroundColor + 4, 0.0f);
    // The background colour must be settled by now, since the camera is created with it. If no
    // camera comes back, m_Camera stays 0 and the first Update ends the splash.
    if (hooks.createCamera != nullptr)
        m_Camera = hooks.createCamera(parameters.cameraPosition, m_BackgroundColor);
    // The root stands where the camera really is; the configured position serves when the pose
    // cannot be read. The rotation is read only because the hook returns both.
    float position[3] = {parameters.cameraPosition[0], parameters.cameraPosition[1], parameters.cameraPosition[2]};
    float rotation[4];
    if (m_Camera != 0 && hooks.getWorldPose != nullptr)
        hooks.getWorldPose(m_Camera, position, rotation);
    if (hooks.createRoot != nullptr)
        m_Root = hooks.createRoot(position);
}

double VRSplashScreen::Now() const
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    return hooks.now != nullptr ? hooks.now() : 0.0;
}

void VRSplashScreen::Forget()
{
    // The objects stay in the old scene; the first scene's load removes them.
    m_Camera = 0;
    m_Root = 0;
    // The overlay was shown through the device and not as a scene object, so it is hidden here
    // explicitly.
    m_Device.HideOverlay();
}

bool VRSplashScreen::Update()
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    // Escape in the input manager's key states (the device's key hook) asks the application to quit.
    const VRDeviceHooks& device = GetVRDeviceHooks();
    if (m_EscapeQuits && device.getKey != nullptr && device.getKey(kEscapeKeyCode))
    {
        if (device.requestQuit != nullptr)
            device.requestQuit();
        return false;
    }
    if (m_Camera == 0)
        return false;
    const double now = Now();
    // The clock starts at the first Update, not at construction, so time spent between the two
    // does not shorten the splash.
    if (!m_Started)
    {
        ShowPicture(0, 1.0f);
        if (m_LoadInBackground && hooks.startBackgroundLoad != nullptr)
            m_LoadOperation = hooks.startBackgroundLoad();
        m_StartTime = now;
        // The fade lies inside the duration. Starting at 10 s with a duration of 4.5 and a fade of
        // 1, the picture holds until 13.5 and the fade ends at 14.5.
        m_ShowUntil = now + m_Duration - m_FadeDuration;
        m_FadeEnd = m_ShowUntil + m_FadeDuration;
        m_Started = true;
    }
    if (now < m_ShowUntil)
    {
        if (m_Visible && m_FollowHead)
            FollowHead();
    }
    else if (m_Visible)
    {
        // A zero fade skips this block, which also keeps the division below from having a zero
        // divisor.
        if (m_FadeDuration > 0.0)
        {
            // Runs from 0 at m_ShowUntil to 1 at m_FadeEnd: with a 1 s fade ending at 14.5, a call
            // at 14.0 gives 0.5. Past 1 the call falls through to hiding the quad.
            const double amount = 1.0 - (m_FadeEnd - now) / m_FadeDuration;
            if (amount <= 1.0)
            {
                Fade(static_cast<float>(amount));
                return true;
            }
        }
        // The quad stays active until the held load can activate, however long that takes after
        // the fade.
        if (m_LoadOperation != nullptr && hooks.loadReadyToActivate != nullptr && !hooks.loadReadyToActivate(m_LoadOperation))
            return true;
        if (hooks.setActive != nullptr)
            hooks.setActive(m_Root, false);
        m_Visible = false;
    }
    if (m_Visible)
        return true;
    if (m_LoadOperation != nullptr)
    {
        // Activation was held until the picture was gone. The permission is repeated on each call
        // until loadDone reports true; without that hook the load counts as done.
        if (hooks.allowActivation != nullptr)
            hooks.allowActivation(m_LoadOperation, true);
        if (hooks.loadDone != nullptr && !hooks.loadDone(m_LoadOperation))
            return true;
        Forget();
        if (hooks.releaseLoad != nullptr)
            hooks.releaseLoad(m_LoadOperation);
        m_LoadOperation = nullptr;
        return false;
    }
    // No background load is running, so the scene is loaded directly. The ids are dropped first
    // because that load removes the objects behind them.
    Forget();
    if (hooks.loadFirstSceneNow != nullptr)
        hooks.loadFirstSceneNow();
    return false;
}

void VRSplashScreen::Abandon()
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    if (m_LoadOperation != nullptr)
    {
        // Activation must be allowed before the operation is released, because afterwards nothing
        // here holds the handle that could lift the hold.
        if (hooks.allowActivation != nullptr)
            hooks.allowActivation(m_LoadOperation, true);
        if (hooks.releaseLoad != nullptr)
            hooks.releaseLoad(m_LoadOperation);
        m_LoadOperation = nullptr;
    }
    // With no camera a later Update returns false. Unlike Forget, this makes no call into the
    // device, which is going away.
    m_Camera = 0;
    m_Root = 0;
}

void VRSplashScreen::ShowPicture(int32_t texture, float scale)
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    int width = 0, height = 0;
    // A successful call also fills width and height, so the sizes used below belong to the last id
    // tried. An id of 0 fails without asking the hook.
    const auto resolves = [&](int32_t id) { return id != 0 && hooks.pictureSize != nullptr && hooks.pictureSize(id, &width, &height); };
    // The order is the given texture, the configured picture, then the built-in one. Update passes
    // 0 and so starts at the configured picture; if none resolves, nothing is shown.
    if (!resolves(texture))
    {
        texture = hooks.configuredPicture != nullptr ? hooks.configuredPicture() : 0;
        if (!resolves(texture))
        {
            texture = hooks.builtinPicture != nullptr ? hooks.builtinPicture() : 0;
            if (!resolves(texture))
                return;
        }
    }
    float quadWidth = 1.0f, quadHeight = 1.0f;
    VRSplashQuadSize(width, height, scale, quadWidth, quadHeight);
    const float overlayPosition[3] = {0.0f, 0.0f, 3.0f};
    const float overlaySize[3] = {quadWidth, quadHeight, 1.0f};
    void* handle = hooks.pictureHandle != nullptr ? hooks.pictureHandle(texture) : nullptr;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float position[3] = {0.0f, 0.0f, m_Distance};
    if (m_Device.ShowOverlay(handle, overlayPosition, overlaySize, aspect))
    {
        // With the overlay accepted, only the quad's width is halved: 1 by 0.5625 becomes 0.5 by
        // 0.5625.
        const float halfScale[3] = {quadWidth * 0.5f, quadHeight, 1.0f};
        BuildQuad(m_Root, texture, position, halfScale);
        if (hooks.setCameraTargetEye != nullptr)
            hooks.setCameraTargetEye(m_Camera, 0);
    }
    else
    {
        BuildQuad(m_Root, texture, position, overlaySize);
    }
}

void VRSplashScreen::BuildQuad(int32_t parent, int32_t texture, const float* position, const float* scale)
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    if (hooks.buildQuad != nullptr)
        hooks.buildQuad(parent, texture, position, scale);
    // The colour comes after the build, since the hook writes it into the mesh of the quad that
    // must already exist.
    if (hooks.setQuadColor != nullptr)
        hooks.setQuadColor(kQuadColor);
}

void VRSplashScreen::Fade(float amount)
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    float color[4], background[4];
    for (int i = 0; i < 4; ++i)
    {
        // Both colours are scaled from their full values and not from the last result, so repeated
        // calls do not compound. Amount 0.5 turns the quad's 0.5 into 0.25, alpha included.
        color[i] = (1.0f - amount) * kQuadColor[i];
        background[i] = (1.0f - amount) * m_BackgroundColor[i];
    }
    if (hooks.setQuadColor != nullptr)
        hooks.setQuadColor(color);
    if (hooks.setCameraBackground != nullptr)
        hooks.setCameraBackground(m_Camera, background);
}

void VRSplashScreen::FollowHead()
{
    const VRSplashHooks& hooks = GetVRSplashHooks();
    if (hooks.getWorldPose == nullptr || hooks.setLocalPose == nullptr)
        return;
    float cameraPosition[3], cameraRotation[4];
    if (!hooks.getWorldPose(m_Camera, cameraPosition, cameraRotation))
        return;
    const Quaternionf cr(cameraRotation[0], cameraRotation[1], cameraRotation[2], cameraRotation[3]);
    const double now = Now();
    // On the first call m_LastTime is still 0 and dt is meaningless, but that call takes the
    // branch that does not use it and snaps to the head.
    const float dt = static_cast<float>(now - m_LastTime);
    m_LastTime = now;
    Quaternionf q = cr;
    if (!m_FollowStarted)
    {
        m_FollowStarted = true;
    }
    else
    {
        float rootPosition[3], rootRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (!hooks.getWorldPose(m_Root, rootPosition, rootRotation))
            return;
        const Quaternionf rr(rootRotation[0], rootRotation[1], rootRotation[2], rootRotation[3]);
        const Vector3f forward(0.0f, 0.0f, 1.0f);
        // Rounding can push the dot product slightly past 1, where acos would return NaN.
        // Comparing forward vectors leaves roll out of the angle.
        const float cosine = std::clamp(Dot(RotateVectorByQuat(rr, forward), RotateVectorByQuat(cr, forward)), -1.0f, 1.0f);
        const float angle = std::acos(cosine) * 57.295776f;
        // Outside the dead zone the speed grows by 0.05 per second; inside it falls in proportion
        // to the angle, at 4 degrees by 0.2 per second. The picture therefore eases in and out
        // instead of jumping.
        m_FollowSpeed = std::clamp(m_FollowSpeed + dt * (angle < kFollowDeadZone ? -0.05f * angle : 0.05f), -kFollowLimit, kFollowLimit);
        m_FollowAmount += dt * m_FollowSpeed;
        // Speed is reset along with the amount, otherwise a negative speed would delay the next
        // start.
        if (m_FollowAmount < 0.0f)
            m_FollowAmount = m_FollowSpeed = 0.0f;
        else if (m_FollowAmount > kFollowLimit)
            m_FollowAmount = kFollowLimit;
        q = Slerp(rr, cr, m_FollowAmount);
    }
    Vector3f euler = QuaternionToEuler(q, kOrderZXY);
    // Roll is removed so that the picture stays level when the head tilts.
    euler.z = 0.0f;
    q = EulerToQuaternion(euler, kOrderZXY);
    const Vector3f offset = RotateVectorByQuat(q, Vector3f(0.0f, 0.0f, 1.0f)) * m_Distance;
    const float position[3] = {cameraPosition[0] + offset.x, cameraPosition[1] + offset.y, cameraPosition[2] + offset.z};
    const float rotation[4] = {q.x, q.y, q.z, q.w};
    hooks.setLocalPose(m_Root, position, rotation);
}
