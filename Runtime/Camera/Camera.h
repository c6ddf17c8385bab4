// Camera: the component through which a scene is seen. It stores the viewing settings a scene keeps
// (viewport, clip planes, field of view or orthographic size, clear settings, culling mask, targets,
// stereo settings) and derives its view and projection matrices from them and its game object's
// transform. Enabled cameras on active game objects are in the camera registry (CameraRegistry.h).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraImageEffects.h"
#include "Runtime/Camera/CameraShadowCache.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Ray.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

struct CullingParameters;
class RenderTexture;
struct RenderSurfaceBase;
class Shader;

struct CameraRect
{
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

enum CameraClearFlags
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4,
};

class Camera : public Behaviour
{
    VELMO_NATIVE_CLASS(Camera)
public:
    Camera(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    static void InitializeClass();

    void RestoreDefaults() override;
    void CheckConsistency() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void ReleaseBeforeDestroy() override;

    // Settings ------------------------------------------------------------------------------
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void AssignClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    // Run-time only: the deferred loops clear the stencil between the lights and the final pass.
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void AssignClearStencilAfterLightingPass(bool value) { m_ClearStencilAfterLightingPass = value; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void AssignBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const CameraRect& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void AssignNormalizedRect(const CameraRect& rect);
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    void AssignNearClip(float value) { m_NearClip = value; }
    void AssignFarClip(float value) { m_FarClip = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void AssignFieldOfView(float value) { m_FieldOfView = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void AssignOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void AssignOrthographicSize(float value) { m_OrthographicSize = value; }
    float GetDepth() const { return m_Depth; }
    // A camera in the registry moves to its new place in the depth order.
    void AssignDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void AssignCullingMask(uint32_t mask) { m_CullingMask = mask; }
    // The layers whose objects the mouse-event pass may hit through this camera (not stored: all by default).
    uint32_t GetEventMask() const { return m_EventMask; }
    void AssignEventMask(uint32_t mask) { m_EventMask = mask; }
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void AssignTargetDisplay(int32_t display) { m_TargetDisplay = display; }
    int32_t GetTargetTextureID() const { return m_TargetTexture.GetInstanceID(); }
    // The render texture the camera draws into, by instance id (0: the display).
    void AssignTargetTextureID(int32_t instanceID);
    // The target texture when it still exists and is a render texture, else null (the display).
    RenderTexture* GetTargetTexture() const;
    void AssignTargetTexture(RenderTexture* texture);
    // Where the running render draws (the stack's target); the target texture outside a render.
    RenderTexture* GetCurrentTargetTexture() const;
    void AssignCurrentTargetTexture(RenderTexture* texture);
    // Bit 0 a depth texture, bit 1 a depth-normals texture each render (CameraDepthTextures.h).
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void AssignDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    // The depth textures of the last render (borrowed from the temporary pool until the next).
    RenderTexture* GetDepthTexture() const;
    RenderTexture* GetDepthNormalsTexture() const;
    void AssignDepthTexture(RenderTexture* texture);
    void AssignDepthNormalsTexture(RenderTexture* texture);
    // Explicit target buffers (Camera.SetTargetBuffers): colour surfaces and a depth surface of render textures the
    // camera draws into instead of a target texture; a null first colour or depth buffer is the back buffer's.
    enum { kMaxTargetColorBuffers = 8 };
    void AssignTargetBuffers(RenderSurfaceBase* const* colors, int count, RenderSurfaceBase* depth);
    void ResetTargetBuffers() { AssignTargetBuffers(nullptr, 0, nullptr); }
    RenderSurfaceBase* GetTargetColorBuffer(int index) const { return index >= 0 && index < kMaxTargetColorBuffers ? m_TargetColorBuffers[index] : nullptr; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // How many colour buffers are set and are not a back buffer.
    int CountExplicitColorBuffers() const;
    bool GetForceIntoRenderTexture() const { return m_ForceIntoRT; }
    void AssignForceIntoRenderTexture(bool value) { m_ForceIntoRT = value; }
    void AssignAllowHDR(bool value) { m_HDR = value; }
    void AssignAllowMSAA(bool value) { m_AllowMSAA = value; }
    // Drawn eye by eye: a VR device renders and the camera targets an eye (a camera with a target texture only
    // inside its own per-eye loop).
    bool IsStereoEnabled() const;
    int32_t GetTargetEye() const { return m_TargetEye; }
    void AssignTargetEye(int32_t eye) { m_TargetEye = eye; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    void AssignStereoSeparation(float separation) { m_StereoSeparation = separation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void AssignStereoConvergence(float convergence) { m_StereoConvergence = convergence; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    bool IsRenderingStereo() const { return m_IsRenderingStereo; }
    void SetIsRenderingStereo(bool rendering) { m_IsRenderingStereo = rendering; }
    // The managed setter: refused with a warning while a VR device drives the camera's field of view.
    void SetFieldOfView(float value);
    bool IsFieldOfViewFromVR() const;
    bool GetAllowHDR() const { return m_HDR; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    bool IsRendering() const { return m_IsRendering; }
    void SetIsRendering(bool rendering) { m_IsRendering = rendering; }
    bool IsStandaloneRendering() const { return m_IsStandaloneRendering; }
    void SetIsStandaloneRendering(bool rendering) { m_IsStandaloneRendering = rendering; }
    float GetAspect() const { return m_Aspect; }
    // A set aspect stays until ResetAspect; otherwise the aspect follows the pixel rect.
    void AssignAspect(float aspect)
    {
        m_Aspect = aspect;
        m_ImplicitAspect = false;
    }
    void ResetAspect();
    bool IsImplicitAspect() const { return m_ImplicitAspect; }
    int32_t GetRenderingPath() const { return m_RenderingPath; }
    void AssignRenderingPath(int32_t path) { m_RenderingPath = path; }
    // The path the camera draws with: the graphics settings' for -1; the deferred paths only where
    // the device has them, for a perspective camera without an oblique near plane; else forward.
    int32_t GetEffectiveRenderingPath() const;

    // A camera whose clip planes, field of view, size or viewport are not finite draws nothing.
    bool IsValid() const;
    // Valid, with a viewport that reaches into the target, far beyond near and a usable size or
    // field of view.
    bool IsValidToRender() const;

    // Target and pixel rectangles ---------------------------------------------------------------
    // The size of the surface the camera draws into (rendering sets it; the conversions use it).
    void AssignTargetSize(int width, int height);
    void ComputeTargetSize(int& width, int& height) const;
    // The viewport in pixels of the current target, clipped to it; and rounded to whole pixels.
    CameraRect ComputePixelRect() const;
    CameraRect ComputeRoundedPixelRect() const;
    // A pixel rectangle of the current target becomes the normalized viewport.
    void AssignPixelRect(const CameraRect& pixels);

    // Matrices ------------------------------------------------------------------------------
    // World to camera space: the transform's inverse with z turned round (the camera looks along
    // +z), or the matrix set by the user.
    Matrix4x4f ComputeWorldToCameraMatrix() const;
    // Perspective or orthographic for the current settings and the given aspect, or the user's.
    Matrix4x4f ComputeProjectionMatrix(float aspect) const;
    Matrix4x4f GetProjectionMatrix() const { return ComputeProjectionMatrix(m_Aspect); }
    Matrix4x4f GetCameraToWorldMatrix() const;
    Matrix4x4f GetWorldToClipMatrix() const;
    Matrix4x4f GetNonJitteredProjectionMatrix() const;
    // The non-jittered projection with its near plane moved to nearPlane, the far plane kept.
    Matrix4x4f FetchNonJitteredProjectionWithNear(float nearPlane) const;
    Vector3f GetPosition() const;
    // The unit forward axis of camera-to-world (zero for a degenerate matrix).
    Vector3f GetForward() const;

    // The device-ready view-projection of the previous and the current frame, for motion vectors: both taken when
    // the camera enters the update lists, the current one moved into the previous one at the end of every frame.
    void InitViewProjectionHistory();
    // This frame's view-projection as the device takes it (no jitter: this engine jitters no projection).
    Matrix4x4f ComputeDeviceViewProjection() const;
    void AdvanceViewProjectionHistory() { m_PreviousViewProjection = m_CurrentViewProjection; }
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }
    const Matrix4x4f& GetCurrentViewProjection() const { return m_CurrentViewProjection; }
    void AssignCurrentViewProjection(const Matrix4x4f& matrix) { m_CurrentViewProjection = matrix; }

    void AssignWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix() { m_ImplicitWorldToCamera = true; }
    // A projection without an oblique near plane also becomes the non-jittered one.
    void AssignProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCamera() const { return m_ImplicitWorldToCamera; }
    bool IsImplicitProjection() const { return m_ImplicitProjection; }
    bool IsImplicitNonJitteredProjection() const { return m_ImplicitNonJitteredProjection; }
    // The near and far distances of the projection: the settings unless the user set a matrix.
    float ProjectionNear() const;
    float ProjectionFar() const;

    // Conversions: false and (0, 0, 0) when the point cannot be converted ------------------------
    bool ScreenToWorldPoint(const Vector3f& screen, Vector3f& out) const;
    bool WorldToScreenPoint(const Vector3f& world, Vector3f& out) const;
    bool WorldToViewportPoint(const Vector3f& world, Vector3f& out) const;
    bool ViewportToWorldPoint(const Vector3f& viewport, Vector3f& out) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToScreenPoint(const Vector3f& viewport) const;
    Vector3f ViewportToCameraPoint(const Vector3f& viewport) const;
    // From the near plane through the screen point; from the camera along +z when that fails.
    Ray ScreenPointToRay(float x, float y) const;

    // Culling ---------------------------------------------------------------------------------
    // Per-layer far distances, 0 for the far plane; spherical compares distances from the camera.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void AssignLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void AssignLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    // Planes of the culling matrix (near and far from the transform unless the view is the user's),
    // mask, layer distances and position.
    void BuildCullingParameters(CullingParameters& out) const;
    bool IsCulling() const { return m_IsCulling; }
    // The shader that replaces every material of the camera's renders (null: none, or gone) and the tag
    // whose value picks its subshader ("" for its first).
    Shader* GetReplacementShader() const;
    const core::string& GetReplacementTag() const { return m_ReplacementTag; }
    void AssignReplacementShader(Shader* shader, const char* tag);
    void ResetReplacementShader();

    // Sorting and render-loop settings ------------------------------------------------------------
    // 0 default, 1 perspective, 2 orthographic, 3 along the custom axis.
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    // The camera's own sort replaces the graphics settings' one.
    void AssignTransparencySort(int32_t mode, const Vector3f& axis);
    void ResetTransparencySort() { m_ImplicitTransparencySort = true; }
    bool IsImplicitTransparencySort() const { return m_ImplicitTransparencySort; }
    // Opaque distance sorting of the deferred loops: 0 default (front to back unless the GPU removes hidden surfaces
    // itself), 1 front to back, other values none. Run-time state: no camera stores it yet.
    int32_t GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void AssignOpaqueSortMode(int32_t mode) { m_OpaqueSortMode = mode; }
    bool GetTransparentUsesProjection() const { return m_TransparentUsesProjection; }
    void AssignTransparentUsesProjection(bool value) { m_TransparentUsesProjection = value; }

    // The command buffers of the 25 camera events, run where each event passes.
    CameraCommandBuffers& GetCommandBuffers() { return m_CommandBuffers; }
    const CameraCommandBuffers& GetCommandBuffers() const { return m_CommandBuffers; }
    // The shadow maps rendered for this camera in its current render (both eyes of a stereo render), by light.
    CameraShadowCache& GetShadowCache() { return m_ShadowCache; }

    // The image effects that process the camera's picture (behaviours add and remove themselves).
    CameraImageEffects& GetImageEffects() { return m_ImageEffects; }
    const CameraImageEffects& GetImageEffects() const { return m_ImageEffects; }

    // Native callbacks by camera event number, run in the order they were added.
    typedef void (*CameraCallback)(Camera& camera, void* userData);
    void AddCameraCallback(CameraCallback callback, void* userData, int event);
    void RemoveCameraCallback(CameraCallback callback, void* userData, int event);
    void InvokeCameraCallbacks(int event);
    void SetIsCulling(bool culling) { m_IsCulling = culling; }

    // The viewport in pixels of a target of the given size (rounded to whole pixels).
    void ComputePixelRect(int targetWidth, int targetHeight, int& x, int& y, int& width, int& height) const;

    // Every camera constructed and not yet released.
    static const dynamic_array<Camera*>& AllCameras();

private:
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    CameraRect m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    uint32_t m_CullingMask;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    int32_t m_RenderingPath;
    PPtr<Object> m_TargetTexture;
    PPtr<Object> m_ReplacementShader;
    core::string m_ReplacementTag{kMemString};
    int32_t m_CurrentTargetTexture = 0;
    RenderSurfaceBase* m_TargetColorBuffers[kMaxTargetColorBuffers] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    uint32_t m_DepthTextureMode = 0;
    int32_t m_DepthTexture = 0;
    int32_t m_DepthNormalsTexture = 0;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    bool m_HDR;
    bool m_AllowMSAA;
    bool m_ForceIntoRT;
    bool m_OcclusionCulling;
    float m_StereoConvergence;
    float m_StereoSeparation;
    bool m_StereoMirrorMode;
    bool m_IsRenderingStereo = false;

    float m_Aspect = 1.0f;
    bool m_ImplicitAspect = true;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitNonJitteredProjection = true;
    bool m_LayerCullSpherical = false;
    bool m_IsCulling = false;
    bool m_IsRendering = false;
    bool m_IsStandaloneRendering = false;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_NonJitteredProjectionMatrix;
    Matrix4x4f m_PreviousViewProjection;
    Matrix4x4f m_CurrentViewProjection;
    float m_LayerCullDistances[32] = {};
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis = Vector3f(0, 0, 1);
    int32_t m_OpaqueSortMode = 0;
    bool m_ImplicitTransparencySort = true;
    bool m_TransparentUsesProjection = true;
    bool m_ClearStencilAfterLightingPass = false;
    struct CallbackEntry
    {
        CameraCallback callback;
        void* userData;
        int event;
    };
    dynamic_array<CallbackEntry> m_CameraCallbacks{kMemRenderer};
    CameraCommandBuffers m_CommandBuffers{25};
    CameraShadowCache m_ShadowCache;
    CameraImageEffects m_ImageEffects;
};
