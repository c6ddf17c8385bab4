// Method bodies of VelmoEngine.Camera: the by-value forms of its internal calls, each over a local the engine fills, and
// the managed camera callbacks the engine fires.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

// Moves camera values between by-value managed signatures and internal calls that take addresses.
// A getter or conversion zeroes a local, lets the internal call write into it and returns the
// copy; a setter passes the address of its own parameter. The event methods go the other way: each
// finds its callback in the camera class's static fields and hands it to Fire with the camera
// concerned. The raycasts add no local and return the internal call's object directly. No state is
// kept here beyond those static callbacks.
VelmoEngine_Color VelmoEngine_Camera_get_backgroundColor(VelmoEngine_Camera* receiver, const VmMethodRecord*)
{
    // The braces zero the local, so a call that writes nothing yields (0, 0, 0, 0) and not
    // leftover stack contents.
    VelmoEngine_Color value{};
    VelmoEngine_Camera_INTERNAL_get_backgroundColor(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Camera_set_backgroundColor(VelmoEngine_Camera* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    // The address is that of this function's own copy, which ends on return, so it is good only
    // for the duration of the call.
    VelmoEngine_Camera_INTERNAL_set_backgroundColor(receiver, &value, nullptr);
}

VelmoEngine_Rect VelmoEngine_Camera_get_rect(VelmoEngine_Camera* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rect value{};
    VelmoEngine_Camera_INTERNAL_get_rect(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Camera_set_rect(VelmoEngine_Camera* receiver, VelmoEngine_Rect value, const VmMethodRecord*)
{
    VelmoEngine_Camera_INTERNAL_set_rect(receiver, &value, nullptr);
}

VelmoEngine_Rect VelmoEngine_Camera_get_pixelRect(VelmoEngine_Camera* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rect value{};
    VelmoEngine_Camera_INTERNAL_get_pixelRect(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Camera_set_pixelRect(VelmoEngine_Camera* receiver, VelmoEngine_Rect value, const VmMethodRecord*)
{
    VelmoEngine_Camera_INTERNAL_set_pixelRect(receiver, &value, nullptr);
}

// A conversion that fails leaves the zeroed result: (0, 0, 0).
VelmoEngine_Vector3 VelmoEngine_Camera_ScreenToWorldPoint(VelmoEngine_Camera* receiver, VelmoEngine_Vector3 position, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    // Input address first, output address second. Both are Vector3 pointers, so swapping them
    // would still compile and would return the zeroed local.
    VelmoEngine_Camera_INTERNAL_CALL_ScreenToWorldPoint(receiver, &position, &value, nullptr);
    return value;
}

VelmoEngine_Vector3 VelmoEngine_Camera_ScreenToViewportPoint(VelmoEngine_Camera* receiver, VelmoEngine_Vector3 position, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Camera_INTERNAL_CALL_ScreenToViewportPoint(receiver, &position, &value, nullptr);
    return value;
}

VelmoEngine_Ray VelmoEngine_Camera_ScreenPointToRay(VelmoEngine_Camera* receiver, VelmoEngine_Vector3 position, const VmMethodRecord*)
{
    VelmoEngine_Ray value{};
    // The output is a Ray here, and it too starts zeroed: without a write from the call, the
    // caller gets a ray of zeros.
    VelmoEngine_Camera_INTERNAL_CALL_ScreenPointToRay(receiver, &position, &value, nullptr);
    return value;
}


namespace
{
// No subscriber: nothing happens. A subscriber's exception passes out to the engine.
void Fire(VelmoEngine_Camera_CameraEventHandler* callback, VelmoEngine_Camera* cam)
{
    // The callback arrives by value, so the test and the invocation see the same delegate even if
    // the static field is replaced in between.
    if (callback != nullptr)
        VelmoEngine_Camera_CameraEventHandler_Invoke(callback, cam, nullptr);
}
} // namespace

void VelmoEngine_Camera_FireOnPreCull(VelmoEngine_Camera* cam, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Camera_FireOnPreCull_Uses();
    // The field is static and so shared by all cameras: a handler learns which one is meant only
    // from the cam argument.
    Fire(corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera)->preCullCallback, cam);
}

void VelmoEngine_Camera_FireOnPreRender(VelmoEngine_Camera* cam, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Camera_FireOnPreRender_Uses();
    Fire(corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera)->preRenderCallback, cam);
}

void VelmoEngine_Camera_FireOnPostRender(VelmoEngine_Camera* cam, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Camera_FireOnPostRender_Uses();
    Fire(corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera)->postRenderCallback, cam);
}

// The ray by reference, the mask unchanged: the engine applies the camera's own culling and event masks.
VelmoEngine_GameObject* VelmoEngine_Camera_RaycastTry(VelmoEngine_Camera* receiver, VelmoEngine_Ray* ray, float distance, int32_t layerMask,
                                                      const VmMethodRecord*)
{
    // The caller's own ray pointer goes on without a copy, so it must stay valid until the call
    // returns.
    return VelmoEngine_Camera_INTERNAL_CALL_RaycastTry(receiver, ray, distance, layerMask, nullptr);
}

VelmoEngine_GameObject* VelmoEngine_Camera_RaycastTry2D(VelmoEngine_Camera* receiver, VelmoEngine_Ray* ray, float distance, int32_t layerMask,
                                                        const VmMethodRecord*)
{
    return VelmoEngine_Camera_INTERNAL_CALL_RaycastTry2D(receiver, ray, distance, layerMask, nullptr);
}
