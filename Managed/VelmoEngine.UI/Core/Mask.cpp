// Bodies of the stencil mask: its graphic is drawn with a material that writes its bit into the stencil buffer, and
// after the children once more with a material (the renderer's pop material) that takes the bit away.
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

namespace
{
using Mask = VelmoEngine_UI_Mask;

// Hooks the mask into two renders of one graphic: ModifyMaterial swaps the graphic's material for
// a stencil-writing one and gives the renderer a second material that undoes the write. Enabling
// and disabling only raise or lower the pop instruction, mark the material dirty and notify the
// children; the stencil values are worked out when ModifyMaterial runs. The bit a mask gets
// depends on how many active masks lie above it, which MaskSupport counts. Both stencil materials
// are held in fields from one ModifyMaterial call to the next and are released when replaced or on
// disable.
constexpr int32_t kMaxDepth = 8;
constexpr int32_t kZero = 1, kReplace = 2;
constexpr int32_t kEqual = 3, kAlways = 8;
constexpr int32_t kAllChannels = 15, kNoChannels = 0;

// Does not test the graphic itself; ModifyMaterial calls it only after IsMaskingActive has passed,
// which asks for a live graphic.
VelmoEngine_CanvasRenderer* RendererOf(Mask* mask)
{
    return VelmoEngine_UI_Graphic_get_canvasRenderer(VelmoEngine_UI_Mask_get_graphic(mask, nullptr), nullptr);
}

// The caller's Acquire runs as an argument, before this body, so the new material is already held
// when the old one is released. A material that stays the same across a rebuild is therefore never
// without a holder in between.
void Replace(VelmoEngine_Material*& held, VelmoEngine_Material* acquired)
{
    VelmoEngine_UI_StencilMaterialCache_Release(held, nullptr);
    held = acquired;
}
} // namespace

void VelmoEngine_UI_Mask_ctor(Mask* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_ShowMaskGraphic = true;
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

// Looked up at first use and kept in the field. A lookup that found nothing leaves null there, so
// the next call searches again.
VelmoEngine_RectTransform* VelmoEngine_UI_Mask_get_rectTransform(Mask* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_RectTransform == nullptr)
        receiver->m_RectTransform = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_Component_GetComponentOfType(
            reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_Mask_get_rectTransform_Uses().RectTransformType), nullptr));
    return receiver->m_RectTransform;
}

VelmoEngine_UI_Graphic* VelmoEngine_UI_Mask_get_graphic(Mask* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_Graphic == nullptr)
        receiver->m_Graphic = reinterpret_cast<VelmoEngine_UI_Graphic*>(VelmoEngine_Component_GetComponentOfType(
            reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_Mask_get_graphic_Uses().GraphicType), nullptr));
    return receiver->m_Graphic;
}

bool VelmoEngine_UI_Mask_get_showMaskGraphic(Mask* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ShowMaskGraphic;
}

// ModifyMaterial reads this flag when it picks the colour mask, so a change shows only after the
// graphic's material is rebuilt; hence the dirty mark. Setting the value it already has costs
// nothing.
void VelmoEngine_UI_Mask_set_showMaskGraphic(Mask* receiver, bool value, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_ShowMaskGraphic == value)
        return;
    receiver->m_ShowMaskGraphic = value;
    VelmoEngine_UI_Graphic* graphic = VelmoEngine_UI_Mask_get_graphic(receiver, nullptr);
    if (IsAlive(graphic))
        VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(graphic);
}

// A mask with no live graphic counts as inactive, since there is nothing to draw into the stencil
// buffer. StencilDepth asks the same question, so such a mask adds no level for its children
// either.
bool VelmoEngine_UI_Mask_IsMaskingActive(Mask* receiver, const VmMethodRecord*)
{
    return VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(receiver) && IsAlive(VelmoEngine_UI_Mask_get_graphic(receiver, nullptr));
}

// The mask's own graphic is marked here because NotifyMaskingChanged skips components on the
// mask's own object.
void VelmoEngine_UI_Mask_OnEnable(Mask* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnEnable(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    VelmoEngine_UI_Graphic* graphic = VelmoEngine_UI_Mask_get_graphic(receiver, nullptr);
    if (IsAlive(graphic))
    {
        VelmoEngine_CanvasRenderer_set_hasPopInstruction(VelmoEngine_UI_Graphic_get_canvasRenderer(graphic, nullptr), true, nullptr);
        VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(graphic);
    }
    VelmoEngine_UI_MaskSupport_NotifyMaskingChanged(reinterpret_cast<VelmoEngine_Component*>(receiver), nullptr);
}

void VelmoEngine_UI_Mask_OnDisable(Mask* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_OnDisable(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    VelmoEngine_UI_Graphic* graphic = VelmoEngine_UI_Mask_get_graphic(receiver, nullptr);
    if (IsAlive(graphic))
    {
        // Marking the material dirty makes the graphic ask for its material again; with masking
        // inactive, ModifyMaterial then hands back the base material.
        VelmoEngine_UI_Graphic_MarkMaterialDirty_Virtual(graphic);
        VelmoEngine_CanvasRenderer* renderer = VelmoEngine_UI_Graphic_get_canvasRenderer(graphic, nullptr);
        if (IsAlive(renderer))
        {
            // The renderer is told to drop its pop material before the hold on that material is
            // released below.
            VelmoEngine_CanvasRenderer_set_hasPopInstruction(renderer, false, nullptr);
            VelmoEngine_CanvasRenderer_set_popMaterialCount(renderer, 0, nullptr);
        }
    }
    Replace(receiver->m_MaskMaterial, nullptr);
    Replace(receiver->m_UnmaskMaterial, nullptr);
    VelmoEngine_UI_MaskSupport_NotifyMaskingChanged(reinterpret_cast<VelmoEngine_Component*>(receiver), nullptr);
}

// The depth is clamped before any shift: a mask nested deeper than eight draws its base material.
VelmoEngine_Material* VelmoEngine_UI_Mask_ModifyMaterial(Mask* receiver, VelmoEngine_Material* baseMaterial, const VmMethodRecord*)
{
    if (!VelmoEngine_UI_Mask_IsMaskingActive_Virtual(receiver))
        return baseMaterial;
    VelmoEngine_Transform* own = TransformOf(receiver);
    // The count starts at the parent, so this mask is not part of its own depth: an outermost mask
    // has depth 0.
    const int32_t depth = VelmoEngine_UI_MaskSupport_StencilDepth(own, VelmoEngine_UI_MaskSupport_FindSortingRootCanvas(own, nullptr), nullptr);
    // Depth 7 is the last that fits: its bit is 1 << 7 = 128, and 128 | 127 = 255 fills the eight
    // bits used.
    if (depth >= kMaxDepth)
    {
        VelmoEngine_Debug_LogErrorMessage_Context(reinterpret_cast<CorvanObject*>(corvan::vm::NewStringFromUtf8(literals::kMaskTooDeep)),
                                                  reinterpret_cast<VelmoEngine_Object*>(GameObjectOf(receiver)), nullptr);
        return baseMaterial;
    }
    // With no colour channels the graphic still writes its stencil bit, so the mask cuts its
    // children without being seen.
    const int32_t colorMask = receiver->m_ShowMaskGraphic ? kAllChannels : kNoChannels;
    VelmoEngine_CanvasRenderer* renderer = RendererOf(receiver);
    if (depth == 0)
    {
        // An outermost mask has no bits to respect, so it compares with Always and writes 1
        // wherever the graphic draws. Its pop material sets the whole value back to zero and
        // touches no colour.
        Replace(receiver->m_MaskMaterial, VelmoEngine_UI_StencilMaterialCache_Acquire(baseMaterial, 1, kReplace, kAlways, colorMask, 255, 255, nullptr));
        Replace(receiver->m_UnmaskMaterial, VelmoEngine_UI_StencilMaterialCache_Acquire(baseMaterial, 1, kZero, kAlways, kNoChannels, 255, 255, nullptr));
    }
    else
    {
        // Example for depth 2: bit is 4 and below is 3. The mask material compares only bits 0 and
        // 1, so it passes where both outer masks have drawn, and there it replaces 3 with 7. The
        // pop material compares the same two bits and writes 3 under write mask 7, which clears
        // bit 2 and keeps the outer masks' bits.
        const int32_t bit = 1 << depth;
        const int32_t below = bit - 1;
        Replace(receiver->m_MaskMaterial,
                VelmoEngine_UI_StencilMaterialCache_Acquire(baseMaterial, bit | below, kReplace, kEqual, colorMask, below, bit | below, nullptr));
        VelmoEngine_CanvasRenderer_set_hasPopInstruction(renderer, true, nullptr);
        Replace(receiver->m_UnmaskMaterial,
                VelmoEngine_UI_StencilMaterialCache_Acquire(baseMaterial, below, kReplace, kEqual, kNoChannels, below, bit | below, nullptr));
    }
    // The renderer gets its one pop slot before slot 0 is filled.
    VelmoEngine_CanvasRenderer_set_popMaterialCount(renderer, 1, nullptr);
    VelmoEngine_CanvasRenderer_SetPopMaterial(renderer, receiver->m_UnmaskMaterial, 0, nullptr);
    return receiver->m_MaskMaterial;
}

void VelmoEngine_UI_Mask_OnSiblingGraphicToggled(Mask*, bool, const VmMethodRecord*) {}
