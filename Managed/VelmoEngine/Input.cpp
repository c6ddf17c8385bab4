// Bodies of VelmoEngine.Input and Touch: key codes passed as integers and the by-value forms of the pointer and the
// composition cursor (the touch's is inline, InputBodies.h).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/FirstUse.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

void VelmoEngine_Input_cctor(const VmMethodRecord*)
{
    static_cast<VelmoEngine_Input_StaticFields*>(VelmoEngine_Input_cctor_Uses().Input->static_data)->m_MainGyro = nullptr;
}

// Scripts read keys many times a frame: after the first calls these are a flag test and a jump to the wrapper.
bool VelmoEngine_Input_GetKeyDown(int32_t key, const VmMethodRecord*)
{
    return corvan::vm::AfterTypeInitialized([] { return VelmoEngine_Input_GetKeyDown_Uses().Input; },
                                            [=] { return VelmoEngine_Input_GetKeyDownInt(key, nullptr); });
}

bool VelmoEngine_Input_GetKey(int32_t key, const VmMethodRecord*)
{
    return corvan::vm::AfterTypeInitialized([] { return VelmoEngine_Input_GetKey_Uses().Input; },
                                            [=] { return VelmoEngine_Input_GetKeyInt(key, nullptr); });
}

VelmoEngine_Vector3 VelmoEngine_Input_get_mousePosition(const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Input_INTERNAL_get_mousePosition(&value, nullptr);
    return value;
}

VelmoEngine_Vector2 VelmoEngine_Input_get_mouseScrollDelta(const VmMethodRecord*)
{
    VelmoEngine_Vector2 value{};
    VelmoEngine_Input_INTERNAL_get_mouseScrollDelta(&value, nullptr);
    return value;
}

VelmoEngine_Vector2 VelmoEngine_Input_get_compositionCursorPos(const VmMethodRecord*)
{
    VelmoEngine_Vector2 value{};
    VelmoEngine_Input_INTERNAL_get_compositionCursorPos(&value, nullptr);
    return value;
}

void VelmoEngine_Input_set_compositionCursorPos(VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_Input_INTERNAL_set_compositionCursorPos(&value, nullptr);
}

int32_t VelmoEngine_Touch_get_fingerId(VelmoEngine_Touch* receiver, const VmMethodRecord*) { return receiver->fingerIdentifier; }
VelmoEngine_Vector2 VelmoEngine_Touch_get_position(VelmoEngine_Touch* receiver, const VmMethodRecord*) { return receiver->screenPosition; }
VelmoEngine_Vector2 VelmoEngine_Touch_get_deltaPosition(VelmoEngine_Touch* receiver, const VmMethodRecord*) { return receiver->positionDelta; }
VelmoEngine_TouchPhase VelmoEngine_Touch_get_phase(VelmoEngine_Touch* receiver, const VmMethodRecord*) { return receiver->touchPhase; }
VelmoEngine_TouchType VelmoEngine_Touch_get_type(VelmoEngine_Touch* receiver, const VmMethodRecord*) { return receiver->touchKind; }
