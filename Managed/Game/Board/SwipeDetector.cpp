// Bodies of Game.SwipeDetector. A press starts a gesture, drags update the normalised drag vector, and a drag (while
// dragging, when allowed) or the release that reaches the threshold is a swipe along its dominant axis; a release
// below it is a tap. The screen's dots per inch may be 0 on platforms that do not report them: the inch then is the
// fallback dpi's worth of pixels, so the thresholds still mean a distance.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <cmath>

using namespace corvan::vm;

namespace
{
// These numbers are compared with the stored metricMode, so they must keep matching the values
// saved there.
constexpr int32_t kMetricHeight = 0;
constexpr int32_t kMetricWidth = 1;
constexpr int32_t kMetricDpi = 2;
constexpr float kFallbackDpi = 160.0f;

float Length(VelmoEngine_Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

VelmoEngine_Vector2 EventPosition(VelmoEngine_EventSystems_PointerEventData* eventData)
{
    return VelmoEngine_EventSystems_PointerEventData_get_position(CodegenNullCheck(eventData), nullptr);
}
} // namespace

void Game_SwipeDetector_ctor(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    receiver->metricMode = kMetricDpi;
    receiver->maxDistance = 0.2f;
    // Compared with the normalised length, so it is a fraction of maxDistance and not a distance:
    // 0.15 of 0.2 inch is 0.03 inch, or 4.8 pixels at 160 dots per inch.
    receiver->swipeThreshold = 0.15f;
    receiver->swipeWhileDragging = true;
}

void Game_SwipeDetector_OnPointerDown(Game_SwipeDetector* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Game_SwipeDetector_Press(receiver, EventPosition(eventData), nullptr);
}

void Game_SwipeDetector_OnDrag(Game_SwipeDetector* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Game_SwipeDetector_Drag(receiver, EventPosition(eventData), nullptr);
}

void Game_SwipeDetector_OnPointerUp(Game_SwipeDetector* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Game_SwipeDetector_Release(receiver, EventPosition(eventData), nullptr);
}

void Game_SwipeDetector_Press(Game_SwipeDetector* receiver, VelmoEngine_Vector2 position, const VmMethodRecord*)
{
    // A second press during a gesture is ignored, so the start position stays that of the first.
    if (receiver->pressed)
        return;
    receiver->startPosition = position;
    receiver->pressed = true;
    Game_SwipeDetector_UpdateDelta(receiver, nullptr);
    if (receiver->m_PressedCallback != nullptr)
        System_Action_Invoke(receiver->m_PressedCallback, nullptr);
}

void Game_SwipeDetector_Drag(Game_SwipeDetector* receiver, VelmoEngine_Vector2 position, const VmMethodRecord*)
{
    // Also drops the drags that follow a swipe already reported, because Reset has cleared pressed
    // by then.
    if (!receiver->pressed)
        return;
    receiver->currentPosition = position;
    Game_SwipeDetector_UpdateDelta(receiver, nullptr);
    // The handler gets the vector before CheckSwipe reduces it to one axis, so it can follow a
    // diagonal drag.
    if (receiver->m_DraggedCallback != nullptr)
        Game_SwipeDetector_DraggedHandler_Invoke(receiver->m_DraggedCallback, receiver->normalizedDelta, nullptr);
    // Resetting here ends the gesture while the finger is still down: one press gives at most one
    // swipe, and its later release is neither a swipe nor a tap.
    if (receiver->swipeWhileDragging && Game_SwipeDetector_CheckSwipe(receiver, nullptr))
        Game_SwipeDetector_Reset(receiver, nullptr);
}

void Game_SwipeDetector_Release(Game_SwipeDetector* receiver, VelmoEngine_Vector2 position, const VmMethodRecord*)
{
    if (!receiver->pressed)
        return;
    receiver->currentPosition = position;
    // Cleared before the callbacks, so a swipe or tap handler called from a release reads
    // isPressed as false, while one called from a drag reads true.
    receiver->pressed = false;
    Game_SwipeDetector_UpdateDelta(receiver, nullptr);
    // The tap is tried only when no swipe was found, so a release cannot report both.
    if (!Game_SwipeDetector_CheckSwipe(receiver, nullptr))
        Game_SwipeDetector_CheckTap(receiver, nullptr);
    // Comes after both checks because they and their handlers still read the normalised vector,
    // which this sets to zero.
    Game_SwipeDetector_Reset(receiver, nullptr);
}

float Game_SwipeDetector_MetricUnit(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    switch (receiver->metricMode)
    {
    case kMetricHeight:
        return float(VelmoEngine_Screen_get_height(nullptr));
    case kMetricWidth:
        return float(VelmoEngine_Screen_get_width(nullptr));
    case kMetricDpi:
    {
        const float dpi = VelmoEngine_Screen_get_dpi(nullptr);
        return dpi > 0.0f ? dpi : kFallbackDpi;
    }
    default:
        // Any other mode divides by 1, so maxDistance is then a length in pixels.
        return 1.0f;
    }
}

// delta = ClampLength((current - start) / unit, maxDistance); normalizedDelta = delta / maxDistance.
void Game_SwipeDetector_UpdateDelta(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    const float unit = Game_SwipeDetector_MetricUnit(receiver, nullptr);
    const VelmoEngine_Vector2 d{receiver->currentPosition.x - receiver->startPosition.x, receiver->currentPosition.y - receiver->startPosition.y};
    // With unit 160 and maxDistance 0.2, a drag of 16 pixels to the right gives 0.1 and a
    // normalised 0.5; one of 64 pixels gives 0.4, is clamped to 0.2 and normalises to 1. Dragging
    // further than maxDistance changes only the direction.
    receiver->delta = VelmoEngine_Vector2_ClampLength(VelmoEngine_Vector2{d.x / unit, d.y / unit}, receiver->maxDistance, nullptr);
    receiver->normalizedDelta = VelmoEngine_Vector2{receiver->delta.x / receiver->maxDistance, receiver->delta.y / receiver->maxDistance};
}

bool Game_SwipeDetector_CheckSwipe(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    // A reference, so the reduction to one axis below is written back to the detector and shows in
    // get_normalizedDelta during the callback.
    VelmoEngine_Vector2& v = receiver->normalizedDelta;
    // Tests the full length before an axis is dropped: (0.12, 0.12) has length about 0.17 and
    // passes 0.15, though the reported vector is (0, 0.12). Written as a negation so that a NaN
    // length is no swipe.
    if (!(Length(v) >= receiver->swipeThreshold))
        return false;
    // The dominant axis alone; a tie keeps y.
    v = std::fabs(v.x) > std::fabs(v.y) ? VelmoEngine_Vector2{v.x, 0.0f} : VelmoEngine_Vector2{0.0f, v.y};
    if (receiver->m_SwipedCallback != nullptr)
        Game_SwipeDetector_SwipedHandler_Invoke(receiver->m_SwipedCallback, Game_SwipeDetector_GridDirection(v, nullptr), v, nullptr);
    return true;
}

bool Game_SwipeDetector_CheckTap(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    // A NaN length fails this test too, so such a gesture ends as neither swipe nor tap.
    if (!(Length(receiver->normalizedDelta) < receiver->swipeThreshold))
        return false;
    if (receiver->m_TappedCallback != nullptr)
        System_Action_Invoke(receiver->m_TappedCallback, nullptr);
    return true;
}

Game_GridCoord Game_SwipeDetector_GridDirection(VelmoEngine_Vector2 v, const VmMethodRecord*)
{
    const VelmoEngine_Vector2 w = VelmoEngine_Vector2_ClampLength(v, 1.0f, nullptr);
    // Rounds away from zero, so a small part still makes a full step: 0.3 gives 1, -0.3 gives -1
    // and 0 stays 0. A vector with both parts non-zero would give a diagonal step; CheckSwipe
    // passes one axis only.
    auto step = [](float c) { return int32_t(c > 0.0f ? std::ceil(c) : std::floor(c)); };
    return Game_GridCoord{step(w.x), step(w.y)};
}

void Game_SwipeDetector_Reset(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    // Only the gesture's state is cleared; the settings and the callbacks stay for the next press.
    receiver->pressed = false;
    receiver->startPosition = VelmoEngine_Vector2{0.0f, 0.0f};
    receiver->currentPosition = VelmoEngine_Vector2{0.0f, 0.0f};
    receiver->delta = VelmoEngine_Vector2{0.0f, 0.0f};
    receiver->normalizedDelta = VelmoEngine_Vector2{0.0f, 0.0f};
}

bool Game_SwipeDetector_get_isPressed(Game_SwipeDetector* receiver, const VmMethodRecord*) { return receiver->pressed; }
VelmoEngine_Vector2 Game_SwipeDetector_get_normalizedDelta(Game_SwipeDetector* receiver, const VmMethodRecord*) { return receiver->normalizedDelta; }
System_Action* Game_SwipeDetector_get_pressedCallback(Game_SwipeDetector* receiver, const VmMethodRecord*) { return receiver->m_PressedCallback; }
// Replaces the stored callback instead of adding to it, as do the other setters; a caller that
// wants several handlers combines the delegates first. Null turns the notification off.
void Game_SwipeDetector_set_pressedCallback(Game_SwipeDetector* receiver, System_Action* value, const VmMethodRecord*) { receiver->m_PressedCallback = value; }
Game_SwipeDetector_DraggedHandler* Game_SwipeDetector_get_draggedCallback(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    return receiver->m_DraggedCallback;
}
void Game_SwipeDetector_set_draggedCallback(Game_SwipeDetector* receiver, Game_SwipeDetector_DraggedHandler* value, const VmMethodRecord*)
{
    receiver->m_DraggedCallback = value;
}
Game_SwipeDetector_SwipedHandler* Game_SwipeDetector_get_swipedCallback(Game_SwipeDetector* receiver, const VmMethodRecord*)
{
    return receiver->m_SwipedCallback;
}
void Game_SwipeDetector_set_swipedCallback(Game_SwipeDetector* receiver, Game_SwipeDetector_SwipedHandler* value, const VmMethodRecord*)
{
    receiver->m_SwipedCallback = value;
}
System_Action* Game_SwipeDetector_get_tappedCallback(Game_SwipeDetector* receiver, const VmMethodRecord*) { return receiver->m_TappedCallback; }
void Game_SwipeDetector_set_tappedCallback(Game_SwipeDetector* receiver, System_Action* value, const VmMethodRecord*) { receiver->m_TappedCallback = value; }
