// Bodies of VelmoEngine.UI.ScrollRect's motion: the content follows a left-button drag (stopped at the edges when
// clamped, with a growing resistance past them when elastic), steps with the wheel, glides on with momentum after a
// drag and springs back into the view; the position-changed event is raised once in each frame that changed.
#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"
#include "Managed/VelmoEngine.UI/Layout/ScrollRectSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"

#include <algorithm>
#include <cmath>

using namespace velmo_ui;
using namespace velmo_ui::scrolling;
using corvan::vm::CodegenNullCheck;
using Pointer = VelmoEngine_EventSystems_PointerEventData;

namespace
{
// Moves the content in answer to the pointer and to time. The drag handlers record a start point
// and place the content relative to it, the wheel handler steps it, and both go through the
// virtual SetContentPosition, which filters disabled axes and refreshes the bounds. LateUpdate
// runs the spring and the glide while no drag is on, measures the drag's velocity while one is,
// and then reports a change. The handlers and LateUpdate share m_Velocity, m_Dragging and the
// cached bounds, so a drag's last measured velocity becomes the glide after its end.
bool IsLeft(Pointer* eventData)
{
    return CodegenNullCheck(eventData)->pointerButton == VelmoEngine_EventSystems_PointerButton_Left;
}

// The virtual call lets a derived class's own IsActive decide.
bool ScrollActive(Scroll* scroll)
{
    return VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(scroll));
}

// Uses the engine's tolerance, so a vector shorter than about 0.00001 counts as zero.
bool ZeroVector(VelmoEngine_Vector2 v)
{
    return SameVector2(v, VelmoEngine_Vector2{0.0f, 0.0f});
}
} // namespace

void VelmoEngine_UI_ScrollRect_OnPotentialDrag(Scroll* receiver, Pointer* eventData, const VmMethodRecord*)
{
    // Stops a glide before any drag has begun; content out of an elastic view is still pulled back
    // by LateUpdate.
    if (IsLeft(eventData))
        receiver->m_Velocity = VelmoEngine_Vector2{0.0f, 0.0f};
}

void VelmoEngine_UI_ScrollRect_OnDragBegin(Scroll* receiver, Pointer* eventData, const VmMethodRecord*)
{
    // IsLeft comes first because it holds the null check on eventData that the plain reads below
    // rely on.
    if (!IsLeft(eventData) || !ScrollActive(receiver))
        return;
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
    geometry::ScreenPointToLocalPointInRectangle(VelmoEngine_UI_ScrollRect_get_viewRect(receiver, nullptr), eventData->pointerPosition,
                                                 VelmoEngine_EventSystems_PointerEventData_get_pressCamera(eventData, nullptr), &receiver->m_DragStartCursor);
    // The start position is taken together with the start cursor: OnDrag needs both from the same
    // moment, or the content would jump on the first move.
    receiver->m_DragStartContentPosition = AnchoredPosition(receiver->m_Content);
    receiver->m_Dragging = true;
}

void VelmoEngine_UI_ScrollRect_OnDrag(Scroll* receiver, Pointer* eventData, const VmMethodRecord*)
{
    if (!IsLeft(eventData) || !ScrollActive(receiver))
        return;
    VelmoEngine_Vector2 cursor;
    // When the pointer cannot be mapped onto the view's plane, the content stays where it is.
    if (!geometry::ScreenPointToLocalPointInRectangle(VelmoEngine_UI_ScrollRect_get_viewRect(receiver, nullptr), eventData->pointerPosition,
                                                      VelmoEngine_EventSystems_PointerEventData_get_pressCamera(eventData, nullptr), &cursor))
        return;
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
    const VelmoEngine_Vector2 current = AnchoredPosition(receiver->m_Content);
    // Measured from the start of the drag and not from the last event, so rounding and elastic
    // resistance do not pile up. Content that started at 100 with the cursor going from 30 to 50
    // is wanted at 120.
    VelmoEngine_Vector2 position{receiver->m_DragStartContentPosition.x + cursor.x - receiver->m_DragStartCursor.x,
                                 receiver->m_DragStartContentPosition.y + cursor.y - receiver->m_DragStartCursor.y};
    // ClampOffset is given the proposed move and returns the correction that brings the content
    // back to the edge.
    const VelmoEngine_Vector2 offset =
        VelmoEngine_UI_ScrollRect_ClampOffset(receiver, VelmoEngine_Vector2{position.x - current.x, position.y - current.y}, nullptr);
    position.x += offset.x;
    position.y += offset.y;
    // The position is at the edge by now, and the resisted part of the overshoot is given back.
    // The offset points back into the view, so subtracting a distance of the same sign moves the
    // content outwards again.
    if (receiver->m_LimitMode == VelmoEngine_UI_ScrollLimit_Elastic)
    {
        if (offset.x != 0.0f)
            position.x -= VelmoEngine_UI_ScrollRect_RubberBandDistance(offset.x, SizeOf(receiver->m_ViewBounds, 0), nullptr);
        if (offset.y != 0.0f)
            position.y -= VelmoEngine_UI_ScrollRect_RubberBandDistance(offset.y, SizeOf(receiver->m_ViewBounds, 1), nullptr);
    }
    VelmoEngine_UI_ScrollRect_SetContentPosition_Virtual(receiver, position);
}

void VelmoEngine_UI_ScrollRect_OnDragEnd(Scroll* receiver, Pointer* eventData, const VmMethodRecord*)
{
    // Does not ask whether the view is active, so a view disabled during a drag can still end it.
    // The velocity is left for LateUpdate to use.
    if (IsLeft(eventData))
        receiver->m_Dragging = false;
}

// A sideways wheel drives a one-axis view.
void VelmoEngine_UI_ScrollRect_OnScroll(Scroll* receiver, Pointer* eventData, const VmMethodRecord*)
{
    if (!ScrollActive(receiver))
        return;
    // A wheel event can come before the first layout, and the bounds mean nothing until the layout
    // is built.
    VelmoEngine_UI_ScrollRect_EnsureLayoutBuilt(receiver, nullptr);
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
    VelmoEngine_Vector2 delta = Finite(CodegenNullCheck(eventData)->scrollAmount);
    // Anchored y grows upwards, so a positive wheel step has to lower the content to show what
    // lies above.
    delta.y = -delta.y;
    if (receiver->m_ScrollVertically && !receiver->m_ScrollHorizontally)
    {
        // The larger component wins: a wheel of (3, 1) is (3, -1) after the flip and drives y by
        // 3.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (receiver->m_ScrollHorizontally && !receiver->m_ScrollVertically)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const VelmoEngine_Vector2 current = AnchoredPosition(receiver->m_Content);
    VelmoEngine_Vector2 position{current.x + delta.x * receiver->m_ScrollWheelFactor, current.y + delta.y * receiver->m_ScrollWheelFactor};
    // Only the clamped mode stops a step at the edge; an elastic view may step past it and is
    // sprung back by LateUpdate.
    if (receiver->m_LimitMode == VelmoEngine_UI_ScrollLimit_Clamped)
    {
        const VelmoEngine_Vector2 offset = VelmoEngine_UI_ScrollRect_ClampOffset(receiver, VelmoEngine_Vector2{position.x - current.x, position.y - current.y}, nullptr);
        position.x += offset.x;
        position.y += offset.y;
    }
    VelmoEngine_UI_ScrollRect_SetContentPosition_Virtual(receiver, position);
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
}

// A disabled axis keeps the content's own component; a change below the engine's vector equality moves nothing.
void VelmoEngine_UI_ScrollRect_SetContentPosition(Scroll* receiver, VelmoEngine_Vector2 position, const VmMethodRecord*)
{
    if (!IsAlive(receiver->m_Content))
        return;
    const VelmoEngine_Vector2 current = VelmoEngine_RectTransform_get_anchoredPosition(receiver->m_Content, nullptr);
    // A position that is not finite is treated like a disabled axis, so a bad number does not
    // reach the transform.
    if (!receiver->m_ScrollHorizontally || !std::isfinite(position.x))
        position.x = current.x;
    if (!receiver->m_ScrollVertically || !std::isfinite(position.y))
        position.y = current.y;
    if (SameVector2(position, current))
        return;
    VelmoEngine_RectTransform_set_anchoredPosition(receiver->m_Content, position, nullptr);
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
}

// How far out of the view the content stays when pulled by overshoot: it approaches the view's size however far.
float VelmoEngine_UI_ScrollRect_RubberBandDistance(float overshoot, float viewSize, const VmMethodRecord*)
{
    // Written as a negated test so that a NaN size is caught together with zero and negative ones,
    // before the division.
    if (!(viewSize > 0.0f))
        return 0.0f;
    // Small pulls move the content by about 0.55 of their length. With a view of 200, an overshoot
    // of 100 gives 43.1 and one of 1000 gives 146.7. The result takes the sign of the overshoot.
    return (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize * (overshoot < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards the target that never passes it.
float VelmoEngine_UI_ScrollRect_SmoothDamp(float current, float target, float* speed, float smoothTime, float deltaTime, const VmMethodRecord*)
{
    // The floor keeps omega finite when the smooth time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap approximation of exp(-x), the decay of the spring over the step.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (*speed + omega * change) * deltaTime;
    *speed = (*speed - omega * temp) * k;
    // With a smooth time of 0.1, a step of 0.02 and no speed, omega is 20, x is 0.4 and k is about
    // 0.67; content 10 above its target moves to about 9.38 above it with a speed of about -53.6.
    float output = target + (change + temp) * k;
    // Both comparisons agree when the output has passed the target, whichever side it came from;
    // it then stops there with no speed left.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        *speed = 0.0f;
    }
    return output;
}

void VelmoEngine_UI_ScrollRect_LateUpdate(Scroll* receiver, const VmMethodRecord*)
{
    if (!IsAlive(receiver->m_Content))
        return;
    VelmoEngine_UI_ScrollRect_EnsureLayoutBuilt(receiver, nullptr);
    VelmoEngine_UI_ScrollRect_UpdateScrollbarVisibility(receiver, nullptr);
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
    // Unscaled time keeps the scrolling alive while the game's time is slowed or paused.
    const float dt = VelmoEngine_Time_get_unscaledDeltaTime(nullptr);
    // A proposed move of zero asks how far the content is out of the view now.
    VelmoEngine_Vector2 offset = VelmoEngine_UI_ScrollRect_ClampOffset(receiver, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    const VelmoEngine_Vector2 anchored = AnchoredPosition(receiver->m_Content);
    if (!receiver->m_Dragging && (!ZeroVector(offset) || !ZeroVector(receiver->m_Velocity)) && dt > 0.0f)
    {
        VelmoEngine_Vector2 position = anchored;
        for (int axis = 0; axis < 2; ++axis)
        {
            float& velocity = Component(receiver->m_Velocity, axis);
            // The spring starts with the glide's velocity, so content that glides past the edge
            // slows and returns smoothly. The choice is made for each axis, so one can spring
            // while the other glides.
            if (receiver->m_LimitMode == VelmoEngine_UI_ScrollLimit_Elastic && Component(offset, axis) != 0.0f)
            {
                float speed = velocity;
                const float from = Component(position, axis);
                Component(position, axis) =
                    VelmoEngine_UI_ScrollRect_SmoothDamp(from, from + Component(offset, axis), &speed, receiver->m_SpringTime, dt, nullptr);
                if (std::fabs(speed) < 1.0f)
                    speed = 0.0f;
                velocity = speed;
            }
            else if (receiver->m_KeepMomentum)
            {
                // Raising to the power of dt makes the decay independent of the frame rate: with a
                // retention of 0.135, a velocity of 1000 is 135 after one second, in however many
                // frames.
                velocity *= std::pow(receiver->m_VelocityRetention, dt);
                if (std::fabs(velocity) < 1.0f)
                    velocity = 0.0f;
                Component(position, axis) += velocity * dt;
            }
            else
                velocity = 0.0f;
        }
        receiver->m_Velocity = Finite(receiver->m_Velocity);
        if (!ZeroVector(receiver->m_Velocity))
        {
            if (receiver->m_LimitMode == VelmoEngine_UI_ScrollLimit_Clamped)
            {
                // The glide's whole step is limited at once, so a fast one ends at the edge and
                // not beyond it.
                offset = VelmoEngine_UI_ScrollRect_ClampOffset(receiver, VelmoEngine_Vector2{position.x - anchored.x, position.y - anchored.y}, nullptr);
                position.x += offset.x;
                position.y += offset.y;
            }
            VelmoEngine_UI_ScrollRect_SetContentPosition_Virtual(receiver, position);
        }
    }
    // A frame of no length measures no velocity: the last one stays.
    if (receiver->m_Dragging && receiver->m_KeepMomentum && dt > 0.0f)
    {
        const VelmoEngine_Vector2 now = AnchoredPosition(receiver->m_Content);
        const VelmoEngine_Vector2 measured{(now.x - receiver->m_PrevContentPosition.x) / dt, (now.y - receiver->m_PrevContentPosition.y) / dt};
        // Blends the measurement in to even out jitter: at dt 0.02 a velocity of 0 with a measured
        // 500 becomes 100, and from 0.1 seconds on the measurement replaces it. Holding the
        // pointer still lets the velocity fade before release.
        const float t = std::clamp(dt * 10.0f, 0.0f, 1.0f);
        receiver->m_Velocity = Finite(VelmoEngine_Vector2{receiver->m_Velocity.x + (measured.x - receiver->m_Velocity.x) * t,
                                                          receiver->m_Velocity.y + (measured.y - receiver->m_Velocity.y) * t});
    }
    if (!SameBounds(receiver->m_ViewBounds, receiver->m_PrevViewBounds) || !SameBounds(receiver->m_ContentBounds, receiver->m_PrevContentBounds) ||
        !SameVector2(AnchoredPosition(receiver->m_Content), receiver->m_PrevContentPosition))
    {
        VelmoEngine_UI_ScrollRect_UpdateScrollbars(receiver, offset, nullptr);
        if (receiver->m_PositionChanged != nullptr)
            corvan::vm::CallMethod<void>(VelmoEngine_UI_ScrollRect_LateUpdate_Uses().VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector2_Invoke,
                                         &receiver->m_PositionChanged->object, VelmoEngine_UI_ScrollRect_get_scrollPosition(receiver, nullptr));
        // Comes after the velocity measurement and the comparison, which both need the previous
        // frame's values.
        VelmoEngine_UI_ScrollRect_SavePreviousState(receiver, nullptr);
    }
}
