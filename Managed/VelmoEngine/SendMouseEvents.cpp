// Method bodies of VelmoEngine.SendMouseEvents: once a frame the objects under the pointer are found through every
// camera, and the pointer messages go to the scripts of their game objects.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <cmath>

namespace
{
using HitInfo = VelmoEngine_SendMouseEvents_HitInfo;
using Statics = VelmoEngine_SendMouseEvents_StaticFields;

// Hit 0 is the GUI layer's, then the physics and the 2D physics hits.
constexpr int32_t kHitCount = 3;
// The index means the same in currentHits, pressHits and lastHits. Each slot has its own press and
// hover state, so in one frame the pointer can message up to three objects, one per slot.
constexpr int32_t kGUILayerHit = 0;
constexpr int32_t kPhysicsHit = 1;
constexpr int32_t kPhysics2DHit = 2;

// Mathf.Approximately(a, b): within a millionth of the larger magnitude, or eight of the smallest float.
bool Approximately(float a, float b)
{
    // The second bound matters near zero. For a = 0 the relative part is a millionth of b and can
    // never exceed it, so only a b smaller than eight steps of the smallest float counts as equal:
    // 1e-7 does not.
    constexpr float kSmallestFloat = 1.401298e-45f;
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), kSmallestFloat * 8.0f);
}

// Asks the engine's own conversion to bool and not the pointer, so a non-null reference can still
// count as absent.
bool Exists(VelmoEngine_Object* object)
{
    return VelmoEngine_Object_op_Implicit(object, nullptr);
}

// Returns a reference into the array, since the hits are stored in it by value. Assigning through
// it changes the stored hit, which SendEvents relies on for press and last.
HitInfo& HitAt(ManagedArrayHeader* hits, int32_t index)
{
    return corvan::vm::ArrayElementAt<HitInfo>(hits, index);
}

// Physics hits keep an earlier camera's hit unless this camera clears its whole view (clear flags 1 or 2).
void StorePhysicsHit(HitInfo& slot, VelmoEngine_GameObject* hit, VelmoEngine_Camera* camera)
{
    // A later camera's hit replaces an earlier one. If the first camera hits a crate and the
    // second hits nothing, the crate stays with clear flags 3 but is dropped with clear flags 2.
    if (hit != nullptr)
        slot = HitInfo{hit, camera};
    else
    {
        const int32_t clearFlags = VelmoEngine_Camera_get_clearFlags(camera, nullptr);
        if (clearFlags == 1 || clearFlags == 2)
            slot = HitInfo{nullptr, nullptr};
    }
}
}  // namespace

// static SendMouseEvents() { mouseUsed = false; lastHits = new HitInfo[3]; pressHits = ...; currentHits = ...; }
void VelmoEngine_SendMouseEvents_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SendMouseEvents_cctor_Uses();
    auto* statics = static_cast<Statics*>(uses.SendMouseEvents->static_data);
    statics->mouseUsed = false;
    // New arrays are zeroed, so the slots start as empty hits. The camera buffer is left out here
    // and is made on the first pass.
    statics->lastHits = corvan::vm::CodegenNewVector(uses.HitInfo_Array, kHitCount);
    statics->pressHits = corvan::vm::CodegenNewVector(uses.HitInfo_Array, kHitCount);
    statics->currentHits = corvan::vm::CodegenNewVector(uses.HitInfo_Array, kHitCount);
}

// The GUI pass used the mouse event: the next pass casts no rays.
void VelmoEngine_SendMouseEvents_SetMouseMoved(const VmMethodRecord*)
{
    // The flag lasts for one pass: DoSendMouseEvents clears it at its end.
    corvan::vm::StaticFieldsOf<Statics>(VelmoEngine_SendMouseEvents_SetMouseMoved_Uses().SendMouseEvents)->mouseUsed = true;
}

// One pass has three stages: refresh the camera list, fill currentHits from the cameras in order,
// then send messages slot by slot. Messages go out only after the last camera, so a script sees
// the final hit and not one that a later camera replaces.
void VelmoEngine_SendMouseEvents_DoSendMouseEvents(int32_t skipRTCameras, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SendMouseEvents_DoSendMouseEvents_Uses();
    Statics* statics = corvan::vm::StaticFieldsOf<Statics>(uses.SendMouseEvents);
    VelmoEngine_Vector3 mousePosition = VelmoEngine_Input_get_mousePosition(nullptr);
    const int32_t count = VelmoEngine_Camera_get_allCamerasCount(nullptr);
    // The buffer is reused while the number of cameras stays the same and is replaced when it
    // changes, so its length always matches the count just read.
    if (statics->cameraBuffer == nullptr || int32_t(corvan::vm::ArrayLength(statics->cameraBuffer)) != count)
        statics->cameraBuffer = corvan::vm::CodegenNewVector(uses.Camera_Array, count);
    VelmoEngine_Camera_GetAllCameras(statics->cameraBuffer, nullptr);
    // Needed even when no rays are cast. StorePhysicsHit may keep what is in a slot, so last
    // frame's hit would otherwise live on; and with the mouse used, the empty hits make hovered
    // objects get their exit message.
    for (int32_t i = 0; i < kHitCount; ++i)
        HitAt(statics->currentHits, i) = HitInfo{nullptr, nullptr};
    if (!statics->mouseUsed)
    {
        for (int32_t c = 0; c < int32_t(corvan::vm::ArrayLength(statics->cameraBuffer)); ++c)
        {
            VelmoEngine_Camera* camera = corvan::vm::LoadArrayElement<VelmoEngine_Camera*>(statics->cameraBuffer, c);
            if (!Exists(corvan::vm::AsBase<VelmoEngine_Object>(camera)))
                continue;
            // A non-zero skipRTCameras leaves out cameras that draw into a texture.
            if (skipRTCameras != 0 && Exists(corvan::vm::AsBase<VelmoEngine_Object>(VelmoEngine_Camera_get_targetTexture(camera, nullptr))))
                continue;
            VelmoEngine_Rect pixelRect = VelmoEngine_Camera_get_pixelRect(camera, nullptr);
            if (!VelmoEngine_Rect_ContainsPoint_Vector3(&pixelRect, mousePosition, nullptr))
                continue;
            // A camera with a GUI layer: the element under the pointer, or nothing, is the GUI-layer hit.
            auto* layer = reinterpret_cast<VelmoEngine_GUILayer*>(corvan::vm::CallMethod<CorvanObject*>(
                uses.Component_GetComponent_VelmoEngine_GUILayer_Void, corvan::vm::AsBase<VelmoEngine_Component>(camera)));
            // A camera without a GUI layer leaves this slot as an earlier camera set it; one with
            // a layer overwrites it even when nothing is under the pointer.
            if (Exists(corvan::vm::AsBase<VelmoEngine_Object>(layer)))
            {
                VelmoEngine_GUIElement* element = VelmoEngine_GUILayer_HitTest(layer, mousePosition, nullptr);
                HitAt(statics->currentHits, kGUILayerHit) =
                    Exists(corvan::vm::AsBase<VelmoEngine_Object>(element))
                        ? HitInfo{VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(element), nullptr), camera}
                        : HitInfo{nullptr, nullptr};
            }
            // Tested after the GUI layer, so a camera with an empty event mask can still give a
            // GUI hit. It skips both raycasts and leaves the physics slots alone, whatever its
            // clear flags.
            const int32_t eventMask = VelmoEngine_Camera_get_eventMask(camera, nullptr);
            if (eventMask == 0)
                continue;
            VelmoEngine_Ray ray = VelmoEngine_Camera_ScreenPointToRay(camera, mousePosition, nullptr);
            const float directionZ = ray.m_Direction.z;
            // Stretches the near-to-far depth along a slanted ray. With planes at 0.3 and 1000.3
            // and a direction z of 0.5 the length is 2000. The absolute value covers a negative z,
            // and a z of nearly zero gets an endless ray in place of a division by zero.
            const float distance = Approximately(0.0f, directionZ)
                                       ? INFINITY
                                       : std::fabs((VelmoEngine_Camera_get_farClipPlane(camera, nullptr) -
                                                    VelmoEngine_Camera_get_nearClipPlane(camera, nullptr)) /
                                                   directionZ);
            // A layer must be in both masks: culling 0110 and event 0011 leave 0010, so objects
            // the camera does not draw are not hit.
            const int32_t mask = VelmoEngine_Camera_get_cullingMask(camera, nullptr) & eventMask;
            StorePhysicsHit(HitAt(statics->currentHits, kPhysicsHit), VelmoEngine_Camera_RaycastTry(camera, &ray, distance, mask, nullptr), camera);
            StorePhysicsHit(HitAt(statics->currentHits, kPhysics2DHit), VelmoEngine_Camera_RaycastTry2D(camera, &ray, distance, mask, nullptr),
                            camera);
        }
    }
    // Runs even when no camera gave a hit, because releases, drags and exits depend on hits stored
    // in earlier frames.
    for (int32_t i = 0; i < kHitCount; ++i)
        VelmoEngine_SendMouseEvents_SendEvents(i, HitAt(statics->currentHits, i), nullptr);
    statics->mouseUsed = false;
}

// The press, drag or click-and-release of mouse button 0, then hover, or exit and enter when the hit changed.
void VelmoEngine_SendMouseEvents_SendEvents(int32_t i, HitInfo hit, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SendMouseEvents_SendEvents_Uses();
    Statics* statics = corvan::vm::StaticFieldsOf<Statics>(uses.SendMouseEvents);
    const bool pressed = VelmoEngine_Input_GetMouseButtonDown(0, nullptr);
    const bool held = VelmoEngine_Input_GetMouseButton(0, nullptr);
    HitInfo& press = HitAt(statics->pressHits, i);
    // The down test comes before the held test, so the frame of the press sends OnMouseDown and no
    // drag.
    if (pressed)
    {
        if (VelmoEngine_SendMouseEvents_HitInfo_op_Implicit(hit, nullptr))
        {
            press = hit;
            VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&press, uses.Str_OnMouseDown, nullptr);
        }
    }
    else if (held)
    {
        // The drag goes to the object that was pressed, even when the pointer has moved off it.
        if (VelmoEngine_SendMouseEvents_HitInfo_op_Implicit(press, nullptr))
            VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&press, uses.Str_OnMouseDrag, nullptr);
    }
    else if (VelmoEngine_SendMouseEvents_HitInfo_op_Implicit(press, nullptr))
    {
        // A click counts only if the release is over the same object through the same camera as
        // the press, and its message comes before OnMouseUp. Released elsewhere, the pressed
        // object gets OnMouseUp alone.
        if (VelmoEngine_SendMouseEvents_HitInfo_Compare(hit, press, nullptr))
            VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&press, uses.Str_OnMouseUpAsButton, nullptr);
        VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&press, uses.Str_OnMouseUp, nullptr);
        // Emptying the slot ends the press; otherwise OnMouseUp would be sent again in each frame
        // with the button up.
        press = HitInfo{nullptr, nullptr};
    }
    HitInfo& last = HitAt(statics->lastHits, i);
    // Two empty hits also compare as equal, so the hit is tested for validity before the hover
    // message is sent.
    if (VelmoEngine_SendMouseEvents_HitInfo_Compare(hit, last, nullptr))
    {
        if (VelmoEngine_SendMouseEvents_HitInfo_op_Implicit(hit, nullptr))
            VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&hit, uses.Str_OnMouseOver, nullptr);
    }
    else
    {
        // Moving from A to B sends exit to A, then enter and over to B; the next frame on B sends
        // only over. If A no longer exists, its exit is skipped.
        if (VelmoEngine_SendMouseEvents_HitInfo_op_Implicit(last, nullptr))
            VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&last, uses.Str_OnMouseExit, nullptr);
        if (VelmoEngine_SendMouseEvents_HitInfo_op_Implicit(hit, nullptr))
        {
            VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&hit, uses.Str_OnMouseEnter, nullptr);
            VelmoEngine_SendMouseEvents_HitInfo_SendMessage(&hit, uses.Str_OnMouseOver, nullptr);
        }
    }
    // Stored even when empty, so leaving an object sends its exit once and coming back counts as a
    // new enter.
    last = hit;
}

// target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver); a null target raises.
void VelmoEngine_SendMouseEvents_HitInfo_SendMessage(HitInfo* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    VelmoEngine_GameObject_SendMessage(corvan::vm::CodegenNullCheck(receiver->target), name, nullptr,
                                       VelmoEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}

// A hit is valid while both its object and its camera exist.
bool VelmoEngine_SendMouseEvents_HitInfo_op_Implicit(HitInfo exists, const VmMethodRecord*)
{
    return Exists(corvan::vm::AsBase<VelmoEngine_Object>(exists.target)) && Exists(corvan::vm::AsBase<VelmoEngine_Object>(exists.camera));
}

// The camera is part of the identity: the same object seen through another camera is a different
// hit, and hovering then goes through exit and enter again.
bool VelmoEngine_SendMouseEvents_HitInfo_Compare(HitInfo lhs, HitInfo rhs, const VmMethodRecord*)
{
    return VelmoEngine_Object_op_Equality(corvan::vm::AsBase<VelmoEngine_Object>(lhs.target), corvan::vm::AsBase<VelmoEngine_Object>(rhs.target),
                                          nullptr) &&
           VelmoEngine_Object_op_Equality(corvan::vm::AsBase<VelmoEngine_Object>(lhs.camera), corvan::vm::AsBase<VelmoEngine_Object>(rhs.camera),
                                          nullptr);
}
