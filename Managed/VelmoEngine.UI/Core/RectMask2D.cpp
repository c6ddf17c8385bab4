// Bodies of the rect mask: once per frame it intersects its rectangle with those of the rect masks above it, hands
// the result to its targets' canvas renderers as their clip rectangle and culls the targets wholly outside it.
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

namespace
{
using RectMask = VelmoEngine_UI_RectMask2D;

bool SameRect(const VelmoEngine_Rect& a, const VelmoEngine_Rect& b)
{
    // The comparison is exact: a width going from 100 to 100.5 makes ApplyClipping hand out the
    // rectangle again. A NaN member never matches, so such a rectangle counts as changed on every
    // pass.
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
} // namespace

void VelmoEngine_UI_RectMask2D_ctor(RectMask* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_RectMask2D_ctor_Uses();
    // The corner helper and both lists are created before the base constructor runs. The other
    // methods use them without a null test of their own, and OnDisable empties the lists rather
    // than dropping them, so they serve every later enable.
    corvan::vm::CodegenNullCheck(receiver)->m_CornerClipper = corvan::vm::NewObject<VelmoEngine_UI_RectCornerClipper>(uses.RectCornerClipper);
    VelmoEngine_UI_RectCornerClipper_ctor(receiver->m_CornerClipper, nullptr);
    receiver->m_ClipTargets = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_Clippers = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

VelmoEngine_RectTransform* VelmoEngine_UI_RectMask2D_get_rectTransform(RectMask* receiver, const VmMethodRecord*)
{
    // Looked up on first use and then kept in the field. A lookup that finds nothing leaves the
    // field null, so the next call searches again.
    if (corvan::vm::CodegenNullCheck(receiver)->m_RectTransform == nullptr)
        receiver->m_RectTransform = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_Component_GetComponentOfType(
            reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_RectMask2D_get_rectTransform_Uses().RectTransformType), nullptr));
    return receiver->m_RectTransform;
}

// In the space of the outermost canvas above the mask; (0, 0, 0, 0) without one, so its targets are culled.
VelmoEngine_Rect VelmoEngine_UI_RectMask2D_get_canvasRect(RectMask* receiver, const VmMethodRecord*)
{
    ManagedArrayHeader* canvases = VelmoEngine_Component_GetComponentsInParentOfTypeIncluding(
        reinterpret_cast<VelmoEngine_Component*>(corvan::vm::CodegenNullCheck(receiver)),
        TypeObjectOf(VelmoEngine_UI_RectMask2D_get_canvasRect_Uses().CanvasType), false, nullptr);
    const int32_t n = canvases == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(canvases));
    // The search runs from the mask's own object upwards, so the last entry is the outermost
    // canvas: with three canvases found, index 2 is taken. A null or empty array gives a null
    // canvas.
    VelmoEngine_Canvas* outermost =
        n == 0 ? nullptr : reinterpret_cast<VelmoEngine_Canvas*>(static_cast<VelmoEngine_Component**>(ManagedArrayElements(canvases))[n - 1]);
    return VelmoEngine_UI_RectCornerClipper_CanvasRectOf(receiver->m_CornerClipper, VelmoEngine_UI_RectMask2D_get_rectTransform(receiver, nullptr), outermost,
                                                          nullptr);
}

void VelmoEngine_UI_RectMask2D_AddClippable(RectMask* receiver, CorvanObject* clippable, const VmMethodRecord*)
{
    if (clippable == nullptr)
        return;
    // This flag does two jobs in ApplyClipping: it has the clippers collected again, and it makes
    // that pass test every target for culling. It is set even when the target is already in the
    // list.
    corvan::vm::CodegenNullCheck(receiver)->m_ClippersDirty = true;
    if (!Contains(receiver->m_ClipTargets, clippable))
        Append(receiver->m_ClipTargets, clippable);
    // Without this, a new target would get no clip rectangle while the mask's rectangle stays the
    // same, because ApplyClipping otherwise hands it out only on a change.
    receiver->m_ForceClip = true;
}

void VelmoEngine_UI_RectMask2D_RemoveClippable(RectMask* receiver, CorvanObject* clippable, const VmMethodRecord*)
{
    if (clippable == nullptr)
        return;
    corvan::vm::CodegenNullCheck(receiver)->m_ClippersDirty = true;
    // The target is given an empty rectangle with the valid flag false before it leaves the list.
    // Later passes go through the list only, so they would no longer reach it to turn the clipping
    // off.
    VelmoEngine_UI_IClippable_ApplyClipRect_Interface(clippable, VelmoEngine_Rect{}, false);
    RemoveItem(receiver->m_ClipTargets, clippable);
    receiver->m_ForceClip = true;
}

// Once a target was added or removed the rectangle goes to every target on every pass (the force flag stays set).
void VelmoEngine_UI_RectMask2D_ApplyClipping(RectMask* receiver, const VmMethodRecord*)
{
    // A target added or removed since the last pass has never been tested against this rectangle: every target is
    // tested then, even one whose renderer has not moved.
    const bool targetsChanged = corvan::vm::CodegenNullCheck(receiver)->m_ClippersDirty;
    if (receiver->m_ClippersDirty)
    {
        // Collected only when marked dirty, so passes with no change in targets, parents or
        // canvases reuse the stored list. The rectangle itself is still combined anew on each
        // pass, which is how a moved or resized mask is noticed.
        VelmoEngine_UI_MaskSupport_CollectClippers(receiver, receiver->m_Clippers, nullptr);
        receiver->m_ClippersDirty = false;
    }
    bool valid = false;
    const VelmoEngine_Rect clip = VelmoEngine_UI_ClipMath_CombinedClipRect(receiver->m_Clippers, &valid, nullptr);
    const bool changed = !SameRect(clip, receiver->m_LastClipRect);
    ObjectList* targets = receiver->m_ClipTargets;
    if (changed || receiver->m_ForceClip)
    {
        // The rectangle goes to all targets before the culling loop starts, and the count is read
        // again on each turn because the calls go out to the targets' own code.
        for (int32_t i = 0; i < CountOf(targets); ++i)
            VelmoEngine_UI_IClippable_ApplyClipRect_Interface(ItemOf(targets, i), clip, valid);
        receiver->m_LastClipRect = clip;
        receiver->m_LastClipValid = valid;
    }
    VmClassRecord* maskable = VelmoEngine_UI_RectMask2D_ApplyClipping_Uses().MaskableGraphic;
    for (int32_t i = 0; i < CountOf(targets); ++i)
    {
        CorvanObject* target = ItemOf(targets, i);
        if (auto* graphic = reinterpret_cast<VelmoEngine_UI_Graphic*>(corvan::vm::IsInstClass(target, maskable)))
        {
            VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(graphic, nullptr);
            // A graphic is skipped only when the rectangle is unchanged, no target was added or
            // removed, and its live renderer has not moved. If the mask stands still and one of
            // ten graphics moves, only that one is tested again. The liveness test comes before
            // hasMoved, so a missing renderer is not queried and its graphic goes on to the cull
            // call. Targets that are not of the maskable class are tested on every pass.
            if (!changed && !targetsChanged && IsAlive(renderer) && !VelmoEngine_CanvasRenderer_get_hasMoved(renderer, nullptr))
                continue;
        }
        // The stored rectangle matches clip here: it was either written above or had compared
        // equal.
        VelmoEngine_UI_IClippable_CullToClipRect_Interface(target, receiver->m_LastClipRect, receiver->m_LastClipValid);
    }
}

void VelmoEngine_UI_RectMask2D_OnEnable(RectMask* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnEnable(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // OnDisable emptied the clipper list, so the first pass after enabling has to collect it
    // again.
    receiver->m_ClippersDirty = true;
    VelmoEngine_UI_ClipperTable_Register(reinterpret_cast<CorvanObject*>(receiver), nullptr);
    VelmoEngine_UI_MaskSupport_NotifyClippingChanged(reinterpret_cast<VelmoEngine_Component*>(receiver), nullptr);
}

void VelmoEngine_UI_RectMask2D_OnDisable(RectMask* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnDisable(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // The targets are dropped without an ApplyClipRect call from here. Both lists are already
    // empty when the notification goes out at the end, and the mask has left the clipper table by
    // then.
    ClearList(receiver->m_ClipTargets);
    ClearList(receiver->m_Clippers);
    VelmoEngine_UI_ClipperTable_Unregister(reinterpret_cast<CorvanObject*>(receiver), nullptr);
    VelmoEngine_UI_MaskSupport_NotifyClippingChanged(reinterpret_cast<VelmoEngine_Component*>(receiver), nullptr);
}

void VelmoEngine_UI_RectMask2D_OnTransformParentChanged(RectMask* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnTransformParentChanged(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // A new parent can put different masks above this one. Only the flag is set, so several moves
    // before the next ApplyClipping cost one collection.
    receiver->m_ClippersDirty = true;
}

void VelmoEngine_UI_RectMask2D_OnCanvasHierarchyChanged(RectMask* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnCanvasHierarchyChanged(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // The clippers are collected again after a canvas change too, and every target is tested for
    // culling on the next pass, even if the combined rectangle comes out the same.
    receiver->m_ClippersDirty = true;
}
