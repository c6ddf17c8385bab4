// Bodies of VelmoEngine.UI.LayoutElement: sizes that override what the object's other sources report (at priority 1
// by default, above graphics and groups), and leaving the parent group's layout. Every change marks the layout.
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;
using corvan::vm::CodegenNullCheck;

namespace
{
using Element = VelmoEngine_UI_LayoutElement;

// Stores the value and announces it only when it differs. T is deduced from both the field and the
// value, so the two types must match exactly. The store and the note also happen for an inactive
// element; only the mark depends on activity.
template <typename T>
void SetIfChanged(Element* element, T& field, T value)
{
    // Exact comparison: a repeated assignment of the same number costs no rebuild, while NaN
    // equals nothing and so is stored and marked each time.
    if (field == value)
        return;
    field = value;
    // Noted before the mark, which may call out: votes taken ahead in a running rebuild are not trusted past it.
    layout::NoteLayoutElementFieldChange();
    VelmoEngine_UI_LayoutElement_MarkDirty(element, nullptr);
}
} // namespace

void VelmoEngine_UI_LayoutElement_ctor(Element* receiver, const VmMethodRecord*)
{
    // The fields are set ahead of the base constructor, so anything it calls already sees them.
    // All six sizes start at -1, not 0.
    receiver->m_MinWidth = receiver->m_MinHeight = -1.0f;
    receiver->m_PreferredWidth = receiver->m_PreferredHeight = -1.0f;
    receiver->m_FlexibleWidth = receiver->m_FlexibleHeight = -1.0f;
    receiver->m_SizePriority = 1;
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

// The setter hands the field itself to SetIfChanged, so a property added here gets the comparison,
// the note and the mark without further code. Type has to be the field's declared type.
#define VELMO_ELEMENT_SIZE(Name, Field, Type)                                                                                       \
    Type VelmoEngine_UI_LayoutElement_get_##Name(Element* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->Field; } \
    void VelmoEngine_UI_LayoutElement_set_##Name(Element* receiver, Type value, const VmMethodRecord*)                               \
    {                                                                                                                               \
        SetIfChanged(CodegenNullCheck(receiver), receiver->Field, value);                                                           \
    }
VELMO_ELEMENT_SIZE(ignoredByLayout, m_IgnoredByLayout, bool)
VELMO_ELEMENT_SIZE(minWidth, m_MinWidth, float)
VELMO_ELEMENT_SIZE(minHeight, m_MinHeight, float)
VELMO_ELEMENT_SIZE(preferredWidth, m_PreferredWidth, float)
VELMO_ELEMENT_SIZE(preferredHeight, m_PreferredHeight, float)
VELMO_ELEMENT_SIZE(flexibleWidth, m_FlexibleWidth, float)
VELMO_ELEMENT_SIZE(flexibleHeight, m_FlexibleHeight, float)
VELMO_ELEMENT_SIZE(sizePriority, m_SizePriority, int32_t)
#undef VELMO_ELEMENT_SIZE

void VelmoEngine_UI_LayoutElement_ComputeHorizontalSizes(Element*, const VmMethodRecord*) {}
// Nothing to work out on either axis: the getters return the stored fields directly.
void VelmoEngine_UI_LayoutElement_ComputeVerticalSizes(Element*, const VmMethodRecord*) {}

// Asks for a layout rebuild of the element's own rectangle. An inactive element asks for nothing;
// what was changed meanwhile is picked up by the mark in OnEnable.
void VelmoEngine_UI_LayoutElement_MarkDirty(Element* receiver, const VmMethodRecord*)
{
    if (!VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver)))
        return;
    // The cast gives null when the object's transform is not a rectangle, and then there is
    // nothing to lay out.
    auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(
        corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(TransformOf(receiver)), VelmoEngine_UI_LayoutElement_MarkDirty_Uses().RectTransform));
    if (rect == nullptr)
        return;
    // A mark raised while layout is being rebuilt is held for the next frame instead of joining
    // the running pass.
    if (VelmoEngine_UI_CanvasRebuildRegistry_IsRebuildingLayout(nullptr))
        VelmoEngine_UI_LayoutRebuild_MarkForRebuildNextFrame(rect, nullptr);
    else
        VelmoEngine_UI_LayoutRebuild_MarkForRebuild(rect, nullptr);
}

void VelmoEngine_UI_LayoutElement_OnEnable(Element* receiver, const VmMethodRecord*) { VelmoEngine_UI_LayoutElement_MarkDirty(receiver, nullptr); }
void VelmoEngine_UI_LayoutElement_OnDisable(Element* receiver, const VmMethodRecord*) { VelmoEngine_UI_LayoutElement_MarkDirty(receiver, nullptr); }
// An animation writes the fields natively, then sends this.
void VelmoEngine_UI_LayoutElement_OnDidApplyAnimationProperties(Element* receiver, const VmMethodRecord*)
{
    // This path bypasses SetIfChanged, so the change has to be noted here, again before the mark.
    // No old value is at hand to compare with, so it counts as a change every time.
    layout::NoteLayoutElementFieldChange();
    VelmoEngine_UI_LayoutElement_MarkDirty(receiver, nullptr);
}
// Runs while the element still sits under its old parent, so the mark is made from there; the
// handler below marks again from the new place.
void VelmoEngine_UI_LayoutElement_OnBeforeTransformParentChanged(Element* receiver, const VmMethodRecord*) { VelmoEngine_UI_LayoutElement_MarkDirty(receiver, nullptr); }
void VelmoEngine_UI_LayoutElement_OnTransformParentChanged(Element* receiver, const VmMethodRecord*) { VelmoEngine_UI_LayoutElement_MarkDirty(receiver, nullptr); }
