// Camera: the component through which a scene is seen. It stores the viewing settings a scene keeps
// (viewport, clip planes, field of view or orthographic size, clear settings, culling mask, targets,
// stereo settings) and derives its view and projection matrices from them and its game object's
// transform. Enabled cameras on active game objects are in the camera registry (CameraRegistry.h).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"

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

    void RestoreDefaults() override;
    void CheckConsistency() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void ReleaseBeforeDestroy() override;

    // Settings ------------------------------------------------------------------------------
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void AssignClearFlags(uint32_t flags) { m_ClearFlags = flags; }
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
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    bool GetAllowHDR() const { return m_HDR; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    float GetAspect() const { return m_Aspect; }
    void AssignAspect(float aspect) { m_Aspect = aspect; }

    // A camera whose clip planes, field of view, size or viewport are not finite draws nothing.
    bool IsValid() const;

    // Matrices ------------------------------------------------------------------------------
    // World to camera space: the transform's inverse with z turned round (the camera looks along +z).
    Matrix4x4f ComputeWorldToCameraMatrix() const;
    // Perspective or orthographic for the current settings and the given aspect.
    Matrix4x4f ComputeProjectionMatrix(float aspect) const;
    Vector3f GetPosition() const;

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
    int32_t m_RenderingPath;
    PPtr<Object> m_TargetTexture;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    bool m_HDR;
    bool m_AllowMSAA;
    bool m_ForceIntoRT;
    bool m_OcclusionCulling;
    float m_StereoConvergence;
    float m_StereoSeparation;
    bool m_StereoMirrorMode;

    float m_Aspect = 1.0f;
};
