// Method bodies of the slider handler, the per-control state registry and the GUI's sliders and scroll bars: a track
// with a thumb whose length stands for a size; a press on the thumb drags it, a press on the track pages by 90 % of
// the size towards the pointer (again after 250 ms, then every 30 ms while held), and a plain slider jumps to the press.
#include "VelmoEngine.gen.h"
#include "Managed/VelmoEngine/IMGUIStatics.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <algorithm>
#include <cmath>

namespace
{
using Handler = VelmoEngine_SliderHandler;

using velmo_engine::GUIStatics;

// Fetches the event afresh at each call, because the handlers below both read it and use it up.
// Run picks a handler by the event's type; the handler measures the pointer against the thumb's
// box, and what must last until the next event goes into the control's state record or the GUI
// statics.
VelmoEngine_Event* CurrentEvent()
{
    return corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr));
}

VelmoEngine_Vector2 Pointer() { return VelmoEngine_Event_get_mousePosition(CurrentEvent(), nullptr); }

bool Contains(VelmoEngine_Rect rect, VelmoEngine_Vector2 point) { return VelmoEngine_Rect_ContainsPoint(&rect, point, nullptr); }

// The flag picks the axis of the padding. PixelsPerValue and ThumbLength pass the slider's own
// direction to get the padding along the track, while ThumbBox passes the opposite axis to narrow
// the thumb across it.
int32_t PaddingAcross(VelmoEngine_GUIStyle* style, bool horizontal)
{
    VelmoEngine_RectOffset* padding = VelmoEngine_GUIStyle_get_padding(corvan::vm::CodegenNullCheck(style), nullptr);
    return horizontal ? VelmoEngine_RectOffset_get_horizontal(padding, nullptr) : VelmoEngine_RectOffset_get_vertical(padding, nullptr);
}

// Run has already turned away a null slider style, so these two do not check it.
int32_t PaddingLeft(VelmoEngine_GUIStyle* style) { return VelmoEngine_RectOffset_get_left(VelmoEngine_GUIStyle_get_padding(style, nullptr), nullptr); }
int32_t PaddingTop(VelmoEngine_GUIStyle* style) { return VelmoEngine_RectOffset_get_top(VelmoEngine_GUIStyle_get_padding(style, nullptr), nullptr); }

// Measured from the outer edge of the track, padding included, and not limited to the track: a
// drag may give a negative distance or one beyond the end.
float PointerAlongTrack(const Handler& h)
{
    const VelmoEngine_Vector2 mouse = Pointer();
    return h.horizontal ? mouse.x - h.trackRect.m_XMin : mouse.y - h.trackRect.m_YMin;
}

// The part of the thumb's length that does not depend on the values. A fixed size of 0 means none
// is set, and the style's padding is used instead. For a thumb without extent this is the whole
// length.
float ThumbLength(const Handler& h)
{
    const float fixed = h.horizontal ? VelmoEngine_GUIStyle_get_fixedWidth(h.thumbStyle, nullptr) : VelmoEngine_GUIStyle_get_fixedHeight(h.thumbStyle, nullptr);
    return fixed != 0.0f ? fixed : float(PaddingAcross(h.thumbStyle, h.horizontal));
}

// Pixels that one unit of value covers, once padding and the thumb's own length are taken off the
// track. A track of 100 pixels with no padding, a thumb of 10 and values 0 to 100 gives 90 / 100 =
// 0.9. With reversed limits the result is negative, which ThumbBox and the drag count on. Equal
// limits would divide by zero, so OnPress and OnPaint turn them away first.
float PixelsPerValue(const Handler& h)
{
    const float length = h.horizontal ? h.trackRect.m_Width : h.trackRect.m_Height;
    return (length - float(PaddingAcross(h.slider, h.horizontal)) - ThumbLength(h)) / (h.endValue - h.startValue);
}

// The limits hold in either direction, since the smaller end is picked by value.
float LowLimit(const Handler& h) { return std::min(h.startValue, h.endValue); }
// The value marks the thumb's low end, so the extent is taken off the top: 0 to 100 with an extent
// of 20 allows values from 0 to 80, and so does 100 to 0.
float HighLimit(const Handler& h) { return std::max(h.startValue, h.endValue) - h.thumbExtent; }

// NaN fails both comparisons and would come back unchanged, so OnDrag tests its result before
// calling this.
float ClampValue(const Handler& h, float v)
{
    if (v < LowLimit(h))
        return LowLimit(h);
    return v > HighLimit(h) ? HighLimit(h) : v;
}

float ClampedValue(const Handler& h) { return ClampValue(h, h.value); }

// The reversed horizontal thumb keeps the whole track height (neither the top nor the vertical padding).
VelmoEngine_Rect ThumbBox(const Handler& h)
{
    // The value is clamped for the box alone, so a caller's value outside the limits still draws a
    // thumb inside the track. h.value itself stays as it was passed.
    const float p = PixelsPerValue(h), c = ClampedValue(h);
    const bool forward = h.startValue < h.endValue;
    // With 0.9 pixels per value, an extent of 20 and a value of 40 on 0 to 100, the thumb begins
    // at 40 * 0.9 = 36. Reversed, on 100 to 0, the scale is -0.9 and the thumb's high end comes
    // first: (40 + 20 - 100) * -0.9 = 36.
    const float along = (forward ? c - h.startValue : c + h.thumbExtent - h.startValue) * p;
    // Both forms give a positive length, because the scale is negative in the reversed case: 20 *
    // 0.9 + 10 = 28 and 10 - 20 * -0.9 = 28. At the highest forward value, 80, the thumb runs from
    // 72 to 100 and so ends exactly with the track.
    const float length = forward ? h.thumbExtent * p + ThumbLength(h) : ThumbLength(h) - h.thumbExtent * p;
    const VelmoEngine_Rect& t = h.trackRect;
    if (h.horizontal)
    {
        if (forward)
            return VelmoEngine_Rect{along + t.m_XMin + float(PaddingLeft(h.slider)), t.m_YMin + float(PaddingTop(h.slider)), length,
                                    t.m_Height - float(PaddingAcross(h.slider, false))};
        return VelmoEngine_Rect{along + t.m_XMin + float(PaddingLeft(h.slider)), t.m_YMin, length, t.m_Height};
    }
    // A vertical track uses one form for both directions; the left and horizontal padding inset
    // the thumb across the track.
    return VelmoEngine_Rect{t.m_XMin + float(PaddingLeft(h.slider)), along + t.m_YMin + float(PaddingTop(h.slider)),
                            t.m_Width - float(PaddingAcross(h.slider, true)), length};
}

// The thumb's box widened to at least 12 pixels each way about its centre, so a narrow thumb can still be pressed.
VelmoEngine_Rect PressRect(const Handler& h)
{
    VelmoEngine_Rect box = ThumbBox(h);
    // A box 6 pixels wide moves 3 to the left and becomes 12 wide, which keeps its centre. OnPress
    // alone uses this larger box; drawing and the end of paging go by the real one.
    if (box.m_Width < 12.0f)
    {
        box.m_XMin -= (12.0f - box.m_Width) / 2.0f;
        box.m_Width = 12.0f;
    }
    if (box.m_Height < 12.0f)
    {
        box.m_YMin -= (12.0f - box.m_Height) / 2.0f;
        box.m_Height = 12.0f;
    }
    return box;
}

// Given relative to the track's start so that it can be compared with PointerAlongTrack. A thumb
// at 36 with a length of 28 ends at 64.
float ThumbFarEdge(const Handler& h)
{
    const VelmoEngine_Rect box = ThumbBox(h);
    return h.horizontal ? box.m_XMin + box.m_Width - h.trackRect.m_XMin : box.m_YMin + box.m_Height - h.trackRect.m_YMin;
}

// Compares with the thumb's near edge, so a pointer on the thumb would count as 1. Both callers
// have ruled that out first, which leaves 1 for beyond the thumb and -1 for before it. It is never
// 0, the value that pageRepeatSide holds when no paging is under way.
int32_t PointerSide(const Handler& h)
{
    const VelmoEngine_Vector2 mouse = Pointer();
    const VelmoEngine_Rect box = ThumbBox(h);
    return (h.horizontal ? mouse.x > box.m_XMin : mouse.y > box.m_YMin) ? 1 : -1;
}

// The value that centres the thumb on the pointer.
float PointerValue(const Handler& h)
{
    // As get_usePageScrollbars returns true, OnPress comes here only for an extent of 0. With a
    // thumb of 10 and 0.9 pixels per value, a pointer 50 along the track gives (50 - 5) / 0.9 =
    // 50. The result is not clamped.
    const VelmoEngine_Rect box = ThumbBox(h);
    const float half = (h.horizontal ? box.m_Width : box.m_Height) * 0.5f;
    return (PointerAlongTrack(h) - half) / PixelsPerValue(h) + h.startValue - h.thumbExtent * 0.5f;
}

// An extent of 20 makes a step of 18: from 40 a press beyond the thumb gives 58 and one before it
// 22, and from 70 the result 88 is clamped to 80. With reversed limits the direction flips the
// sign, so the thumb still moves towards the pointer.
float PageStepValue(const Handler& h)
{
    const float direction = h.startValue > h.endValue ? -1.0f : 1.0f;
    const float step = h.thumbExtent * 0.9f * direction;
    return ClampValue(h, PointerAlongTrack(h) > ThumbFarEdge(h) ? h.value + step : h.value - step);
}

// An extent of 0 marks a plain slider, whose page step would be 0 and would not move it.
bool PagingAllowed(const Handler& h) { return h.thumbExtent != 0.0f && VelmoEngine_GUI_get_usePageScrollbars(nullptr); }
bool IsDegenerate(const Handler& h) { return h.startValue == h.endValue; }

// The cast holds because StateFor returns an object of exactly the type asked for, replacing a
// record of another type that was kept under the same id.
VelmoEngine_SliderState* StateRecord(const Handler& h, const TypeDescriptor* stateType)
{
    return reinterpret_cast<VelmoEngine_SliderState*>(VelmoEngine_GUIControlStates_StateFor(
        reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(stateType)), h.controlId, nullptr));
}

// Stores where the drag began and the value that belongs to that point. OnDrag works out each
// value from this pair and not from the previous one, so rounding does not add up and a pointer
// that returns to its start restores the value.
void StartDrag(const Handler& h, VelmoEngine_SliderState* state, float v)
{
    state->pressPosition = PointerAlongTrack(h);
    state->pressValue = v;
    state->dragging = true;
}

// Deadlines are points in local wall-clock time, compared with DateTime.Now in OnPaint.
System_DateTime Later(double milliseconds)
{
    System_DateTime now = System_DateTime_get_Now(nullptr);
    return System_DateTime_AddMilliseconds(&now, milliseconds, nullptr);
}

float OnPress(const Handler& h, VelmoEngine_SliderState* state, VelmoEngine_GUI_StaticFields* statics)
{
    // The event is left unused in this case, so other controls can still react to the press.
    if (!Contains(h.trackRect, Pointer()) || IsDegenerate(h))
        return h.value;
    // Clears the side left by an earlier paging press. OnPaint takes 0 as a sign that the current
    // press is not paging.
    statics->pageRepeatSide = 0;
    // Claims the pointer: OnDrag, OnRelease and the repeat in OnPaint act only while this id is
    // the hot control.
    VelmoEngine_GUIUtility_set_hotControl(h.controlId, nullptr);
    VelmoEngine_Event_Use(CurrentEvent(), nullptr);
    if (Contains(PressRect(h), Pointer()))
    {
        // Grabbing the thumb does not move it, so the value is returned as passed and changed is
        // not set. The drag starts from the clamped value, which is where the thumb is drawn.
        StartDrag(h, state, ClampedValue(h));
        return h.value;
    }
    VelmoEngine_GUI_set_changed(true, nullptr);
    if (PagingAllowed(h))
    {
        // The record outlives the press, so a flag left from an earlier drag has to be cleared, or
        // moving the pointer while paging would drag the thumb.
        state->dragging = false;
        // The first repeat waits longer than the later ones, so that a short click pages once.
        statics->nextStepTime = Later(250.0);
        statics->pageRepeatSide = PointerSide(h);
        return PageStepValue(h);
    }
    const float v = PointerValue(h);
    // The drag starts from the unclamped value so that the thumb stays centred under the pointer.
    // On 0 to 100 with a thumb of 10 and a scale of 0.9, a press at 2 stores -3.33 and returns 0;
    // dragging on to 14 gives -3.33 + 12 / 0.9 = 10, whose thumb spans 9 to 19.
    StartDrag(h, state, v);
    return ClampValue(h, v);
}

float OnDrag(const Handler& h, VelmoEngine_SliderState* state)
{
    // The hot control alone is not enough, since a paging press holds it too but has dragging set
    // to false.
    if (VelmoEngine_GUIUtility_get_hotControl(nullptr) != h.controlId || !state->dragging)
        return h.value;
    VelmoEngine_GUI_set_changed(true, nullptr);
    VelmoEngine_Event_Use(CurrentEvent(), nullptr);
    // A pointer that is not a number (or a press that was not) would carry NaN into the caller's value: kept instead.
    const float dragged = state->pressValue + (PointerAlongTrack(h) - state->pressPosition) / PixelsPerValue(h);
    // The test also catches infinity, which arises when the thumb fills the track and the scale is
    // 0. Finite results are clamped, so dragging past an end holds the thumb there.
    return std::isfinite(dragged) ? ClampValue(h, dragged) : h.value;
}

float OnRelease(const Handler& h)
{
    // A release that belongs to another control is left unused. The dragging flag may stay set, as
    // OnDrag also asks for the hot control and the next press sets the flag anew.
    if (VelmoEngine_GUIUtility_get_hotControl(nullptr) == h.controlId)
    {
        VelmoEngine_Event_Use(CurrentEvent(), nullptr);
        VelmoEngine_GUIUtility_set_hotControl(0, nullptr);
    }
    return h.value;
}

float OnPaint(const Handler& h, VelmoEngine_SliderState* state, VelmoEngine_GUI_StaticFields* statics, VelmoEngine_GUIContent* none)
{
    // The track is drawn first so that the thumb lies on top of it. Equal limits leave the thumb
    // out, as its position could not be computed.
    VelmoEngine_GUIStyle_DrawControl(h.slider, h.trackRect, none, h.controlId, false, nullptr);
    if (!IsDegenerate(h))
        VelmoEngine_GUIStyle_DrawControl(h.thumbStyle, ThumbBox(h), none, h.controlId, false, nullptr);
    // A held button sends no further press, so paging is repeated from here. It pauses while the
    // pointer is off the track and goes on when it returns, as the hot control is kept.
    if (VelmoEngine_GUIUtility_get_hotControl(nullptr) != h.controlId || !Contains(h.trackRect, Pointer()) || IsDegenerate(h))
        return h.value;
    // Paging stops once the thumb has reached the pointer.
    if (Contains(ThumbBox(h), Pointer()))
    {
        // A side other than 0 means a paging press, which gives up the hot control here and so
        // ends. A thumb being dragged also lies under the pointer, but its side is 0 and it keeps
        // the control.
        if (statics->pageRepeatSide != 0)
            VelmoEngine_GUIUtility_set_hotControl(0, nullptr);
        return h.value;
    }
    // PointerSide gives 1 or -1, so a drag, whose side is 0, does not get past this test. It also
    // stops the repeat when the pointer is moved to the other side of the thumb, which would
    // otherwise page back.
    if (System_DateTime_op_LessThan(System_DateTime_get_Now(nullptr), statics->nextStepTime, nullptr) || PointerSide(h) != statics->pageRepeatSide)
        return h.value;
    // Counted from now and not from the old deadline, so a late repaint makes one step and does
    // not catch up on missed ones.
    statics->nextStepTime = Later(30.0);
    if (PagingAllowed(h))
    {
        state->dragging = false;
        VelmoEngine_GUI_set_changed(true, nullptr);
        // The thumb was drawn above from the old value; the new one shows when the caller passes
        // it back in for a later repaint.
        return PageStepValue(h);
    }
    return ClampedValue(h);
}
} // namespace

// Copies the arguments without checking them. Null styles are dealt with in Run, and equal or
// reversed limits in the helpers and handlers.
void VelmoEngine_SliderHandler_ctor(VelmoEngine_SliderHandler* receiver, VelmoEngine_Rect rect, float value, float thumbExtent, float startValue,
                                    float endValue, VelmoEngine_GUIStyle* slider, VelmoEngine_GUIStyle* thumbStyle, bool horizontal, int32_t controlId,
                                    const VmMethodRecord*)
{
    receiver->trackRect = rect;
    receiver->value = value;
    receiver->thumbExtent = thumbExtent;
    receiver->startValue = startValue;
    receiver->endValue = endValue;
    receiver->slider = slider;
    receiver->thumbStyle = thumbStyle;
    receiver->horizontal = horizontal;
    receiver->controlId = controlId;
}

float VelmoEngine_SliderHandler_Run(VelmoEngine_SliderHandler* receiver, const VmMethodRecord*)
{
    const Handler& h = *receiver;
    // Without both styles there is nothing to measure or draw, so the control does not react and
    // the value passes through unchanged.
    if (h.slider == nullptr || h.thumbStyle == nullptr)
        return h.value;
    const auto uses = VelmoEngine_SliderHandler_Run_Uses();
    VelmoEngine_GUI_StaticFields* statics = GUIStatics(uses.GUI);
    // The type is asked for this control's id and not read from the event directly. The state
    // record is fetched only in the cases that use it, so a release or an unhandled event does not
    // create one.
    switch (VelmoEngine_Event_GetTypeForControl(CurrentEvent(), h.controlId, nullptr))
    {
        case VelmoEngine_EventType_MouseDown: return OnPress(h, StateRecord(h, uses.SliderStateType), statics);
        case VelmoEngine_EventType_MouseUp: return OnRelease(h);
        case VelmoEngine_EventType_MouseDrag: return OnDrag(h, StateRecord(h, uses.SliderStateType));
        case VelmoEngine_EventType_Repaint:
            return OnPaint(h, StateRecord(h, uses.SliderStateType), statics,
                           corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(uses.GUIContent)->none);
        default: return h.value;
    }
}

// Creates the table that StateFor reads. It holds one record for each control id, which is how a
// drag survives from one event to the next although the handler is rebuilt on each call.
void VelmoEngine_GUIControlStates_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUIControlStates_cctor_Uses();
    auto* statics = static_cast<VelmoEngine_GUIControlStates_StaticFields*>(uses.GUIControlStates->static_data);
    statics->states = corvan::vm::NewObject<System_Collections_Generic_Dictionary_2_Int32_Object>(uses.System_Collections_Generic_Dictionary_2_Int32_Object);
    System_Collections_Generic_Dictionary_2_Int32_Object_ctor_0(statics->states, nullptr);
}

// object found; if (states.TryGetValue(id, out found) && found.GetType() == stateType) return found;
// found = Activator.CreateInstance(stateType); states[id] = found; return found;
CorvanObject* VelmoEngine_GUIControlStates_StateFor(System_Type* stateType, int32_t controlId, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUIControlStates_StaticFields>(VelmoEngine_GUIControlStates_StateFor_Uses().GUIControlStates);
    CorvanObject* found = nullptr;
    // The type is compared as well as the id, because an id may come back for a control that keeps
    // another kind of state. Such a record is replaced below, not handed out under a wrong cast.
    if (System_Collections_Generic_Dictionary_2_Int32_Object_TryGetValue(statics->states, controlId, &found, nullptr) && found != nullptr &&
        System_Type_op_Equality(System_Object_GetType(reinterpret_cast<System_Object*>(found), nullptr), stateType, nullptr))
        return found;
    found = System_Activator_CreateInstance(stateType, nullptr);
    System_Collections_Generic_Dictionary_2_Int32_Object_set_Item(statics->states, controlId, found, nullptr);
    return found;
}

// Paging scroll bars are this platform's only kind.
bool VelmoEngine_GUI_get_usePageScrollbars(const VmMethodRecord*) { return true; }

float VelmoEngine_GUI_SliderControl(VelmoEngine_Rect position, float value, float size, float start, float end, VelmoEngine_GUIStyle* slider,
                                    VelmoEngine_GUIStyle* thumb, bool horizontal, int32_t id, const VmMethodRecord*)
{
    // An id of 0 asks for a new one. ScrollbarControl passes its own instead, so that its track
    // and arrow buttons work under a single id.
    if (id == 0)
        id = VelmoEngine_GUIUtility_GetControlID_Rect(GUIStatics(VelmoEngine_GUI_SliderControl_Uses().GUI)->sliderHint, VelmoEngine_FocusType_Passive,
                                                      position, nullptr);
    // The handler lives on the stack for this one call.
    VelmoEngine_SliderHandler handler;
    VelmoEngine_SliderHandler_ctor(&handler, position, value, size, start, end, slider, thumb, horizontal, id, nullptr);
    return VelmoEngine_SliderHandler_Run(&handler, nullptr);
}

// Passes an extent of 0, so this slider does not page: a press off the thumb jumps there and
// starts a drag. The left value may be the larger one.
float VelmoEngine_GUI_HorizontalSlider(VelmoEngine_Rect position, float value, float leftValue, float rightValue, const VmMethodRecord*)
{
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    return VelmoEngine_GUI_SliderControl(position, value, 0.0f, leftValue, rightValue, VelmoEngine_GUISkin_get_horizontalSlider(skin, nullptr),
                                         VelmoEngine_GUISkin_get_horizontalSliderThumb(skin, nullptr), true, 0, nullptr);
}

// The vertical counterpart: topValue is the start, so the value runs from the top edge downwards.
float VelmoEngine_GUI_VerticalSlider(VelmoEngine_Rect position, float value, float topValue, float bottomValue, const VmMethodRecord*)
{
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    return VelmoEngine_GUI_SliderControl(position, value, 0.0f, topValue, bottomValue, VelmoEngine_GUISkin_get_verticalSlider(skin, nullptr),
                                         VelmoEngine_GUISkin_get_verticalSliderThumb(skin, nullptr), false, 0, nullptr);
}

// Splits the rectangle into arrow, track and arrow, runs the slider on the track, then lets the
// arrows change its result. The id is requested before any of them runs, since all three are given
// it.
float VelmoEngine_GUI_ScrollbarControl(VelmoEngine_Rect position, float value, float size, float leftValue, float rightValue, VelmoEngine_GUIStyle* slider,
                                       VelmoEngine_GUIStyle* thumb, VelmoEngine_GUIStyle* leftButton, VelmoEngine_GUIStyle* rightButton, bool horizontal,
                                       const VmMethodRecord*)
{
    VelmoEngine_GUI_StaticFields* statics = GUIStatics(VelmoEngine_GUI_ScrollbarControl_Uses().GUI);
    const int32_t id = VelmoEngine_GUIUtility_GetControlID_Rect(statics->sliderHint, VelmoEngine_FocusType_Passive, position, nullptr);
    VelmoEngine_Rect track = position, minRect = position, maxRect = position;
    if (horizontal)
    {
        const float minWidth = VelmoEngine_GUIStyle_get_fixedWidth(corvan::vm::CodegenNullCheck(leftButton), nullptr);
        const float maxWidth = VelmoEngine_GUIStyle_get_fixedWidth(corvan::vm::CodegenNullCheck(rightButton), nullptr);
        // The arrows take their fixed width off both ends. With a width of 200 and arrows of 15
        // each, the track starts at 15 and is 170 wide, and the second arrow starts at 185. An
        // arrow style without a fixed width leaves its space to the track.
        track = VelmoEngine_Rect{position.m_XMin + minWidth, position.m_YMin, position.m_Width - minWidth - maxWidth, position.m_Height};
        minRect = VelmoEngine_Rect{position.m_XMin, position.m_YMin, minWidth, position.m_Height};
        maxRect = VelmoEngine_Rect{position.m_XMin + position.m_Width - maxWidth, position.m_YMin, maxWidth, position.m_Height};
    }
    else
    {
        const float minHeight = VelmoEngine_GUIStyle_get_fixedHeight(corvan::vm::CodegenNullCheck(leftButton), nullptr);
        const float maxHeight = VelmoEngine_GUIStyle_get_fixedHeight(corvan::vm::CodegenNullCheck(rightButton), nullptr);
        track = VelmoEngine_Rect{position.m_XMin, position.m_YMin + minHeight, position.m_Width, position.m_Height - minHeight - maxHeight};
        minRect = VelmoEngine_Rect{position.m_XMin, position.m_YMin, position.m_Width, minHeight};
        maxRect = VelmoEngine_Rect{position.m_XMin, position.m_YMin + position.m_Height - maxHeight, position.m_Width, maxHeight};
    }
    value = VelmoEngine_GUI_SliderControl(track, value, size, leftValue, rightValue, slider, thumb, horizontal, id, nullptr);
    // Read after the slider and before the arrows. If the slider has already used the release,
    // this is false; if it is true and the type is Used further down, the event was used up while
    // the arrows ran.
    const bool wasMouseUp = VelmoEngine_Event_get_type(CurrentEvent(), nullptr) == VelmoEngine_EventType_MouseUp;
    // The sign makes the first arrow move towards leftValue in either direction: with limits 100
    // to 0 the step is negative, and subtracting it raises the value.
    const float step = statics->scrollbarStep * (leftValue < rightValue ? 1.0f : -1.0f);
    if (VelmoEngine_GUI_ScrollbarArrowButton(id, minRect, leftButton, nullptr))
        value -= step;
    if (VelmoEngine_GUI_ScrollbarArrowButton(id, maxRect, rightButton, nullptr))
        value += step;
    if (wasMouseUp && VelmoEngine_Event_get_type(CurrentEvent(), nullptr) == VelmoEngine_EventType_Used)
        statics->activeScrollbarId = 0;
    // The arrows may have pushed the value past an end, so it is limited again here, with the size
    // taken off the top as in HighLimit.
    const float low = leftValue < rightValue ? leftValue : rightValue;
    const float high = (leftValue < rightValue ? rightValue : leftValue) - size;
    // std::clamp requires that its lower bound does not exceed the upper one. A size larger than
    // the range breaks that, as 0 to 100 with a size of 150 gives a high of -50; the max then pins
    // the value to 0.
    return std::clamp(value, low, std::max(low, high));
}

namespace
{
// Finds a companion style by name: for a style called mybar it looks up mybar followed by the
// suffix, ignoring case. The search is made in the current skin, wherever the style itself came
// from. A missing companion gives a warning and the fallback style, so the result is not null.
VelmoEngine_GUIStyle* DerivedStyle(VelmoEngine_GUIStyle* style, ManagedStringHeader* suffix)
{
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    ManagedStringHeader* name = VelmoEngine_GUIStyle_get_name(corvan::vm::CodegenNullCheck(style), nullptr);
    return VelmoEngine_GUISkin_StyleByName(skin, System_String_Concat_String_String(name, suffix, nullptr), nullptr);
}
} // namespace

// The one style passed in serves as the track, and its name leads to the thumb and both arrows, so
// a custom scroll bar needs four styles with matching names.
float VelmoEngine_GUI_HorizontalScrollbarControl(VelmoEngine_Rect position, float value, float size, float leftValue, float rightValue,
                                                 VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_HorizontalScrollbarControl_Uses();
    return VelmoEngine_GUI_ScrollbarControl(position, value, size, leftValue, rightValue, style, DerivedStyle(style, uses.Str_thumb),
                                            DerivedStyle(style, uses.Str_leftbutton), DerivedStyle(style, uses.Str_rightbutton), true, nullptr);
}

// Differs from the horizontal form in the arrow suffixes and in the false flag, which makes the
// arrows take their fixed height off the top and bottom.
float VelmoEngine_GUI_VerticalScrollbarControl(VelmoEngine_Rect position, float value, float size, float topValue, float bottomValue,
                                               VelmoEngine_GUIStyle* style, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_VerticalScrollbarControl_Uses();
    return VelmoEngine_GUI_ScrollbarControl(position, value, size, topValue, bottomValue, style, DerivedStyle(style, uses.Str_thumb),
                                            DerivedStyle(style, uses.Str_upbutton), DerivedStyle(style, uses.Str_downbutton), false, nullptr);
}

float VelmoEngine_GUI_HorizontalScrollbar(VelmoEngine_Rect position, float value, float size, float leftValue, float rightValue, const VmMethodRecord*)
{
    // Comes first so that the check is made before the skin is read.
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    return VelmoEngine_GUI_HorizontalScrollbarControl(position, value, size, leftValue, rightValue,
                                                      VelmoEngine_GUISkin_get_horizontalScrollbar(skin, nullptr), nullptr);
}

// Takes its track style from the skin's vertical slot. BuildStyleTable gives that style its fixed
// name, on which the suffix lookup for the thumb and arrows depends.
float VelmoEngine_GUI_VerticalScrollbar(VelmoEngine_Rect position, float value, float size, float topValue, float bottomValue, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    return VelmoEngine_GUI_VerticalScrollbarControl(position, value, size, topValue, bottomValue, VelmoEngine_GUISkin_get_verticalScrollbar(skin, nullptr),
                                                    nullptr);
}
