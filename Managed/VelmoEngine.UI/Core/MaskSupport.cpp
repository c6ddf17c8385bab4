// Bodies of the hierarchy queries of masks and clipping: who hears that a mask changed, which canvas a stencil depth
// counts up to, how many masks lie above a graphic, and which rect masks clip it.
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

namespace
{
// Answers questions about the transform hierarchy for masks, rect masks and maskable graphics, and
// keeps no state: each call queries the engine afresh. The notify functions go down to the
// children, the others walk up the parents. For stencil masks, FindSortingRootCanvas gives the
// transform at which StencilDepth stops counting. For rect masks, FindClipParent and
// CollectClippers share the rule in SortingCanvasBelow, by which a canvas with its own sorting
// cuts off the masks above it. Results of the engine's component searches pass through a small
// typed view of the managed array.
struct Components
{
    ManagedArrayHeader* array = nullptr;
    int32_t count = 0;
    template <typename T = VelmoEngine_Component>
    T* at(int32_t i) const
    {
        // Neither the index nor the element type is checked: i must lie in 0 to count - 1, and T
        // must fit the type the array was searched for.
        return reinterpret_cast<T*>(static_cast<VelmoEngine_Component**>(ManagedArrayElements(array))[i]);
    }
};

Components Wrap(ManagedArrayHeader* array)
{
    // A null array becomes a count of 0, so the loops over it run zero times and no caller needs a
    // null test.
    return Components{array, array == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(array))};
}

// On the component's object and its parents, nearest first, active objects only.
Components InParents(VelmoEngine_Component* component, const TypeDescriptor* type)
{
    return Wrap(VelmoEngine_Component_GetComponentsInParentOfTypeIncluding(component, TypeObjectOf(type), false, nullptr));
}

// The search includes the component's own object, which is why the notify functions compare each
// hit with it.
Components InChildren(VelmoEngine_Component* component, const TypeDescriptor* type)
{
    return Wrap(VelmoEngine_Component_GetComponentsInChildrenOfTypeIncluding(component, TypeObjectOf(type), false, nullptr));
}

VelmoEngine_Transform* TransformOfComponent(VelmoEngine_Component* c)
{
    return VelmoEngine_Component_get_transform(c, nullptr);
}

// Whether an override-sorting canvas of the run (examined from the outermost down) lies below the mask.
bool SortingCanvasBelow(const Components& canvases, VelmoEngine_Transform* mask)
{
    // Canvases and masks come from one parent chain, so a canvas that is neither the mask's
    // ancestor nor on its object must lie between the mask and the starting object. A canvas on
    // the mask's own object counts as self and separates nothing. With no canvases the answer is
    // false.
    for (int32_t i = canvases.count - 1; i >= 0; --i)
    {
        auto* canvas = canvases.at<VelmoEngine_Canvas>(i);
        if (!VelmoEngine_UI_MaskSupport_IsAncestorOrSelf(TransformOfComponent(canvases.at(i)), mask, nullptr) &&
            VelmoEngine_Canvas_get_overrideSorting(canvas, nullptr))
            return true;
    }
    return false;
}
} // namespace

// Reached when a mask is switched on or off, and also when a graphic sharing an object with a mask
// is, because StencilDepth counts a mask only while its graphic is active.
void VelmoEngine_UI_MaskSupport_NotifyMaskingChanged(VelmoEngine_Component* mask, const VmMethodRecord*)
{
    if (!IsAlive(mask))
        return;
    VelmoEngine_GameObject* own = GameObjectOf(mask);
    const Components found = InChildren(mask, VelmoEngine_UI_MaskSupport_NotifyMaskingChanged_Uses().IMaskableType);
    for (int32_t i = 0; i < found.count; ++i)
    {
        VelmoEngine_Component* c = found.at(i);
        // Listeners on the mask's own object are left out: their stencil depth counts from the
        // parent up and does not change with this mask.
        if (!IsAlive(c) || SameObject(GameObjectOf(c), own))
            continue;
        VelmoEngine_UI_IMaskable_OnMaskingChanged_Interface(reinterpret_cast<CorvanObject*>(c));
    }
}

// The same walk for rect masks. A maskable graphic answers by looking for its clip parent again.
void VelmoEngine_UI_MaskSupport_NotifyClippingChanged(VelmoEngine_Component* mask, const VmMethodRecord*)
{
    if (!IsAlive(mask))
        return;
    VelmoEngine_GameObject* own = GameObjectOf(mask);
    const Components found = InChildren(mask, VelmoEngine_UI_MaskSupport_NotifyClippingChanged_Uses().IClippableType);
    for (int32_t i = 0; i < found.count; ++i)
    {
        VelmoEngine_Component* c = found.at(i);
        if (!IsAlive(c) || SameObject(GameObjectOf(c), own))
            continue;
        VelmoEngine_UI_IClippable_OnClippingChanged_Interface(reinterpret_cast<CorvanObject*>(c));
    }
}

// The nearest canvas that overrides sorting wins; failing that, the outermost one. With an inner
// plain canvas, a middle one that overrides and an outer plain one, the middle one is returned.
// Null means there is no canvas, and StencilDepth then counts up to the root.
VelmoEngine_Transform* VelmoEngine_UI_MaskSupport_FindSortingRootCanvas(VelmoEngine_Transform* start, const VmMethodRecord*)
{
    if (!IsAlive(start))
        return nullptr;
    const Components canvases = InParents(reinterpret_cast<VelmoEngine_Component*>(start), VelmoEngine_UI_MaskSupport_FindSortingRootCanvas_Uses().CanvasType);
    if (canvases.count == 0)
        return nullptr;
    for (int32_t i = 0; i < canvases.count; ++i)
        if (VelmoEngine_Canvas_get_overrideSorting(canvases.at<VelmoEngine_Canvas>(i), nullptr))
            return TransformOfComponent(canvases.at(i));
    return TransformOfComponent(canvases.at(canvases.count - 1));
}

// At most one per parent: a parent with an active mask whose graphic is active adds 1; the walk ends after the stop
// transform or at the root.
int32_t VelmoEngine_UI_MaskSupport_StencilDepth(VelmoEngine_Transform* transform, VelmoEngine_Transform* stopAfter, const VmMethodRecord*)
{
    // A start that is itself the stop transform has no parent within the counted range.
    if (!IsAlive(transform) || SameObject(transform, stopAfter))
        return 0;
    const auto uses = VelmoEngine_UI_MaskSupport_StencilDepth_Uses();
    int32_t depth = 0;
    for (VelmoEngine_Transform* t = VelmoEngine_Transform_get_parent(transform, nullptr); IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
    {
        const Components masks = Wrap(VelmoEngine_Component_GetComponentsOfType(reinterpret_cast<VelmoEngine_Component*>(t), TypeObjectOf(uses.MaskType), nullptr));
        for (int32_t i = 0; i < masks.count; ++i)
        {
            auto* mask = masks.at<VelmoEngine_UI_Mask>(i);
            // The order of the tests matters: the shown IsMaskingActive requires a live graphic,
            // so the graphic is asked whether it is active only after that.
            if (IsAlive(mask) && VelmoEngine_UI_Mask_IsMaskingActive_Virtual(mask) &&
                VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(VelmoEngine_UI_Mask_get_graphic(mask, nullptr)))
            {
                ++depth;
                // A second mask on the same object must not add another level, or the children
                // would wait for a bit that no mask writes.
                break;
            }
        }
        // Tested after the masks on t were counted, so a mask on the stop canvas itself still adds
        // 1. With one on the parent and one on that canvas, the depth is 2.
        if (SameObject(t, stopAfter))
            break;
    }
    return depth;
}

// Walks up from the child, so the cost grows with its depth. A transform counts as its own
// ancestor, and a dead argument on either side gives false.
bool VelmoEngine_UI_MaskSupport_IsAncestorOrSelf(VelmoEngine_Transform* ancestor, VelmoEngine_Transform* child, const VmMethodRecord*)
{
    if (!IsAlive(ancestor) || !IsAlive(child))
        return false;
    for (VelmoEngine_Transform* t = child; IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
        if (SameObject(t, ancestor))
            return true;
    return false;
}

// Only the nearest other enabled rect mask is a candidate: masks further up are never tried.
VelmoEngine_UI_RectMask2D* VelmoEngine_UI_MaskSupport_FindClipParent(CorvanObject* clippable, const VmMethodRecord*)
{
    if (clippable == nullptr)
        return nullptr;
    const auto uses = VelmoEngine_UI_MaskSupport_FindClipParent_Uses();
    auto* rect = reinterpret_cast<VelmoEngine_Component*>(VelmoEngine_UI_IClippable_get_rectTransform_Interface(clippable));
    if (!IsAlive(rect))
        return nullptr;
    VelmoEngine_GameObject* own = VelmoEngine_UI_IClippable_get_gameObject_Interface(clippable);
    const Components masks = InParents(rect, uses.RectMask2DType);
    for (int32_t i = 0; i < masks.count; ++i)
    {
        auto* mask = masks.at<VelmoEngine_UI_RectMask2D>(i);
        // A rect mask does not clip graphics on its own object, so it is passed over, as is a
        // disabled one, and the search goes on upwards.
        if (SameObject(GameObjectOf(mask), own) || !IsActiveAndEnabled(mask))
            continue;
        const Components canvases = InParents(rect, uses.CanvasType);
        // The first mask to get here settles the answer: if a sorting canvas separates it from the
        // clippable, the result is null.
        return SortingCanvasBelow(canvases, TransformOf(mask)) ? nullptr : mask;
    }
    return nullptr;
}

void VelmoEngine_UI_MaskSupport_CollectClippers(VelmoEngine_UI_RectMask2D* clipper, ObjectList* masksOut, const VmMethodRecord*)
{
    // Cleared before any early return, so a dead clipper leaves an empty list and not the result
    // of the call before.
    ClearList(masksOut);
    if (!IsAlive(clipper))
        return;
    const auto uses = VelmoEngine_UI_MaskSupport_CollectClippers_Uses();
    auto* component = reinterpret_cast<VelmoEngine_Component*>(clipper);
    const Components masks = InParents(component, uses.RectMask2DType);
    if (masks.count == 0)
        return;
    const Components canvases = InParents(component, uses.CanvasType);
    // Runs from the outermost mask to the nearest, and so fills the list in that order. The
    // clipper's own mask is part of the search and, while active, is added last: each canvas found
    // is on its object or above it. Unlike FindClipParent, a separated mask is skipped and the
    // rest are still tried.
    for (int32_t i = masks.count - 1; i >= 0; --i)
    {
        auto* mask = masks.at<VelmoEngine_UI_RectMask2D>(i);
        if (!VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(mask))
            continue;
        if (!SortingCanvasBelow(canvases, TransformOf(mask)))
            Append(masksOut, mask);
    }
}
