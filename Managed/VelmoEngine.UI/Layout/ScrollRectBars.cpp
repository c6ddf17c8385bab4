// Bodies of VelmoEngine.UI.ScrollRect's scrollbars: their sizes and values from the bounds, their visibility, and the
// view resized to make room for a bar shown only when needed. A bar resizes the view only when the view and the bars
// are children of the scroll view itself.
#include "Managed/VelmoEngine.UI/Layout/ScrollRectSupport.h"

#include <algorithm>
#include <cmath>

using namespace velmo_ui;
using namespace velmo_ui::scrolling;
using velmo_ui::layout::RectSize;

namespace
{
// Sizes, shows and places the two scrollbars and fits the view around them. CacheScrollbarData
// resolves the bars' rectangles, their thickness and the two resize flags, and the layout methods
// rely on those cached values. In a layout pass ApplyHorizontalLayout settles the view's size,
// then ApplyVerticalLayout places the bars and reads the final bounds. UpdateScrollbars and
// UpdateScrollbarVisibility leave the view's rectangle alone: they push the cached bounds into the
// bars and switch the bars' objects on or off.
VelmoEngine_Transform* ParentOf(VelmoEngine_RectTransform* rect)
{
    return VelmoEngine_Transform_get_parent(reinterpret_cast<VelmoEngine_Transform*>(rect), nullptr);
}

// Null stands for no usable bar, and CacheScrollbarData tests the result for null before it
// measures the bar or asks for its parent.
VelmoEngine_RectTransform* BarRect(VelmoEngine_UI_Scrollbar* bar, VmClassRecord* rectClass)
{
    if (!IsAlive(bar))
        return nullptr;
    return reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(TransformOf(bar)), rectClass));
}

// Always means shown while the axis is enabled, whether or not the content overflows; the other
// modes follow the need alone.
void ShowScrollbarIfNeeded(bool needed, bool enabled, VelmoEngine_UI_ScrollbarShowMode mode, VelmoEngine_UI_Scrollbar* bar)
{
    if (!IsAlive(bar))
        return;
    VelmoEngine_GameObject* go = GameObjectOf(bar);
    const bool show = mode == VelmoEngine_UI_ScrollbarShowMode_Always ? enabled : needed;
    // The active state is written only when it differs, so a call in every frame does not switch
    // the object again.
    if (VelmoEngine_GameObject_get_activeSelf(go, nullptr) != show)
        VelmoEngine_GameObject_SetActive(go, show, nullptr);
}

// Reads both rectangles afresh into the cached bounds. ApplyHorizontalLayout calls it between a
// resize of the view and the next question whether an axis needs scrolling, so that the answer
// fits the new size.
void RecomputeRawBounds(Scroll* scroll)
{
    scroll->m_ViewBounds = BoundsOfRect(VelmoEngine_UI_ScrollRect_get_viewRect(scroll, nullptr));
    scroll->m_ContentBounds = VelmoEngine_UI_ScrollRect_ContentBoundsInView(scroll, nullptr);
}

void RebuildContent(Scroll* scroll)
{
    if (IsAlive(scroll->m_Content))
        VelmoEngine_UI_LayoutRebuild_RebuildImmediate(scroll->m_Content, nullptr);
}

// A NaN fails the first comparison and comes out as 0.
float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
} // namespace

// Must run again when a bar, its parent, its show mode or its thickness changes, since the layout
// methods read only what is stored here.
void VelmoEngine_UI_ScrollRect_CacheScrollbarData(Scroll* receiver, const VmMethodRecord*)
{
    VmClassRecord* rectClass = VelmoEngine_UI_ScrollRect_CacheScrollbarData_Uses().RectTransform;
    receiver->m_HBarRect = BarRect(receiver->m_HorizontalScrollbar, rectClass);
    receiver->m_VBarRect = BarRect(receiver->m_VerticalScrollbar, rectClass);
    VelmoEngine_Transform* own = TransformOf(receiver);
    // A missing bar does not spoil the test; a bar that exists must be a direct child, as must the
    // view. Anchors are relative to the parent, so stretching them from 0 to 1 fills the scroll
    // view only for its direct children.
    const bool allChildren = SameObject(ParentOf(VelmoEngine_UI_ScrollRect_get_viewRect(receiver, nullptr)), own) &&
                             (receiver->m_HBarRect == nullptr || SameObject(ParentOf(receiver->m_HBarRect), own)) &&
                             (receiver->m_VBarRect == nullptr || SameObject(ParentOf(receiver->m_VBarRect), own));
    receiver->m_HBarResizesView =
        allChildren && receiver->m_HBarRect != nullptr && receiver->m_HorizontalBarShowMode == VelmoEngine_UI_ScrollbarShowMode_WhenNeededResizeView;
    receiver->m_VBarResizesView =
        allChildren && receiver->m_VBarRect != nullptr && receiver->m_VerticalBarShowMode == VelmoEngine_UI_ScrollbarShowMode_WhenNeededResizeView;
    // A horizontal bar takes height and a vertical one takes width; a missing bar takes 0.
    receiver->m_HBarHeight = receiver->m_HBarRect == nullptr ? 0.0f : RectSize(receiver->m_HBarRect, 1);
    receiver->m_VBarWidth = receiver->m_VBarRect == nullptr ? 0.0f : RectSize(receiver->m_VBarRect, 0);
}

// The handle shows the visible share of the content, shrunk by how far the content is pulled out of the view.
void VelmoEngine_UI_ScrollRect_UpdateScrollbars(Scroll* receiver, VelmoEngine_Vector2 offset, const VmMethodRecord*)
{
    VelmoEngine_UI_Scrollbar* bars[2] = {receiver->m_HorizontalScrollbar, receiver->m_VerticalScrollbar};
    for (int axis = 0; axis < 2; ++axis)
    {
        VelmoEngine_UI_Scrollbar* bar = bars[axis];
        if (!IsAlive(bar))
            continue;
        const float content = SizeOf(receiver->m_ContentBounds, axis);
        // With a view of 200 and content of 800 the handle is 0.25 of the bar; pulled 40 out of
        // the view it shrinks to (200 - 40) / 800 = 0.2. Content smaller than the view is clamped
        // to 1, and empty content gives 1 without dividing by zero.
        const float size = content > 0.0f ? Clamp01((SizeOf(receiver->m_ViewBounds, axis) - std::fabs(Component(offset, axis))) / content) : 1.0f;
        VelmoEngine_UI_Scrollbar_set_size(bar, size, nullptr);
        VelmoEngine_UI_Scrollbar_set_value(bar, VelmoEngine_UI_ScrollRect_ScrollPositionOnAxis(receiver, axis, nullptr), nullptr);
    }
}

void VelmoEngine_UI_ScrollRect_UpdateScrollbarVisibility(Scroll* receiver, const VmMethodRecord*)
{
    ShowScrollbarIfNeeded(VelmoEngine_UI_ScrollRect_get_verticalScrollNeeded(receiver, nullptr), receiver->m_ScrollVertically, receiver->m_VerticalBarShowMode,
                          receiver->m_VerticalScrollbar);
    ShowScrollbarIfNeeded(VelmoEngine_UI_ScrollRect_get_horizontalScrollNeeded(receiver, nullptr), receiver->m_ScrollHorizontally, receiver->m_HorizontalBarShowMode,
                          receiver->m_HorizontalScrollbar);
}

// The view fills the scroll view, then gives up room to a bar whose axis needs scrolling; when the horizontal bar's
// room makes the content overflow vertically, the vertical bar takes its room too. Without content there is nothing
// to rebuild: the view is only resized.
void VelmoEngine_UI_ScrollRect_ApplyHorizontalLayout(Scroll* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_ScrollRect_RebuildForPhase(receiver, VelmoEngine_UI_RebuildPhase_BeforeLayout, nullptr);
    // Cleared before the early return, so that properties claimed in the last pass are released
    // even when no bar resizes the view any more. LayoutScrollbars adds the bars to the same
    // tracker later, so clearing after it would lose them.
    VelmoEngine_DrivenPropertyTracker_Clear(&receiver->m_DrivenTracker, nullptr);
    if (!receiver->m_HBarResizesView && !receiver->m_VBarResizesView)
        return;
    VelmoEngine_RectTransform* view = VelmoEngine_UI_ScrollRect_get_viewRect(receiver, nullptr);
    VelmoEngine_DrivenPropertyTracker_Add(&receiver->m_DrivenTracker, reinterpret_cast<VelmoEngine_Object*>(receiver), view,
                                          static_cast<VelmoEngine_DrivenTransformProperties>(velmo_ui::layout::kDrivenByParentEdge), nullptr);
    // With the anchors stretched to the parent's corners, sizeDelta is the difference from the
    // parent's size: 0 fills the scroll view and -17 leaves 17 units free. Each pass starts from
    // the full size, so room given up earlier does not add up.
    VelmoEngine_RectTransform_set_anchorMin(view, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    VelmoEngine_RectTransform_set_anchorMax(view, VelmoEngine_Vector2{1.0f, 1.0f}, nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(view, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    VelmoEngine_RectTransform_set_anchoredPosition(view, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    // The content is laid out against the full view first, because its size may depend on the
    // view's size; only then are the bounds worth measuring.
    RebuildContent(receiver);
    RecomputeRawBounds(receiver);
    // The spacing may be negative to let the bar overlap the view: a width of 20 with a spacing of
    // -3 takes 17.
    const float barWidth = receiver->m_VBarWidth + receiver->m_VerticalBarSpacing;
    if (receiver->m_VBarResizesView && VelmoEngine_UI_ScrollRect_get_verticalScrollNeeded(receiver, nullptr))
    {
        const VelmoEngine_Vector2 delta = VelmoEngine_RectTransform_get_sizeDelta(view, nullptr);
        VelmoEngine_RectTransform_set_sizeDelta(view, VelmoEngine_Vector2{-barWidth, delta.y}, nullptr);
        // A narrower view can make the content taller, as wrapped text does, so it is rebuilt
        // before the horizontal test.
        RebuildContent(receiver);
        RecomputeRawBounds(receiver);
    }
    if (receiver->m_HBarResizesView && VelmoEngine_UI_ScrollRect_get_horizontalScrollNeeded(receiver, nullptr))
    {
        const VelmoEngine_Vector2 delta = VelmoEngine_RectTransform_get_sizeDelta(view, nullptr);
        // The x part is kept, so the room already given to the vertical bar survives.
        VelmoEngine_RectTransform_set_sizeDelta(view, VelmoEngine_Vector2{delta.x, -(receiver->m_HBarHeight + receiver->m_HorizontalBarSpacing)}, nullptr);
        RecomputeRawBounds(receiver);
    }
    const VelmoEngine_Vector2 delta = VelmoEngine_RectTransform_get_sizeDelta(view, nullptr);
    // A zero x with a negative y means that only the horizontal bar has taken room so far. For a
    // view of 200 by 200, content of 300 by 190 and bars of 20, the first vertical test finds 190
    // within 200; the horizontal bar then cuts the height to 180, and 190 no longer fits. The
    // exact comparison with 0 works because the reset above wrote exactly 0.
    if (receiver->m_VBarResizesView && VelmoEngine_UI_ScrollRect_get_verticalScrollNeeded(receiver, nullptr) && delta.x == 0.0f && delta.y < 0.0f)
        VelmoEngine_RectTransform_set_sizeDelta(view, VelmoEngine_Vector2{-barWidth, delta.y}, nullptr);
}

// Expects ApplyHorizontalLayout to have run in the same pass. The bounds are read again here
// because its last narrowing of the view does not refresh them.
void VelmoEngine_UI_ScrollRect_ApplyVerticalLayout(Scroll* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_ScrollRect_LayoutScrollbars(receiver, nullptr);
    RecomputeRawBounds(receiver);
    VelmoEngine_UI_ScrollRect_RebuildForPhase(receiver, VelmoEngine_UI_RebuildPhase_AfterLayout, nullptr);
}

// A bar beside a resizing bar spans the scroll view less that bar's room.
void VelmoEngine_UI_ScrollRect_LayoutScrollbars(Scroll* receiver, const VmMethodRecord*)
{
    // The horizontal bar is driven only when the vertical one resizes the view; otherwise it keeps
    // the placement it was given.
    if (receiver->m_VBarResizesView && IsAlive(receiver->m_HBarRect))
    {
        VelmoEngine_RectTransform* bar = receiver->m_HBarRect;
        // The whole vectors are read first because only their x parts are replaced; the bar's own
        // height and vertical place stay.
        VelmoEngine_Vector2 anchorMin = VelmoEngine_RectTransform_get_anchorMin(bar, nullptr), anchorMax = VelmoEngine_RectTransform_get_anchorMax(bar, nullptr);
        VelmoEngine_Vector2 position = VelmoEngine_RectTransform_get_anchoredPosition(bar, nullptr), delta = VelmoEngine_RectTransform_get_sizeDelta(bar, nullptr);
        VelmoEngine_DrivenPropertyTracker_Add(&receiver->m_DrivenTracker, reinterpret_cast<VelmoEngine_Object*>(receiver), bar,
                                              static_cast<VelmoEngine_DrivenTransformProperties>(velmo_ui::layout::kDrivenByParentEdge), nullptr);
        anchorMin.x = 0.0f;
        anchorMax.x = 1.0f;
        position.x = 0.0f;
        // A width of 20 with a spacing of -3 shortens the horizontal bar by 17; when no vertical
        // scrolling is needed it spans the full width.
        delta.x = VelmoEngine_UI_ScrollRect_get_verticalScrollNeeded(receiver, nullptr) ? -(receiver->m_VBarWidth + receiver->m_VerticalBarSpacing) : 0.0f;
        VelmoEngine_RectTransform_set_anchorMin(bar, anchorMin, nullptr);
        VelmoEngine_RectTransform_set_anchorMax(bar, anchorMax, nullptr);
        VelmoEngine_RectTransform_set_anchoredPosition(bar, position, nullptr);
        VelmoEngine_RectTransform_set_sizeDelta(bar, delta, nullptr);
    }
    // The same for the vertical bar with the axes exchanged: only the y parts change.
    if (receiver->m_HBarResizesView && IsAlive(receiver->m_VBarRect))
    {
        VelmoEngine_RectTransform* bar = receiver->m_VBarRect;
        VelmoEngine_Vector2 anchorMin = VelmoEngine_RectTransform_get_anchorMin(bar, nullptr), anchorMax = VelmoEngine_RectTransform_get_anchorMax(bar, nullptr);
        VelmoEngine_Vector2 position = VelmoEngine_RectTransform_get_anchoredPosition(bar, nullptr), delta = VelmoEngine_RectTransform_get_sizeDelta(bar, nullptr);
        VelmoEngine_DrivenPropertyTracker_Add(&receiver->m_DrivenTracker, reinterpret_cast<VelmoEngine_Object*>(receiver), bar,
                                              static_cast<VelmoEngine_DrivenTransformProperties>(velmo_ui::layout::kDrivenByParentEdge), nullptr);
        anchorMin.y = 0.0f;
        anchorMax.y = 1.0f;
        position.y = 0.0f;
        delta.y = VelmoEngine_UI_ScrollRect_get_horizontalScrollNeeded(receiver, nullptr) ? -(receiver->m_HBarHeight + receiver->m_HorizontalBarSpacing) : 0.0f;
        VelmoEngine_RectTransform_set_anchorMin(bar, anchorMin, nullptr);
        VelmoEngine_RectTransform_set_anchorMax(bar, anchorMax, nullptr);
        VelmoEngine_RectTransform_set_anchoredPosition(bar, position, nullptr);
        VelmoEngine_RectTransform_set_sizeDelta(bar, delta, nullptr);
    }
}
