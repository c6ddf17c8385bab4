// Bodies of the content size fitter (the rectangle's width or height set to its own min or preferred size within the
// layout pass) and the aspect ratio fitter (the rectangle kept at a ratio whenever its inputs change, outside the
// pass). A ratio of 0 or below, or no number, acts as Off: the modes divide by it.
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"

#include <cmath>

using namespace velmo_ui;
using namespace velmo_ui::layout;
using corvan::vm::CodegenNullCheck;

namespace
{
using SizeFitter = VelmoEngine_UI_ContentSizeFitter;
using AspectFitter = VelmoEngine_UI_AspectRatioFitter;

template <typename T>
bool IsActiveComponent(T* component)
{
    return VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(component));
}

// Returns the cached rectangle, looking it up again when the cache is empty or its object is gone.
// The cache is a reference to the fitter's own field, so the lookup is remembered. The result is
// null when the transform is not a rectangle, and a null is retried at the next call.
VelmoEngine_RectTransform* OwnRect(VelmoEngine_RectTransform*& cache, VelmoEngine_Transform* transform, VmClassRecord* rectClass)
{
    if (!IsAlive(cache))
        cache = reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(transform), rectClass));
    return cache;
}

// The parent's width and height, or zero on both axes when there is no live rectangle above. With
// zero, SizeDeltaForSize returns the wanted size unchanged, whatever the anchors are.
VelmoEngine_Vector2 ParentSize(VelmoEngine_RectTransform* rect, VmClassRecord* rectClass)
{
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(reinterpret_cast<VelmoEngine_Transform*>(rect), nullptr);
    auto* parentRect = reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(parent), rectClass));
    if (!IsAlive(parentRect))
        return VelmoEngine_Vector2{0.0f, 0.0f};
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(parentRect, nullptr);
    return VelmoEngine_Vector2{r.m_Width, r.m_Height};
}

// The size delta that gives the rectangle the size on the axis under its current anchors.
float SizeDeltaForSize(VelmoEngine_RectTransform* rect, float size, int axis, VmClassRecord* rectClass)
{
    // The anchors' span is the share of the parent the rectangle already covers, and the delta
    // supplies the rest. With anchors at 0.25 and 0.75, a parent of 400 and a wanted size of 300,
    // the delta is 300 - 400 * 0.5 = 100. With both anchors at one point the span is 0 and the
    // delta is the size itself.
    const float span = AxisOf(VelmoEngine_RectTransform_get_anchorMax(rect, nullptr), axis) - AxisOf(VelmoEngine_RectTransform_get_anchorMin(rect, nullptr), axis);
    return size - AxisOf(ParentSize(rect, rectClass), axis) * span;
}

void SetSizeWithCurrentAnchors(VelmoEngine_RectTransform* rect, int axis, float size, VmClassRecord* rectClass)
{
    // The whole vector is read first and one component replaced, so the other axis keeps its
    // delta.
    VelmoEngine_Vector2 delta = VelmoEngine_RectTransform_get_sizeDelta(rect, nullptr);
    (axis == 0 ? delta.x : delta.y) = SizeDeltaForSize(rect, size, axis, rectClass);
    VelmoEngine_RectTransform_set_sizeDelta(rect, delta, nullptr);
}
} // namespace

void VelmoEngine_UI_ContentSizeFitter_ctor(SizeFitter* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

VelmoEngine_UI_SizeFitMode VelmoEngine_UI_ContentSizeFitter_get_widthFit(SizeFitter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_WidthFit; }
void VelmoEngine_UI_ContentSizeFitter_set_widthFit(SizeFitter* receiver, VelmoEngine_UI_SizeFitMode value, const VmMethodRecord*)
{
    // The null check here covers the plain uses of receiver below. An unchanged mode leaves
    // without a rebuild.
    if (CodegenNullCheck(receiver)->m_WidthFit == value)
        return;
    receiver->m_WidthFit = value;
    VelmoEngine_UI_ContentSizeFitter_MarkDirty(receiver, nullptr);
}
VelmoEngine_UI_SizeFitMode VelmoEngine_UI_ContentSizeFitter_get_heightFit(SizeFitter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_HeightFit; }
void VelmoEngine_UI_ContentSizeFitter_set_heightFit(SizeFitter* receiver, VelmoEngine_UI_SizeFitMode value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_HeightFit == value)
        return;
    receiver->m_HeightFit = value;
    VelmoEngine_UI_ContentSizeFitter_MarkDirty(receiver, nullptr);
}

// May return null or a dead rectangle, so callers that read or write through it test it with
// IsAlive first.
VelmoEngine_RectTransform* VelmoEngine_UI_ContentSizeFitter_get_rectTransform(SizeFitter* receiver, const VmMethodRecord*)
{
    return OwnRect(CodegenNullCheck(receiver)->m_CachedRect, TransformOf(receiver), VelmoEngine_UI_ContentSizeFitter_get_rectTransform_Uses().RectTransform);
}

// Has to run before the vertical call of the same pass, because axis 0 is where the driven
// properties are reset.
void VelmoEngine_UI_ContentSizeFitter_ApplyHorizontalLayout(SizeFitter* receiver, const VmMethodRecord*) { VelmoEngine_UI_ContentSizeFitter_FitAlongAxis(receiver, 0, nullptr); }
void VelmoEngine_UI_ContentSizeFitter_ApplyVerticalLayout(SizeFitter* receiver, const VmMethodRecord*) { VelmoEngine_UI_ContentSizeFitter_FitAlongAxis(receiver, 1, nullptr); }

// Any mode past the minimum takes the preferred size.
void VelmoEngine_UI_ContentSizeFitter_FitAlongAxis(SizeFitter* receiver, int32_t axis, const VmMethodRecord*)
{
    // Cleared on the first axis only: the vertical call then adds its height to the width already
    // registered, where a second clear would drop the width. It comes ahead of the mode test, so a
    // fitter switched to KeepSize on both axes also lets go of what it drove.
    if (axis == 0)
        VelmoEngine_DrivenPropertyTracker_Clear(&receiver->m_DrivenTracker, nullptr);
    const VelmoEngine_UI_SizeFitMode mode = axis == 0 ? receiver->m_WidthFit : receiver->m_HeightFit;
    if (mode == VelmoEngine_UI_SizeFitMode_KeepSize)
        return;
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_ContentSizeFitter_get_rectTransform(receiver, nullptr);
    if (!IsAlive(rect))
        return;
    // The query runs at the moment of fitting, so the sizes it reads must already have been
    // computed for this axis.
    const float size = mode == VelmoEngine_UI_SizeFitMode_MinimumSize ? VelmoEngine_UI_LayoutQuery_QueryMinSize(rect, axis, nullptr)
                                                                       : VelmoEngine_UI_LayoutQuery_QueryPreferredSize(rect, axis, nullptr);
    // Only the size delta of the fitted axis is claimed; the other axis stays free unless its own
    // mode claims it.
    VelmoEngine_DrivenPropertyTracker_Add(&receiver->m_DrivenTracker, reinterpret_cast<VelmoEngine_Object*>(receiver), rect,
                                          static_cast<VelmoEngine_DrivenTransformProperties>(kDrivenSizeDelta[axis]), nullptr);
    // The size is converted for the current anchors. A preferred width of 160 under a parent of
    // 400, with anchors at 0 and 1, gives a delta of 160 - 400 = -240.
    SetSizeWithCurrentAnchors(rect, axis, size, VelmoEngine_UI_ContentSizeFitter_FitAlongAxis_Uses().RectTransform);
}

// Requests a layout pass and resizes nothing itself; the size changes when the pass calls the two
// Apply methods.
void VelmoEngine_UI_ContentSizeFitter_MarkDirty(SizeFitter* receiver, const VmMethodRecord*)
{
    if (!IsActiveComponent(receiver))
        return;
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_ContentSizeFitter_get_rectTransform(receiver, nullptr);
    if (VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingLayout(nullptr))
        VelmoEngine_UI_LayoutRebuild_MarkForRebuildNextFrame(rect, nullptr);
    else
        VelmoEngine_UI_LayoutRebuild_MarkForRebuild(rect, nullptr);
}

void VelmoEngine_UI_ContentSizeFitter_OnEnable(SizeFitter* receiver, const VmMethodRecord*) { VelmoEngine_UI_ContentSizeFitter_MarkDirty(receiver, nullptr); }
void VelmoEngine_UI_ContentSizeFitter_OnDisable(SizeFitter* receiver, const VmMethodRecord*)
{
    // The properties are released first, so a disabled fitter no longer holds the size it set. The
    // size itself is not restored.
    VelmoEngine_DrivenPropertyTracker_Clear(&CodegenNullCheck(receiver)->m_DrivenTracker, nullptr);
    // Marked directly, since MarkDirty gives up when the component does not count as active.
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_ContentSizeFitter_get_rectTransform(receiver, nullptr), nullptr);
}
// If the size changes while layout is being rebuilt, MarkDirty moves the request to the next
// frame.
void VelmoEngine_UI_ContentSizeFitter_OnRectTransformDimensionsChange(SizeFitter* receiver, const VmMethodRecord*) { VelmoEngine_UI_ContentSizeFitter_MarkDirty(receiver, nullptr); }

void VelmoEngine_UI_AspectRatioFitter_ctor(AspectFitter* receiver, const VmMethodRecord*)
{
    // A new fitter starts with a square ratio, which passes the check in ApplyAspect; a zero would
    // make it return early.
    receiver->m_Ratio = 1.0f;
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

VelmoEngine_UI_AspectFitMode VelmoEngine_UI_AspectRatioFitter_get_mode(AspectFitter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Mode; }
void VelmoEngine_UI_AspectRatioFitter_set_mode(AspectFitter* receiver, VelmoEngine_UI_AspectFitMode value, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Mode == value)
        return;
    receiver->m_Mode = value;
    VelmoEngine_UI_AspectRatioFitter_MarkDirty(receiver, nullptr);
}
float VelmoEngine_UI_AspectRatioFitter_get_ratio(AspectFitter* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Ratio; }
void VelmoEngine_UI_AspectRatioFitter_set_ratio(AspectFitter* receiver, float value, const VmMethodRecord*)
{
    // Any value is stored, even one that cannot be used: the test for that is in ApplyAspect, so
    // the getter returns exactly what was set.
    if (CodegenNullCheck(receiver)->m_Ratio == value)
        return;
    receiver->m_Ratio = value;
    VelmoEngine_UI_AspectRatioFitter_MarkDirty(receiver, nullptr);
}

VelmoEngine_RectTransform* VelmoEngine_UI_AspectRatioFitter_get_rectTransform(AspectFitter* receiver, const VmMethodRecord*)
{
    return OwnRect(CodegenNullCheck(receiver)->m_CachedRect, TransformOf(receiver), VelmoEngine_UI_AspectRatioFitter_get_rectTransform_Uses().RectTransform);
}

void VelmoEngine_UI_AspectRatioFitter_ApplyHorizontalLayout(AspectFitter*, const VmMethodRecord*) {}
void VelmoEngine_UI_AspectRatioFitter_ApplyVerticalLayout(AspectFitter*, const VmMethodRecord*) {}

// Computes and writes the rectangle at once from the ratio and either its own size or its
// parent's. The mode decides which side is given and which is derived.
void VelmoEngine_UI_AspectRatioFitter_ApplyAspect(AspectFitter* receiver, const VmMethodRecord*)
{
    if (!IsActiveComponent(receiver))
        return;
    const float ratio = receiver->m_Ratio;
    // Written as a negated comparison because NaN fails every ordering test and so is caught with
    // zero and negatives. Infinity passes it and needs the second test.
    if (!(ratio > 0.0f) || !std::isfinite(ratio))
        return;
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_AspectRatioFitter_get_rectTransform(receiver, nullptr);
    if (!IsAlive(rect))
        return;
    VmClassRecord* rectClass = VelmoEngine_UI_AspectRatioFitter_ApplyAspect_Uses().RectTransform;
    VelmoEngine_DrivenPropertyTracker_Clear(&receiver->m_DrivenTracker, nullptr);
    // The two parent modes set anchors, position and size, so they claim the whole placement; the
    // others claim one size component. The >= test relies on the parent modes having the highest
    // values in the enum, so a new mode must be placed with that in mind.
    VelmoEngine_DrivenPropertyTracker_Add(&receiver->m_DrivenTracker, reinterpret_cast<VelmoEngine_Object*>(receiver), rect,
                                          static_cast<VelmoEngine_DrivenTransformProperties>(receiver->m_Mode >= VelmoEngine_UI_AspectFitMode_FitInsideParent
                                                                                                 ? kDrivenByParentEdge
                                                                                                 : kDrivenSizeDelta[receiver->m_Mode == VelmoEngine_UI_AspectFitMode_WidthDrivesHeight ? 1 : 0]),
                                          nullptr);
    const VelmoEngine_Rect own = VelmoEngine_RectTransform_get_rect(rect, nullptr);
    switch (receiver->m_Mode)
    {
    case VelmoEngine_UI_AspectFitMode_WidthDrivesHeight:
        // A width of 320 at ratio 1.6 gives a height of 200. The width is only read.
        SetSizeWithCurrentAnchors(rect, 1, own.m_Width / ratio, rectClass);
        break;
    case VelmoEngine_UI_AspectFitMode_HeightDrivesWidth:
        // The reverse: a height of 200 at ratio 1.6 gives a width of 320.
        SetSizeWithCurrentAnchors(rect, 0, own.m_Height * ratio, rectClass);
        break;
    case VelmoEngine_UI_AspectFitMode_FitInsideParent:
    case VelmoEngine_UI_AspectFitMode_CoverParent:
    {
        // The rectangle is stretched over the parent before any delta is computed, because
        // SizeDeltaForSize reads the current anchors. With a span of 1, each delta is the wanted
        // size minus the parent's.
        VelmoEngine_RectTransform_set_anchorMin(rect, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
        VelmoEngine_RectTransform_set_anchorMax(rect, VelmoEngine_Vector2{1.0f, 1.0f}, nullptr);
        VelmoEngine_RectTransform_set_anchoredPosition(rect, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
        const VelmoEngine_Vector2 parent = ParentSize(rect, rectClass);
        VelmoEngine_Vector2 delta{0.0f, 0.0f};
        // The left test asks whether the parent is wider than the ratio; comparing it with the
        // mode picks the side to adjust, and the other keeps a delta of 0 and matches the parent.
        // In a 400 by 300 parent at ratio 1 the test holds. Fitting inside then sets delta.x to
        // 300 - 400 = -100, giving 300 by 300. Covering sets delta.y to 400 - 300 = 100, giving
        // 400 by 400.
        if ((parent.y * ratio < parent.x) != (receiver->m_Mode == VelmoEngine_UI_AspectFitMode_FitInsideParent))
            delta.y = SizeDeltaForSize(rect, parent.x / ratio, 1, rectClass);
        else
            delta.x = SizeDeltaForSize(rect, parent.y * ratio, 0, rectClass);
        // Both components are written together, which also removes any delta left from an earlier
        // mode.
        VelmoEngine_RectTransform_set_sizeDelta(rect, delta, nullptr);
        break;
    }
    default:
        break;
    }
}

// Unlike the content size fitter's method of the same name, this applies the result immediately
// and does not queue a layout pass.
void VelmoEngine_UI_AspectRatioFitter_MarkDirty(AspectFitter* receiver, const VmMethodRecord*) { VelmoEngine_UI_AspectRatioFitter_ApplyAspect(receiver, nullptr); }
void VelmoEngine_UI_AspectRatioFitter_OnEnable(AspectFitter* receiver, const VmMethodRecord*) { VelmoEngine_UI_AspectRatioFitter_ApplyAspect(receiver, nullptr); }
void VelmoEngine_UI_AspectRatioFitter_OnDisable(AspectFitter* receiver, const VmMethodRecord*)
{
    VelmoEngine_DrivenPropertyTracker_Clear(&CodegenNullCheck(receiver)->m_DrivenTracker, nullptr);
    // With the ratio no longer enforced, the layout is asked to run again for this rectangle.
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(VelmoEngine_UI_AspectRatioFitter_get_rectTransform(receiver, nullptr), nullptr);
}
// Writes made by ApplyAspect can change the dimensions too. Running it again is harmless to the
// result, because the derived side comes from a side or a parent size it does not alter: a width
// of 320 still gives a height of 200.
void VelmoEngine_UI_AspectRatioFitter_OnRectTransformDimensionsChange(AspectFitter* receiver, const VmMethodRecord*) { VelmoEngine_UI_AspectRatioFitter_ApplyAspect(receiver, nullptr); }
