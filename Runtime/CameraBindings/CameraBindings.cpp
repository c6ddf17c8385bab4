/*
 * Exposes the native camera and Graphics.Blit to scripts as internal calls. InstallCameraBindings
 * hands over a registrar that binds the managed names in its table to the thin functions here. The
 * camera accessors turn the managed object into its native Camera, forward the call and convert
 * the result; structures travel through pointers, and native objects go back as their managed
 * wrappers. No camera state is kept here: the values live in Camera and the list of cameras in the
 * registry.
 */
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/CameraBindings/CameraPhysicsPick.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The managed Rect as it lies in memory (the managed Ray is the engine's).
struct ManagedRect
{
    // Scripts pass pointers to this layout, so the four floats must keep their order and stay 16
    // bytes in total. The accessors copy field by field to and from CameraRect, which leaves that
    // type free to be laid out differently.
    float x, y, width, height;
};

float CameraGetFieldOfView(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetFieldOfView();
}

// The value is forwarded unchanged, as in the other scalar setters below; no range is checked on
// this side.
void CameraSetFieldOfView(ScriptingObjectPtr self, float value)
{
    NativeOrRaise<Camera>(self).SetFieldOfView(value);
}

float CameraGetNearClipPlane(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetNear();
}

void CameraSetNearClipPlane(ScriptingObjectPtr self, float value)
{
    NativeOrRaise<Camera>(self).AssignNearClip(value);
}

float CameraGetFarClipPlane(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetFar();
}

// Near and far are set by separate calls and are not compared here, so a script may pass through a
// moment where far is below near.
void CameraSetFarClipPlane(ScriptingObjectPtr self, float value)
{
    NativeOrRaise<Camera>(self).AssignFarClip(value);
}

float CameraGetOrthographicSize(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetOrthographicSize();
}

void CameraSetOrthographicSize(ScriptingObjectPtr self, float value)
{
    NativeOrRaise<Camera>(self).AssignOrthographicSize(value);
}

// Depth is read-only for scripts here: the table below registers no setter for it.
float CameraGetDepth(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetDepth();
}

float CameraGetAspect(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetAspect();
}

// A set aspect stops following the target's shape. With 2.0 set, a screen that changes to 320 x
// 480 leaves the aspect at 2.0, while a camera with an implicit aspect goes to 0.667.
void CameraSetAspect(ScriptingObjectPtr self, float value)
{
    NativeOrRaise<Camera>(self).AssignAspect(value);
}

// The mask crosses as a signed integer with its bits unchanged, so a mask of all 32 layers reads
// as -1 in a script.
int32_t CameraGetCullingMask(ScriptingObjectPtr self)
{
    return int32_t(NativeOrRaise<Camera>(self).GetCullingMask());
}

int32_t CameraGetClearFlags(ScriptingObjectPtr self)
{
    return int32_t(NativeOrRaise<Camera>(self).GetClearFlags());
}

int32_t CameraGetDepthTextureMode(ScriptingObjectPtr self)
{
    return int32_t(NativeOrRaise<Camera>(self).GetDepthTextureMode());
}

// The cast back to unsigned undoes the getter's cast, so a mode that was read can be written back
// with the same bits.
void CameraSetDepthTextureMode(ScriptingObjectPtr self, int32_t value)
{
    NativeOrRaise<Camera>(self).AssignDepthTextureMode(uint32_t(value));
}

int32_t CameraGetTargetDisplay(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetTargetDisplay();
}

void CameraGetBackgroundColor(ScriptingObjectPtr self, ColorRGBAf* out)
{
    // Resolving the camera in its own statement fixes the order of the checks: self comes first,
    // then the pointer for the result.
    const Camera& camera = NativeOrRaise<Camera>(self);
    ValueOrRaise(out) = camera.GetBackgroundColor();
}

void CameraSetBackgroundColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    Camera& camera = NativeOrRaise<Camera>(self);
    camera.AssignBackgroundColor(ValueOrRaise(value));
}

void CameraGetRect(ScriptingObjectPtr self, ManagedRect* out)
{
    // This is the normalized rect as stored in the camera; the pixel rect below is computed on
    // each call instead.
    const CameraRect& rect = NativeOrRaise<Camera>(self).GetNormalizedViewportRect();
    ValueOrRaise(out) = ManagedRect{rect.x, rect.y, rect.width, rect.height};
}

void CameraSetRect(ScriptingObjectPtr self, const ManagedRect* value)
{
    Camera& camera = NativeOrRaise<Camera>(self);
    const ManagedRect& rect = ValueOrRaise(value);
    // Width and height are passed as sizes, not as right and top edges, and are not clamped here.
    camera.AssignNormalizedRect(CameraRect{rect.x, rect.y, rect.width, rect.height});
}

void CameraGetPixelRect(ScriptingObjectPtr self, ManagedRect* out)
{
    // Taken by value because the rect is worked out from the current target size; a change of the
    // screen shows in the next read without any notice to the script.
    const CameraRect rect = NativeOrRaise<Camera>(self).ComputePixelRect();
    ValueOrRaise(out) = ManagedRect{rect.x, rect.y, rect.width, rect.height};
}

void CameraSetPixelRect(ScriptingObjectPtr self, const ManagedRect* value)
{
    Camera& camera = NativeOrRaise<Camera>(self);
    const ManagedRect& rect = ValueOrRaise(value);
    camera.AssignPixelRect(CameraRect{rect.x, rect.y, rect.width, rect.height});
}

ScriptingObjectPtr CameraGetTargetTexture(ScriptingObjectPtr self)
{
    RenderTexture* target = NativeOrRaise<Camera>(self).GetTargetTexture();
    // A camera without a target texture gives null, which is how a script sees that it draws to
    // the screen.
    return target != nullptr ? ScriptingWrapperForObject(target) : nullptr;
}

// A failed conversion leaves the caller's zeroed result as it is: (0, 0, 0).
void CameraScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* out)
{
    const Camera& camera = NativeOrRaise<Camera>(self);
    Vector3f world;
    // The conversion writes to a local first, so a half-finished result never reaches the script.
    // The other branch writes the zero itself and does not depend on what the caller had in the
    // output.
    if (camera.ScreenToWorldPoint(ValueOrRaise(position), world))
        ValueOrRaise(out) = world;
    else
        ValueOrRaise(out) = Vector3f(0, 0, 0);
}

void CameraScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* out)
{
    const Camera& camera = NativeOrRaise<Camera>(self);
    // Unlike the world conversion, this one reports no failure, so its result goes straight to the
    // caller.
    ValueOrRaise(out) = camera.ScreenToViewportPoint(ValueOrRaise(position));
}

// The ray starts on the near plane whatever depth the point carries.
void CameraScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* out)
{
    const Camera& camera = NativeOrRaise<Camera>(self);
    const Vector3f& point = ValueOrRaise(position);
    ValueOrRaise(out) = camera.ScreenPointToRay(point.x, point.y);
}

int32_t CameraGetEventMask(ScriptingObjectPtr self)
{
    return int32_t(NativeOrRaise<Camera>(self).GetEventMask());
}

// The camera's 3D ray for the mouse-event pass: only the layers the camera both draws and takes events on, whatever
// mask the caller passes.
ScriptingObjectPtr CameraRaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask)
{
    (void)layerMask;
    const Camera& camera = NativeOrRaise<Camera>(self);
    // A layer needs its bit in both masks: a culling mask of 0110 and an event mask of 0011 leave
    // 0010, so only layer 1 can be hit. If the masks share no bit, the pick gets an empty mask.
    GameObject* target = PickPhysicsObject(ValueOrRaise(ray), distance, camera.GetCullingMask() & camera.GetEventMask());
    return target != nullptr ? ScriptingWrapperForObject(target) : nullptr;
}

ScriptingObjectPtr CameraGetMain()
{
    // The search returns a plain component, which is enough to find its wrapper; with no main
    // camera the script gets null.
    Velmo::Component* camera = FindMainCamera();
    return camera != nullptr ? ScriptingWrapperForObject(camera) : nullptr;
}

// Cameras drawing to the screen come first, then those drawing into textures, each in registry order.
template<class Visit>
void VisitCamerasOnScreenFirst(Visit visit)
{
    // The visitor runs while the registry is being iterated, so it must not add or remove cameras.
    for (Camera* camera : GetRegisteredCameras())
        visit(*camera);
}

int32_t CameraGetAllCamerasCount()
{
    return int32_t(GetRegisteredCameras().size());
}

int32_t CameraGetAllCameras(ScriptingArrayPtr cameras)
{
    // The null check has to come before the length is read.
    if (cameras == nullptr)
        RaiseNullReferenceExceptionFormatted("(null)");
    // The same count backs Camera.allCamerasCount, so an array sized from that property fits as
    // long as no camera was registered in between.
    const int32_t count = CameraGetAllCamerasCount();
    // A longer array is accepted. With 3 cameras and a length of 5, elements 0 to 2 are filled, 3
    // and 4 keep what they held, and 3 is returned, so callers must go by the returned count and
    // not by the length.
    if (ScriptingArrayLength(cameras) < count)
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    size_t index = 0;
    // The index needs no bounds check of its own, because the visit makes exactly as many calls as
    // the count tested above.
    VisitCamerasOnScreenFirst([&](Camera& camera) { ScriptingArraySetObject(cameras, index++, ScriptingWrapperForObject(&camera)); });
    return count;
}

// Graphics.Blit: null textures stand for the back buffer (a null source copies the active target).
void GraphicsBlit(ScriptingObjectPtr source, ScriptingObjectPtr destination, const Vector2f* scale, const Vector2f* offset)
{
    // Only the two textures may be null; scale and offset have no default here and must point to
    // values.
    Blit(NativeOrNull<Texture>(source), NativeOrNull<RenderTexture>(destination), 0, ValueOrRaise(scale), ValueOrRaise(offset));
}

void RegisterCameraInternalCalls()
{
    // The strings are the keys that tie managed methods to these functions, so they must match the
    // managed type and method names exactly. A function's parameters must also agree with the
    // managed declaration. The INTERNAL_ entries are those that pass structures by pointer, with a
    // structure result written through the last parameter. A new binding needs both its function
    // and a row here.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Graphics::INTERNAL_CALL_Blit", corvan::vm::InternalCallOf<&GraphicsBlit>()},
        {"VelmoEngine.Camera::get_fieldOfView", corvan::vm::InternalCallOf<&CameraGetFieldOfView>()},
        {"VelmoEngine.Camera::set_fieldOfView", corvan::vm::InternalCallOf<&CameraSetFieldOfView>()},
        {"VelmoEngine.Camera::get_nearClipPlane", corvan::vm::InternalCallOf<&CameraGetNearClipPlane>()},
        {"VelmoEngine.Camera::set_nearClipPlane", corvan::vm::InternalCallOf<&CameraSetNearClipPlane>()},
        {"VelmoEngine.Camera::get_farClipPlane", corvan::vm::InternalCallOf<&CameraGetFarClipPlane>()},
        {"VelmoEngine.Camera::set_farClipPlane", corvan::vm::InternalCallOf<&CameraSetFarClipPlane>()},
        {"VelmoEngine.Camera::get_orthographicSize", corvan::vm::InternalCallOf<&CameraGetOrthographicSize>()},
        {"VelmoEngine.Camera::set_orthographicSize", corvan::vm::InternalCallOf<&CameraSetOrthographicSize>()},
        {"VelmoEngine.Camera::get_depth", corvan::vm::InternalCallOf<&CameraGetDepth>()},
        {"VelmoEngine.Camera::get_aspect", corvan::vm::InternalCallOf<&CameraGetAspect>()},
        {"VelmoEngine.Camera::set_aspect", corvan::vm::InternalCallOf<&CameraSetAspect>()},
        {"VelmoEngine.Camera::get_cullingMask", corvan::vm::InternalCallOf<&CameraGetCullingMask>()},
        {"VelmoEngine.Camera::get_eventMask", corvan::vm::InternalCallOf<&CameraGetEventMask>()},
        {"VelmoEngine.Camera::INTERNAL_CALL_RaycastTry", corvan::vm::InternalCallOf<&CameraRaycastTry>()},
        {"VelmoEngine.Camera::get_clearFlags", corvan::vm::InternalCallOf<&CameraGetClearFlags>()},
        {"VelmoEngine.Camera::get_depthTextureMode", corvan::vm::InternalCallOf<&CameraGetDepthTextureMode>()},
        {"VelmoEngine.Camera::set_depthTextureMode", corvan::vm::InternalCallOf<&CameraSetDepthTextureMode>()},
        {"VelmoEngine.Camera::get_targetDisplay", corvan::vm::InternalCallOf<&CameraGetTargetDisplay>()},
        {"VelmoEngine.Camera::INTERNAL_get_backgroundColor", corvan::vm::InternalCallOf<&CameraGetBackgroundColor>()},
        {"VelmoEngine.Camera::INTERNAL_set_backgroundColor", corvan::vm::InternalCallOf<&CameraSetBackgroundColor>()},
        {"VelmoEngine.Camera::INTERNAL_get_rect", corvan::vm::InternalCallOf<&CameraGetRect>()},
        {"VelmoEngine.Camera::INTERNAL_set_rect", corvan::vm::InternalCallOf<&CameraSetRect>()},
        {"VelmoEngine.Camera::INTERNAL_get_pixelRect", corvan::vm::InternalCallOf<&CameraGetPixelRect>()},
        {"VelmoEngine.Camera::INTERNAL_set_pixelRect", corvan::vm::InternalCallOf<&CameraSetPixelRect>()},
        {"VelmoEngine.Camera::get_targetTexture", corvan::vm::InternalCallOf<&CameraGetTargetTexture>()},
        {"VelmoEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", corvan::vm::InternalCallOf<&CameraScreenToWorldPoint>()},
        {"VelmoEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", corvan::vm::InternalCallOf<&CameraScreenToViewportPoint>()},
        {"VelmoEngine.Camera::INTERNAL_CALL_ScreenPointToRay", corvan::vm::InternalCallOf<&CameraScreenPointToRay>()},
        {"VelmoEngine.Camera::get_main", corvan::vm::InternalCallOf<&CameraGetMain>()},
        {"VelmoEngine.Camera::get_allCamerasCount", corvan::vm::InternalCallOf<&CameraGetAllCamerasCount>()},
        {"VelmoEngine.Camera::GetAllCameras", corvan::vm::InternalCallOf<&CameraGetAllCameras>()},
    };
    RegisterInternalCalls(kCalls);
}
} // namespace

bool InstallCameraBindings()
{
    // Passes on the function's address instead of calling it here; the result is whatever adding
    // the registrar reports.
    return AddInternalCallRegistrar(&RegisterCameraInternalCalls);
}
