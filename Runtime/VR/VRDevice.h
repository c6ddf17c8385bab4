// The engine's single head-mounted-display device: binds one registered integration to the engine, holds the
// configuration the integration filled, answers the stereo questions of cameras (eye viewports, view and projection
// matrices, field of view, separation, eye-texture size) and forwards the frame's events to the integration on the
// main thread and, through the graphics device, on the render thread. Driven from fixed player-loop positions.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/VR/VRIntegrationInterface.h"

class VRTrackedNodeManager;
class VREyeTextureManager;
class VRSplashScreen;
struct VRSplashParameters;

struct VRRect
{
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

// What the eye matrices need of a camera.
struct VRCameraParams
{
    Matrix4x4f worldToCamera;    // the camera's implicit view (z flipped)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;   // degrees, vertical
    float separation = 0.022f;   // the camera's effective stereo separation
    float convergence = 10.0f;
    VRRect viewport;             // normalized
    float parentScale[3] = {1.0f, 1.0f, 1.0f};
    int32_t transformId = 0;
};

class IVRDevice
{
public:
    virtual ~IVRDevice() = default;
};

class VRDevice : public IVRDevice
{
public:
    explicit VRDevice(const VRDeviceDefinition* definition);
    ~VRDevice() override;

    bool Initialize(bool enable);
    void Shutdown();
    void Activate();
    void Deactivate();
    void StopIfActive();
    bool GetActive() const { return m_Active; }
    bool GetRenderingEnabled() const { return m_RenderingEnabled; }
    bool GetEnableRequested() const { return m_EnableRequested; }

    int QueryGraphicsAdapter();
    bool GetAdapterWarning() const { return m_AdapterWarning; }
    uint8_t GetDefinitionOption0() const { return m_Definition->option0; }
    uint8_t GetDefinitionOption1() const { return m_Definition->option1; }
    bool GetUsesStereoBackBuffer() const { return m_Definition->usesStereoBackBuffer != 0; }

    // Frame, in player-loop order.
    void UpdateTracking();
    void FixedUpdate();
    void BeginFrame();
    void EndFrame();
    void AfterPresent();
    void RecreateWindow(bool paused);
    void SyncGpu();

    // Cameras.
    void BeginCamera(bool combinedCulling);
    // Returns the eye's normalized viewport for the camera's (the camera takes it).
    VRRect BeginEye(const VRRect& cameraViewport, int eye, bool fullWidth);
    void EndEye(int eye);
    int GetCurrentEye() const { return m_CurrentEye; }
    // Masks what the lenses never show of the current eye, for a camera drawing the eye's whole viewport.
    void DrawOcclusionMesh(const VRRect& cameraViewport);
    VRRect GetEyeViewport(const VRRect& viewport, int eye, bool fullWidth, int layout) const;
    Matrix4x4f GetEyeViewMatrix(const VRCameraParams& camera, int eye) const;
    Matrix4x4f GetEyeProjectionMatrix(const VRCameraParams& camera, int eye) const;
    Matrix4x4f ComputeEyeProjection(const VRCameraParams& camera, int eye, float nearOffset, float farOffset) const;
    void GetCombinedCullingParameters(const VRCameraParams& camera, Matrix4x4f& view, Matrix4x4f& projection, float& separation) const;
    bool GetDrivesFieldOfView() const { return m_Active && m_Configuration.deviceFieldOfView; }
    float GetFieldOfView() const { return m_Configuration.fieldOfView; }
    float GetStereoAspect(const VRRect& viewport, int eye, bool fullWidth) const;
    bool GetDrivesSeparation() const { return m_Active && m_Configuration.deviceSeparation; }
    float GetEyeSeparation() const;
    bool GetUsesStandardSkybox() const { return m_Active && !m_Configuration.skyboxInsideFarPlane; }
    bool GetSkipsPresentWait() const { return m_Active && m_Configuration.skipPresentWait; }
    bool GetPresentsFrames() const { return m_Active && m_Configuration.devicePresents; }
    bool AdjustSinglePassRect(int eye, const VRRect& in, VRRect& out) const;

    // Scales.
    void SetRenderScale(float scale);
    float GetRenderScale() const { return m_RenderScale; }
    void SetRenderViewportScale(float scale);
    float GetRenderViewportScale() const { return m_RenderViewportScale; }
    int GetEyeTextureWidth() const;
    int GetEyeTextureHeight() const;

    // Eye textures.
    bool CreateEyeTextures();
    void DestroyEyeTextures();
    void RequestEyeTextureRecreation() { m_RecreatePending = true; }
    bool GetRecreatePending() const { return m_RecreatePending; }
    VREyeTextureManager* GetEyeTextures() const { return m_EyeTextures; }
    // The layout cameras render in this frame (0 without eye textures).
    int GetCurrentLayout() const;
    bool GetUsesSharedEyeTexture() const;
    int GetEyeTextureDimension() const;
    RenderTextureDesc GetEyeTextureDesc() const;
    RenderTexture* GetEyeTexture(int eye) const;
    // The back end asks for the native surface of an eye texture the device allocates (by its texture id).
    bool CreateEyeSurface(int32_t textureId, void* surface, const void* descriptor, bool* outNotFlipped, void* extra);
    bool ReleaseEyeSurface(int32_t textureId, void* surface);

    // Presence, pause, quit, audio.
    void UpdatePresence();
    void UpdateRendering();
    bool PollQuitRequest();
    bool GetHasPauseRequest() const { return m_Active && m_Configuration.wantsPause != nullptr; }
    bool MayPause(int newState) const;
    void ApplyAudioDevices();
    bool AudioDevicesChanged() const;
    // The VR splash: shown while the first scene loads when the player settings name a picture.
    bool ShouldShowSplashScreen() const;
    void CreateSplashScreen();
    void UpdateSplashScreen();
    bool HasSplashScreen() const { return m_SplashScreen != nullptr; }
    VRSplashScreen* GetSplashScreen() const { return m_SplashScreen; }
    // An integration's own splash (null: the built-in one with the default parameters).
    using SplashFactory = VRSplashScreen* (*)(VRDevice& device);
    void SetSplashFactory(SplashFactory factory) { m_SplashFactory = factory; }
    VRSplashParameters DefaultSplashParameters() const;
    bool ShowOverlay(void* texture, const float* position, const float* size, float aspect);
    void HideOverlay();

    // Render thread: an event that came back through the graphics device.
    void HandleRenderThreadEvent(int code, uint32_t data);

    core::string GetDeviceName() const;
    core::string GetModelName() const;
    const VRDeviceDefinition& GetDefinition() const { return *m_Definition; }
    VRDeviceConfiguration& GetConfiguration() { return m_Configuration; }
    const VRDeviceConfiguration& GetConfiguration() const { return m_Configuration; }
    VRTrackedNodeManager* GetTrackedNodes() const { return m_TrackedNodes; }
    uint32_t GetGpuFence() const { return m_GpuFence; }

private:
    void UpdateTrackedCameras();
    void DestroySplashScreen();
    void SendEvent(int code, uint32_t data);
    void SendRenderThreadEvent(int code, uint32_t data);
    static uint32_t FloatBits(float value);

    VRDeviceDefinition m_OwnDefinition;
    const VRDeviceDefinition* m_Definition;
    VRDeviceConfiguration m_Configuration;
    VRTrackedNodeManager* m_TrackedNodes = nullptr;
    VRSplashScreen* m_SplashScreen = nullptr;
    SplashFactory m_SplashFactory = nullptr;
    VREyeTextureManager* m_EyeTextures = nullptr;
    int32_t m_SavedOrientation = 0;
    bool m_EnableRequested = false;
    bool m_DevicePresent = false;
    bool m_ReloadPending = false;
    bool m_Active = false;
    bool m_RenderingEnabled = true;
    bool m_RecreatePending = false;
    float m_RenderScale = 1.0f;
    float m_RenderViewportScale = 1.0f;
    int32_t m_CurrentEye = -1;
    uint32_t m_GpuFence = 0;
    bool m_PausedByDevice = false;
    bool m_AdapterWarning = false;
    bool m_CamerasIdle = true;
    bool m_HooksInstalled = false;
    uint8_t m_AudioOutputId[16] = {};
    uint8_t m_AudioInputId[16] = {};
};
