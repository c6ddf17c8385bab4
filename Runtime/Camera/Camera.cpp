/*
 * Holds a camera's settings, stores and repairs them, and derives its view matrix, projection and
 * pixel rect from them. Two lists track cameras: one takes each camera from its constructor until
 * ReleaseBeforeDestroy, while the registry takes it in EnterUpdateLists and drops it in
 * LeaveUpdateLists. View, projection and aspect each follow the settings while their "implicit"
 * flag is set, and an explicit value wins otherwise. Changes to the rect or depth go through the
 * assign methods, which also refresh the aspect or the registry entry.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroupManager.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraScriptImageFilters.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Camera, 20, &ProduceNativeObject<Camera>, &Camera::InitializeClass, nullptr, nullptr)

namespace
{
dynamic_array<Camera*>& CameraList()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<Camera*>& list = *new dynamic_array<Camera*>(kMemRenderer);
    return list;
}

// Gives the culling mask its stored shape, a "BitField" holding one m_Bits value, while the camera
// itself keeps a plain integer.
struct StoredBitField
{
    uint32_t m_Bits;
    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "m_Bits", m_Bits, 0x400001);
    }
};

// A stored "PPtr<RenderTexture>": the render-texture class belongs to the texture code.
struct RenderTextureReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};

bool IsFinite(float value)
{
    return std::isfinite(value);
}
}  // namespace

void Camera::InitializeClass()
{
    // Later calls return here, so the renamed field and the image filter hooks are set up once.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    // Older files store the orthographic flag under its former name.
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    InstallScriptImageFilterHooks();
}

// Cameras appear here from construction on, whether or not they have entered the registry. The
// order is not stable, since removal moves the last entry.
const dynamic_array<Camera*>& Camera::AllCameras()
{
    return CameraList();
}

// The members initialised here are the ones RestoreDefaults leaves alone, so the culling mask,
// target eye, occlusion and stereo settings survive a restore.
Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CullingMask(0xFFFFFFFFu), m_TargetEye(3), m_OcclusionCulling(true), m_StereoConvergence(10.0f),
      m_StereoSeparation(0.022f), m_StereoMirrorMode(false)
{
    RestoreDefaults();
    // The list holds a raw pointer, so ReleaseBeforeDestroy must run before the camera's memory
    // goes away.
    CameraList().push_back(this);
}

void Camera::RestoreDefaults()
{
    m_ClearFlags = kCameraClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_NormalizedViewPortRect = CameraRect();
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_RenderingPath = -1;
    m_TargetDisplay = 0;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    // The aspect follows the pixel rect again (square while no target is known): defaults restored after the
    // camera joined keep the screen's shape it took then.
    ResetAspect();
    // When the settings are not loaded, the sort mode and axis keep the values they had.
    if (const GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded())
    {
        m_TransparencySortMode = settings->GetTransparencySortMode();
        m_TransparencySortAxis = settings->GetTransparencySortAxis();
    }
    m_ImplicitTransparencySort = true;
}

// One function serves each kind of transfer. Members whose type differs from the stored one go
// through a local that is filled first and copied back afterwards, so a write leaves them
// unchanged and a read updates them. The order and the names, spaces included, are the stored
// layout: changing either affects data already saved.
template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Behaviour::Transfer(transfer);
    TransferField(transfer, "m_ClearFlags", m_ClearFlags);
    StoredColorRGBA color{m_BackGroundColor.r, m_BackGroundColor.g, m_BackGroundColor.b, m_BackGroundColor.a};
    TransferField(transfer, "m_BackGroundColor", color);
    m_BackGroundColor = ColorRGBAf(color.r, color.g, color.b, color.a);
    StoredRectf rect{m_NormalizedViewPortRect.x, m_NormalizedViewPortRect.y, m_NormalizedViewPortRect.width, m_NormalizedViewPortRect.height};
    TransferField(transfer, "m_NormalizedViewPortRect", rect);
    m_NormalizedViewPortRect = CameraRect{rect.x, rect.y, rect.width, rect.height};
    TransferField(transfer, "near clip plane", m_NearClip);
    TransferField(transfer, "far clip plane", m_FarClip);
    TransferField(transfer, "field of view", m_FieldOfView);
    TransferField(transfer, "orthographic", m_Orthographic);
    // The padding after the flag belongs to the stored layout, so the next float starts on an
    // aligned offset.
    transfer.Align();
    TransferField(transfer, "orthographic size", m_OrthographicSize);
    TransferField(transfer, "m_Depth", m_Depth);
    StoredBitField mask{m_CullingMask};
    TransferField(transfer, "m_CullingMask", mask);
    m_CullingMask = mask.m_Bits;
    TransferField(transfer, "m_RenderingPath", m_RenderingPath);
    RenderTextureReference target{m_TargetTexture.GetInstanceID()};
    TransferField(transfer, "m_TargetTexture", target);
    m_TargetTexture.SetInstanceID(target.instanceID);
    TransferField(transfer, "m_TargetDisplay", m_TargetDisplay);
    // A local fixes the stored width at 32 bits, whatever type the member has.
    int32_t eye = m_TargetEye;
    TransferField(transfer, "m_TargetEye", eye);
    m_TargetEye = eye;
    TransferField(transfer, "m_HDR", m_HDR);
    TransferField(transfer, "m_AllowMSAA", m_AllowMSAA);
    TransferField(transfer, "m_ForceIntoRT", m_ForceIntoRT);
    TransferField(transfer, "m_OcclusionCulling", m_OcclusionCulling);
    transfer.Align();
    TransferField(transfer, "m_StereoConvergence", m_StereoConvergence);
    TransferField(transfer, "m_StereoSeparation", m_StereoSeparation);
    TransferField(transfer, "m_StereoMirrorMode", m_StereoMirrorMode);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Camera)

void Camera::CheckConsistency()
{
    // Keep the viewport inside the target and the clip planes in order.
    CameraRect& r = m_NormalizedViewPortRect;
    // A rect with a NaN or infinite part is left as it is, so IsValid can still report it.
    if (IsFinite(r.x) && IsFinite(r.y) && IsFinite(r.width) && IsFinite(r.height))
    {
        // Edges are clamped, not the size, so the part inside the target stays where it was: x =
        // -0.25 with width 1 becomes x = 0 with width 0.75.
        const float x0 = std::fmin(std::fmax(r.x, 0.0f), 1.0f);
        const float y0 = std::fmin(std::fmax(r.y, 0.0f), 1.0f);
        const float x1 = std::fmin(std::fmax(r.x + r.width, 0.0f), 1.0f);
        const float y1 = std::fmin(std::fmax(r.y + r.height, 0.0f), 1.0f);
        // A negative width ends as zero: x = 0.5 with width -0.2 gives edges 0.5 and 0.3, and the
        // difference is raised to 0.
        r = CameraRect{x0, y0, std::fmax(x1 - x0, 0.0f), std::fmax(y1 - y0, 0.0f)};
    }
    // A perspective projection needs a near plane in front of the eye; an orthographic one may
    // have it at zero or behind.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // The near plane must be settled first because the far plane is measured from it: near 0 and
    // far 0 in perspective become 0.01 and 0.02. NaN fails both comparisons and stays for IsValid
    // to find.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

// Only tests and changes nothing. Field of view and orthographic size are both checked, whichever
// projection is in use.
bool Camera::IsValid() const
{
    const CameraRect& r = m_NormalizedViewPortRect;
    return IsFinite(m_NearClip) && IsFinite(m_FarClip) && IsFinite(m_FieldOfView) && IsFinite(m_OrthographicSize) && IsFinite(r.x) && IsFinite(r.y) &&
           IsFinite(r.width) && IsFinite(r.height) && m_FarClip > m_NearClip;
}

// The rect is stored unclamped; ComputePixelRect limits it to the target when it is used. An
// aspect set explicitly is not touched.
void Camera::AssignNormalizedRect(const CameraRect& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::AssignDepth(float depth)
{
    m_Depth = depth;
    // The new depth is stored before the camera is taken out and added back, so the registry
    // receives it with the new value. A camera outside the manager just keeps the value until it
    // joins.
    if (IsAddedToManager())
    {
        GetCameraRegistry().RemoveCamera(this);
        GetCameraRegistry().AddCamera(this);
    }
}

void Camera::EnterUpdateLists()
{
    GetCameraRegistry().AddCamera(this);
    InitViewProjectionHistory();
    // Scripts that joined before the camera existed or was enabled join now.
    RegisterScriptImageFilters(*this);
    // Until its first draw a camera knows no target; one that draws to the screen takes the screen's
    // size now, so what starts with the scene (a collider fitted to the view, a board fitted to the
    // camera) sees the screen's aspect rather than a square one.
    int width = 0, height = 0;
    GetRememberedScreenSize(width, height);
    // All conditions must hold: no size known yet, a real screen size remembered, and no target
    // texture, whose shape could differ from the screen's.
    if (m_TargetWidth == 0 && m_TargetHeight == 0 && width > 0 && height > 0 && GetTargetTexture() == nullptr)
    {
        AssignTargetSize(width, height);
        if (m_ImplicitAspect)
            ResetAspect();
    }
}

void Camera::LeaveUpdateLists()
{
    GetCameraRegistry().RemoveCamera(this);
}

void Camera::ReleaseBeforeDestroy()
{
    // The registry, the LOD manager (if there is one) and the camera list all let go before the
    // base class releases, so none of them is left with a dangling pointer.
    GetCameraRegistry().RemoveCamera(this);
    if (LODGroupManager* lod = LODGroupManager::Find())
        lod->RemoveCamera(this);
    AssignDepthTexture(nullptr);
    AssignDepthNormalsTexture(nullptr);
    m_CommandBuffers.EndOfFrame();
    m_CommandBuffers.ClearAll();
    dynamic_array<Camera*>& list = CameraList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this)
        {
            // The last entry fills the gap, which avoids shifting the rest: removing A from A, B,
            // C leaves C, B. The constructor adds each camera once, so the search can stop here.
            list[i] = list.back();
            list.pop_back();
            break;
        }
    Behaviour::ReleaseBeforeDestroy();
}

Vector3f Camera::GetPosition() const
{
    Transform* transform = GetTransformOfComponent(*this);
    // A camera without a transform counts as standing at the origin.
    return transform != nullptr ? transform->ComputeWorldPosition() : Vector3f(0, 0, 0);
}

Matrix4x4f Camera::ComputeWorldToCameraMatrix() const
{
    // An explicit matrix is returned untouched, so it must already look down -z.
    if (!m_ImplicitWorldToCamera)
        return m_WorldToCameraMatrix;
    Transform* transform = GetTransformOfComponent(*this);
    // Storage is by columns, so the third row sits at indices 2, 6, 10 and 14. For an unrotated
    // camera at the origin, a point at z = 5 ends at z = -5.
    Matrix4x4f view = transform != nullptr ? transform->ComputeWorldToLocalRigidMatrix() : Matrix4x4f();
    // Camera space looks down -z: negate the third row.
    for (int c = 0; c < 4; ++c)
        view.m_Data[2 + 4 * c] = -view.m_Data[2 + 4 * c];
    return view;
}

Matrix4x4f Camera::ComputeProjectionMatrix(float aspect) const
{
    // An explicit projection ignores the aspect passed in.
    if (!m_ImplicitProjection)
        return m_ProjectionMatrix;
    Matrix4x4f projection;
    // The orthographic size is half the view's height: size 5 with aspect 2 spans -10 to 10 across
    // and -5 to 5 up.
    if (m_Orthographic)
        projection.SetOrthographic(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    else
        projection.SetPerspective(m_FieldOfView, aspect, m_NearClip, m_FarClip);
    return projection;
}

void Camera::ComputePixelRect(int targetWidth, int targetHeight, int& x, int& y, int& width, int& height) const
{
    const CameraRect& r = m_NormalizedViewPortRect;
    // Clamped again here, since an assigned rect may reach outside the target.
    const float x0 = std::fmin(std::fmax(r.x, 0.0f), 1.0f) * float(targetWidth);
    const float y0 = std::fmin(std::fmax(r.y, 0.0f), 1.0f) * float(targetHeight);
    const float x1 = std::fmin(std::fmax(r.x + r.width, 0.0f), 1.0f) * float(targetWidth);
    const float y1 = std::fmin(std::fmax(r.y + r.height, 0.0f), 1.0f) * float(targetHeight);
    // Edges are rounded and the size is taken from them, so neighbouring views meet without a gap
    // or overlap. On a target 101 wide, the left half ends at 50.5, rounded to 51, and the right
    // half starts at 51 with width 50; rounding each width alone would give 51 + 51 = 102.
    x = int(std::lround(x0));
    y = int(std::lround(y0));
    width = std::max(int(std::lround(x1)) - x, 0);
    height = std::max(int(std::lround(y1)) - y, 0);
}
