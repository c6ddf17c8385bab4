// Bodies of the pointer module's mouse side: one record per mouse button (keys -1, -2, -3) sharing the left one's
// position and hit, and per button what it did this frame.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cmath>

using namespace velmo_ui;

namespace
{
using PointerModule = VelmoEngine_EventSystems_PointerInputModuleBase;
using Pointer = VelmoEngine_EventSystems_PointerEventData;
using MouseFrame = VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame;
using ButtonSlot = VelmoEngine_EventSystems_PointerInputModuleBase_ButtonSlot;
using ButtonData = VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData;

// These keys pick pointer records in FindPointer. They are not the button numbers 0, 1 and 2 that
// the input source is asked about, nor the PointerButton values that select a slot. Only the left
// record gets its position and hit worked out; the other two are filled from it.
constexpr int32_t kLeftKey = -1, kRightKey = -2, kMiddleKey = -3;
} // namespace

void VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_ctor(MouseFrame* receiver, const VmMethodRecord*)
{
    // Starts empty: SlotFor adds a button's slot the first time that button is asked for, so the
    // list holds only buttons that have been used.
    receiver->trackedButtons = NewObjectList(VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_ctor_Uses().System_Collections_Generic_List_1_Object);
}

// Stops at the first slot that reports a press; an empty list gives false. A slot keeps its change
// until SetSlot writes a new one, so the answer is as recent as the last ReadMouse.
bool VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_AnyPressThisFrame(MouseFrame* receiver, const VmMethodRecord*)
{
    ObjectList* slots = corvan::vm::CodegenNullCheck(receiver)->trackedButtons;
    for (int32_t i = 0; i < CountOf(slots); ++i)
        if (VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasPressed(ItemOf<ButtonSlot>(slots, i)->m_Data, nullptr))
            return true;
    return false;
}

// A button that went down and up within one frame counts here and in AnyPressThisFrame alike, so
// both can be true for the same slot.
bool VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_AnyReleaseThisFrame(MouseFrame* receiver, const VmMethodRecord*)
{
    ObjectList* slots = corvan::vm::CodegenNullCheck(receiver)->trackedButtons;
    for (int32_t i = 0; i < CountOf(slots); ++i)
        if (VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasReleased(ItemOf<ButtonSlot>(slots, i)->m_Data, nullptr))
            return true;
    return false;
}

// A button's slot, made on its first use and kept.
ButtonSlot* VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SlotFor(MouseFrame* receiver, VelmoEngine_EventSystems_PointerButton button,
                                                                              const VmMethodRecord*)
{
    ObjectList* slots = corvan::vm::CodegenNullCheck(receiver)->trackedButtons;
    // Read in place: the loop runs no outside code.
    CorvanObject* const* items = ItemsOf(slots);
    // A plain search is enough for the three buttons ReadMouse stores. A slot is appended only
    // after this search fails, so each button has at most one slot here, and callers can hold on
    // to it between frames.
    for (int32_t i = 0; i < CountOf(slots); ++i)
        if (auto* slot = reinterpret_cast<ButtonSlot*>(items[i]); corvan::vm::CodegenNullCheck(slot)->m_Button == button)
            return slot;
    const auto uses = VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SlotFor_Uses();
    // From here on the items pointer must not be read again: it belongs to the list as it stood
    // before the append below, which may move the storage.
    auto* slot = corvan::vm::NewObject<ButtonSlot>(uses.ButtonSlot);
    VelmoEngine_EventSystems_PointerInputModuleBase_ButtonSlot_ctor(slot, nullptr);
    slot->m_Button = button;
    // Button and data are both filled in before the slot joins the list, so a walk such as
    // AnyPressThisFrame does not meet a slot of this function without its data.
    slot->m_Data = corvan::vm::NewObject<ButtonData>(uses.ButtonFrameData);
    VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_ctor(slot->m_Data, nullptr);
    Append(slots, slot);
    return slot;
}

void VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SetSlot(MouseFrame* receiver, VelmoEngine_EventSystems_PointerButton button,
                                                                       VelmoEngine_EventSystems_ButtonFrameChange change, Pointer* data, const VmMethodRecord*)
{
    // The slot and its data object are reused, so a frame kept from an earlier reading shows the
    // new values too. The record is stored by pointer: later changes to it are visible through the
    // slot.
    ButtonData* slotData = VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SlotFor(receiver, button, nullptr)->m_Data;
    slotData->change = change;
    slotData->record = data;
}

VelmoEngine_EventSystems_PointerButton VelmoEngine_EventSystems_PointerInputModuleBase_ButtonSlot_get_button(ButtonSlot* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Button;
}
void VelmoEngine_EventSystems_PointerInputModuleBase_ButtonSlot_set_button(ButtonSlot* receiver, VelmoEngine_EventSystems_PointerButton value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Button = value;
}
ButtonData* VelmoEngine_EventSystems_PointerInputModuleBase_ButtonSlot_get_data(ButtonSlot* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Data;
}
void VelmoEngine_EventSystems_PointerInputModuleBase_ButtonSlot_set_data(ButtonSlot* receiver, ButtonData* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_Data = value;
}

bool VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasPressed(ButtonData* receiver, const VmMethodRecord*)
{
    // PressedAndReleased must count as a press. Without it, a click that starts and ends between
    // two frames would never reach the press handling.
    const auto change = corvan::vm::CodegenNullCheck(receiver)->change;
    return change == VelmoEngine_EventSystems_ButtonFrameChange_Pressed || change == VelmoEngine_EventSystems_ButtonFrameChange_PressedAndReleased;
}
bool VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasReleased(ButtonData* receiver, const VmMethodRecord*)
{
    // The mirror of WasPressed: the combined change counts as a release too, so the caller runs
    // both halves of a quick click.
    const auto change = corvan::vm::CodegenNullCheck(receiver)->change;
    return change == VelmoEngine_EventSystems_ButtonFrameChange_Released || change == VelmoEngine_EventSystems_ButtonFrameChange_PressedAndReleased;
}

void VelmoEngine_EventSystems_PointerInputModuleBase_CopyPointerState(Pointer* from, Pointer* to, const VmMethodRecord*)
{
    // Copies only what the buttons share: position, movement, scroll, hit and hovered object. The
    // target's pointerButton stays as it was, so ReadMouse sets it after each copy. Other state of
    // the target, such as its own press or drag, is not touched either, which lets the buttons be
    // held independently.
    corvan::vm::CodegenNullCheck(to)->pointerPosition = corvan::vm::CodegenNullCheck(from)->pointerPosition;
    to->positionDelta = from->positionDelta;
    to->scrollAmount = from->scrollAmount;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->hoverTarget = from->hoverTarget;
}

// The source is the caller's (the module's input source, asked once for the frame's reading).
VelmoEngine_EventSystems_ButtonFrameChange VelmoEngine_EventSystems_PointerInputModuleBase_ButtonChangeFor(PointerModule*, VelmoEngine_EventSystems_InputSource* source,
                                                                                                          int32_t button, const VmMethodRecord*)
{
    // Down and up are asked separately because both can hold in the same frame, when the button
    // was tapped between two updates.
    const bool pressed = VelmoEngine_EventSystems_InputSource_GetMouseButtonDown_Virtual(source, button);
    const bool released = VelmoEngine_EventSystems_InputSource_GetMouseButtonUp_Virtual(source, button);
    // This case has to be tested first. If it came after the single tests, a tap would be reported
    // as Pressed alone and its release would be lost.
    if (pressed && released)
        return VelmoEngine_EventSystems_ButtonFrameChange_PressedAndReleased;
    if (pressed)
        return VelmoEngine_EventSystems_ButtonFrameChange_Pressed;
    if (released)
        return VelmoEngine_EventSystems_ButtonFrameChange_Released;
    return VelmoEngine_EventSystems_ButtonFrameChange_Unchanged;
}

MouseFrame* VelmoEngine_EventSystems_PointerInputModuleBase_ReadMouse_0(PointerModule* receiver, const VmMethodRecord*)
{
    // Goes through the virtual call with id 0, so a derived module that overrides the reading is
    // used here as well.
    return VelmoEngine_EventSystems_PointerInputModuleBase_ReadMouse_System_Int32_Virtual(receiver, 0);
}

// A locked cursor reports (-1, -1) with no movement. A mouse position that is not a finite number keeps the last one,
// so no NaN reaches the raycasters.
MouseFrame* VelmoEngine_EventSystems_PointerInputModuleBase_ReadMouse_1(PointerModule* receiver, int32_t, const VmMethodRecord*)
{
    auto* base = corvan::vm::AsBase<VelmoEngine_EventSystems_InputModuleBase>(receiver);
    VelmoEngine_EventSystems_InputSource* source = VelmoEngine_EventSystems_InputModuleBase_get_inputSource(base, nullptr);
    Pointer* left = nullptr;
    // FindPointer makes the left record if there is none and says so in its result. An existing
    // record comes back from an earlier frame, which is why it is reset before it is filled again.
    const bool created = VelmoEngine_EventSystems_PointerInputModuleBase_FindPointer(receiver, kLeftKey, &left, true, nullptr);
    VelmoEngine_EventSystems_UsableEventData_ResetEvent_Virtual(left);
    // Both components must be finite or the whole vector is replaced, so a good x is never mixed
    // with a fallback y. For example (NaN, 300) with a last position of (120, 290) gives (120,
    // 290).
    auto finiteOr = [](VelmoEngine_Vector2 at, VelmoEngine_Vector2 otherwise) {
        return std::isfinite(at.x) && std::isfinite(at.y) ? at : otherwise;
    };
    // A new record has no earlier position to measure from. Seeding it with the cursor's own
    // position keeps the first movement from being a jump from the record's starting value: a
    // cursor first seen at (400, 300) gives a movement of (0, 0).
    if (created)
        left->pointerPosition = finiteOr(VelmoEngine_EventSystems_InputSource_get_mousePosition_Virtual(source), VelmoEngine_Vector2{0.0f, 0.0f});
    // Falling back to the record's own position makes the movement below zero for a bad reading.
    const VelmoEngine_Vector2 position = finiteOr(VelmoEngine_EventSystems_InputSource_get_mousePosition_Virtual(source), left->pointerPosition);
    if (VelmoEngine_Cursor_get_lockState(nullptr) == 1)
    {
        left->pointerPosition = VelmoEngine_Vector2{-1.0f, -1.0f};
        left->positionDelta = VelmoEngine_Vector2{0.0f, 0.0f};
    }
    else
    {
        // The movement is taken before the position is overwritten; in the other order it would
        // always be zero. Going from (100, 50) to (104, 47) gives (4, -3).
        left->positionDelta = VelmoEngine_Vector2{position.x - left->pointerPosition.x, position.y - left->pointerPosition.y};
        left->pointerPosition = position;
    }
    // A scroll reading that is not finite counts as no scrolling, as there is no earlier value
    // worth repeating.
    left->scrollAmount = finiteOr(VelmoEngine_EventSystems_InputSource_get_mouseScrollDelta_Virtual(source), VelmoEngine_Vector2{0.0f, 0.0f});
    left->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
    // The raycast takes the record with its new position, so it must come after the block above.
    // The hits go into the module's shared scratch list: the first valid one is taken out before
    // the list is cleared, and the clearing keeps old hits out of the next raycast.
    VelmoEngine_EventSystems_EventSystem_RaycastEverything(corvan::vm::CodegenNullCheck(base->m_OwnerSystem), left, base->hitScratch, nullptr);
    left->pointerCurrentRaycast = VelmoEngine_EventSystems_InputModuleBase_FirstValidHit(base->hitScratch, nullptr);
    ClearHits(base->hitScratch);

    // Right and middle take the left record's finished state, so one raycast serves all three
    // buttons. The copies must stay after the hit is stored, or these buttons would press on the
    // object of an earlier frame.
    Pointer* right = nullptr;
    VelmoEngine_EventSystems_PointerInputModuleBase_FindPointer(receiver, kRightKey, &right, true, nullptr);
    VelmoEngine_EventSystems_PointerInputModuleBase_CopyPointerState(left, right, nullptr);
    right->pointerButton = VelmoEngine_EventSystems_PointerButton_Right;
    Pointer* middle = nullptr;
    VelmoEngine_EventSystems_PointerInputModuleBase_FindPointer(receiver, kMiddleKey, &middle, true, nullptr);
    VelmoEngine_EventSystems_PointerInputModuleBase_CopyPointerState(left, middle, nullptr);
    middle->pointerButton = VelmoEngine_EventSystems_PointerButton_Middle;

    // This is the module's single frame object, refilled by each reading. A caller gets the object
    // itself and not a snapshot, so values needed later have to be taken before the next call.
    MouseFrame* frame = receiver->mouseState;
    VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SetSlot(frame, VelmoEngine_EventSystems_PointerButton_Left,
                                                                       VelmoEngine_EventSystems_PointerInputModuleBase_ButtonChangeFor(receiver, source, 0, nullptr), left, nullptr);
    VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SetSlot(frame, VelmoEngine_EventSystems_PointerButton_Right,
                                                                       VelmoEngine_EventSystems_PointerInputModuleBase_ButtonChangeFor(receiver, source, 1, nullptr), right, nullptr);
    VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SetSlot(frame, VelmoEngine_EventSystems_PointerButton_Middle,
                                                                       VelmoEngine_EventSystems_PointerInputModuleBase_ButtonChangeFor(receiver, source, 2, nullptr), middle, nullptr);
    return frame;
}
