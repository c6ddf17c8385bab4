// Method bodies of the GUI's clip groups and scroll views: a group clips its contents to its rect; a scroll view
// clips them to the part its bars leave and moves them by its scroll position, which its bars and the wheel change.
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
using velmo_engine::GUIStatics;

VelmoEngine_Event* CurrentEvent() { return corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr)); }

// The rect is taken by value, so there is a local whose address the method call can use.
bool Contains(VelmoEngine_Rect rect, VelmoEngine_Vector2 point) { return VelmoEngine_Rect_ContainsPoint(&rect, point, nullptr); }

int32_t MarginTop(VelmoEngine_GUIStyle* style) { return VelmoEngine_RectOffset_get_top(VelmoEngine_GUIStyle_get_margin(style, nullptr), nullptr); }
int32_t MarginLeft(VelmoEngine_GUIStyle* style) { return VelmoEngine_RectOffset_get_left(VelmoEngine_GUIStyle_get_margin(style, nullptr), nullptr); }

// The nearest whole number, halves to even (the clip's offsets stay on the pixel grid).
float RoundHalfEven(float value) { return std::nearbyint(value); }

// The ids a scroll bar takes: its slider's and its two arrow buttons'.
void SkipBarIds(VelmoEngine_GUI_StaticFields* statics)
{
    // Called for their effect on the id sequence; the returned ids are dropped. Kind and order
    // have to match what a scroll bar asks for, or controls after the view get different ids from
    // one event to the next.
    VelmoEngine_GUIUtility_GetControlID(statics->sliderHint, VelmoEngine_FocusType_Passive, nullptr);
    VelmoEngine_GUIUtility_GetControlID(statics->repeatButtonHint, VelmoEngine_FocusType_Passive, nullptr);
    VelmoEngine_GUIUtility_GetControlID(statics->repeatButtonHint, VelmoEngine_FocusType_Passive, nullptr);
}
} // namespace

// int id = GetControlID(groupHint, Passive); if (content != GUIContent.none || style != GUIStyle.blank) { if repaint
// style.DrawControl(...); else if (position.Contains(mouse)) GUIUtility.mouseUsed = true; } GUIClip.Push(position, scrollOffset, zero, false);
void VelmoEngine_GUI_BeginGroup(VelmoEngine_Rect position, VelmoEngine_GUIContent* content, VelmoEngine_GUIStyle* style,
                                VelmoEngine_Vector2 scrollOffset, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUI_BeginGroup_Uses();
    // Taken on every event, even for a group that draws nothing, so the ids of later controls do
    // not depend on the group's look.
    const int32_t id = VelmoEngine_GUIUtility_GetControlID(GUIStatics(uses.GUI)->groupHint, VelmoEngine_FocusType_Passive, nullptr);
    VelmoEngine_GUIContent* none = corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(uses.GUIContent)->none;
    // Both tests compare references. A group with blank style and the shared empty content is
    // invisible: it draws nothing and does not claim the mouse.
    if (content != none || style != VelmoEngine_GUIStyle_get_blank(nullptr))
    {
        VelmoEngine_Event* current = CurrentEvent();
        // Drawing happens on repaint alone; on other events a visible group only reports that the
        // mouse is over it. The rect is tested before the clip is pushed, so in the surrounding
        // coordinates.
        if (VelmoEngine_Event_get_type(current, nullptr) == VelmoEngine_EventType_Repaint)
            VelmoEngine_GUIStyle_DrawControl(corvan::vm::CodegenNullCheck(style), position, content, id, false, nullptr);
        else if (Contains(position, VelmoEngine_Event_get_mousePosition(current, nullptr)))
            VelmoEngine_GUIUtility_set_mouseUsed(true, nullptr);
    }
    // Pushed on every event and for invisible groups too, because EndGroup always pops one clip.
    VelmoEngine_GUIClip_PushClip(position, scrollOffset, VelmoEngine_Vector2{0.0f, 0.0f}, false, nullptr);
}

void VelmoEngine_GUI_EndGroup(const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUIClip_PopClip(nullptr);
}

VelmoEngine_Vector2 VelmoEngine_GUI_OpenScrollView(VelmoEngine_Rect position, VelmoEngine_Vector2 scrollPosition, VelmoEngine_Rect viewRect,
                                                   bool alwaysShowHorizontal, bool alwaysShowVertical, VelmoEngine_GUIStyle* horizontalScrollbar,
                                                   VelmoEngine_GUIStyle* verticalScrollbar, VelmoEngine_GUIStyle* background, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUI_OpenScrollView_Uses();
    VelmoEngine_GUI_StaticFields* statics = GUIStatics(uses.GUI);
    const int32_t id = VelmoEngine_GUIUtility_GetControlID(statics->scrollViewHint, VelmoEngine_FocusType_Passive, nullptr);
    // The record is looked up by control id, which is how the wheel step stored by CloseScrollView
    // reaches this view's next open. It depends on the view getting the same id each time.
    auto* record = reinterpret_cast<VelmoEngine_ScrollViewRecord*>(VelmoEngine_GUIControlStates_StateFor(
        reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.ScrollViewRecordType)), id, nullptr));
    // A stored wheel step replaces the position passed in, once. Clearing the flag gives the
    // caller's own value its effect again at later opens.
    if (record->applyPending)
    {
        scrollPosition = record->scrollPosition;
        record->applyPending = false;
    }
    // CloseScrollView gets no arguments about the view, so what it needs is left in the record
    // here.
    record->viewPosition = position;
    record->scrollPosition = scrollPosition;
    record->contentRect = viewRect;
    record->visibleRect = VelmoEngine_Rect{viewRect.m_XMin, viewRect.m_YMin, position.m_Width, position.m_Height};
    // A stack, because views can be nested: each close finds the record of the innermost open
    // view.
    System_Collections_Stack_Push_Virtual(statics->scrollViewStack, &record->object);
    // The clip is a copy that shrinks as bars take their room, while position keeps the full rect
    // for the background and for placing the bars.
    VelmoEngine_Rect clip = position;
    VelmoEngine_Event* current = CurrentEvent();
    const VelmoEngine_EventType type = VelmoEngine_Event_get_type(current, nullptr);
    VelmoEngine_GUIStyle* blank = VelmoEngine_GUIStyle_get_blank(nullptr);
    if (type == VelmoEngine_EventType_Layout)
    {
        // The ids the two bars take on other events, so later controls keep theirs.
        SkipBarIds(statics);
        SkipBarIds(statics);
    }
    else if (type != VelmoEngine_EventType_Used)
    {
        corvan::vm::CodegenNullCheck(horizontalScrollbar);
        corvan::vm::CodegenNullCheck(verticalScrollbar);
        bool needH = alwaysShowHorizontal || viewRect.m_Width > clip.m_Width;
        const bool needV = alwaysShowVertical || viewRect.m_Height > clip.m_Height;
        const float barHeight = VelmoEngine_GUIStyle_get_fixedHeight(horizontalScrollbar, nullptr);
        const float barWidth = VelmoEngine_GUIStyle_get_fixedWidth(verticalScrollbar, nullptr);
        const auto makeRoomBelow = [&] {
            record->visibleRect.m_Height = position.m_Height - barHeight + float(MarginTop(horizontalScrollbar));
            // The contents give up the bar's height and its top margin: a clip 200 high with a bar
            // of 15 and a margin of 1 becomes 184.
            clip.m_Height -= barHeight + float(MarginTop(horizontalScrollbar));
        };
        if (needH)
            makeRoomBelow();
        if (needV)
        {
            record->visibleRect.m_Width = position.m_Width - barWidth + float(MarginLeft(verticalScrollbar));
            clip.m_Width -= barWidth + float(MarginLeft(verticalScrollbar));
            // The vertical bar takes width, so contents that fitted before may no longer do so.
            // Contents 290 wide fit into 300, but not into the 284 left by a bar of 15 with a
            // margin of 1, so the horizontal bar is needed after all.
            if (!needH && viewRect.m_Width > clip.m_Width)
            {
                needH = true;
                makeRoomBelow();
            }
        }
        if (type == VelmoEngine_EventType_Repaint && background != blank)
            VelmoEngine_GUIStyle_DrawControl(corvan::vm::CodegenNullCheck(background), position,
                                             corvan::vm::StaticFieldsOf<VelmoEngine_GUIContent_StaticFields>(uses.GUIContent)->none,
                                             id, needH && needV, nullptr);
        // The bar covers the range from 0 to the content's width with a thumb as wide as the
        // visible part: 300 of 500 leaves 200 to scroll. A blank style never shows a bar, even
        // when the contents overflow.
        if (needH && horizontalScrollbar != blank)
            scrollPosition.x = VelmoEngine_GUI_HorizontalScrollbarControl(
                VelmoEngine_Rect{position.m_XMin, position.m_YMin + position.m_Height - barHeight, clip.m_Width, barHeight}, scrollPosition.x,
                std::min(clip.m_Width, viewRect.m_Width), 0.0f, viewRect.m_Width, horizontalScrollbar, nullptr);
        else
        {
            // Takes the ids the missing bar would have used, so a bar that comes or goes does not
            // renumber the controls after it.
            SkipBarIds(statics);
            // With a real bar style this is reached only when no bar is needed, so the position
            // returns to 0. With a blank style the view can still be scrolled by code: contents of
            // 500 in 300 allow 0 to 200, and smaller contents allow only 0.
            scrollPosition.x = horizontalScrollbar != blank ? 0.0f
                                                             : std::clamp(scrollPosition.x, 0.0f, std::max(viewRect.m_Width - position.m_Width, 0.0f));
        }
        // Placed to the right of the clip, whose width has already been reduced, and as high as
        // the clip, so it ends above a horizontal bar.
        if (needV && verticalScrollbar != blank)
            scrollPosition.y = VelmoEngine_GUI_VerticalScrollbarControl(
                VelmoEngine_Rect{clip.m_XMin + clip.m_Width + float(MarginLeft(verticalScrollbar)), position.m_YMin, barWidth, clip.m_Height},
                scrollPosition.y, std::min(clip.m_Height, viewRect.m_Height), 0.0f, viewRect.m_Height, verticalScrollbar, nullptr);
        else
        {
            SkipBarIds(statics);
            scrollPosition.y = verticalScrollbar != blank ? 0.0f
                                                           : std::clamp(scrollPosition.y, 0.0f, std::max(viewRect.m_Height - position.m_Height, 0.0f));
        }
    }
    // Contents move against the scroll position, and the content rect's own origin is taken out:
    // scrolled by 30 with an origin of 10, the offset is -40. The push happens on every event, to
    // match the pop in CloseScrollView.
    VelmoEngine_GUIClip_PushClip(clip, VelmoEngine_Vector2{RoundHalfEven(-scrollPosition.x - viewRect.m_XMin), RoundHalfEven(-scrollPosition.y - viewRect.m_YMin)},
                                 VelmoEngine_Vector2{0.0f, 0.0f}, false, nullptr);
    // Returned unrounded; only the clip's offset is rounded. The caller has to keep this value and
    // pass it in at the next event, or scrolling is lost.
    return scrollPosition;
}

// A wheel step over the view scrolls 20 pixels a unit of its delta, kept inside the content, and is applied at the
// view's next open.
void VelmoEngine_GUI_CloseScrollView(bool handleScrollWheel, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    VelmoEngine_GUI_StaticFields* statics = GUIStatics(VelmoEngine_GUI_CloseScrollView_Uses().GUI);
    // Read before the pop below, as the wheel handling still needs this view's record.
    auto* record = reinterpret_cast<VelmoEngine_ScrollViewRecord*>(System_Collections_Stack_Peek_Virtual(statics->scrollViewStack));
    // Popped before the mouse is tested, because viewPosition was given in the coordinates outside
    // the view.
    VelmoEngine_GUIClip_PopClip(nullptr);
    System_Collections_Stack_Pop_Virtual(statics->scrollViewStack);
    VelmoEngine_Event* current = CurrentEvent();
    // Both stacks have been popped by now, so leaving early keeps every open matched by its close.
    if (!handleScrollWheel || VelmoEngine_Event_get_type(current, nullptr) != VelmoEngine_EventType_ScrollWheel ||
        !Contains(record->viewPosition, VelmoEngine_Event_get_mousePosition(current, nullptr)))
        return;
    const VelmoEngine_Vector2 delta = VelmoEngine_Event_get_delta(current, nullptr);
    // The upper limit is applied first and 0 last, so contents smaller than the view, with
    // negative room, end at 0. From 90 with a step of 3 and room for 120, 150 is cut to 120; from
    // 10 a step of -1 gives -10 and so 0.
    const auto scrolled = [](float at, float step, float room) { return std::max(std::min(at + step * 20.0f, room), 0.0f); };
    record->scrollPosition.x = scrolled(record->scrollPosition.x, delta.x, record->contentRect.m_Width - record->visibleRect.m_Width);
    record->scrollPosition.y = scrolled(record->scrollPosition.y, delta.y, record->contentRect.m_Height - record->visibleRect.m_Height);
    // The position belongs to the caller, who has already received this event's value, so the new
    // one waits in the record for the next open.
    record->applyPending = true;
    // Once used, the event is no longer a wheel event, so an enclosing scroll view that closes
    // later does not scroll as well.
    VelmoEngine_Event_Use(current, nullptr);
}

VelmoEngine_Vector2 VelmoEngine_GUI_BeginScrollView(VelmoEngine_Rect position, VelmoEngine_Vector2 scrollPosition, VelmoEngine_Rect viewRect,
                                                    const VmMethodRecord*)
{
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    // Neither bar is forced, so a bar appears only where the contents need it; all three styles
    // come from the current skin.
    return VelmoEngine_GUI_OpenScrollView(position, scrollPosition, viewRect, false, false, VelmoEngine_GUISkin_get_horizontalScrollbar(skin, nullptr),
                                          VelmoEngine_GUISkin_get_verticalScrollbar(skin, nullptr), VelmoEngine_GUISkin_get_scrollView(skin, nullptr),
                                          nullptr);
}

void VelmoEngine_GUI_EndScrollView(const VmMethodRecord*) { VelmoEngine_GUI_CloseScrollView(true, nullptr); }
