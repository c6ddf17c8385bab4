// Bodies of VelmoEngine.UI.Scrollbar's input: dragging the handle by the point it was grabbed at, paging towards a
// pointer held on the track once a frame, navigation keys along the bar's axis, and the paging coroutine.
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"
#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"

#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace velmo_ui;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Bar = VelmoEngine_UI_Scrollbar;
using Pointer = VelmoEngine_EventSystems_PointerEventData;

namespace
{
// Turns pointer and key events into calls to the bar's virtual SetValue. A left press runs the
// base selectable's press handling, sets m_HeldWithoutDrag and starts a coroutine that pages each
// time it is stepped. That flag is the one link between the handlers and the routine: a drag
// beginning or a release clears it, and the routine ends at its next step. A drag stores the grab
// offset in m_DragOffset at its start, and later drag events use it to compute the value. Keys
// step the value unless the neighbour lookup finds a control to move to.
VelmoEngine_UI_Selectable* AsSelectable(Bar* bar)
{
    return AsBase<VelmoEngine_UI_Selectable>(bar);
}

VelmoEngine_Camera* PressCamera(Pointer* p) { return VelmoEngine_EventSystems_PointerEventData_get_pressCamera(p, nullptr); }
VelmoEngine_Camera* HoverCamera(Pointer* p) { return VelmoEngine_EventSystems_PointerEventData_get_hoverCamera(p, nullptr); }

// Tests for the Automatic mode exactly, not for a direction bit, so a bar set to horizontal
// navigation alone still searches for neighbours along its own axis. Axis 0 is horizontal and 1
// vertical.
bool AutomaticOn(Bar* bar, int axis)
{
    return AsSelectable(bar)->m_Navigation.m_Mode == VelmoEngine_UI_NavigationMode_Automatic && VelmoEngine_UI_Scrollbar_get_axis(bar, nullptr) == axis;
}
} // namespace

bool VelmoEngine_UI_Scrollbar_CanDrag(Bar* receiver, Pointer* eventData, const VmMethodRecord*)
{
    return IsActiveBehaviour(receiver) && CanInteract(receiver) && CodegenNullCheck(eventData)->pointerButton == VelmoEngine_EventSystems_PointerButton_Left;
}

// The grabbed point stays under the pointer: the handle's corner follows the pointer less the grab offset, and the
// room the handle can travel (the track less the handle) maps to 0..1. A bar whose handle fills the track has no
// room and does not move.
void VelmoEngine_UI_Scrollbar_DragTo(Bar* receiver, Pointer* eventData, const VmMethodRecord*)
{
    if (CodegenNullCheck(eventData)->pointerButton != VelmoEngine_EventSystems_PointerButton_Left || !IsAlive(receiver->m_HandleArea))
        return;
    VelmoEngine_Vector2 local;
    if (!geometry::ScreenPointToLocalPointInRectangle(receiver->m_HandleArea, eventData->pointerPosition, PressCamera(eventData), &local))
        return;
    // Worked case: a track from -100 with width 200, size 0.25, and a handle 50 wide with no size
    // delta. A pointer at local x 0 with no grab offset gives cx = 0 + 100 - 25 = 75. The room is
    // 200 * 0.75 = 150, so t is 0.5.
    const VelmoEngine_Rect track = VelmoEngine_RectTransform_get_rect(receiver->m_HandleArea, nullptr);
    const VelmoEngine_Rect handle = VelmoEngine_RectTransform_get_rect(receiver->m_HandleRect, nullptr);
    // The size delta is taken off the handle's size before halving, so extra size given to the
    // handle beyond its anchors does not shift the computed corner.
    const VelmoEngine_Vector2 handleDelta = VelmoEngine_RectTransform_get_sizeDelta(receiver->m_HandleRect, nullptr);
    const float cx = local.x - receiver->m_DragOffset.x - track.m_XMin - (handle.m_Width - handleDelta.x) * 0.5f;
    const float cy = local.y - receiver->m_DragOffset.y - track.m_YMin - (handle.m_Height - handleDelta.y) * 0.5f;
    const int axis = VelmoEngine_UI_Scrollbar_get_axis(receiver, nullptr);
    const float remaining = (axis == 0 ? track.m_Width : track.m_Height) * (1.0f - receiver->m_Size);
    // Written as a negated comparison so that a NaN room is refused along with zero and negative
    // ones; the division below needs a positive room.
    if (!(remaining > 0.0f))
        return;
    const float t = (axis == 0 ? cx : cy) / remaining;
    // A reversed bar counts from the far end, so t = 0.25 becomes 0.75. The value is not clamped
    // here: in the case above, a pointer at the track's left end passes -25 / 150, about -0.17.
    VelmoEngine_UI_Scrollbar_SetValue_Virtual(receiver, VelmoEngine_UI_Scrollbar_get_reversed(receiver, nullptr) ? 1.0f - t : t, true);
}

// One page towards the pointer when it is on the track beside the handle; false once the handle covers it.
bool VelmoEngine_UI_Scrollbar_PageTowardsPointer(Bar* receiver, Pointer* eventData, const VmMethodRecord*)
{
    if (!IsAlive(CodegenNullCheck(receiver)->m_HandleRect) || eventData == nullptr)
        return false;
    if (geometry::RectangleContainsScreenPoint(receiver->m_HandleRect, eventData->pointerPosition, HoverCamera(eventData)))
        return false;
    VelmoEngine_Vector2 local;
    if (!geometry::ScreenPointToLocalPointInRectangle(receiver->m_HandleRect, eventData->pointerPosition, PressCamera(eventData), &local))
        return false;
    // The side is read from the sign of the pointer's coordinate in the handle's own space, along
    // the bar's axis.
    const float k = VelmoEngine_UI_Scrollbar_get_axis(receiver, nullptr) == 0 ? local.x : local.y;
    // With size 0.2 and value 0.5, a pointer on the negative side gives change = 0.2 and a new
    // value of 0.3; the positive side gives 0.7. Reversing the bar swaps the two results.
    const float change = k < 0.0f ? receiver->m_Size : -receiver->m_Size;
    const float v = VelmoEngine_UI_Scrollbar_get_value(receiver, nullptr);
    VelmoEngine_UI_Scrollbar_SetValue_Virtual(receiver, VelmoEngine_UI_Scrollbar_get_reversed(receiver, nullptr) ? v + change : v - change, true);
    return true;
}

void VelmoEngine_UI_Scrollbar_OnDragBegin(Bar* receiver, Pointer* eventData, const VmMethodRecord*)
{
    // Cleared before any check, so a drag that is then refused still ends the paging.
    receiver->m_HeldWithoutDrag = false;
    if (!VelmoEngine_UI_Scrollbar_CanDrag(receiver, eventData, nullptr) || !IsAlive(receiver->m_HandleArea))
        return;
    // A zero offset is kept when the drag starts beside the handle; DragTo then centres the handle
    // on the pointer.
    receiver->m_DragOffset = VelmoEngine_Vector2{0.0f, 0.0f};
    VelmoEngine_Vector2 local;
    if (geometry::RectangleContainsScreenPoint(receiver->m_HandleRect, eventData->pointerPosition, HoverCamera(eventData)) &&
        geometry::ScreenPointToLocalPointInRectangle(receiver->m_HandleRect, eventData->pointerPosition, PressCamera(eventData), &local))
    {
        const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(receiver->m_HandleRect, nullptr);
        // Measured from the rectangle's centre rather than its pivot, because DragTo subtracts
        // half the handle's size. For a handle from -10 with width 20, a grab at local x 6 stores
        // 6.
        receiver->m_DragOffset = VelmoEngine_Vector2{local.x - (r.m_XMin + r.m_Width * 0.5f), local.y - (r.m_YMin + r.m_Height * 0.5f)};
    }
}

void VelmoEngine_UI_Scrollbar_OnDrag(Bar* receiver, Pointer* eventData, const VmMethodRecord*)
{
    if (VelmoEngine_UI_Scrollbar_CanDrag(receiver, eventData, nullptr) && IsAlive(receiver->m_HandleArea))
        VelmoEngine_UI_Scrollbar_DragTo(receiver, eventData, nullptr);
}

// Turns the threshold off before the drag begins, so a small movement is enough to start moving
// the handle.
void VelmoEngine_UI_Scrollbar_OnPotentialDrag(Bar*, Pointer* eventData, const VmMethodRecord*) { CodegenNullCheck(eventData)->applyDragThreshold = false; }

// The first page comes with the press; the routine pages once a frame after it until release or a drag.
void VelmoEngine_UI_Scrollbar_OnPointerDown(Bar* receiver, Pointer* eventData, const VmMethodRecord*)
{
    if (!VelmoEngine_UI_Scrollbar_CanDrag(receiver, eventData, nullptr))
        return;
    VelmoEngine_UI_Selectable_OnPointerDown(AsSelectable(receiver), eventData, nullptr);
    // Must be set before the coroutine starts: MoveNext tests it on its first step and would end
    // at once without paging.
    receiver->m_HeldWithoutDrag = true;
    auto* routine = corvan::vm::NewObject<VelmoEngine_UI_ScrollbarPageRoutine>(VelmoEngine_UI_Scrollbar_OnPointerDown_Uses().ScrollbarPageRoutine);
    // The routine keeps the event record itself and reads the position from it at each step, so
    // paging follows whatever position the record then holds.
    routine->m_Bar = receiver;
    routine->m_Pointer = eventData;
    receiver->m_RepeatRoutine = &routine->object;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
}

// Nothing stops the coroutine directly; it sees the cleared flag at its next step and returns
// false.
void VelmoEngine_UI_Scrollbar_OnPointerUp(Bar* receiver, Pointer* eventData, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_OnPointerUp(AsSelectable(receiver), eventData, nullptr);
    receiver->m_HeldWithoutDrag = false;
}

// A bar that cannot take input still passes the key to the base, so the selection can move off it.
void VelmoEngine_UI_Scrollbar_OnMove(Bar* receiver, VelmoEngine_EventSystems_AxisEventData* eventData, const VmMethodRecord*)
{
    if (!IsActiveBehaviour(receiver) || !CanInteract(receiver))
    {
        VelmoEngine_UI_Selectable_OnMove(AsSelectable(receiver), eventData, nullptr);
        return;
    }
    const float s = VelmoEngine_UI_Scrollbar_get_moveStep(receiver, nullptr);
    const float v = VelmoEngine_UI_Scrollbar_get_value(receiver, nullptr);
    const bool reversed = VelmoEngine_UI_Scrollbar_get_reversed(receiver, nullptr);
    const int axis = VelmoEngine_UI_Scrollbar_get_axis(receiver, nullptr);
    VelmoEngine_UI_Selectable* self = AsSelectable(receiver);
    // A live neighbour along the axis wins over stepping, as does any move across the axis; both
    // go to the base, which looks the neighbour up again. With step 0.1 and value 0.5, Left
    // without a neighbour gives 0.4, or 0.6 when reversed.
    auto step = [&](bool onAxis, VelmoEngine_UI_Selectable* neighbour, float to) {
        if (onAxis && !IsAlive(neighbour))
            VelmoEngine_UI_Scrollbar_SetValue_Virtual(receiver, to, true);
        else
            VelmoEngine_UI_Selectable_OnMove(self, eventData, nullptr);
    };
    switch (VelmoEngine_EventSystems_AxisEventData_get_direction(CodegenNullCheck(eventData), nullptr))
    {
    case VelmoEngine_EventSystems_MoveDirection_Left:
        step(axis == 0, VelmoEngine_UI_Selectable_FindNeighbourLeft_Virtual(self), reversed ? v + s : v - s);
        break;
    case VelmoEngine_EventSystems_MoveDirection_Right:
        step(axis == 0, VelmoEngine_UI_Selectable_FindNeighbourRight_Virtual(self), reversed ? v - s : v + s);
        break;
    case VelmoEngine_EventSystems_MoveDirection_Up:
        step(axis == 1, VelmoEngine_UI_Selectable_FindNeighbourUp_Virtual(self), reversed ? v - s : v + s);
        break;
    case VelmoEngine_EventSystems_MoveDirection_Down:
        step(axis == 1, VelmoEngine_UI_Selectable_FindNeighbourDown_Virtual(self), reversed ? v + s : v - s);
        break;
    default:
        break;
    }
}

// Along the bar's own axis an automatic navigation has no neighbour: the keys step the value instead.
VelmoEngine_UI_Selectable* VelmoEngine_UI_Scrollbar_FindNeighbourLeft(Bar* receiver, const VmMethodRecord*)
{
    // In other modes the base decides, so an explicit link or a horizontal search can still lead
    // away from the bar.
    return AutomaticOn(receiver, 0) ? nullptr : VelmoEngine_UI_Selectable_FindNeighbourLeft(AsSelectable(receiver), nullptr);
}
VelmoEngine_UI_Selectable* VelmoEngine_UI_Scrollbar_FindNeighbourRight(Bar* receiver, const VmMethodRecord*)
{
    return AutomaticOn(receiver, 0) ? nullptr : VelmoEngine_UI_Selectable_FindNeighbourRight(AsSelectable(receiver), nullptr);
}
VelmoEngine_UI_Selectable* VelmoEngine_UI_Scrollbar_FindNeighbourUp(Bar* receiver, const VmMethodRecord*)
{
    return AutomaticOn(receiver, 1) ? nullptr : VelmoEngine_UI_Selectable_FindNeighbourUp(AsSelectable(receiver), nullptr);
}
VelmoEngine_UI_Selectable* VelmoEngine_UI_Scrollbar_FindNeighbourDown(Bar* receiver, const VmMethodRecord*)
{
    return AutomaticOn(receiver, 1) ? nullptr : VelmoEngine_UI_Selectable_FindNeighbourDown(AsSelectable(receiver), nullptr);
}

// Empty because OnPointerDown fills both fields itself before starting the routine.
void VelmoEngine_UI_ScrollbarPageRoutine_ctor(VelmoEngine_UI_ScrollbarPageRoutine*, const VmMethodRecord*) {}

// while (heldWithoutDrag) { page towards the pointer; yield return null; }
bool VelmoEngine_UI_ScrollbarPageRoutine_MoveNext(VelmoEngine_UI_ScrollbarPageRoutine* receiver, const VmMethodRecord*)
{
    Bar* bar = receiver->m_Bar;
    if (!IsAlive(bar) || !bar->m_HeldWithoutDrag)
        return false;
    VelmoEngine_UI_Scrollbar_PageTowardsPointer(bar, receiver->m_Pointer, nullptr);
    return true;
}

// A null current value is the routine's yield null, which asks for no special wait before the next
// step.
CorvanObject* VelmoEngine_UI_ScrollbarPageRoutine_get_Current(VelmoEngine_UI_ScrollbarPageRoutine*, const VmMethodRecord*) { return nullptr; }
void VelmoEngine_UI_ScrollbarPageRoutine_Reset(VelmoEngine_UI_ScrollbarPageRoutine*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }
