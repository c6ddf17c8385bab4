// Bodies of the standalone input module: touches, the mouse, and navigation by the input settings' axes and buttons
// (moves that repeat while held, submit and cancel), activated when any of them is used.
#include "Managed/VelmoEngine.UI/EventSystem/EventSending.h"

#include <cmath>

using namespace velmo_ui;

namespace
{
using StandaloneModule = VelmoEngine_EventSystems_StandaloneInputModule;
using InputModule = VelmoEngine_EventSystems_InputModuleBase;
using PointerModule = VelmoEngine_EventSystems_PointerInputModuleBase;
using Pointer = VelmoEngine_EventSystems_PointerEventData;
using Source = VelmoEngine_EventSystems_InputSource;
using ButtonData = VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData;

InputModule* Base(StandaloneModule* module)
{
    return corvan::vm::AsBase<InputModule>(module);
}
Source* SourceOf(StandaloneModule* module)
{
    return VelmoEngine_EventSystems_InputModuleBase_get_inputSource(Base(module), nullptr);
}
// Null-checks the owning system on every use. Code that runs after Gated can rely on that check
// having been made.
VelmoEngine_EventSystems_EventSystem* SystemOf(StandaloneModule* module)
{
    return corvan::vm::CodegenNullCheck(Base(module)->m_OwnerSystem);
}
bool NearlyZero(float value)
{
    return VelmoEngine_Mathf_NearlyEqual(value, 0.0f, nullptr);
}
// Desktop players ignore input while the application has no focus; devices (family 0) never do.
bool Gated(StandaloneModule* module)
{
    // Focus is tested first, so the operating system family is only asked for while the
    // application is without focus.
    return !VelmoEngine_EventSystems_EventSystem_get_hasFocus(SystemOf(module), nullptr) &&
           VelmoEngine_EventSystems_StandaloneInputModule_IgnoresUnfocusedInput(module, nullptr);
}
} // namespace

void VelmoEngine_EventSystems_StandaloneInputModule_ctor(StandaloneModule* receiver, const VmMethodRecord*)
{
    receiver->m_HorizontalAxis = corvan::vm::NewStringFromUtf8(literals::kHorizontalAxis);
    receiver->m_VerticalAxis = corvan::vm::NewStringFromUtf8(literals::kVerticalAxis);
    receiver->m_SubmitButton = corvan::vm::NewStringFromUtf8(literals::kSubmitButton);
    receiver->m_CancelButton = corvan::vm::NewStringFromUtf8(literals::kCancelButton);
    // Ten steps a second means 0.1 s between repeats of a held direction; the 0.5 s below applies
    // only before the first repeat.
    receiver->m_ActionsPerSecond = 10.0f;
    receiver->m_RepeatDelay = 0.5f;
    VelmoEngine_EventSystems_PointerInputModuleBase_ctor(corvan::vm::AsBase<PointerModule>(receiver), nullptr);
}

// Shares its field with allowActivationOnMobileDevice: both properties read and write
// m_ForceModuleActive, so setting one changes the other.
bool VelmoEngine_EventSystems_StandaloneInputModule_get_forceModuleActive(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive;
}
void VelmoEngine_EventSystems_StandaloneInputModule_set_forceModuleActive(StandaloneModule* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive = value;
}
// The same flag as forceModuleActive under a second name; there is no separate setting for mobile
// devices.
bool VelmoEngine_EventSystems_StandaloneInputModule_get_allowActivationOnMobileDevice(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive;
}
void VelmoEngine_EventSystems_StandaloneInputModule_set_allowActivationOnMobileDevice(StandaloneModule* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ForceModuleActive = value;
}
// The module handles mouse and keys at once; the old mode reads 0 always.
VelmoEngine_EventSystems_StandaloneInputModule_ModuleInputMode VelmoEngine_EventSystems_StandaloneInputModule_get_inputMode(StandaloneModule*,
                                                                                                                            const VmMethodRecord*)
{
    return VelmoEngine_EventSystems_StandaloneInputModule_ModuleInputMode_Mouse;
}
ManagedStringHeader* VelmoEngine_EventSystems_StandaloneInputModule_get_horizontalAxis(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_HorizontalAxis;
}
void VelmoEngine_EventSystems_StandaloneInputModule_set_horizontalAxis(StandaloneModule* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_HorizontalAxis = value;
}
ManagedStringHeader* VelmoEngine_EventSystems_StandaloneInputModule_get_verticalAxis(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_VerticalAxis;
}
void VelmoEngine_EventSystems_StandaloneInputModule_set_verticalAxis(StandaloneModule* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_VerticalAxis = value;
}
ManagedStringHeader* VelmoEngine_EventSystems_StandaloneInputModule_get_submitButton(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_SubmitButton;
}
void VelmoEngine_EventSystems_StandaloneInputModule_set_submitButton(StandaloneModule* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_SubmitButton = value;
}
ManagedStringHeader* VelmoEngine_EventSystems_StandaloneInputModule_get_cancelButton(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_CancelButton;
}
void VelmoEngine_EventSystems_StandaloneInputModule_set_cancelButton(StandaloneModule* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_CancelButton = value;
}
float VelmoEngine_EventSystems_StandaloneInputModule_get_actionsPerSecond(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ActionsPerSecond;
}
// Stored as given, without a range check. SendMove divides 1 by it: 5 gives a repeat every 0.2 s,
// while 0 gives an infinite interval, so a held direction stops after the step that follows the
// repeat delay.
void VelmoEngine_EventSystems_StandaloneInputModule_set_actionsPerSecond(StandaloneModule* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ActionsPerSecond = value;
}
float VelmoEngine_EventSystems_StandaloneInputModule_get_repeatDelay(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_RepeatDelay;
}
// Affects only the wait between the first and second step of a held direction. Later steps follow
// the actions per second.
void VelmoEngine_EventSystems_StandaloneInputModule_set_repeatDelay(StandaloneModule* receiver, float value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_RepeatDelay = value;
}
// The object under the mouse at the last ProcessMouse_1. Frames handled by touch do not update it,
// so it keeps the last mouse target.
VelmoEngine_GameObject* VelmoEngine_EventSystems_StandaloneInputModule_get_focusedObject(StandaloneModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_FocusedObject;
}
// No longer consulted: activation selects the current or the initial selection.
bool VelmoEngine_EventSystems_StandaloneInputModule_AutoSelectRequested(StandaloneModule*, const VmMethodRecord*)
{
    return false;
}
bool VelmoEngine_EventSystems_StandaloneInputModule_IgnoresUnfocusedInput(StandaloneModule*, const VmMethodRecord*)
{
    // Families 1 to 3 ignore input without focus. Any other value, including 0, keeps receiving
    // it.
    const int32_t family = VelmoEngine_SystemInfo_get_operatingSystemFamily(nullptr);
    return family >= 1 && family <= 3;
}

void VelmoEngine_EventSystems_StandaloneInputModule_TickModule(StandaloneModule* receiver, const VmMethodRecord*)
{
    // Without focus both positions stay frozen. The first tick after focus returns then sees all
    // the movement made in between as one step.
    if (Gated(receiver))
        return;
    // The old position must be saved before the new one is read, because WantsActivation compares
    // the two to notice mouse movement.
    receiver->previousMousePosition = receiver->currentMousePosition;
    receiver->currentMousePosition = VelmoEngine_EventSystems_InputSource_get_mousePosition_Virtual(SourceOf(receiver));
}

bool VelmoEngine_EventSystems_StandaloneInputModule_IsSupportedHere(StandaloneModule* receiver, const VmMethodRecord*)
{
    // One of three is enough: the force flag, a mouse or touch support. The flag is tested first,
    // so a forced module does not ask the source about devices.
    Source* source = SourceOf(receiver);
    return receiver->m_ForceModuleActive || VelmoEngine_EventSystems_InputSource_get_mousePresent_Virtual(source) ||
           VelmoEngine_EventSystems_InputSource_get_touchSupported_Virtual(source);
}

bool VelmoEngine_EventSystems_StandaloneInputModule_WantsActivation(StandaloneModule* receiver, const VmMethodRecord*)
{
    // The base's own conditions come first, so the force flag below cannot activate a module that
    // the base refuses.
    if (!VelmoEngine_EventSystems_InputModuleBase_WantsActivation(Base(receiver), nullptr))
        return false;
    if (receiver->m_ForceModuleActive)
        return true;
    Source* source = SourceOf(receiver);
    // This difference is the one left by the last TickModule; no position is read here. The module
    // has to be ticked for mouse movement to be noticed.
    const float dx = receiver->currentMousePosition.x - receiver->previousMousePosition.x;
    const float dy = receiver->currentMousePosition.y - receiver->previousMousePosition.y;
    // Submit, cancel and the mouse count only in the frame they go down, but a held axis or a
    // resting touch counts in every frame. Only the left mouse button is asked for; a right or
    // middle click alone does not activate. The movement is compared as a squared length, which
    // needs no root: half a pixel gives 0.25 and is enough.
    return VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_SubmitButton) ||
           VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_CancelButton) ||
           !NearlyZero(VelmoEngine_EventSystems_InputSource_GetAxisRaw_Virtual(source, receiver->m_HorizontalAxis)) ||
           !NearlyZero(VelmoEngine_EventSystems_InputSource_GetAxisRaw_Virtual(source, receiver->m_VerticalAxis)) || dx * dx + dy * dy > 0.0f ||
           VelmoEngine_EventSystems_InputSource_GetMouseButtonDown_Virtual(source, 0) || VelmoEngine_EventSystems_InputSource_get_touchCount_Virtual(source) > 0;
}

void VelmoEngine_EventSystems_StandaloneInputModule_OnModuleActivated(StandaloneModule* receiver, const VmMethodRecord*)
{
    if (Gated(receiver))
        return;
    InputModule* base = Base(receiver);
    receiver->currentMousePosition = VelmoEngine_EventSystems_InputSource_get_mousePosition_Virtual(SourceOf(receiver));
    // Both positions start out equal, so movement made before the activation is not counted as
    // new.
    receiver->previousMousePosition = receiver->currentMousePosition;
    VelmoEngine_GameObject* selection = VelmoEngine_EventSystems_EventSystem_get_selectedObject(base->m_OwnerSystem, nullptr);
    // A live selection is kept; the initial one is used only when there is none or it was
    // destroyed. Either way SelectObject is called, even for the object that is already selected.
    if (!IsAlive(selection))
        selection = VelmoEngine_EventSystems_EventSystem_get_initialSelection(base->m_OwnerSystem, nullptr);
    VelmoEngine_EventSystems_EventSystem_SelectObject_0(base->m_OwnerSystem, selection, VelmoEngine_EventSystems_InputModuleBase_AcquireBaseEvent_Virtual(base), nullptr);
}

// Unlike activation, this makes no focus test, so the pointers are dropped even when the module is
// switched off while the application is in the background.
void VelmoEngine_EventSystems_StandaloneInputModule_OnModuleDeactivated(StandaloneModule* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_PointerInputModuleBase_DropAllPointers(corvan::vm::AsBase<PointerModule>(receiver), nullptr);
}

// Navigation first (a selection that used its tick takes nothing else this frame), then touches, or the mouse when
// there are none.
void VelmoEngine_EventSystems_StandaloneInputModule_ProcessInput(StandaloneModule* receiver, const VmMethodRecord*)
{
    if (Gated(receiver))
        return;
    // Sent before the navigation switch is looked at, so the selected object gets its tick even
    // while navigation is off. The result holds back only moves, submit and cancel; touches and
    // the mouse below are handled either way.
    bool used = VelmoEngine_EventSystems_StandaloneInputModule_SendSelectedTick(receiver, nullptr);
    if (VelmoEngine_EventSystems_EventSystem_get_navigationEnabled(SystemOf(receiver), nullptr) && !used)
    {
        used = VelmoEngine_EventSystems_StandaloneInputModule_SendMove(receiver, nullptr);
        // Runs only when no handler used a move, so one frame does not both move the selection and
        // press what it arrives at. Its own result is not needed.
        if (!used)
            VelmoEngine_EventSystems_StandaloneInputModule_SendSubmitCancel(receiver, nullptr);
    }
    // ProcessTouches has to be the first operand, because it does the touch work and must run each
    // time. When it reports touches the mouse is skipped, so a finger that also drives the mouse
    // position does not press twice.
    if (!VelmoEngine_EventSystems_PointerInputModuleBase_ProcessTouches(corvan::vm::AsBase<PointerModule>(receiver), nullptr) &&
        VelmoEngine_EventSystems_InputSource_get_mousePresent_Virtual(SourceOf(receiver)))
        VelmoEngine_EventSystems_StandaloneInputModule_ProcessMouse_0(receiver, nullptr);
}

bool VelmoEngine_EventSystems_StandaloneInputModule_SendSelectedTick(StandaloneModule* receiver, const VmMethodRecord*)
{
    VelmoEngine_GameObject* selection = VelmoEngine_EventSystems_EventSystem_get_selectedObject(SystemOf(receiver), nullptr);
    // Without a live selection nothing is sent and the tick counts as unused, which leaves
    // navigation open.
    if (!IsAlive(selection))
        return false;
    VelmoEngine_EventSystems_EventDataBase* record = VelmoEngine_EventSystems_InputModuleBase_AcquireBaseEvent_Virtual(Base(receiver));
    Send(selection, record, VelmoEngine_EventSystems_HandlerKind_SelectedTick);
    // A handler takes the tick by marking the record as used, so the flag is read after the send.
    return VelmoEngine_EventSystems_UsableEventData_get_isUsed_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UsableEventData>(record));
}

// A fresh press of an axis counts as a full step in its direction, however little the axis has moved yet.
VelmoEngine_Vector2 VelmoEngine_EventSystems_StandaloneInputModule_RawMove(StandaloneModule* receiver, const VmMethodRecord*)
{
    Source* source = SourceOf(receiver);
    // Raw axis values, taken without the rounding to a full step unless the axis was pressed in
    // this very frame.
    VelmoEngine_Vector2 move{VelmoEngine_EventSystems_InputSource_GetAxisRaw_Virtual(source, receiver->m_HorizontalAxis),
                             VelmoEngine_EventSystems_InputSource_GetAxisRaw_Virtual(source, receiver->m_VerticalAxis)};
    // Keeps the sign and drops the size: 0.05 becomes 1, -0.2 becomes -1 and 0 stays 0. Without
    // this, a key press whose axis is still at 0.05 could be too small to give a direction in
    // SendMove, and the press would be lost.
    auto full = [](float v) { return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : v); };
    if (VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_HorizontalAxis))
        move.x = full(move.x);
    if (VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_VerticalAxis))
        move.y = full(move.y);
    return move;
}

// A held direction moves once, again after the repeat delay, then at the repeat rate; a new press always moves.
bool VelmoEngine_EventSystems_StandaloneInputModule_SendMove(StandaloneModule* receiver, const VmMethodRecord*)
{
    // Unscaled time lets a menu repeat its moves while the game is slowed or paused through the
    // time scale.
    const float time = VelmoEngine_Time_get_unscaledTime(nullptr);
    const VelmoEngine_Vector2 move = VelmoEngine_EventSystems_StandaloneInputModule_RawMove(receiver, nullptr);
    if (NearlyZero(move.x) && NearlyZero(move.y))
    {
        // Letting go ends the series, so the next held direction starts counting from its first
        // step. The last move and its time are kept for the comparisons below.
        receiver->repeatCount = 0;
        return false;
    }
    Source* source = SourceOf(receiver);
    // The axis names are asked for as buttons here, which tells a new press from a held one. A new
    // press skips all waiting, so fast tapping is not limited by the repeat rate.
    bool allowed = VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_HorizontalAxis) ||
                   VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_VerticalAxis);
    // The dot product is positive when the two moves are less than 90 degrees apart. After (1, 0),
    // a move of (0.7, 0.7) gives 0.7 and is similar; (0, 1) gives 0 and (-1, 0) gives -1, so both
    // are new directions.
    const bool similar = move.x * receiver->lastMove.x + move.y * receiver->lastMove.y > 0.0f;
    if (!allowed)
    {
        // The long wait applies only after exactly one step in a direction. With the default
        // settings a direction pressed at 0 s moves at once, again just after 0.5 s, then about
        // every 0.1 s. A stick swung to a new direction without a press waits only the short
        // interval since the last step.
        if (similar && receiver->repeatCount == 1)
            allowed = time > receiver->lastActionTime + receiver->m_RepeatDelay;
        else
            allowed = time > receiver->lastActionTime + 1.0f / receiver->m_ActionsPerSecond;
    }
    if (!allowed)
        return false;
    // The record turns the two values into one direction. That can be None even though the move is
    // not zero, hence the test that follows.
    VelmoEngine_EventSystems_AxisEventData* record = VelmoEngine_EventSystems_InputModuleBase_AcquireAxisEvent_Virtual(Base(receiver), move.x, move.y, 0.6f);
    if (VelmoEngine_EventSystems_AxisEventData_get_direction(record, nullptr) != VelmoEngine_EventSystems_MoveDirection_None)
    {
        Send(VelmoEngine_EventSystems_EventSystem_get_selectedObject(SystemOf(receiver), nullptr), record, VelmoEngine_EventSystems_HandlerKind_Move);
        // Reset and then incremented, so the first step in a new direction leaves the count at 1
        // and its first repeat waits for the full delay again.
        if (!similar)
            receiver->repeatCount = 0;
        ++receiver->repeatCount;
        // The step is counted whether or not a handler used it, so a move that leads nowhere is
        // repeated at the same pace and not sent every frame.
        receiver->lastActionTime = time;
        receiver->lastMove = move;
    }
    else
        receiver->repeatCount = 0;
    // True only if a handler used the move. Returns above for a waiting direction are false, so
    // submit and cancel still work while a direction is held.
    return VelmoEngine_EventSystems_UsableEventData_get_isUsed_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UsableEventData>(record));
}

// A submit that changes the selection sends this frame's cancel to the new selection.
bool VelmoEngine_EventSystems_StandaloneInputModule_SendSubmitCancel(StandaloneModule* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventSystem* system = SystemOf(receiver);
    if (!IsAlive(VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr)))
        return false;
    // Submit and cancel share this record, and nothing here resets it between the two. The result
    // at the end therefore says whether either of them was used.
    VelmoEngine_EventSystems_EventDataBase* record = VelmoEngine_EventSystems_InputModuleBase_AcquireBaseEvent_Virtual(Base(receiver));
    Source* source = SourceOf(receiver);
    if (VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_SubmitButton))
        Send(VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr), record, VelmoEngine_EventSystems_HandlerKind_Submit);
    if (VelmoEngine_EventSystems_InputSource_GetButtonDown_Virtual(source, receiver->m_CancelButton))
        Send(VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr), record, VelmoEngine_EventSystems_HandlerKind_Cancel);
    return VelmoEngine_EventSystems_UsableEventData_get_isUsed_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UsableEventData>(record));
}

void VelmoEngine_EventSystems_StandaloneInputModule_ProcessMouse_0(StandaloneModule* receiver, const VmMethodRecord*)
{
    // The id only reaches ReadMouse, whose own body ignores it; an override may tell several mice
    // apart by it.
    VelmoEngine_EventSystems_StandaloneInputModule_ProcessMouse_1(receiver, 0, nullptr);
}

// The left button hovers, presses and drags; the right and middle buttons press and drag; the wheel scrolls what is
// under the pointer.
void VelmoEngine_EventSystems_StandaloneInputModule_ProcessMouse_1(StandaloneModule* receiver, int32_t id, const VmMethodRecord*)
{
    auto* pointerModule = corvan::vm::AsBase<PointerModule>(receiver);
    auto* frame = VelmoEngine_EventSystems_PointerInputModuleBase_ReadMouse_System_Int32_Virtual(pointerModule, id);
    ButtonData* left = VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SlotFor(frame, VelmoEngine_EventSystems_PointerButton_Left, nullptr)->m_Data;
    // Stored before any button is handled, so a press handler that reads focusedObject gets this
    // frame's object.
    receiver->m_FocusedObject = left->record->pointerCurrentRaycast.m_GameObject;
    VelmoEngine_EventSystems_StandaloneInputModule_HandleMouseButton(receiver, left, nullptr);
    // True while the left button is held and also in the frame it is released, when it no longer
    // reads as held. The release thus belongs to the same press as the frames before it.
    KeepFromMouseEvents(left->record, VelmoEngine_EventSystems_InputSource_GetMouseButton_Virtual(SourceOf(receiver), 0) ||
                                          VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasReleased(left, nullptr));
    // Hover and drag come after the press and release, so they work on the record as those left
    // it: a drag can begin from this frame's press and does not go on after its release.
    VelmoEngine_EventSystems_PointerInputModuleBase_HandleHover_Virtual(pointerModule, left->record);
    VelmoEngine_EventSystems_PointerInputModuleBase_HandleDrag_Virtual(pointerModule, left->record);
    // No hover for these two: all three buttons share one position and hit, so handling it again
    // would enter and leave the same objects more than once.
    for (const auto button : {VelmoEngine_EventSystems_PointerButton_Right, VelmoEngine_EventSystems_PointerButton_Middle})
    {
        ButtonData* data = VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_SlotFor(frame, button, nullptr)->m_Data;
        VelmoEngine_EventSystems_StandaloneInputModule_HandleMouseButton(receiver, data, nullptr);
        VelmoEngine_EventSystems_PointerInputModuleBase_HandleDrag_Virtual(pointerModule, data->record);
    }
    // The three records carry the same scroll value. Only the left one's is sent, so one turn of
    // the wheel arrives once. The squared length catches sideways scrolling too: (0, -1) and (1,
    // 0) both give 1.
    const VelmoEngine_Vector2 scroll = left->record->scrollAmount;
    if (!NearlyZero(scroll.x * scroll.x + scroll.y * scroll.y))
    {
        // The object hit need not handle scrolling itself, so the handler is looked up first: the
        // wheel over a label can still scroll the list that contains it.
        VelmoEngine_GameObject* target = HandlerTarget(left->record->pointerCurrentRaycast.m_GameObject, VelmoEngine_EventSystems_HandlerKind_Scroll);
        SendUp(target, left->record, VelmoEngine_EventSystems_HandlerKind_Scroll);
    }
}

// As a touch's press and release, but the hover is the mouse's own: after a release the hover is entered afresh when
// the pointer is over another object than the hovered one.
void VelmoEngine_EventSystems_StandaloneInputModule_HandleMouseButton(StandaloneModule* receiver, ButtonData* data, const VmMethodRecord*)
{
    Pointer* record = corvan::vm::CodegenNullCheck(corvan::vm::CodegenNullCheck(data)->record);
    // Taken once before anything is sent, so press, release and the hover test all work with the
    // object this frame's raycast found.
    VelmoEngine_GameObject* current = record->pointerCurrentRaycast.m_GameObject;
    auto* pointerModule = corvan::vm::AsBase<PointerModule>(receiver);
    // Two separate tests and not a choice: a button pressed and released within one frame runs
    // both, press first, and so makes a complete click.
    if (VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasPressed(data, nullptr))
        PressPointer(pointerModule, record, current, false);
    if (VelmoEngine_EventSystems_PointerInputModuleBase_ButtonFrameData_WasReleased(data, nullptr))
    {
        ReleasePointer(record, current);
        // Equal objects need no work, so a release over the object already hovered sends no extra
        // leave and enter.
        if (!SameObject(current, record->hoverTarget))
        {
            // Passing null first leaves everything hovered, and the second call then enters from
            // nothing. Going straight to the new object could skip parents that both objects
            // share. Over empty space current is null as well, and the pointer ends up hovering
            // nothing.
            VelmoEngine_EventSystems_InputModuleBase_UpdateHoverTarget(Base(receiver), record, nullptr, nullptr);
            VelmoEngine_EventSystems_InputModuleBase_UpdateHoverTarget(Base(receiver), record, current, nullptr);
        }
    }
}
