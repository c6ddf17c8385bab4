// Bodies of VelmoEngine.UI.Scrollbar's model: the stored value and its stepped reading, the handle's size, and the
// handle's anchors driven from both. A new value whose stepped reading equals the old stored one is kept silently.
#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"
#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"

#include <algorithm>
#include <cmath>

using namespace velmo_ui;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Bar = VelmoEngine_UI_Scrollbar;

namespace
{
constexpr float kDefaultSize = 0.2f;

// NaN counts as 0, so a stored value is always a number in 0..1.
float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The result is 0 for x and 1 for y, the index that geometry::Component and the layout utilities
// take.
int AxisOf(VelmoEngine_UI_ScrollbarDirection d)
{
    return d == VelmoEngine_UI_ScrollbarDirection_LeftToRight || d == VelmoEngine_UI_ScrollbarDirection_RightToLeft ? 0 : 1;
}

// Reversed means that value 0 puts the handle at the right or the top end, where the anchors are
// near 1.
bool ReversedOf(VelmoEngine_UI_ScrollbarDirection d)
{
    return d == VelmoEngine_UI_ScrollbarDirection_RightToLeft || d == VelmoEngine_UI_ScrollbarDirection_TopToBottom;
}
} // namespace

void VelmoEngine_UI_ScrollbarValueEvent_ctor(VelmoEngine_UI_ScrollbarValueEvent* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_ScrollbarValueEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_Single_ctor, &receiver->object);
}

// The fields are filled before the base constructor runs, so the size and the event are already in
// place for whatever it does.
void VelmoEngine_UI_Scrollbar_ctor(Bar* receiver, const VmMethodRecord*)
{
    receiver->m_Direction = VelmoEngine_UI_ScrollbarDirection_LeftToRight;
    receiver->m_Size = kDefaultSize;
    receiver->m_OnValueChanged = corvan::vm::NewObject<VelmoEngine_UI_ScrollbarValueEvent>(VelmoEngine_UI_Scrollbar_ctor_Uses().ScrollbarValueEvent);
    VelmoEngine_UI_ScrollbarValueEvent_ctor(receiver->m_OnValueChanged, nullptr);
    VelmoEngine_UI_Selectable_ctor(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}

VelmoEngine_RectTransform* VelmoEngine_UI_Scrollbar_get_handleRect(Bar* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_HandleRect; }
void VelmoEngine_UI_Scrollbar_set_handleRect(Bar* receiver, VelmoEngine_RectTransform* value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_HandleRect == value)
        return;
    receiver->m_HandleRect = value;
    // The handle's parent has to be found first, as LayoutParts works only with a live
    // m_HandleArea and would otherwise judge by the old handle's parent.
    VelmoEngine_UI_Scrollbar_CacheParts(receiver, nullptr);
    VelmoEngine_UI_Scrollbar_LayoutParts(receiver, nullptr);
}

VelmoEngine_UI_ScrollbarDirection VelmoEngine_UI_Scrollbar_get_direction(Bar* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Direction; }
// Moves only the handle within its track; SetDirection is the one that can also turn the bar's own
// rectangle.
void VelmoEngine_UI_Scrollbar_set_direction(Bar* receiver, VelmoEngine_UI_ScrollbarDirection value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Direction == value)
        return;
    receiver->m_Direction = value;
    VelmoEngine_UI_Scrollbar_LayoutParts(receiver, nullptr);
}

// The nearest of the steps' positions, exact halves to the even step.
float VelmoEngine_UI_Scrollbar_get_value(Bar* receiver, const VmMethodRecord*)
{
    const int32_t steps = CodegenNullCheck(receiver)->m_NumberOfSteps;
    // Fewer than two steps means a continuous bar. The test also keeps the division below away
    // from a zero divisor, which a count of 1 would give.
    if (steps < 2)
        return receiver->m_Value;
    const float last = float(steps - 1);
    // With 5 steps the positions are 0, 0.25, 0.5, 0.75 and 1: a stored 0.4 becomes 1.6, rounds to
    // 2 and reads as 0.5. The stored value itself stays 0.4, so changing the step count later
    // rounds from the original number.
    return std::nearbyint(receiver->m_Value * last) / last;
}
void VelmoEngine_UI_Scrollbar_set_value(Bar* receiver, float value, const VmMethodRecord*) { VelmoEngine_UI_Scrollbar_SetValue_Virtual(receiver, value, true); }

float VelmoEngine_UI_Scrollbar_get_size(Bar* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Size; }
void VelmoEngine_UI_Scrollbar_set_size(Bar* receiver, float value, const VmMethodRecord*)
{
    // Clamped before the comparison, so setting 1.7 on a bar already at size 1 changes nothing and
    // lays nothing out.
    const float size = Clamp01(value);
    if (CodegenNullCheck(receiver)->m_Size == size)
        return;
    receiver->m_Size = size;
    VelmoEngine_UI_Scrollbar_LayoutParts(receiver, nullptr);
}

int32_t VelmoEngine_UI_Scrollbar_get_numberOfSteps(Bar* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_NumberOfSteps; }
void VelmoEngine_UI_Scrollbar_set_numberOfSteps(Bar* receiver, int32_t value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_NumberOfSteps == value)
        return;
    receiver->m_NumberOfSteps = value;
    // The stored value is passed back in so that it is read with the new step count: a stored 0.4
    // on a bar just given 5 steps reads as 0.5, which moves the handle and raises the event.
    VelmoEngine_UI_Scrollbar_SetValue_Virtual(receiver, receiver->m_Value, true);
    // Needed even after SetValue, which may return early. A stored 0.5 reads as about 0.667 with 4
    // steps; on a change to 3 it reads as 0.5, equal to the stored number, so SetValue stops there
    // and only this call moves the handle.
    VelmoEngine_UI_Scrollbar_LayoutParts(receiver, nullptr);
}

VelmoEngine_UI_ScrollbarValueEvent* VelmoEngine_UI_Scrollbar_get_onValueChanged(Bar* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnValueChanged; }
void VelmoEngine_UI_Scrollbar_set_onValueChanged(Bar* receiver, VelmoEngine_UI_ScrollbarValueEvent* value, const VmMethodRecord*)
{
    // Replaces the whole event, along with the listeners on the old one. Null is allowed, as
    // SetValue checks for it before invoking.
    CodegenNullCheck(receiver)->m_OnValueChanged = value;
}

float VelmoEngine_UI_Scrollbar_get_moveStep(Bar* receiver, const VmMethodRecord*)
{
    // One move covers exactly one step position, 0.25 for 5 steps; a continuous bar moves by a
    // tenth of the track.
    return CodegenNullCheck(receiver)->m_NumberOfSteps > 1 ? 1.0f / float(receiver->m_NumberOfSteps - 1) : 0.1f;
}

int32_t VelmoEngine_UI_Scrollbar_get_axis(Bar* receiver, const VmMethodRecord*) { return AxisOf(CodegenNullCheck(receiver)->m_Direction); }
bool VelmoEngine_UI_Scrollbar_get_reversed(Bar* receiver, const VmMethodRecord*) { return ReversedOf(CodegenNullCheck(receiver)->m_Direction); }

void VelmoEngine_UI_Scrollbar_SetValue(Bar* receiver, float input, bool notify, const VmMethodRecord*)
{
    const float previous = CodegenNullCheck(receiver)->m_Value;
    // Stores the clamped input unrounded; the rounding to a step happens only in get_value.
    receiver->m_Value = Clamp01(input);
    const float shown = VelmoEngine_UI_Scrollbar_get_value(receiver, nullptr);
    // Compares the old stored number with the new stepped reading. With 5 steps and 0.5 stored, an
    // input of 0.55 still reads as 0.5, so the method returns with 0.55 stored but no layout and
    // no event; 0.7 reads as 0.75 and goes on.
    if (previous == shown)
        return;
    // The handle moves before the event is raised, so listeners find it in its new place. They
    // receive the stepped reading, not the raw input.
    VelmoEngine_UI_Scrollbar_LayoutParts(receiver, nullptr);
    if (notify && receiver->m_OnValueChanged != nullptr)
        corvan::vm::CallMethod<void>(VelmoEngine_UI_Scrollbar_SetValue_Uses().VelmoEngine_Events_VelmoEvent_1_Single_Invoke, &receiver->m_OnValueChanged->object, shown);
}

void VelmoEngine_UI_Scrollbar_SetDirection(Bar* receiver, VelmoEngine_UI_ScrollbarDirection direction, bool includeLayouts, const VmMethodRecord*)
{
    // Both old readings must be taken before set_direction overwrites m_Direction; afterwards
    // there would be nothing to compare with.
    const int oldAxis = AxisOf(CodegenNullCheck(receiver)->m_Direction);
    const bool oldReversed = ReversedOf(receiver->m_Direction);
    VelmoEngine_UI_Scrollbar_set_direction(receiver, direction, nullptr);
    if (!includeLayouts)
        return;
    const auto uses = VelmoEngine_UI_Scrollbar_SetDirection_Uses();
    auto* own = reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(TransformOf(receiver)), uses.RectTransform));
    // Swap and mirror are independent. LeftToRight to TopToBottom changes both axis and reversal,
    // so the rectangle is swapped and then mirrored on the new axis, 1; LeftToRight to RightToLeft
    // only mirrors on axis 0.
    if (AxisOf(direction) != oldAxis)
        VelmoEngine_RectTransformUtility_SwapLayoutAxes(own, true, true, nullptr);
    if (ReversedOf(direction) != oldReversed)
        VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(own, AxisOf(direction), true, true, nullptr);
}

void VelmoEngine_UI_Scrollbar_CacheParts(Bar* receiver, const VmMethodRecord*)
{
    // Cleared first, so that a missing handle or parent leaves no area from an earlier handle
    // behind and LayoutParts then does nothing.
    receiver->m_HandleArea = nullptr;
    if (!IsAlive(receiver->m_HandleRect))
        return;
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(geometry::AsTransform(receiver->m_HandleRect), nullptr);
    if (IsAlive(parent))
        receiver->m_HandleArea = reinterpret_cast<VelmoEngine_RectTransform*>(
            corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(parent), VelmoEngine_UI_Scrollbar_CacheParts_Uses().RectTransform));
}

// The handle spans `size` of the track, its start at value × (1 − size) from the track's start.
void VelmoEngine_UI_Scrollbar_LayoutParts(Bar* receiver, const VmMethodRecord*)
{
    if (!IsAlive(receiver->m_HandleArea) || !IsAlive(receiver->m_HandleRect))
        return;
    const int axis = AxisOf(receiver->m_Direction);
    // The axis across the bar keeps 0 to 1, so the handle fills the track's full thickness; only
    // the component along the bar is replaced below.
    VelmoEngine_Vector2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f};
    // Scaling by 1 - size leaves room for the handle itself: at value 1 and size 0.2 it starts at
    // 0.8 and ends exactly at 1. The stepped reading is used, so the handle jumps from step to
    // step.
    const float m = VelmoEngine_UI_Scrollbar_get_value(receiver, nullptr) * (1.0f - receiver->m_Size);
    if (ReversedOf(receiver->m_Direction))
    {
        // The same span measured from the far end. Value 0.25 with size 0.2 gives m = 0.2, so the
        // anchors are 0.6 and 0.8 here against 0.2 and 0.4 in the forward case.
        geometry::Component(anchorMin, axis) = 1.0f - m - receiver->m_Size;
        geometry::Component(anchorMax, axis) = 1.0f - m;
    }
    else
    {
        geometry::Component(anchorMin, axis) = m;
        geometry::Component(anchorMax, axis) = m + receiver->m_Size;
    }
    VelmoEngine_RectTransform_set_anchorMin(receiver->m_HandleRect, anchorMin, nullptr);
    VelmoEngine_RectTransform_set_anchorMax(receiver->m_HandleRect, anchorMax, nullptr);
}

// The rebuild callbacks have no work to do, because each change that affects the handle calls
// LayoutParts directly.
void VelmoEngine_UI_Scrollbar_RebuildForPhase(Bar*, VelmoEngine_UI_RebuildPhase, const VmMethodRecord*) {}
void VelmoEngine_UI_Scrollbar_OnLayoutRebuildDone(Bar*, const VmMethodRecord*) {}
void VelmoEngine_UI_Scrollbar_OnGraphicRebuildDone(Bar*, const VmMethodRecord*) {}

void VelmoEngine_UI_Scrollbar_OnEnable(Bar* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_OnEnable(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
    VelmoEngine_UI_Scrollbar_CacheParts(receiver, nullptr);
    // Passing the stored value through SetValue clamps it to 0..1; notify is false, so enabling
    // the bar raises no event.
    VelmoEngine_UI_Scrollbar_SetValue_Virtual(receiver, receiver->m_Value, false);
    // SetValue skips the layout when the reading equals the stored value, as with 0 on a new bar,
    // so the handle is placed here in either case.
    VelmoEngine_UI_Scrollbar_LayoutParts(receiver, nullptr);
}

void VelmoEngine_UI_Scrollbar_OnDisable(Bar* receiver, const VmMethodRecord*)
{
    // Cleared so that a bar disabled in the middle of a press does not come back with the flag
    // still set.
    receiver->m_HeldWithoutDrag = false;
    VelmoEngine_UI_Selectable_OnDisable(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}

void VelmoEngine_UI_Scrollbar_OnRectTransformDimensionsChange(Bar* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnRectTransformDimensionsChange(AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // An inactive bar can skip the layout, as OnEnable finds the parts and places the handle
    // again.
    if (IsActiveBehaviour(receiver))
        VelmoEngine_UI_Scrollbar_LayoutParts(receiver, nullptr);
}
