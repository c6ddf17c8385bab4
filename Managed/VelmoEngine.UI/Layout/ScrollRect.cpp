// Bodies of VelmoEngine.UI.ScrollRect's model: its settings, the view and content bounds in the view's local space
// (a content smaller than the view counted as view-sized, grown away from its pivot), the normalized scroll position
// and its part in the layout pass. The registry's layout queue holds layout jobs only, so the scroll view does its
// before- and after-layout work from its own layout calls, which the job of its rectangle makes.
#include "Managed/VelmoEngine.UI/Layout/ScrollRectSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"

#include <algorithm>
#include <cfloat>

using namespace velmo_ui;
using namespace velmo_ui::scrolling;
using corvan::vm::CodegenNullCheck;

namespace
{
// Turns a reference to a destroyed content object into a plain null, so the callers below need
// only one null test and don't touch a dead transform.
VelmoEngine_RectTransform* Content(Scroll* scroll)
{
    return IsAlive(scroll->m_Content) ? scroll->m_Content : nullptr;
}
} // namespace

void VelmoEngine_UI_ScrollPositionEvent_ctor(VelmoEngine_UI_ScrollPositionEvent* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_ScrollPositionEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector2_ctor, &receiver->object);
}

// The fields get their defaults before the base constructor runs, the order in which managed field
// initializers execute. Fields not named here, such as the viewport, the scrollbars and the
// velocity, get no value from this constructor.
void VelmoEngine_UI_ScrollRect_ctor(Scroll* receiver, const VmMethodRecord*)
{
    receiver->m_ScrollHorizontally = true;
    receiver->m_ScrollVertically = true;
    receiver->m_LimitMode = VelmoEngine_UI_ScrollLimit_Elastic;
    receiver->m_SpringTime = 0.1f;
    receiver->m_KeepMomentum = true;
    receiver->m_VelocityRetention = 0.135f;
    receiver->m_ScrollWheelFactor = 1.0f;
    receiver->m_PositionChanged = corvan::vm::NewObject<VelmoEngine_UI_ScrollPositionEvent>(VelmoEngine_UI_ScrollRect_ctor_Uses().ScrollPositionEvent);
    // The event object is constructed by a separate call after NewObject, so both steps have to
    // stay together and in this order.
    VelmoEngine_UI_ScrollPositionEvent_ctor(receiver->m_PositionChanged, nullptr);
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

// Generates a plain getter and setter pair over one field. The setters only store: they neither
// queue a layout nor recompute bounds, so a new content or limit mode takes effect when the bounds
// or the clamp are next worked out. A property that must trigger a layout needs a written-out
// setter like those for the viewport and the bars.
#define VELMO_SCROLL_SETTING(Name, Field, Type)                                                                                    \
    Type VelmoEngine_UI_ScrollRect_get_##Name(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->Field; } \
    void VelmoEngine_UI_ScrollRect_set_##Name(Scroll* receiver, Type value, const VmMethodRecord*) { CodegenNullCheck(receiver)->Field = value; }
VELMO_SCROLL_SETTING(content, m_Content, VelmoEngine_RectTransform*)
VELMO_SCROLL_SETTING(scrollHorizontally, m_ScrollHorizontally, bool)
VELMO_SCROLL_SETTING(scrollVertically, m_ScrollVertically, bool)
VELMO_SCROLL_SETTING(limitMode, m_LimitMode, VelmoEngine_UI_ScrollLimit)
VELMO_SCROLL_SETTING(springTime, m_SpringTime, float)
VELMO_SCROLL_SETTING(keepMomentum, m_KeepMomentum, bool)
VELMO_SCROLL_SETTING(velocityRetention, m_VelocityRetention, float)
VELMO_SCROLL_SETTING(scrollWheelFactor, m_ScrollWheelFactor, float)
VELMO_SCROLL_SETTING(positionChanged, m_PositionChanged, VelmoEngine_UI_ScrollPositionEvent*)
VELMO_SCROLL_SETTING(velocity, m_Velocity, VelmoEngine_Vector2)
#undef VELMO_SCROLL_SETTING

VelmoEngine_RectTransform* VelmoEngine_UI_ScrollRect_get_viewport(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Viewport; }
// The view is looked up again: a cached own rectangle would hide the new viewport.
void VelmoEngine_UI_ScrollRect_set_viewport(Scroll* receiver, VelmoEngine_RectTransform* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_Viewport = value;
    // Clearing the cache is enough, since get_viewRect fills it again on its next call. Setting
    // the viewport to null therefore makes the scroll view's own rectangle the view.
    receiver->m_ViewRectCache = nullptr;
    VelmoEngine_UI_ScrollRect_MarkDirtyAndRecache(receiver, nullptr);
}

VelmoEngine_UI_ScrollbarShowMode VelmoEngine_UI_ScrollRect_get_horizontalBarShowMode(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_HorizontalBarShowMode; }
void VelmoEngine_UI_ScrollRect_set_horizontalBarShowMode(Scroll* receiver, VelmoEngine_UI_ScrollbarShowMode value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_HorizontalBarShowMode = value;
    VelmoEngine_UI_ScrollRect_MarkDirtyAndRecache(receiver, nullptr);
}
VelmoEngine_UI_ScrollbarShowMode VelmoEngine_UI_ScrollRect_get_verticalBarShowMode(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_VerticalBarShowMode; }
void VelmoEngine_UI_ScrollRect_set_verticalBarShowMode(Scroll* receiver, VelmoEngine_UI_ScrollbarShowMode value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_VerticalBarShowMode = value;
    VelmoEngine_UI_ScrollRect_MarkDirtyAndRecache(receiver, nullptr);
}
float VelmoEngine_UI_ScrollRect_get_horizontalBarSpacing(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_HorizontalBarSpacing; }
// Spacing changes only where things are laid out, so this setter asks for a layout through
// MarkDirty alone.
void VelmoEngine_UI_ScrollRect_set_horizontalBarSpacing(Scroll* receiver, float value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_HorizontalBarSpacing = value;
    VelmoEngine_UI_ScrollRect_MarkDirty(receiver, nullptr);
}
float VelmoEngine_UI_ScrollRect_get_verticalBarSpacing(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_VerticalBarSpacing; }
void VelmoEngine_UI_ScrollRect_set_verticalBarSpacing(Scroll* receiver, float value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_VerticalBarSpacing = value;
    VelmoEngine_UI_ScrollRect_MarkDirty(receiver, nullptr);
}

VelmoEngine_UI_Scrollbar* VelmoEngine_UI_ScrollRect_get_horizontalScrollbar(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_HorizontalScrollbar; }
void VelmoEngine_UI_ScrollRect_set_horizontalScrollbar(Scroll* receiver, VelmoEngine_UI_Scrollbar* value, const VmMethodRecord*)
{
    // The old bar has to be unsubscribed while the field still points to it; once the field is
    // overwritten nothing here could reach that bar, and it would go on moving this content.
    // Passing null simply detaches the current bar.
    if (IsAlive(CodegenNullCheck(receiver)->m_HorizontalScrollbar))
        VelmoEngine_UI_ScrollRect_ListenToBar(receiver, receiver->m_HorizontalScrollbar, 0, false, nullptr);
    receiver->m_HorizontalScrollbar = value;
    if (IsAlive(value))
        VelmoEngine_UI_ScrollRect_ListenToBar(receiver, value, 0, true, nullptr);
    VelmoEngine_UI_ScrollRect_MarkDirtyAndRecache(receiver, nullptr);
}
VelmoEngine_UI_Scrollbar* VelmoEngine_UI_ScrollRect_get_verticalScrollbar(Scroll* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_VerticalScrollbar; }
void VelmoEngine_UI_ScrollRect_set_verticalScrollbar(Scroll* receiver, VelmoEngine_UI_Scrollbar* value, const VmMethodRecord*)
{
    // Same order as for the horizontal bar, with axis 1: detach the old bar, store, attach the new
    // one, then ask for a layout.
    if (IsAlive(CodegenNullCheck(receiver)->m_VerticalScrollbar))
        VelmoEngine_UI_ScrollRect_ListenToBar(receiver, receiver->m_VerticalScrollbar, 1, false, nullptr);
    receiver->m_VerticalScrollbar = value;
    if (IsAlive(value))
        VelmoEngine_UI_ScrollRect_ListenToBar(receiver, value, 1, true, nullptr);
    VelmoEngine_UI_ScrollRect_MarkDirtyAndRecache(receiver, nullptr);
}

// The bar's value event calls the scroll position's setter of its axis back.
void VelmoEngine_UI_ScrollRect_ListenToBar(Scroll* receiver, VelmoEngine_UI_Scrollbar* bar, int32_t axis, bool listen, const VmMethodRecord*)
{
    // Missing bars are tolerated here, which is why OnEnable and OnDisable can pass their bar
    // fields without testing them.
    if (!IsAlive(bar) || bar->m_OnValueChanged == nullptr)
        return;
    const auto uses = VelmoEngine_UI_ScrollRect_ListenToBar_Uses();
    // A fresh callback object is built for unsubscribing too. Removal thus depends on the event
    // matching callbacks by receiver and method, not by object identity, so both directions must
    // use the same receiver and the same method for an axis.
    auto* callback = corvan::vm::NewObject<VelmoEngine_EventCallback_1_Single>(uses.VelmoEngine_EventCallback_1_Single);
    const VmMethodRecord* target = axis == 0 ? uses.ScrollRect_SetHorizontalScrollPosition : uses.ScrollRect_SetVerticalScrollPosition;
    // The managed delegate constructor takes the target object and the method record as a native
    // integer, hence the cast.
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_Single_ctor, &callback->object, &receiver->object, reinterpret_cast<intptr_t>(target));
    corvan::vm::CallMethod<void>(listen ? uses.VelmoEngine_Events_VelmoEvent_1_Single_Subscribe : uses.VelmoEngine_Events_VelmoEvent_1_Single_Unsubscribe,
                                 &bar->m_OnValueChanged->object, &callback->object);
}

VelmoEngine_RectTransform* VelmoEngine_UI_ScrollRect_get_rectTransform(Scroll* receiver, const VmMethodRecord*)
{
    // Looked up on first use and kept while it is alive. The class test yields null when the
    // transform is not a RectTransform; a null is not alive, so the lookup is then repeated on the
    // next call.
    if (!IsAlive(CodegenNullCheck(receiver)->m_CachedRect))
        receiver->m_CachedRect = reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(
            reinterpret_cast<CorvanObject*>(TransformOf(receiver)), VelmoEngine_UI_ScrollRect_get_rectTransform_Uses().RectTransform));
    return receiver->m_CachedRect;
}

// The rectangle whose local space all bounds in this class are measured in: the viewport if there
// is a live one, otherwise the scroll view's own rectangle. The choice stays cached until the
// cached rectangle dies or the viewport setter clears it, so a viewport destroyed at run time
// falls back to the own rectangle.
VelmoEngine_RectTransform* VelmoEngine_UI_ScrollRect_get_viewRect(Scroll* receiver, const VmMethodRecord*)
{
    if (!IsAlive(CodegenNullCheck(receiver)->m_ViewRectCache))
        receiver->m_ViewRectCache = IsAlive(receiver->m_Viewport) ? receiver->m_Viewport : VelmoEngine_UI_ScrollRect_get_rectTransform(receiver, nullptr);
    return receiver->m_ViewRectCache;
}

// A scroll view without live content counts as inactive. MarkDirty asks through the virtual call,
// so in that state its layout requests are dropped.
bool VelmoEngine_UI_ScrollRect_IsActive(Scroll* receiver, const VmMethodRecord*)
{
    return VelmoEngine_EventSystems_UIBehaviourBase_IsActive(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr) &&
           Content(receiver) != nullptr;
}

// The content's corners taken into the view's space: min and max over the four.
VelmoEngine_Bounds VelmoEngine_UI_ScrollRect_ContentBoundsInView(Scroll* receiver, const VmMethodRecord*)
{
    VelmoEngine_RectTransform* content = Content(receiver);
    // Without content the bounds are a zero box at the view's origin; RecomputeBounds stores that
    // box and returns early.
    if (content == nullptr)
        return VelmoEngine_Bounds{};
    VelmoEngine_Transform* view = reinterpret_cast<VelmoEngine_Transform*>(VelmoEngine_UI_ScrollRect_get_viewRect(receiver, nullptr));
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(content, nullptr);
    const VelmoEngine_Vector3 corners[4] = {{r.m_XMin, r.m_YMin, 0.0f},
                                            {r.m_XMin, r.m_YMin + r.m_Height, 0.0f},
                                            {r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0.0f},
                                            {r.m_XMin + r.m_Width, r.m_YMin, 0.0f}};
    // The box starts inverted, with min at the largest float and max at the lowest, so the first
    // corner replaces both.
    VelmoEngine_Vector3 min{FLT_MAX, FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const VelmoEngine_Vector3& corner : corners)
    {
        // Going through world space takes in rotation and scale anywhere between content and view.
        // For rotated content the result is the axis-aligned box around it, which is larger than
        // the content itself.
        const VelmoEngine_Vector3 world = VelmoEngine_Transform_TransformPoint(reinterpret_cast<VelmoEngine_Transform*>(content), corner, nullptr);
        const VelmoEngine_Vector3 p = VelmoEngine_Transform_InverseTransformPoint(view, world, nullptr);
        min = VelmoEngine_Vector3{std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = VelmoEngine_Vector3{std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    return BoundsFromMinMax(min, max);
}

// Refreshes m_ViewBounds and m_ContentBounds, which the clamp, the position maths and the
// scroll-needed tests read. Those stored bounds go stale as soon as the content moves or either
// rectangle changes size, so code that moves the content has to call this again before relying on
// them.
void VelmoEngine_UI_ScrollRect_RecomputeBounds(Scroll* receiver, const VmMethodRecord*)
{
    receiver->m_ViewBounds = BoundsOfRect(VelmoEngine_UI_ScrollRect_get_viewRect(receiver, nullptr));
    receiver->m_ContentBounds = VelmoEngine_UI_ScrollRect_ContentBoundsInView(receiver, nullptr);
    VelmoEngine_RectTransform* content = Content(receiver);
    if (content == nullptr)
        return;
    // A content smaller than the view counts as the view's size, grown away from its pivot.
    const VelmoEngine_Vector2 pivot = VelmoEngine_RectTransform_get_pivot(content, nullptr);
    VelmoEngine_Bounds& b = receiver->m_ContentBounds;
    for (int axis = 0; axis < 2; ++axis)
    {
        const float excess = SizeOf(receiver->m_ViewBounds, axis) - SizeOf(b, axis);
        // Skips an axis where the content already fills the view; written as a negation so that a
        // NaN size is skipped as well.
        if (!(excess > 0.0f))
            continue;
        // With a view of 100 and content from 0 to 60, the excess is 40. Pivot 0 moves the centre
        // from 30 to 50, giving 0 to 100, so the left edge stays put; pivot 1 moves it to 10,
        // giving -40 to 60, so the right edge stays put; pivot 0.5 grows both sides evenly. The
        // excess must be taken before the extents are overwritten.
        const float p = axis == 0 ? pivot.x : pivot.y;
        (axis == 0 ? b.m_Center.x : b.m_Center.y) -= excess * (p - 0.5f);
        (axis == 0 ? b.m_Extents.x : b.m_Extents.y) = SizeOf(receiver->m_ViewBounds, axis) * 0.5f;
    }
}

// How far the content must move so it stays in the view after moving by delta; the left edge wins horizontally and
// the top edge vertically.
VelmoEngine_Vector2 VelmoEngine_UI_ScrollRect_ClampOffset(Scroll* receiver, VelmoEngine_Vector2 delta, const VmMethodRecord*)
{
    // A zero offset means no correction. It is the answer in unlimited mode and on an axis that
    // may not scroll.
    VelmoEngine_Vector2 offset{0.0f, 0.0f};
    if (receiver->m_LimitMode == VelmoEngine_UI_ScrollLimit_Unlimited)
        return offset;
    // Works on the bounds as last stored and does not refresh them, so the caller must have run
    // RecomputeBounds since the last move.
    const VelmoEngine_Bounds& view = receiver->m_ViewBounds;
    const VelmoEngine_Bounds& content = receiver->m_ContentBounds;
    if (receiver->m_ScrollHorizontally)
    {
        const float cmin = MinOf(content, 0) + delta.x, cmax = MaxOf(content, 0) + delta.x;
        // Take a view from 0 to 100 and content from -50 to 150. A delta of 70 puts the content at
        // 20 to 220, leaving a gap of 20 on the left, so the offset is -20. A delta of -70 puts it
        // at -120 to 80, leaving a gap on the right, so the offset is 20.
        if (cmin > MinOf(view, 0))
            offset.x = MinOf(view, 0) - cmin;
        else if (cmax < MaxOf(view, 0))
            offset.x = MaxOf(view, 0) - cmax;
    }
    if (receiver->m_ScrollVertically)
    {
        const float cmin = MinOf(content, 1) + delta.y, cmax = MaxOf(content, 1) + delta.y;
        // The top is tested first, the reverse of the horizontal order, so that it wins if both
        // edges fall short. With a view from 0 to 100, content from -100 to 100 and a delta of
        // -30, the top lands at 70 and the offset is 30.
        if (cmax < MaxOf(view, 1))
            offset.y = MaxOf(view, 1) - cmax;
        else if (cmin > MinOf(view, 1))
            offset.y = MinOf(view, 1) - cmin;
    }
    return offset;
}

// Returns 0 when the minimum edges (left or bottom) of content and view meet and 1 when the
// maximum edges (right or top) do. The result is not clamped: content pulled past an edge gives a
// value below 0 or above 1. Reading it has a side effect, as it refreshes the stored bounds.
float VelmoEngine_UI_ScrollRect_ScrollPositionOnAxis(Scroll* receiver, int32_t axis, const VmMethodRecord*)
{
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
    const VelmoEngine_Bounds& view = receiver->m_ViewBounds;
    const VelmoEngine_Bounds& content = receiver->m_ContentBounds;
    const float hidden = SizeOf(content, axis) - SizeOf(view, axis);
    // With nothing hidden there is no range to divide by, which is also the case for small content
    // after RecomputeBounds has grown it to the view's size. The answer is then one of the two
    // ends, chosen by whether the content starts before the view.
    if (!(hidden > 0.0f))
        return MinOf(view, axis) > MinOf(content, axis) ? 1.0f : 0.0f;
    // For a view from 0 to 100 and content from -50 to 150, 100 units are hidden and 50 of them
    // lie before the view, so the position is 50 / 100 = 0.5.
    return (MinOf(view, axis) - MinOf(content, axis)) / hidden;
}

float VelmoEngine_UI_ScrollRect_get_horizontalScrollPosition(Scroll* receiver, const VmMethodRecord*) { return VelmoEngine_UI_ScrollRect_ScrollPositionOnAxis(receiver, 0, nullptr); }
float VelmoEngine_UI_ScrollRect_get_verticalScrollPosition(Scroll* receiver, const VmMethodRecord*) { return VelmoEngine_UI_ScrollRect_ScrollPositionOnAxis(receiver, 1, nullptr); }
// The setters go through the virtual call, so a derived class that overrides
// SetScrollPositionOnAxis also receives changes made through these properties.
void VelmoEngine_UI_ScrollRect_set_horizontalScrollPosition(Scroll* receiver, float value, const VmMethodRecord*) { VelmoEngine_UI_ScrollRect_SetScrollPositionOnAxis_Virtual(receiver, value, 0); }
void VelmoEngine_UI_ScrollRect_set_verticalScrollPosition(Scroll* receiver, float value, const VmMethodRecord*) { VelmoEngine_UI_ScrollRect_SetScrollPositionOnAxis_Virtual(receiver, value, 1); }
// This method and its vertical twin are the ones ListenToBar binds to the bars' value events, so a
// dragged bar takes the same path as the property setters.
void VelmoEngine_UI_ScrollRect_SetHorizontalScrollPosition(Scroll* receiver, float value, const VmMethodRecord*) { VelmoEngine_UI_ScrollRect_SetScrollPositionOnAxis_Virtual(receiver, value, 0); }
void VelmoEngine_UI_ScrollRect_SetVerticalScrollPosition(Scroll* receiver, float value, const VmMethodRecord*) { VelmoEngine_UI_ScrollRect_SetScrollPositionOnAxis_Virtual(receiver, value, 1); }

VelmoEngine_Vector2 VelmoEngine_UI_ScrollRect_get_scrollPosition(Scroll* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Vector2{VelmoEngine_UI_ScrollRect_ScrollPositionOnAxis(receiver, 0, nullptr), VelmoEngine_UI_ScrollRect_ScrollPositionOnAxis(receiver, 1, nullptr)};
}
void VelmoEngine_UI_ScrollRect_set_scrollPosition(Scroll* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    // One axis after the other: each call refreshes the bounds for itself, so the vertical step
    // starts from the position the horizontal step has left.
    VelmoEngine_UI_ScrollRect_SetScrollPositionOnAxis_Virtual(receiver, value.x, 0);
    VelmoEngine_UI_ScrollRect_SetScrollPositionOnAxis_Virtual(receiver, value.y, 1);
}

// A change of less than 0.01 units moves nothing, so a bar's value echoed back leaves the content where it is.
void VelmoEngine_UI_ScrollRect_SetScrollPositionOnAxis(Scroll* receiver, float value, int32_t axis, const VmMethodRecord*)
{
    // Sizes may not be settled before the first layout, and a position worked out from them would
    // be wrong afterwards. The layout therefore comes first, then the bounds, then the move.
    VelmoEngine_UI_ScrollRect_EnsureLayoutBuilt(receiver, nullptr);
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
    VelmoEngine_RectTransform* content = Content(receiver);
    // An infinite or NaN value is dropped here, before it can reach the content's transform.
    // Finite values outside 0 to 1 are accepted and place the content past its edge.
    if (content == nullptr || !std::isfinite(value))
        return;
    const float hidden = SizeOf(receiver->m_ContentBounds, axis) - SizeOf(receiver->m_ViewBounds, axis);
    // The inverse of ScrollPositionOnAxis: where the content's minimum edge must lie for this
    // value. With the view starting at 0 and 100 units hidden, 0.5 gives -50. When nothing is
    // hidden, the target is the view's own minimum edge whatever the value.
    const float targetMin = MinOf(receiver->m_ViewBounds, axis) - value * hidden;
    VelmoEngine_Transform* transform = reinterpret_cast<VelmoEngine_Transform*>(content);
    VelmoEngine_Vector3 local = VelmoEngine_Transform_get_localPosition(transform, nullptr);
    float& component = axis == 0 ? local.x : local.y;
    // Shifts the local position by the distance from the present minimum edge to the target. A
    // local x of 30 with the edge now at 0 and the target at -50 becomes -20. Only this axis
    // changes; the other components are written back as read.
    const float moved = component + targetMin - MinOf(receiver->m_ContentBounds, axis);
    if (!(std::fabs(component - moved) > 0.01f))
        return;
    component = moved;
    VelmoEngine_Transform_set_localPosition(transform, local, nullptr);
    // Stops the momentum on this axis, so a leftover velocity doesn't carry the content away from
    // the position just set. The other axis keeps its velocity.
    Component(receiver->m_Velocity, axis) = 0.0f;
    // The move made the stored content bounds stale, and code that reads them without a refresh,
    // such as the scroll-needed tests, would otherwise see the old place.
    VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
}

// The player always plays: the content needs scrolling when it is larger than the view by more than 0.01.
bool VelmoEngine_UI_ScrollRect_get_horizontalScrollNeeded(Scroll* receiver, const VmMethodRecord*)
{
    // Compares the bounds as last stored, without a refresh. Content smaller than the view has
    // been grown to the view's size by then, so it never counts as needing a scroll on that
    // account.
    return SizeOf(receiver->m_ContentBounds, 0) > SizeOf(receiver->m_ViewBounds, 0) + 0.01f;
}
bool VelmoEngine_UI_ScrollRect_get_verticalScrollNeeded(Scroll* receiver, const VmMethodRecord*)
{
    return SizeOf(receiver->m_ContentBounds, 1) > SizeOf(receiver->m_ViewBounds, 1) + 0.01f;
}

void VelmoEngine_UI_ScrollRect_StopMotion(Scroll* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Velocity = VelmoEngine_Vector2{0.0f, 0.0f}; }

// Before its first layout the scroll view forces the canvas pass, unless that pass is what is running.
void VelmoEngine_UI_ScrollRect_EnsureLayoutBuilt(Scroll* receiver, const VmMethodRecord*)
{
    // Returning during a running layout pass avoids starting a pass inside itself. The flag stays
    // unset in that case and is left to the after-layout step of RebuildForPhase.
    if (receiver->m_LayoutBuiltOnce || VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingLayout(nullptr))
        return;
    // The rebuild must be queued before PerformUpdate runs, or the forced pass would have no
    // request from this scroll view to work on.
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_ScrollRect_get_rectTransform(receiver, nullptr), nullptr);
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    // Set here too, so a pass that did not reach this scroll view's after-layout step is not
    // forced again on each later position change.
    receiver->m_LayoutBuiltOnce = true;
}

// Copies the stored bounds instead of computing them, so it belongs after RecomputeBounds; the
// saved position and the saved bounds then describe the same moment.
void VelmoEngine_UI_ScrollRect_SavePreviousState(Scroll* receiver, const VmMethodRecord*)
{
    receiver->m_PrevContentPosition = AnchoredPosition(Content(receiver));
    receiver->m_PrevViewBounds = receiver->m_ViewBounds;
    receiver->m_PrevContentBounds = receiver->m_ContentBounds;
}

void VelmoEngine_UI_ScrollRect_MarkDirty(Scroll* receiver, const VmMethodRecord*)
{
    // Asks through the virtual IsActive, so an inactive scroll view, or one without content,
    // queues nothing.
    if (VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver)))
        VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_ScrollRect_get_rectTransform(receiver, nullptr), nullptr);
}

void VelmoEngine_UI_ScrollRect_MarkDirtyAndRecache(Scroll* receiver, const VmMethodRecord*)
{
    // Only queues a layout. A caller whose change also outdates a cached value clears that value
    // itself first, as the viewport setter does with m_ViewRectCache.
    VelmoEngine_UI_ScrollRect_MarkDirty(receiver, nullptr);
}

// Reacts to two phases only: scrollbar data is gathered before the layout, and the results are
// taken over after it. Other phases pass without effect.
void VelmoEngine_UI_ScrollRect_RebuildForPhase(Scroll* receiver, VelmoEngine_UI_RebuildPhase phase, const VmMethodRecord*)
{
    if (phase == VelmoEngine_UI_RebuildPhase_BeforeLayout)
        VelmoEngine_UI_ScrollRect_CacheScrollbarData(receiver, nullptr);
    else if (phase == VelmoEngine_UI_RebuildPhase_AfterLayout)
    {
        // The order matters: the scrollbars are updated from fresh bounds, and the state is saved
        // last so that it records what this layout produced.
        VelmoEngine_UI_ScrollRect_RecomputeBounds(receiver, nullptr);
        VelmoEngine_UI_ScrollRect_UpdateScrollbars(receiver, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
        VelmoEngine_UI_ScrollRect_SavePreviousState(receiver, nullptr);
        // From here on EnsureLayoutBuilt returns at once, until OnDisable clears the flag.
        receiver->m_LayoutBuiltOnce = true;
    }
}
void VelmoEngine_UI_ScrollRect_OnLayoutRebuildDone(Scroll*, const VmMethodRecord*) {}
void VelmoEngine_UI_ScrollRect_OnGraphicRebuildDone(Scroll*, const VmMethodRecord*) {}

// The scroll view never imposes a size on its parent.
void VelmoEngine_UI_ScrollRect_ComputeHorizontalSizes(Scroll*, const VmMethodRecord*) {}
void VelmoEngine_UI_ScrollRect_ComputeVerticalSizes(Scroll*, const VmMethodRecord*) {}
float VelmoEngine_UI_ScrollRect_get_minWidth(Scroll*, const VmMethodRecord*) { return -1.0f; }
float VelmoEngine_UI_ScrollRect_get_preferredWidth(Scroll*, const VmMethodRecord*) { return -1.0f; }
float VelmoEngine_UI_ScrollRect_get_flexibleWidth(Scroll*, const VmMethodRecord*) { return -1.0f; }
float VelmoEngine_UI_ScrollRect_get_minHeight(Scroll*, const VmMethodRecord*) { return -1.0f; }
float VelmoEngine_UI_ScrollRect_get_preferredHeight(Scroll*, const VmMethodRecord*) { return -1.0f; }
float VelmoEngine_UI_ScrollRect_get_flexibleHeight(Scroll*, const VmMethodRecord*) { return -1.0f; }
int32_t VelmoEngine_UI_ScrollRect_get_sizePriority(Scroll*, const VmMethodRecord*) { return -1; }

void VelmoEngine_UI_ScrollRect_OnEnable(Scroll* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_ScrollRect_ListenToBar(receiver, receiver->m_HorizontalScrollbar, 0, true, nullptr);
    VelmoEngine_UI_ScrollRect_ListenToBar(receiver, receiver->m_VerticalScrollbar, 1, true, nullptr);
    // Queued directly and not through MarkDirty, so the request is made even when there is no
    // content yet and IsActive would answer false.
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_ScrollRect_get_rectTransform(receiver, nullptr), nullptr);
}

// Undoes what OnEnable set up and resets the run-time state, so that enabling the scroll view
// again starts from rest with a layout still to be built.
void VelmoEngine_UI_ScrollRect_OnDisable(Scroll* receiver, const VmMethodRecord*)
{
    // Gives up the tracker's hold on the rectangle properties this scroll view has been driving.
    VelmoEngine_DrivenPropertyTracker_Clear(&CodegenNullCheck(receiver)->m_DrivenTracker, nullptr);
    VelmoEngine_UI_ScrollRect_ListenToBar(receiver, receiver->m_HorizontalScrollbar, 0, false, nullptr);
    VelmoEngine_UI_ScrollRect_ListenToBar(receiver, receiver->m_VerticalScrollbar, 1, false, nullptr);
    // After the scroll view is enabled again, sizes may have changed, so the next position change
    // has to force a layout once more.
    receiver->m_LayoutBuiltOnce = false;
    receiver->m_Velocity = VelmoEngine_Vector2{0.0f, 0.0f};
    // Called directly because the IsActive test in MarkDirty could drop the request while the
    // component is being disabled, and the layout still has to react to its going.
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_ScrollRect_get_rectTransform(receiver, nullptr), nullptr);
}

// Only requests a layout; the bounds are not touched here and are refreshed by the after-layout
// step or by the next position read.
void VelmoEngine_UI_ScrollRect_OnRectTransformDimensionsChange(Scroll* receiver, const VmMethodRecord*) { VelmoEngine_UI_ScrollRect_MarkDirty(receiver, nullptr); }
