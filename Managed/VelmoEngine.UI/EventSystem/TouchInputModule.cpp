// Bodies of the older touch input module: touches only, or the left mouse button standing in for a touch where the
// device has no touch input.
#include "Managed/VelmoEngine.UI/EventSystem/EventSending.h"

using namespace velmo_ui;

namespace
{
using TouchModule = VelmoEngine_EventSystems_TouchInputModule;
using InputModule = VelmoEngine_EventSystems_InputModuleBase;
using PointerModule = VelmoEngine_EventSystems_PointerInputModuleBase;
using Source = VelmoEngine_EventSystems_InputSource;

// Goes through the base class's getter, not a field, so each reader in this module asks whichever
// source that getter returns at the time of the call.
Source* SourceOf(TouchModule* module)
{
    return VelmoEngine_EventSystems_InputModuleBase_get_inputSource(corvan::vm::AsBase<InputModule>(module), nullptr);
}
} // namespace

void VelmoEngine_EventSystems_TouchInputModule_ctor(TouchModule* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_PointerInputModuleBase_ctor(corvan::vm::AsBase<PointerModule>(receiver), nullptr);
}
bool VelmoEngine_EventSystems_TouchInputModule_get_forceModuleActive(TouchModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive;
}
void VelmoEngine_EventSystems_TouchInputModule_set_forceModuleActive(TouchModule* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive = value;
}
// A second name for the force flag: it reads the same field as forceModuleActive, so a value set
// through either property shows in both.
bool VelmoEngine_EventSystems_TouchInputModule_get_allowActivationOnStandalone(TouchModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive;
}
void VelmoEngine_EventSystems_TouchInputModule_set_allowActivationOnStandalone(TouchModule* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive = value;
}

void VelmoEngine_EventSystems_TouchInputModule_TickModule(TouchModule* receiver, const VmMethodRecord*)
{
    // The old position must be saved before the new one is read. In the other order both fields
    // would be equal, and WantsActivation would never see the mouse move.
    receiver->previousMousePosition = receiver->currentMousePosition;
    receiver->currentMousePosition = VelmoEngine_EventSystems_InputSource_get_mousePosition_Virtual(SourceOf(receiver));
}
bool VelmoEngine_EventSystems_TouchInputModule_IsSupportedHere(TouchModule* receiver, const VmMethodRecord*)
{
    // The force flag is tested first, so a forced module counts as supported without asking the
    // input source.
    return receiver->m_ForceModuleActive || VelmoEngine_EventSystems_InputSource_get_touchSupported_Virtual(SourceOf(receiver));
}
bool VelmoEngine_EventSystems_TouchInputModule_UsesMouseAsTouch(TouchModule* receiver, const VmMethodRecord*)
{
    return !VelmoEngine_EventSystems_InputSource_get_touchSupported_Virtual(SourceOf(receiver));
}

bool VelmoEngine_EventSystems_TouchInputModule_WantsActivation(TouchModule* receiver, const VmMethodRecord*)
{
    // The base class can veto: its refusal is final even when the force flag is set, because the
    // flag is tested afterwards.
    if (!VelmoEngine_EventSystems_InputModuleBase_WantsActivation(corvan::vm::AsBase<InputModule>(receiver), nullptr))
        return false;
    // A forced module wants activation without any touch, click or movement.
    if (receiver->m_ForceModuleActive)
        return true;
    Source* source = SourceOf(receiver);
    if (VelmoEngine_EventSystems_TouchInputModule_UsesMouseAsTouch(receiver, nullptr))
    {
        const float dx = receiver->currentMousePosition.x - receiver->previousMousePosition.x;
        const float dy = receiver->currentMousePosition.y - receiver->previousMousePosition.y;
        // A click or any movement since the last TickModule is enough. Going from (10, 10) to (13,
        // 14) gives 9 + 16 = 25, which is above 0; a resting mouse gives 0. The squared length
        // serves because only zero or non-zero matters.
        return VelmoEngine_EventSystems_InputSource_GetMouseButtonDown_Virtual(source, 0) || dx * dx + dy * dy > 0.0f;
    }
    return VelmoEngine_EventSystems_InputSource_get_touchCount_Virtual(source) > 0;
}

void VelmoEngine_EventSystems_TouchInputModule_OnModuleDeactivated(TouchModule* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_PointerInputModuleBase_DropAllPointers(corvan::vm::AsBase<PointerModule>(receiver), nullptr);
}

void VelmoEngine_EventSystems_TouchInputModule_ProcessInput(TouchModule* receiver, const VmMethodRecord*)
{
    // The choice is made anew on each call, and exactly one of the two paths runs, so the mouse
    // and real touches are not both processed in the same call.
    if (VelmoEngine_EventSystems_TouchInputModule_UsesMouseAsTouch(receiver, nullptr))
        VelmoEngine_EventSystems_TouchInputModule_MouseAsTouch(receiver, nullptr);
    else
        VelmoEngine_EventSystems_PointerInputModuleBase_ProcessTouches(corvan::vm::AsBase<PointerModule>(receiver), nullptr);
}

// The left button's record as a touch: pressed and released with the button, hovering and dragging while held.
void VelmoEngine_EventSystems_TouchInputModule_MouseAsTouch(TouchModule* receiver, const VmMethodRecord*)
{
    auto* pointerModule = corvan::vm::AsBase<PointerModule>(receiver);
    auto* frame = VelmoEngine_EventSystems_PointerInputModuleBase_ReadMouse_System_Int32_Virtual(pointerModule, 0);
    auto* left = VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SlotFor(frame, VelmoEngine_EventSystems_PointerButton_Left, nullptr)->m_Data;
    // Kept in a local because the delta reset and the press handling below must agree on the same
    // answer.
    const bool pressed = VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasPressed(left, nullptr);
    // The way the mouse travelled before the press is not part of the touch, so the delta is
    // cleared before the press handler sees the record.
    if (pressed)
        left->record->positionDelta = VelmoEngine_Vector2{0.0f, 0.0f};
    // Press and release are passed as separate flags, so a button that went down and up within one
    // frame can report both in this one call.
    VelmoEngine_EventSystems_PointerInputModuleBase_HandleTouchPress(pointerModule, left->record, pressed,
                                                                    VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasReleased(left, nullptr), nullptr);
    // The release is tested as well because the button no longer reads as held once it is up; the
    // held test alone would give false on the frame that ends the touch.
    KeepFromMouseEvents(left->record, VelmoEngine_EventSystems_InputSource_GetMouseButton_Virtual(SourceOf(receiver), 0) ||
                                          VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasReleased(left, nullptr));
    // Runs after the press handling, so a new press is already registered when hover and drag see
    // the record. With the button up neither runs: a mouse that merely moves is no touch.
    if (VelmoEngine_EventSystems_InputSource_GetMouseButton_Virtual(SourceOf(receiver), 0))
    {
        VelmoEngine_EventSystems_PointerInputModuleBase_HandleHover_Virtual(pointerModule, left->record);
        VelmoEngine_EventSystems_PointerInputModuleBase_HandleDrag_Virtual(pointerModule, left->record);
    }
}

// Which input stands for touches, then the mouse's record alone or every touch's record.
ManagedStringHeader* VelmoEngine_EventSystems_TouchInputModule_ToString(TouchModule* receiver, const VmMethodRecord*)
{
    // The receiver is checked before the conversion, so the calls below can use it directly.
    PointerModule* base = corvan::vm::AsBase<PointerModule>(corvan::vm::CodegenNullCheck(receiver));
    const bool mouse = VelmoEngine_EventSystems_TouchInputModule_UsesMouseAsTouch(receiver, nullptr);
    std::string text = std::string(mouse ? literals::kMouseAsTouchText : literals::kRealTouchText) + "\n";
    if (mouse)
    {
        // The record is looked up under id -1. It can be null, and the text is then just the
        // heading line.
        VelmoEngine_EventSystems_PointerEventData* record = VelmoEngine_EventSystems_PointerInputModuleBase_LastPointer(base, -1, nullptr);
        if (record != nullptr)
            text += TextOf(System_Object_ToString_Virtual(record)) + "\n";
        return NewText(text);
    }
    // Empty table entries are skipped, so the number of lines after the heading can be smaller
    // than the table's count.
    for (int32_t i = 0; i < CountOf(base->pointerTable); ++i)
        if (auto* record = ItemOf<VelmoEngine_EventSystems_PointerEventData>(base->pointerTable, i); record != nullptr)
            text += TextOf(System_Object_ToString_Virtual(record)) + "\n";
    return NewText(text);
}
