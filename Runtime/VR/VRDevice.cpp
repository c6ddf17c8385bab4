/*
 * Runs one headset integration through its life: it is initialized, activated when the hardware is
 * present, told of each frame, and shut down. Calls into the integration go through callbacks it
 * placed in the configuration, on the main thread directly and on the render thread by way of the
 * graphics device. Engine services are reached through one shared table of optional hooks. Within
 * a frame BeginFrame, EndFrame and AfterPresent must run in that order, since the frame index
 * advances only in the last. Requests such as a new render scale are stored and carried out at the
 * next BeginFrame.
 */
#include "Runtime/VR/VRDevice.h"
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VRDeviceInstance.h"
#include "Runtime/VR/VRDeviceManager.h"
#include "Runtime/VR/VREyeTextureManager.h"
#include "Runtime/VR/VRPlayerLoopHooks.h"
#include "Runtime/VR/VRTrackedNodeManager.h"

namespace
{
VRDeviceHooks s_Hooks;

// Calls an optional hook, or gives the fallback if it is null. R is deduced from both the hook and
// the fallback, so their types must match exactly; the arguments have their own pack and may
// convert.
template<class R, class... A, class... P>
R Ask(R (*hook)(A...), R fallback, P... arguments)
{
    return hook != nullptr ? hook(arguments...) : fallback;
}
}  // namespace

VRDeviceHooks& GetVRDeviceHooks()
{
    return s_Hooks;
}

// The way back from SendRenderThreadEvent. The data was a 32-bit value widened to intptr_t, so the
// cast restores it. With no device instance the event is dropped.
void DeliverVRRenderThreadEvent(int code, intptr_t data)
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->HandleRenderThreadEvent(code, static_cast<uint32_t>(data));
}

VRDevice::VRDevice(const VRDeviceDefinition* definition) : m_Definition(&m_OwnDefinition)
{
    // A copy: the registry replaces an entry registered again (a second graphics start registers the built-in
    // devices anew), which would leave a pointer into it dangling.
    m_OwnDefinition = *definition;
    std::memset(&m_Configuration, 0, sizeof(m_Configuration));
    // A requested orientation of 0 counts as no request, and the current one is saved instead.
    // Shutdown restores this value, so it has to be read before Initialize asks for its own.
    const int requested = Ask(s_Hooks.requestedOrientation, 0);
    m_SavedOrientation = requested != 0 ? requested : Ask(s_Hooks.currentOrientation, 0);
}

VRDevice::~VRDevice() = default;

// Events carry only a uint32_t, so a float travels as its bit pattern: 1.0f becomes 0x3F800000.
// memcpy does this without breaking the aliasing rules.
uint32_t VRDevice::FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void VRDevice::SendEvent(int code, uint32_t data)
{
    if (m_Configuration.onEvent != nullptr)
        m_Configuration.onEvent(code, data);
}

// Through the graphics device, so that a threaded device delivers it between the frame's commands on its thread.
void VRDevice::SendRenderThreadEvent(int code, uint32_t data)
{
    if (HasGfxDevice())
        GetGfxDevice().IssueVRDeviceEvent(code, static_cast<intptr_t>(data));
}

void VRDevice::HandleRenderThreadEvent(int code, uint32_t data)
{
    // The integration may issue graphics calls of its own, so the device is told before and after.
    // Both calls are made even when no callback is set.
    GfxDevice* device = HasGfxDevice() ? &ApiGfxDevice() : nullptr;
    if (device != nullptr)
        device->BeforePluginEvent();
    if (m_Configuration.onRenderThreadEvent != nullptr)
        m_Configuration.onRenderThreadEvent(code, data);
    if (device != nullptr)
        device->AfterPluginEvent();
}

bool VRDevice::Initialize(bool enable)
{
    // On failure nothing has been installed yet, so there is nothing to undo. A null initialize
    // counts as success.
    if (m_Definition->initialize != nullptr && !m_Definition->initialize(&m_Configuration))
        return false;
    m_EnableRequested = enable;
    // The offset is relative to 1, so 0.4 gives a scale of 1.4. The device is not active at this
    // point and has no textures, so the value is only stored.
    SetRenderScale(1.0f + m_Configuration.renderScaleOffset);
    // Must follow the initialize callback, which fills in hasTrackedNodes. The manager keeps a
    // pointer to m_Configuration, so the device must outlive it.
    if (m_Configuration.hasTrackedNodes && m_TrackedNodes == nullptr)
        m_TrackedNodes = VELMO_NEW(VRTrackedNodeManager, kMemVR)(&m_Configuration);
    InstallVRPlayerLoopHooks();
    m_HooksInstalled = true;
    ApplyAudioDevices();
    if (!(Ask(s_Hooks.requestedOrientation, 0) == 3 && Ask(s_Hooks.currentOrientation, 0) == 3) && s_Hooks.requestOrientation != nullptr)
        s_Hooks.requestOrientation(3);
    return true;
}

void VRDevice::Activate()
{
    if (m_TrackedNodes != nullptr)
        m_TrackedNodes->Reset();
    // Presence and the frame index are refreshed even when the device then stays inactive, because
    // disabled, absent and already active all return below.
    m_DevicePresent = m_Definition->isPresent != nullptr && m_Definition->isPresent();
    m_Configuration.frameIndex = 0;
    if (!m_EnableRequested || !m_DevicePresent || m_Active)
        return;
    if (m_Definition->queryAdapter != nullptr && m_AdapterWarning)
        VELMO_LOG_WARNING("If your machine has multiple graphics adapters, Velmo may have created a WindowContext on the wrong adapter. If you "
                          "experience a black screen when playing, please restart the Editor.");
    // The render-thread side hears of the activation first, and SyncGpu waits on a fence placed
    // after that event before the main-thread steps go on.
    SendRenderThreadEvent(kVRRenderActivated, 0);
    SyncGpu();
    if (m_Configuration.queryModel != nullptr)
        m_Configuration.queryModel(&m_Configuration);
    // Set before the activation event and before the textures are made, so both see the flag.
    if (VREyeTextureManager::EffectiveStereoPath() == 2)
        m_Configuration.flags |= kVRFlagSeparateRenderSet;
    SendEvent(kVREventActivated, 0);
    const bool made = CreateEyeTextures();
    // Set even if the textures failed: Deactivate sends its events only while the device is
    // active, and the integration has already been told of the activation.
    m_Active = true;
    if (!made)
        Deactivate();
}

// May be called on an inactive device, as Shutdown does: the nodes are reset and leftover textures
// destroyed, but no event is sent.
void VRDevice::Deactivate()
{
    if (m_TrackedNodes != nullptr)
        m_TrackedNodes->Reset();
    if (m_EyeTextures != nullptr)
        DestroyEyeTextures();
    if (HasGfxDevice() && m_Active)
    {
        SendRenderThreadEvent(kVRRenderDeactivated, 0);
        SyncGpu();
        SendEvent(kVREventDeactivated, 0);
        m_Active = false;
        if (s_Hooks.restoreCameraFieldsOfView != nullptr)
            s_Hooks.restoreCameraFieldsOfView();
    }
    m_Active = false;
    // A pause may have turned rendering off. Without this, BeginFrame would put off texture
    // recreation after the next activation.
    m_RenderingEnabled = true;
}

void VRDevice::StopIfActive()
{
    if (m_Active)
        Deactivate();
}

// The order matters: first the player loop stops calling in, then the device deactivates, then the
// render thread gets its last event and is waited for. Only then are the objects it may have used
// freed, and the main-thread shutdown event comes after that.
void VRDevice::Shutdown()
{
    if (m_HooksInstalled)
    {
        UninstallVRPlayerLoopHooks();
        m_HooksInstalled = false;
    }
    DestroySplashScreen();
    Deactivate();
    if (HasGfxDevice())
    {
        if (m_Configuration.onRenderThreadEvent != nullptr)
            SendRenderThreadEvent(kVRRenderShutdown, 0);
        SyncGpu();
    }
    VELMO_DELETE(m_TrackedNodes, kMemVR);
    m_TrackedNodes = nullptr;
    VELMO_DELETE(m_EyeTextures, kMemVR);
    m_EyeTextures = nullptr;
    SendEvent(kVREventShutdown, 0);
    if (!(Ask(s_Hooks.requestedOrientation, 0) == m_SavedOrientation && Ask(s_Hooks.currentOrientation, 0) == m_SavedOrientation) &&
        s_Hooks.requestOrientation != nullptr)
        s_Hooks.requestOrientation(m_SavedOrientation);
    if (m_Definition->audioOutputId != nullptr && Ask(s_Hooks.audioAvailable, false) && s_Hooks.resetAudioOutput != nullptr)
        s_Hooks.resetAudioOutput();
}

int VRDevice::QueryGraphicsAdapter()
{
    m_AdapterWarning = false;
    // A missing query also yields 0 and sets the warning flag, but Activate logs the warning only
    // for integrations that have a query.
    const int adapter = m_Definition->queryAdapter != nullptr ? m_Definition->queryAdapter(nullptr) : 0;
    if (adapter == 0)
        m_AdapterWarning = true;
    return adapter;
}

// Blocks until the fence inserted here has passed. The integration is told even when there is no
// graphics device to wait for.
void VRDevice::SyncGpu()
{
    if (HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.WaitOnCPUFence(device.InsertCPUFence());
    }
    SendEvent(kVREventGpuSynced, 0);
}

void VRDevice::UpdateTracking()
{
    // Nodes are tracked even while the device is inactive, so the event goes out in that case too.
    // It precedes Refresh, so the integration can update its poses before they are read.
    if (m_Active || m_TrackedNodes != nullptr)
        SendEvent(kVREventUpdateTracking, m_Configuration.frameIndex);
    if (m_TrackedNodes != nullptr)
    {
        m_TrackedNodes->Refresh();
        m_TrackedNodes->UpdateControllers();
    }
    if (m_Active)
    {
        UpdateTrackedCameras();
        if (AudioDevicesChanged())
            ApplyAudioDevices();
    }
}

void VRDevice::FixedUpdate()
{
    if (m_Active)
        SendEvent(kVREventFixedUpdate, 0);
}

void VRDevice::BeginFrame()
{
    if (!m_Active)
        return;
    // In mode 2 the wait is for the fence AfterPresent inserted in the previous frame, so the CPU
    // runs at most about one frame ahead. Zero means no fence is pending, as in the first frame.
    if (m_Configuration.syncMode == 2)
    {
        if (m_GpuFence != 0 && HasGfxDevice())
            GetGfxDevice().WaitOnCPUFence(static_cast<int>(m_GpuFence));
        m_GpuFence = 0;
        SendEvent(kVREventGpuSynced, 0);
    }
    SendRenderThreadEvent(kVRRenderFrameStart, m_Configuration.frameIndex);
    SendEvent(kVREventBeginFrame, m_Configuration.frameIndex);
    if (m_RecreatePending && m_RenderingEnabled)
    {
        DestroyEyeTextures();
        if (!CreateEyeTextures())
            Deactivate();
    }
    // Also cleared while rendering is off: UpdateRendering builds new textures when the pause
    // ends, at the scale then in force.
    m_RecreatePending = false;
    if (m_EyeTextures != nullptr && m_Configuration.setCount > 0)
        m_EyeTextures->ChooseFrameSets(m_Configuration.frameIndex);
    // UpdateTracking has already read the poses this frame; reading them again just before
    // rendering gives the cameras newer ones.
    if (m_TrackedNodes != nullptr)
        m_TrackedNodes->Refresh();
    UpdateTrackedCameras();
    SendEvent(kVREventFrameStarted, 0);
}

void VRDevice::EndFrame()
{
    if (!m_Active)
        return;
    if (m_EyeTextures != nullptr)
        m_EyeTextures->CopyRenderSet();
    SendRenderThreadEvent(kVRRenderFrameEnd, m_Configuration.frameIndex);
    // Mode 1 waits for the GPU within the same frame, before the integration hears that the frame
    // ended.
    if (m_Configuration.syncMode == 1)
        SyncGpu();
    SendEvent(kVREventEndFrame, m_Configuration.frameIndex);
    // SetRenderViewportScale refuses changes until this is set again.
    m_CamerasIdle = true;
}

void VRDevice::AfterPresent()
{
    if (!m_Active)
        return;
    SendRenderThreadEvent(kVRRenderAfterPresent, m_Configuration.frameIndex);
    SendEvent(kVREventAfterPresent, m_Configuration.frameIndex);
    if (m_Configuration.syncMode == 2 && HasGfxDevice())
        m_GpuFence = static_cast<uint32_t>(GetGfxDevice().InsertCPUFence());
    // Incremented last, so all events of one frame carry the same index.
    ++m_Configuration.frameIndex;
}

void VRDevice::RecreateWindow(bool paused)
{
    if (!m_Active)
        return;
    if (!paused && HasGfxDevice() && !GetGfxDevice().IsValidState())
    {
        // A lost device cannot take the window's surfaces: the integration hears of it on the main thread only,
        // so its render-thread side never rebuilds against a device that is gone.
        VELMO_LOG("Could not recreate VR window because GfxDevice is in an invalid state (device lost)");
        SendEvent(kVREventRecreateWindow, paused ? 1u : 0u);
        return;
    }
    SendEvent(kVREventRecreateWindow, paused ? 1u : 0u);
    SendRenderThreadEvent(kVRRenderWindowRecreated, paused ? 1u : 0u);
}

void VRDevice::SetRenderScale(float scale)
{
    // Ignores a change too small to matter, which would otherwise rebuild the eye textures for
    // nothing.
    if (std::fabs(m_RenderScale - scale) <= 1e-6f)
        return;
    // The textures are built at the clamped scale, so that is the size to check: a tiny request is no memory
    // shortage.
    const float built = scale < 0.01f ? 0.01f : (scale > 10.0f ? 10.0f : scale);
    if (m_EyeTextures != nullptr && m_EyeTextures->HasFirstEyeTexture() && m_EyeTextures->CheckMemory(built) == 0)
    {
        VELMO_LOG_WARNING_FORMAT("The Requested Render Scale: %f, is too large. Not enough memory to allocate Eye Textures. "
                                 "VRSettings.renderScale reverted to %f.",
                                 scale, m_RenderScale);
        return;
    }
    m_RenderScale = scale;
    if (m_Active)
    {
        SendEvent(kVREventRenderScale, FloatBits(scale));
        // The textures in use are not touched here; BeginFrame replaces them, so a frame does not
        // change size halfway.
        m_RecreatePending = true;
    }
}

void VRDevice::SetRenderViewportScale(float scale)
{
    if (!m_CamerasIdle)
    {
        VELMO_LOG_ERROR("Cannot change renderViewportScale while cameras are rendering!");
        return;
    }
    // A request of 1.7 becomes 1, and if the scale is 1 already no event is sent.
    scale = scale < 0.0f ? 0.0f : (scale > 1.0f ? 1.0f : scale);
    if (std::fabs(scale - m_RenderViewportScale) > 1e-6f)
    {
        m_RenderViewportScale = scale;
        SendEvent(kVREventViewportScale, FloatBits(scale));
    }
}

int VRDevice::GetEyeTextureWidth() const
{
    if (m_Configuration.eyeWidth != 0)
        return static_cast<int>(std::floor(m_Configuration.eyeWidth * m_RenderScale + 0.5f));
    return Ask(s_Hooks.screenWidth, 0);
}

int VRDevice::GetEyeTextureHeight() const
{
    if (m_Configuration.eyeHeight != 0)
        return static_cast<int>(std::floor(m_Configuration.eyeHeight * m_RenderScale + 0.5f));
    return Ask(s_Hooks.screenHeight, 0);
}

void VRDevice::UpdatePresence()
{
    // A restart is a full deactivation and activation, so the textures are made anew and the
    // integration gets both events.
    if (m_Configuration.needsRestart != nullptr && m_Configuration.needsRestart())
    {
        Deactivate();
        Activate();
    }
    const bool wasPresent = m_DevicePresent;
    m_DevicePresent = m_Definition->isPresent != nullptr && m_Definition->isPresent();
    if (m_DevicePresent != wasPresent)
    {
        if (m_DevicePresent && m_Configuration.queryModel != nullptr)
            m_Configuration.queryModel(&m_Configuration);
        if (!m_DevicePresent)
            std::memset(m_Configuration.model, 0, sizeof(m_Configuration.model));
    }
    // Runs when a headset that went missing comes back: the branch below set the flag, and the
    // device is loaded again by its own name with the same enable request. Clearing the flag first
    // gives one load per return.
    if (m_DevicePresent && m_ReloadPending)
    {
        dynamic_array<core::string> names(kMemVR);
        names.push_back(GetDeviceName());
        m_ReloadPending = false;
        if (VRDeviceManager* manager = VRDeviceManager::Instance())
            manager->LoadDeviceByName(names, m_EnableRequested);
    }
    if (!m_DevicePresent)
    {
        if (m_Active)
            Deactivate();
        if (m_EnableRequested)
            m_ReloadPending = true;
    }
}

void VRDevice::UpdateRendering()
{
    // Also guarantees that wantsPause is not null, which the next call relies on.
    if (!GetHasPauseRequest())
        return;
    const bool paused = m_SplashScreen == nullptr && m_Configuration.wantsPause();
    // Without running in the background the whole player is paused. Otherwise the game goes on,
    // and only the eye textures are given up further down.
    if (!Ask(s_Hooks.runInBackground, false) || m_Configuration.alwaysPauseForDevice)
    {
        if (paused && !m_PausedByDevice)
        {
            m_PausedByDevice = true;
            if (s_Hooks.setPlayerPause != nullptr)
                s_Hooks.setPlayerPause(1);
        }
        // Called repeatedly while paused, so it hands the time to the integration or sleeps a
        // tenth of a second instead of spinning.
        if (m_PausedByDevice && paused)
        {
            if (m_Configuration.whilePaused != nullptr)
                m_Configuration.whilePaused();
            else if (s_Hooks.sleepSeconds != nullptr)
                s_Hooks.sleepSeconds(0.1);
            return;
        }
        if (m_PausedByDevice && !paused)
        {
            if (s_Hooks.setPlayerPause != nullptr)
                s_Hooks.setPlayerPause(0);
            m_PausedByDevice = false;
        }
        return;
    }
    if (paused && m_RenderingEnabled)
    {
        // Clears while the eye textures still exist, as they are destroyed just below.
        if (HasGfxDevice())
            GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        m_RenderingEnabled = false;
        DestroyEyeTextures();
    }
    else if (!paused && !m_RenderingEnabled)
    {
        CreateEyeTextures();
        m_RenderingEnabled = true;
    }
}

bool VRDevice::PollQuitRequest()
{
    return m_Active && m_Configuration.wantsQuit != nullptr && m_Configuration.wantsQuit();
}

bool VRDevice::MayPause(int newState) const
{
    const bool wants = m_Configuration.wantsPause != nullptr && m_Configuration.wantsPause();
    // Refuses only a change to state 0, the resume, while the headset itself still asks for the
    // pause. UpdateRendering resumes once wantsPause is false, so its own request is not refused
    // here.
    return !(newState == 0 && m_PausedByDevice && m_SplashScreen == nullptr && wants);
}

void VRDevice::ApplyAudioDevices()
{
    if (!Ask(s_Hooks.audioAvailable, false))
        return;
    if (m_Definition->audioOutputId != nullptr)
    {
        const uint8_t* id = m_Definition->audioOutputId();
        // The id is remembered only when the driver accepted it, so AudioDevicesChanged compares
        // against what is really in use.
        if (id != nullptr && s_Hooks.setAudioOutputDriver != nullptr && s_Hooks.setAudioOutputDriver(id))
            std::memcpy(m_AudioOutputId, id, sizeof(m_AudioOutputId));
        else
            VELMO_LOG_WARNING("VR: Error setting active audio output driver.  Falling back to default.");
    }
    if (m_Definition->audioInputId != nullptr)
    {
        const uint8_t* id = m_Definition->audioInputId();
        if (s_Hooks.setAudioInputDevice != nullptr)
            s_Hooks.setAudioInputDevice(id);
        if (id != nullptr)
            std::memcpy(m_AudioInputId, id, sizeof(m_AudioInputId));
        else
            std::memset(m_AudioInputId, 0, sizeof(m_AudioInputId));
    }
}

bool VRDevice::AudioDevicesChanged() const
{
    // Changes are followed only for integrations that name both an output and an input.
    if (m_Definition->audioOutputId == nullptr || m_Definition->audioInputId == nullptr)
        return false;
    const uint8_t zero[16] = {};
    const uint8_t* output = m_Definition->audioOutputId();
    const uint8_t* input = m_Definition->audioInputId();
    return std::memcmp(output != nullptr ? output : zero, m_AudioOutputId, 16) != 0 ||
           std::memcmp(input != nullptr ? input : zero, m_AudioInputId, 16) != 0;
}

bool VRDevice::ShowOverlay(void* texture, const float* position, const float* size, float aspect)
{
    return m_Active && m_Configuration.showOverlay != nullptr && m_Configuration.showOverlay(texture, position, size, aspect);
}

void VRDevice::HideOverlay()
{
    if (m_Active && m_Configuration.hideOverlay != nullptr)
        m_Configuration.hideOverlay();
}

core::string VRDevice::GetDeviceName() const
{
    return VRFixedName(m_Definition->name, sizeof(m_Definition->name));
}

core::string VRDevice::GetModelName() const
{
    return VRFixedName(m_Configuration.model, sizeof(m_Configuration.model));
}
