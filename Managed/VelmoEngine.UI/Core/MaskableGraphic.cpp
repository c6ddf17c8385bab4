// Bodies of the graphic's masking side: its stencil material under enclosing masks (found again lazily after a
// change), its rect-mask clip parent, and culling against the clip rectangle.
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

namespace
{
using Maskable = VelmoEngine_UI_MaskableGraphic;

// Connects a graphic to two separate kinds of masking. Stencil masking is lazy: events only set a
// dirty flag and mark the material, and the next ModifyMaterial counts the depth and acquires a
// matching material. Rect clipping is eager: RefreshClipParent finds the clipping rect mask at
// once and moves the graphic's registration to it; the clip rectangle then comes in through
// CullToClipRect and ApplyClipRect. Enabling, reparenting and canvas changes redo both sides,
// while disabling leaves the rect mask and releases the stencil material.
VelmoEngine_UI_Graphic* AsGraphic(Maskable* g)
{
    return corvan::vm::AsBase<VelmoEngine_UI_Graphic>(g);
}

bool IsActive(Maskable* g)
{
    return VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(g);
}

// With activeOnly false a disabled mask also counts; OnEnable and OnDisable use that to decide
// whether the children must hear of the change. ModifyMaterial asks for an active one, since only
// that takes over the material.
bool HasMaskOnObject(Maskable* g, bool activeOnly)
{
    auto* mask = reinterpret_cast<VelmoEngine_UI_Mask*>(VelmoEngine_Component_GetComponentOfType(
        reinterpret_cast<VelmoEngine_Component*>(g), TypeObjectOf(VelmoEngine_UI_MaskableGraphic_OnEnable_Uses().MaskType), nullptr));
    return IsAlive(mask) && (!activeOnly || VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(mask));
}

// The flag must be set before the material is rebuilt, or ModifyMaterial would go on using the
// cached depth.
void Redo(Maskable* g)
{
    g->m_StencilDirty = true;
    VelmoEngine_UI_MaskableGraphic_RefreshClipParent(g, nullptr);
    VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(AsGraphic(g));
}
} // namespace

void VelmoEngine_UI_CullChangedEvent_ctor(VelmoEngine_UI_CullChangedEvent* receiver, const VmMethodRecord*)
{
    corvan::vm::CallMethod<void>(VelmoEngine_UI_CullChangedEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_Boolean_ctor, &receiver->object);
}

void VelmoEngine_UI_MaskableGraphic_ctor(Maskable* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_MaskableGraphic_ctor_Uses();
    // Starts out dirty so that the first ModifyMaterial counts the depth instead of trusting the
    // field's initial value.
    corvan::vm::CodegenNullCheck(receiver)->m_StencilDirty = true;
    receiver->m_Maskable = true;
    receiver->m_RecalculateLegacy = true;
    receiver->m_OnCullChanged = corvan::vm::NewObject<VelmoEngine_UI_CullChangedEvent>(uses.CullChangedEvent);
    VelmoEngine_UI_CullChangedEvent_ctor(receiver->m_OnCullChanged, nullptr);
    receiver->m_WorldCorners = corvan::vm::CodegenNewVector(uses.Vector3_Array, 4);
    VelmoEngine_UI_Graphic_ctor(AsGraphic(receiver), nullptr);
}

bool VelmoEngine_UI_MaskableGraphic_get_maskable(Maskable* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Maskable;
}

// The cached depth depends on this flag: a graphic that is not maskable gets depth 0 and so keeps
// its base material under any mask.
void VelmoEngine_UI_MaskableGraphic_set_maskable(Maskable* receiver, bool value, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_Maskable == value)
        return;
    receiver->m_Maskable = value;
    receiver->m_StencilDirty = true;
    VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(AsGraphic(receiver));
}

VelmoEngine_UI_CullChangedEvent* VelmoEngine_UI_MaskableGraphic_get_onCullChanged(Maskable* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_OnCullChanged;
}
// Null is accepted: SetCulled tests the event before invoking it.
void VelmoEngine_UI_MaskableGraphic_set_onCullChanged(Maskable* receiver, VelmoEngine_UI_CullChangedEvent* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_OnCullChanged = value;
}

// Under masks the graphic draws only where every enclosing mask's bit is set and changes no bit; the mask's own
// graphic leaves its material to the mask.
VelmoEngine_Material* VelmoEngine_UI_MaskableGraphic_ModifyMaterial(Maskable* receiver, VelmoEngine_Material* baseMaterial, const VmMethodRecord*)
{
    // The walk up the hierarchy is paid once per change; later material rebuilds reuse the stored
    // depth until something sets the flag again.
    if (corvan::vm::CodegenNullCheck(receiver)->m_StencilDirty)
    {
        VelmoEngine_Transform* own = TransformOf(receiver);
        receiver->m_StencilDepth =
            receiver->m_Maskable ? VelmoEngine_UI_MaskSupport_StencilDepth(own, VelmoEngine_UI_MaskSupport_FindSortingRootCanvas(own, nullptr), nullptr) : 0;
        receiver->m_StencilDirty = false;
    }
    if (receiver->m_StencilDepth > 0 && !HasMaskOnObject(receiver, true))
    {
        // Limits the shift to 31, as shifting a 32-bit value by 32 is undefined. The largest
        // result, 2^31 - 1, still fits the signed type.
        const int32_t depth = receiver->m_StencilDepth < 31 ? receiver->m_StencilDepth : 31;
        // One bit for each enclosing mask: depth 3 gives 8 - 1 = 7, the value the stencil holds
        // where all three masks have drawn.
        const int32_t s = static_cast<int32_t>((1u << depth) - 1u);
        // Compares for equality (3, as in the mask's own materials) on the bits of s, draws all
        // colour channels, and has write mask 0.
        VelmoEngine_Material* material = VelmoEngine_UI_StencilMaterialCache_Acquire(baseMaterial, s, 0, 3, 15, s, 0, nullptr);
        // The new material is acquired first, so if both are the same one it stays held
        // throughout. The field keeps the hold; the caller gets only the pointer.
        VelmoEngine_UI_StencilMaterialCache_Release(receiver->m_MaskMaterial, nullptr);
        receiver->m_MaskMaterial = material;
        return material;
    }
    return baseMaterial;
}

// An invalid clip rectangle means nothing is visible, so the graphic is culled. The comparison
// happens in the root canvas's space, so clipRect must be given in that space too. Inverse
// rectangles are allowed because a mirrored or turned graphic can yield a negative width or
// height.
void VelmoEngine_UI_MaskableGraphic_CullToClipRect(Maskable* receiver, VelmoEngine_Rect clipRect, bool validRect, const VmMethodRecord*)
{
    const VelmoEngine_Rect own = VelmoEngine_UI_MaskableGraphic_get_rectInRootCanvas(receiver, nullptr);
    const bool cull = !validRect || !VelmoEngine_Rect_Overlaps_AllowInverse(&clipRect, own, true, nullptr);
    VelmoEngine_UI_MaskableGraphic_SetCulled(receiver, cull, nullptr);
}

// The one place here that switches culling. The old state has to be read before the new one is
// written, because listeners are called and vertices marked only on a real change; a clipper may
// therefore call it repeatedly at little cost.
void VelmoEngine_UI_MaskableGraphic_SetCulled(Maskable* receiver, bool cull, const VmMethodRecord*)
{
    VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(AsGraphic(receiver), nullptr);
    if (!IsAlive(renderer))
        return;
    const bool changed = VelmoEngine_CanvasRenderer_get_cull(renderer, nullptr) != cull;
    VelmoEngine_CanvasRenderer_set_cull(renderer, cull, nullptr);
    if (!changed)
        return;
    if (receiver->m_OnCullChanged != nullptr)
        corvan::vm::CallMethod<void>(VelmoEngine_UI_MaskableGraphic_SetCulled_Uses().VelmoEngine_Events_VelmoEvent_1_Boolean_Invoke, &receiver->m_OnCullChanged->object,
                                     cull);
    // Marked in both directions, so a graphic that becomes visible again gets its vertices
    // rebuilt.
    VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(AsGraphic(receiver));
}

// The rectangle's corners through the graphic's transform, then into the root canvas's local space.
VelmoEngine_Rect VelmoEngine_UI_MaskableGraphic_get_rectInRootCanvas(Maskable* receiver, const VmMethodRecord*)
{
    VelmoEngine_RectTransform* rect = VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(receiver), nullptr);
    // Without a live transform the result is an all-zero rectangle.
    if (!IsAlive(rect))
        return VelmoEngine_Rect{};
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(rect, nullptr);
    auto* transform = reinterpret_cast<VelmoEngine_Transform*>(rect);
    // Only two opposite corners are transformed, and the result spans from one to the other. A 100
    // by 50 rectangle at the origin, turned 90 degrees counterclockwise, has its far corner at
    // (-50, 100), giving width -50 and height 100. Without a live root canvas the values stay in
    // world space.
    VelmoEngine_Vector3 c0 = VelmoEngine_Transform_TransformPoint(transform, VelmoEngine_Vector3{r.m_XMin, r.m_YMin, 0.0f}, nullptr);
    VelmoEngine_Vector3 c2 = VelmoEngine_Transform_TransformPoint(transform, VelmoEngine_Vector3{r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0.0f}, nullptr);
    VelmoEngine_Canvas* canvas = VelmoEngine_UI_Graphic_get_canvas(AsGraphic(receiver), nullptr);
    if (IsAlive(canvas))
    {
        VelmoEngine_Canvas* root = VelmoEngine_Canvas_get_rootCanvas(canvas, nullptr);
        if (IsAlive(root))
        {
            VelmoEngine_Transform* rootTransform = TransformOf(root);
            c0 = VelmoEngine_Transform_InverseTransformPoint(rootTransform, c0, nullptr);
            c2 = VelmoEngine_Transform_InverseTransformPoint(rootTransform, c2, nullptr);
        }
    }
    return VelmoEngine_Rect{c0.x, c0.y, c2.x - c0.x, c2.y - c0.y};
}

// Moves the graphic from its old rect mask to the one that should clip it now. A graphic that is
// inactive or not maskable gets a null parent, so the same path also serves to unregister it.
void VelmoEngine_UI_MaskableGraphic_RefreshClipParent(Maskable* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_RectMask2D* parent =
        receiver->m_Maskable && IsActive(receiver) ? VelmoEngine_UI_MaskSupport_FindClipParent(reinterpret_cast<CorvanObject*>(receiver), nullptr) : nullptr;
    auto* clippable = reinterpret_cast<CorvanObject*>(receiver);
    // When parent is null the first comparison already succeeds against a live old mask, so the
    // active test after it never receives null.
    if (IsAlive(receiver->m_ParentMask) &&
        (!SameObject(parent, receiver->m_ParentMask) || !VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(parent)))
    {
        VelmoEngine_UI_RectMask2D_RemoveClippable(receiver->m_ParentMask, clippable, nullptr);
        // The old mask no longer updates this graphic, so a cull it had set would stay and keep
        // the graphic hidden.
        VelmoEngine_UI_MaskableGraphic_SetCulled(receiver, false, nullptr);
    }
    // Runs for an unchanged parent as well, so a rect mask can be handed the same clippable
    // repeatedly.
    if (IsAlive(parent) && VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(parent))
        VelmoEngine_UI_RectMask2D_AddClippable(parent, clippable, nullptr);
    receiver->m_ParentMask = parent;
}

// Sets the renderer's clip rectangle only; whether the graphic is drawn at all is decided
// separately in CullToClipRect.
void VelmoEngine_UI_MaskableGraphic_ApplyClipRect(Maskable* receiver, VelmoEngine_Rect clipRect, bool validRect, const VmMethodRecord*)
{
    VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(AsGraphic(receiver), nullptr);
    if (!IsAlive(renderer))
        return;
    if (validRect)
        VelmoEngine_CanvasRenderer_EnableRectClipping(renderer, clipRect, nullptr);
    else
        VelmoEngine_CanvasRenderer_DisableRectClipping(renderer, nullptr);
}

void VelmoEngine_UI_MaskableGraphic_OnClippingChanged(Maskable* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_MaskableGraphic_RefreshClipParent(receiver, nullptr);
}

// Does no hierarchy walk of its own, so several mask changes before the next material rebuild cost
// one depth count.
void VelmoEngine_UI_MaskableGraphic_OnMaskingChanged(Maskable* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_StencilDirty = true;
    VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(AsGraphic(receiver));
}

VelmoEngine_GameObject* VelmoEngine_UI_MaskableGraphic_ClippableGameObject(Maskable* receiver, const VmMethodRecord*)
{
    return GameObjectOf(receiver);
}

VelmoEngine_RectTransform* VelmoEngine_UI_MaskableGraphic_ClippableRectTransform(Maskable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_UI_Graphic_get_rectTransform(AsGraphic(receiver), nullptr);
}

void VelmoEngine_UI_MaskableGraphic_OnEnable(Maskable* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic_OnEnable(AsGraphic(receiver), nullptr);
    Redo(receiver);
    // Children count a mask on this object only while this graphic is active, so enabling the
    // graphic changes their depth even though the mask itself did not change. It comes last, after
    // the graphic's own state is renewed.
    if (HasMaskOnObject(receiver, false))
        VelmoEngine_UI_MaskSupport_NotifyMaskingChanged(reinterpret_cast<VelmoEngine_Component*>(receiver), nullptr);
}

void VelmoEngine_UI_MaskableGraphic_OnDisable(Maskable* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic_OnDisable(AsGraphic(receiver), nullptr);
    // Whatever happens to the hierarchy while the graphic is disabled, the depth is counted afresh
    // afterwards.
    receiver->m_StencilDirty = true;
    VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(AsGraphic(receiver));
    VelmoEngine_UI_MaskableGraphic_RefreshClipParent(receiver, nullptr);
    VelmoEngine_UI_StencilMaterialCache_Release(receiver->m_MaskMaterial, nullptr);
    // Cleared after the release so that a later ModifyMaterial or OnDisable does not release the
    // same hold twice.
    receiver->m_MaskMaterial = nullptr;
    if (HasMaskOnObject(receiver, false))
        VelmoEngine_UI_MaskSupport_NotifyMaskingChanged(reinterpret_cast<VelmoEngine_Component*>(receiver), nullptr);
}

void VelmoEngine_UI_MaskableGraphic_OnTransformParentChanged(Maskable* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic_OnTransformParentChanged(AsGraphic(receiver), nullptr);
    // A disabled graphic is left alone here, because OnEnable does the same work when it comes
    // back.
    if (IsActiveAndEnabled(receiver))
        Redo(receiver);
}

void VelmoEngine_UI_MaskableGraphic_OnCanvasHierarchyChanged(Maskable* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic_OnCanvasHierarchyChanged(AsGraphic(receiver), nullptr);
    if (IsActiveAndEnabled(receiver))
        Redo(receiver);
}

void VelmoEngine_UI_MaskableGraphic_OnParentMaskChanged(Maskable*, const VmMethodRecord*) {}
