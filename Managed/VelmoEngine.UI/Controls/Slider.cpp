// Bodies of VelmoEngine.UI.Slider. The value is kept constrained to its range (and to whole numbers when asked); the
// fill and the handle show it through their anchors, which the slider alone writes.
#include "Managed/VelmoEngine.UI/Controls/ControlGeometry.h"
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

using namespace velmo_ui;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Slider = VelmoEngine_UI_Slider;
using Selectable = VelmoEngine_UI_Selectable;

namespace
{
// Gives the index used with Axis and SetAxis: 0 for the two horizontal directions, 1 for anything
// else.
int AxisOf(VelmoEngine_UI_SliderDirection direction)
{
    return direction == VelmoEngine_UI_SliderDirection_LeftToRight || direction == VelmoEngine_UI_SliderDirection_RightToLeft ? 0 : 1;
}
// True when the value grows towards the lower coordinate, that is leftwards or downwards. Layout,
// dragging and key steps all consult this, so they stay in agreement about which end is the
// minimum.
bool Reversed(VelmoEngine_UI_SliderDirection direction)
{
    return direction == VelmoEngine_UI_SliderDirection_RightToLeft || direction == VelmoEngine_UI_SliderDirection_TopToBottom;
}
int AxisOf(Slider* slider) { return AxisOf(slider->m_Direction); }
bool Reversed(Slider* slider) { return Reversed(slider->m_Direction); }

// Finds the rectangle a part moves in, which is its parent's. With no live parent the caller's
// fallback, the area cached earlier, is kept; a live parent without such a component gives null,
// which switches that part off in LayoutParts.
VelmoEngine_RectTransform* RectOf(VelmoEngine_Transform* transform, VelmoEngine_RectTransform* fallback, const TypeDescriptor* rectType)
{
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(transform, nullptr);
    if (!IsAlive(parent))
        return fallback;
    auto* found = VelmoEngine_Component_GetComponentOfType(reinterpret_cast<VelmoEngine_Component*>(parent), TypeObjectOf(rectType), nullptr);
    return IsAlive(found) ? reinterpret_cast<VelmoEngine_RectTransform*>(found) : nullptr;
}

bool IsFilled(VelmoEngine_UI_ImageGraphic* image)
{
    // The liveness test comes first so that the draw mode is never asked of a missing image.
    return IsAlive(image) && VelmoEngine_UI_ImageGraphic_get_drawMode(image, nullptr) == VelmoEngine_UI_ImageDrawMode_Filled;
}

// Invokes the event with the value passed in. Callers store the new value and lay out the parts
// beforehand, so listeners that read the slider see the finished state.
void Raise(Slider* slider, float value)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_Slider_SetValue_Uses().VelmoEngine_Events_VelmoEvent_1_Single_Invoke, &CodegenNullCheck(slider->m_OnValueChanged)->object, value);
}
} // namespace

void VelmoEngine_UI_SliderValueEvent_ctor(VelmoEngine_UI_SliderValueEvent* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_SliderValueEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_Single_ctor, &receiver->object);
}

void VelmoEngine_UI_Slider_ctor(Slider* receiver, const VmMethodRecord*)
{
    // The minimum is not set here, so it keeps the zero of a newly allocated object and the range
    // starts as 0..1.
    receiver->m_MaxValue = 1.0f;
    // The allocation and the constructor call are separate steps; the event must have been through
    // both before anything is raised on it.
    receiver->m_OnValueChanged = corvan::vm::NewObject<VelmoEngine_UI_SliderValueEvent>(VelmoEngine_UI_Slider_ctor_Uses().SliderValueEvent);
    VelmoEngine_UI_SliderValueEvent_ctor(receiver->m_OnValueChanged, nullptr);
    VelmoEngine_UI_Selectable_ctor(AsBase<Selectable>(receiver), nullptr);
}

// Settings.
VelmoEngine_RectTransform* VelmoEngine_UI_Slider_get_fillRect(Slider* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_FillRect; }
void VelmoEngine_UI_Slider_set_fillRect(Slider* receiver, VelmoEngine_RectTransform* value, const VmMethodRecord*)
{
    // This compares raw pointers, not engine equality, so replacing a destroyed rectangle with
    // null still counts as a change and clears the cached parts.
    if (CodegenNullCheck(receiver)->m_FillRect == value)
        return;
    receiver->m_FillRect = value;
    // Caching has to precede the layout, which works from the area and image found here. The value
    // is unchanged, so no event is raised.
    VelmoEngine_UI_Slider_CacheParts(receiver, nullptr);
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}
VelmoEngine_RectTransform* VelmoEngine_UI_Slider_get_handleRect(Slider* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_HandleRect; }
void VelmoEngine_UI_Slider_set_handleRect(Slider* receiver, VelmoEngine_RectTransform* value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_HandleRect == value)
        return;
    receiver->m_HandleRect = value;
    VelmoEngine_UI_Slider_CacheParts(receiver, nullptr);
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}
VelmoEngine_UI_SliderDirection VelmoEngine_UI_Slider_get_direction(Slider* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Direction; }
void VelmoEngine_UI_Slider_set_direction(Slider* receiver, VelmoEngine_UI_SliderDirection value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Direction == value)
        return;
    receiver->m_Direction = value;
    // The parts and their parents are the same, so nothing is cached again. The layout writes both
    // axes, which also releases the old axis when the slider turns.
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}

// minValue, maxValue and wholeNumbers re-constrain the value, raising the event when that changes it.
float VelmoEngine_UI_Slider_get_minValue(Slider* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_MinValue; }
void VelmoEngine_UI_Slider_set_minValue(Slider* receiver, float value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_MinValue == value)
        return;
    receiver->m_MinValue = value;
    // Feeds the current value back through the constraint: with value 2, raising the minimum to 4
    // moves the value to 4 and raises the event.
    VelmoEngine_UI_Slider_SetValue_Virtual(receiver, receiver->m_Value, true);
    // Needed even though SetValue lays out, because it returns early when the value stays. With
    // value 5 in 0..10 the fraction is 0.5; a minimum of 4 leaves the value at 5 but makes the
    // fraction 1/6.
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}
float VelmoEngine_UI_Slider_get_maxValue(Slider* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_MaxValue; }
void VelmoEngine_UI_Slider_set_maxValue(Slider* receiver, float value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_MaxValue == value)
        return;
    receiver->m_MaxValue = value;
    VelmoEngine_UI_Slider_SetValue_Virtual(receiver, receiver->m_Value, true);
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}
bool VelmoEngine_UI_Slider_get_wholeNumbers(Slider* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_WholeNumbers; }
void VelmoEngine_UI_Slider_set_wholeNumbers(Slider* receiver, bool value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_WholeNumbers == value)
        return;
    receiver->m_WholeNumbers = value;
    // Turning whole numbers on rounds the stored value, with an event if that alters it. Turning
    // them off changes nothing, as the earlier fraction is not kept.
    VelmoEngine_UI_Slider_SetValue_Virtual(receiver, receiver->m_Value, true);
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}

VelmoEngine_UI_SliderValueEvent* VelmoEngine_UI_Slider_get_onValueChanged(Slider* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnValueChanged; }
void VelmoEngine_UI_Slider_set_onValueChanged(Slider* receiver, VelmoEngine_UI_SliderValueEvent* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_OnValueChanged = value; }

// The value.
float VelmoEngine_UI_Slider_get_value(Slider* receiver, const VmMethodRecord*)
{
    // Rounds on reading as well, since the field can be written without passing through SetValue,
    // as an animation does.
    return CodegenNullCheck(receiver)->m_WholeNumbers ? VelmoEngine_Mathf_RoundFloat(receiver->m_Value, nullptr) : receiver->m_Value;
}
void VelmoEngine_UI_Slider_set_value(Slider* receiver, float value, const VmMethodRecord*) { VelmoEngine_UI_Slider_SetValue_Virtual(receiver, value, true); }

// The value's place in the range as a fraction: 2.5 in 0..10 gives 0.25. It reads through the
// virtual getter, so an override of the value is reflected in the layout.
float VelmoEngine_UI_Slider_get_normalizedValue(Slider* receiver, const VmMethodRecord*)
{
    // With the two ends nearly equal the division by the range would be meaningless, so the slider
    // shows as empty.
    if (VelmoEngine_Mathf_NearlyEqual(CodegenNullCheck(receiver)->m_MinValue, receiver->m_MaxValue, nullptr))
        return 0.0f;
    return VelmoEngine_Mathf_UnlerpClamped(receiver->m_MinValue, receiver->m_MaxValue, VelmoEngine_UI_Slider_get_value_Virtual(receiver), nullptr);
}
void VelmoEngine_UI_Slider_set_normalizedValue(Slider* receiver, float value, const VmMethodRecord*)
{
    // Clamped before scaling, so 1.5 in a range of 0..10 asks for 10. A fraction of 0.27 asks for
    // 2.7, which the whole number setting then turns into 3.
    const float t = VelmoEngine_Mathf_ClampUnit(value, nullptr);
    VelmoEngine_UI_Slider_set_value_Virtual(receiver, CodegenNullCheck(receiver)->m_MinValue + (receiver->m_MaxValue - receiver->m_MinValue) * t);
}

// The amount one key press moves the value: 1 for whole numbers, otherwise a tenth of the range,
// so 0.5 in 0..5.
float VelmoEngine_UI_Slider_get_moveStep(Slider* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_WholeNumbers ? 1.0f : (receiver->m_MaxValue - receiver->m_MinValue) * 0.1f;
}

// Limits the input to the range first and rounds last; SetValue and the animation hook share this.
// The receiver is not null-checked here, so callers must have a valid one.
float VelmoEngine_UI_Slider_Constrain(Slider* receiver, float input, const VmMethodRecord*)
{
    float v = input;
    if (v < receiver->m_MinValue)
        v = receiver->m_MinValue;
    else if (v > receiver->m_MaxValue)
        v = receiver->m_MaxValue;
    return receiver->m_WholeNumbers ? VelmoEngine_Mathf_RoundFloat(v, nullptr) : v;
}

// Compares after constraining, so pushing past an end is silent: at 1 in 0..1, a request for 3
// becomes 1 and nothing happens. Otherwise the order is store, lay out, raise.
void VelmoEngine_UI_Slider_SetValue(Slider* receiver, float input, bool notify, const VmMethodRecord*)
{
    const float v = VelmoEngine_UI_Slider_Constrain(CodegenNullCheck(receiver), input, nullptr);
    if (v == receiver->m_Value)
        return;
    // Must come before the layout, which reads the value back through the getter instead of taking
    // it as an argument.
    receiver->m_Value = v;
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
    if (notify)
        Raise(receiver, v);
}

// With the layouts: the slider's own rectangle keeps its place (its pivot and size turn), its children follow whole.
void VelmoEngine_UI_Slider_SetDirection(Slider* receiver, VelmoEngine_UI_SliderDirection direction, bool includeLayouts, const VmMethodRecord*)
{
    // The old axis and orientation have to be read before the setter overwrites the direction, or
    // the comparisons below would find no change.
    const int oldAxis = AxisOf(CodegenNullCheck(receiver));
    const bool oldReversed = Reversed(receiver);
    VelmoEngine_UI_Slider_set_direction(receiver, direction, nullptr);
    if (!includeLayouts)
        return;
    auto* own = reinterpret_cast<VelmoEngine_RectTransform*>(
        corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(TransformOf(receiver)), VelmoEngine_UI_Slider_SetDirection_Uses().RectTransform));
    // The swap and the mirror are independent. Left-to-right to bottom-to-top only swaps,
    // left-to-right to right-to-left only mirrors, and left-to-right to top-to-bottom does both.
    if (AxisOf(direction) != oldAxis)
        VelmoEngine_RectTransformUtility_SwapLayoutAxes(own, true, true, nullptr);
    // The mirror works along the new axis, so it has to follow the swap.
    if (Reversed(direction) != oldReversed)
        VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(own, AxisOf(direction), true, true, nullptr);
}

// The parts.
void VelmoEngine_UI_Slider_CacheParts(Slider* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Slider_CacheParts_Uses();
    if (IsAlive(receiver->m_FillRect))
    {
        receiver->m_FillTransform = TransformOf(receiver->m_FillRect);
        auto* image = VelmoEngine_Component_GetComponentOfType(reinterpret_cast<VelmoEngine_Component*>(receiver->m_FillRect), TypeObjectOf(uses.ImageGraphicType), nullptr);
        // Stores a plain null when there is no live image, and the layout then falls back to
        // moving the fill's anchors.
        receiver->m_FillImage = IsAlive(image) ? reinterpret_cast<VelmoEngine_UI_ImageGraphic*>(image) : nullptr;
        receiver->m_FillArea = RectOf(receiver->m_FillTransform, receiver->m_FillArea, uses.RectTransformType);
    }
    else
    {
        // Clearing the area is what disables the part, since the layout and the drag test it for
        // life.
        receiver->m_FillArea = nullptr;
        receiver->m_FillImage = nullptr;
    }
    if (IsAlive(receiver->m_HandleRect))
    {
        receiver->m_HandleTransform = TransformOf(receiver->m_HandleRect);
        receiver->m_HandleArea = RectOf(receiver->m_HandleTransform, receiver->m_HandleArea, uses.RectTransformType);
    }
    else
        receiver->m_HandleArea = nullptr;
}

// Shows the current fraction on whichever parts are present, each needing both its area and its
// rectangle alive. It raises no event and does not change the value, so it can be called
// repeatedly.
void VelmoEngine_UI_Slider_LayoutParts(Slider* receiver, const VmMethodRecord*)
{
    const float n = VelmoEngine_UI_Slider_get_normalizedValue(receiver, nullptr);
    const int a = AxisOf(receiver);
    if (IsAlive(receiver->m_FillArea) && IsAlive(receiver->m_FillRect))
    {
        // Starting from a full stretch on both axes restores the cross axis, so an anchor left
        // over from another direction does not survive.
        VelmoEngine_Vector2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f};
        // A filled image keeps the full stretch and shows the fraction through its own drawing.
        // Any other fill moves one anchor: at 0.25, left-to-right sets the upper x anchor to 0.25,
        // and right-to-left sets the lower one to 0.75, covering the right quarter.
        if (IsFilled(receiver->m_FillImage))
            VelmoEngine_UI_ImageGraphic_set_fillFraction(receiver->m_FillImage, n, nullptr);
        else if (Reversed(receiver))
            SetAxis(anchorMin, a, 1.0f - n);
        else
            SetAxis(anchorMax, a, n);
        VelmoEngine_RectTransform_set_anchorMin(receiver->m_FillRect, anchorMin, nullptr);
        VelmoEngine_RectTransform_set_anchorMax(receiver->m_FillRect, anchorMax, nullptr);
    }
    if (IsAlive(receiver->m_HandleArea) && IsAlive(receiver->m_HandleRect))
    {
        VelmoEngine_Vector2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f};
        const float p = Reversed(receiver) ? 1.0f - n : n;
        // Both anchors take the same position, so the handle is pinned to a point along the axis
        // and stays stretched across it. At 0.25 that point is 0.25, or 0.75 when reversed.
        SetAxis(anchorMin, a, p);
        SetAxis(anchorMax, a, p);
        VelmoEngine_RectTransform_set_anchorMin(receiver->m_HandleRect, anchorMin, nullptr);
        VelmoEngine_RectTransform_set_anchorMax(receiver->m_HandleRect, anchorMax, nullptr);
    }
}

// Pointer events.
bool VelmoEngine_UI_Slider_CanDrag(Slider* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    // The event data is only looked at once the slider itself is active and interactable.
    return IsActiveBehaviour(receiver) && CanInteract(receiver) && CodegenNullCheck(eventData)->pointerButton == VelmoEngine_EventSystems_PointerButton_Left;
}

void VelmoEngine_UI_Slider_OnPointerDown(Slider* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (!VelmoEngine_UI_Slider_CanDrag(receiver, eventData, nullptr))
        return;
    VelmoEngine_UI_Selectable_OnPointerDown(AsBase<Selectable>(receiver), eventData, nullptr);
    // Cleared on each press so that the offset of an earlier grab can't shift a press on the
    // track.
    receiver->m_DragOffset = VelmoEngine_Vector2{0.0f, 0.0f};
    if (IsAlive(receiver->m_HandleArea) &&
        RectContainsScreenPoint(receiver->m_HandleRect, eventData->pointerPosition, VelmoEngine_EventSystems_PointerEventData_get_hoverCamera(eventData, nullptr)))
    {
        VelmoEngine_Vector2 local{};
        // Remembers where inside the handle the press landed, so that dragging keeps that spot
        // under the pointer. If the conversion fails the offset stays zero.
        if (ScreenPointToLocalPoint(receiver->m_HandleRect, eventData->pointerPosition, VelmoEngine_EventSystems_PointerEventData_get_pressCamera(eventData, nullptr), &local))
            receiver->m_DragOffset = local;
        return;  // grabbing the handle does not move it
    }
    // A press outside the handle moves the value to the pointer at once.
    VelmoEngine_UI_Slider_DragTo(receiver, eventData, VelmoEngine_EventSystems_PointerEventData_get_pressCamera(eventData, nullptr), nullptr);
}

// Turns the pointer position into a fraction of the area's length, less the grab offset, and sets
// the value from it with the event. It gives up without a change when there is no area, no length
// or no local point.
void VelmoEngine_UI_Slider_DragTo(Slider* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, VelmoEngine_Camera* camera, const VmMethodRecord*)
{
    // The handle's area wins because that is where the handle travels; a slider without a handle
    // is dragged over the fill's area.
    VelmoEngine_RectTransform* area = IsAlive(receiver->m_HandleArea) ? receiver->m_HandleArea : receiver->m_FillArea;
    if (!IsAlive(area))
        return;
    const int a = AxisOf(receiver);
    const VelmoEngine_Rect rect = VelmoEngine_RectTransform_get_rect(area, nullptr);
    const float size = a == 0 ? rect.m_Width : rect.m_Height;
    // Written as a negation so that NaN is refused along with zero and negative sizes, before the
    // division below.
    if (!(size > 0.0f))
        return;
    VelmoEngine_Vector2 local{};
    if (!ScreenPointToLocalPoint(area, CodegenNullCheck(eventData)->pointerPosition, camera, &local))
        return;
    // Moves the origin to the area's low corner. With a lower edge of -100 and a width of 200, a
    // local x of 0 becomes 100; a grab offset of 10 leaves 90 / 200 = 0.45, or 0.55 when reversed.
    local.x -= rect.m_XMin;
    local.y -= rect.m_YMin;
    const float t = VelmoEngine_Mathf_ClampUnit((Axis(local, a) - Axis(receiver->m_DragOffset, a)) / size, nullptr);
    VelmoEngine_UI_Slider_set_normalizedValue(receiver, Reversed(receiver) ? 1.0f - t : t, nullptr);
}

void VelmoEngine_UI_Slider_OnDrag(Slider* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    // Checked on each drag event, so a slider that becomes inactive or not interactable during a
    // drag stops following the pointer.
    if (!VelmoEngine_UI_Slider_CanDrag(receiver, eventData, nullptr))
        return;
    VelmoEngine_UI_Slider_DragTo(receiver, eventData, VelmoEngine_EventSystems_PointerEventData_get_pressCamera(eventData, nullptr), nullptr);
}

void VelmoEngine_UI_Slider_OnPotentialDrag(Slider*, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    CodegenNullCheck(eventData)->applyDragThreshold = false;
}

// Navigation: along its own axis an automatic slider has no neighbour, so the keys step its value.
namespace
{
// Only this mode withholds the neighbours along the slider's axis. In the others the base search
// answers, and a live neighbour it finds takes precedence over stepping.
bool Automatic(Slider* slider) { return slider->m_Navigation.m_Mode == VelmoEngine_UI_NavigationMode_Automatic; }
} // namespace

// Returns null for a horizontal automatic slider, which OnMove reads as leave to step the value. A
// vertical one still searches sideways, so the keys can move off it.
Selectable* VelmoEngine_UI_Slider_FindNeighbourLeft(Slider* receiver, const VmMethodRecord*)
{
    if (Automatic(CodegenNullCheck(receiver)) && AxisOf(receiver) == 0)
        return nullptr;
    return VelmoEngine_UI_Selectable_FindNeighbourLeft(AsBase<Selectable>(receiver), nullptr);
}
Selectable* VelmoEngine_UI_Slider_FindNeighbourRight(Slider* receiver, const VmMethodRecord*)
{
    if (Automatic(CodegenNullCheck(receiver)) && AxisOf(receiver) == 0)
        return nullptr;
    return VelmoEngine_UI_Selectable_FindNeighbourRight(AsBase<Selectable>(receiver), nullptr);
}
// The counterpart for vertical sliders: axis 1 withholds up and down, while a horizontal slider
// keeps them for leaving.
Selectable* VelmoEngine_UI_Slider_FindNeighbourUp(Slider* receiver, const VmMethodRecord*)
{
    if (Automatic(CodegenNullCheck(receiver)) && AxisOf(receiver) == 1)
        return nullptr;
    return VelmoEngine_UI_Selectable_FindNeighbourUp(AsBase<Selectable>(receiver), nullptr);
}
Selectable* VelmoEngine_UI_Slider_FindNeighbourDown(Slider* receiver, const VmMethodRecord*)
{
    if (Automatic(CodegenNullCheck(receiver)) && AxisOf(receiver) == 1)
        return nullptr;
    return VelmoEngine_UI_Selectable_FindNeighbourDown(AsBase<Selectable>(receiver), nullptr);
}

void VelmoEngine_UI_Slider_OnMove(Slider* receiver, VelmoEngine_EventSystems_AxisEventData* eventData, const VmMethodRecord*)
{
    // A slider that can't be changed still passes the move to the base, without touching the
    // value.
    if (!IsActiveBehaviour(receiver) || !CanInteract(receiver))
    {
        VelmoEngine_UI_Selectable_OnMove(AsBase<Selectable>(receiver), eventData, nullptr);
        return;
    }
    const float s = VelmoEngine_UI_Slider_get_moveStep(receiver, nullptr);
    const float v = VelmoEngine_UI_Slider_get_value_Virtual(receiver);
    const bool reversed = Reversed(receiver);
    const int axis = AxisOf(receiver);
    Selectable* neighbour = nullptr;
    float stepped = v;
    switch (VelmoEngine_EventSystems_AxisEventData_get_direction(CodegenNullCheck(eventData), nullptr))
    {
    case VelmoEngine_EventSystems_MoveDirection_Left:
        // The neighbour is only looked up for moves along the axis, and through the virtual
        // method, so an override decides whether the key steps or navigates.
        neighbour = axis == 0 ? VelmoEngine_UI_Selectable_FindNeighbourLeft_Virtual(receiver) : nullptr;
        // Left lowers the value unless the slider is reversed: from 0.5 with a step of 0.1 it
        // gives 0.4 for left-to-right and 0.6 for right-to-left.
        stepped = reversed ? v + s : v - s;
        break;
    case VelmoEngine_EventSystems_MoveDirection_Right:
        neighbour = axis == 0 ? VelmoEngine_UI_Selectable_FindNeighbourRight_Virtual(receiver) : nullptr;
        stepped = reversed ? v - s : v + s;
        break;
    case VelmoEngine_EventSystems_MoveDirection_Up:
        neighbour = axis == 1 ? VelmoEngine_UI_Selectable_FindNeighbourUp_Virtual(receiver) : nullptr;
        // Up raises the value for bottom-to-top and lowers it for top-to-bottom, where the maximum
        // is at the bottom.
        stepped = reversed ? v - s : v + s;
        break;
    case VelmoEngine_EventSystems_MoveDirection_Down:
        neighbour = axis == 1 ? VelmoEngine_UI_Selectable_FindNeighbourDown_Virtual(receiver) : nullptr;
        stepped = reversed ? v + s : v - s;
        break;
    default:
        // Any other direction is dropped entirely, without the base call.
        return;
    }
    const auto direction = VelmoEngine_EventSystems_AxisEventData_get_direction(eventData, nullptr);
    // True when the slider and the move are both horizontal or both vertical. The second case
    // holds because the switch has already returned for anything but the four directions. It is
    // needed since a null neighbour alone also occurs for moves across the axis.
    const bool alongAxis = (axis == 0) == (direction == VelmoEngine_EventSystems_MoveDirection_Left || direction == VelmoEngine_EventSystems_MoveDirection_Right);
    if (alongAxis && !IsAlive(neighbour))
        VelmoEngine_UI_Slider_SetValue_Virtual(receiver, stepped, true);
    else
        VelmoEngine_UI_Selectable_OnMove(AsBase<Selectable>(receiver), eventData, nullptr);
}

// Lifecycle.
void VelmoEngine_UI_Slider_OnEnable(Slider* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_OnEnable(AsBase<Selectable>(receiver), nullptr);
    // The parts must be known before the value is set, because a changed value is laid out
    // immediately.
    VelmoEngine_UI_Slider_CacheParts(receiver, nullptr);
    // Brings a stored value into the range without telling listeners, as enabling is not a change
    // made by the user.
    VelmoEngine_UI_Slider_SetValue_Virtual(receiver, receiver->m_Value, false);
    // SetValue skips the layout when the value already fits, so the parts are placed here in any
    // case.
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}

void VelmoEngine_UI_Slider_OnDisable(Slider* receiver, const VmMethodRecord*) { VelmoEngine_UI_Selectable_OnDisable(AsBase<Selectable>(receiver), nullptr); }

void VelmoEngine_UI_Slider_OnRectTransformDimensionsChange(Slider* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnRectTransformDimensionsChange(AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // An inactive slider is not laid out here; OnEnable does it when the slider comes back.
    if (IsActiveBehaviour(receiver))
        VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
}

// An animation wrote the fields: the value is constrained again, and the event raised when what the parts showed
// before differs from the value now.
void VelmoEngine_UI_Slider_OnDidApplyAnimationProperties(Slider* receiver, const VmMethodRecord*)
{
    // Written straight to the field, because SetValue would lay out the parts and wipe the old
    // position that is read from them below.
    receiver->m_Value = VelmoEngine_UI_Slider_Constrain(receiver, receiver->m_Value, nullptr);
    const int a = AxisOf(receiver);
    const bool reversed = Reversed(receiver);
    // The starting point for a slider with no usable parts: old then equals the present fraction,
    // so no event is raised.
    float old = VelmoEngine_UI_Slider_get_normalizedValue(receiver, nullptr);
    if (IsAlive(receiver->m_FillArea) && IsAlive(receiver->m_FillRect))
    {
        // Reverses what LayoutParts wrote, taking the fill before the handle. If the fill still
        // ends at 0.5 while the animated value of 0.8 in 0..1 gives 0.8, the two differ and the
        // event carries 0.8.
        if (IsFilled(receiver->m_FillImage))
            old = VelmoEngine_UI_ImageGraphic_get_fillFraction(receiver->m_FillImage, nullptr);
        else
            old = reversed ? 1.0f - Axis(VelmoEngine_RectTransform_get_anchorMin(receiver->m_FillRect, nullptr), a)
                           : Axis(VelmoEngine_RectTransform_get_anchorMax(receiver->m_FillRect, nullptr), a);
    }
    else if (IsAlive(receiver->m_HandleArea) && IsAlive(receiver->m_HandleRect))
    {
        // The handle's two anchors agree along the axis, so reading one is enough: 0.75 on a
        // reversed slider means a fraction of 0.25.
        const float at = Axis(VelmoEngine_RectTransform_get_anchorMin(receiver->m_HandleRect, nullptr), a);
        old = reversed ? 1.0f - at : at;
    }
    // Only now may the anchors be overwritten, since the old fraction has been read from them; the
    // event below then finds the parts up to date.
    VelmoEngine_UI_Slider_LayoutParts(receiver, nullptr);
    if (old != VelmoEngine_UI_Slider_get_normalizedValue(receiver, nullptr))
        Raise(receiver, receiver->m_Value);
}
