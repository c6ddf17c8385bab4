// Method bodies of VelmoEngine.RectTransform: its rectangle and anchors, the event asking layout components to set
// again what they drive, and the player's driven-property tracker, which records nothing.
#include "Managed/VelmoEngine/DelegateChains.h"
#include "Managed/VelmoEngine/DrivenProperties.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
using ReapplyHandler = VelmoEngine_RectTransform_ReapplyDrivenPropertiesHandler;

// Handlers form one chain in a static field of the class, shared by all rect transforms;
// ReapplyChain returns a reference to that field, so add and remove can assign through it and the
// send reads the same slot. The geometry is not held here: accessors pass the address of a local
// or parameter to an internal call.
ReapplyHandler*& ReapplyChain(VmClassRecord* rectTransform)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_RectTransform_StaticFields>(rectTransform)->onReapplyDrivenProperties;
}
} // namespace

// The engine asks when a rect transform was loaded, changed by an animation or deactivated.
void VelmoEngine_RectTransform_SendReapplyDrivenProperties(VelmoEngine_RectTransform* driven, const VmMethodRecord*)
{
    // A null chain means nobody subscribed and nothing is called. The field is read once, so the
    // pointer tested is the pointer invoked.
    if (ReapplyHandler* handlers = ReapplyChain(VelmoEngine_RectTransform_SendReapplyDrivenProperties_Uses().RectTransform))
        VelmoEngine_RectTransform_ReapplyDrivenPropertiesHandler_Invoke(handlers, driven, nullptr);
}

void VelmoEngine_RectTransform_add_onReapplyDrivenProperties(ReapplyHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_RectTransform_add_onReapplyDrivenProperties_Uses();
    ReapplyHandler*& chain = ReapplyChain(uses.RectTransform);
    // The result must be stored back, because delegates are immutable and combining makes a new
    // chain. The last argument chooses adding, or removing when false.
    chain = velmo_engine::Rechained(chain, value, uses.ReapplyDrivenPropertiesHandler, true);
}

void VelmoEngine_RectTransform_remove_onReapplyDrivenProperties(ReapplyHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_RectTransform_remove_onReapplyDrivenProperties_Uses();
    ReapplyHandler*& chain = ReapplyChain(uses.RectTransform);
    chain = velmo_engine::Rechained(chain, value, uses.ReapplyDrivenPropertiesHandler, false);
}

// Driven properties are marked for editing tools; the player keeps no record and changes no value. Callers in hot
// loops leave these calls out on the constant (DrivenProperties.h): a body that records must set it.
static_assert(!velmo_engine::kDrivenPropertiesRecorded, "the tracker's bodies record nothing while the constant says so");
// No argument is read, so null for any of them passes without raising.
void VelmoEngine_DrivenPropertyTracker_Add(VelmoEngine_DrivenPropertyTracker*, VelmoEngine_Object*, VelmoEngine_RectTransform*, VelmoEngine_DrivenTransformProperties,
                                           const VmMethodRecord*)
{
}

// Add leaves nothing behind, so this may be called repeatedly or before any Add.
void VelmoEngine_DrivenPropertyTracker_Clear(VelmoEngine_DrivenPropertyTracker*, const VmMethodRecord*)
{
}

VelmoEngine_Rect VelmoEngine_RectTransform_get_rect(VelmoEngine_RectTransform* receiver, const VmMethodRecord*)
{
    // Zeroed first, so the result is defined even where the internal call writes nothing. Read
    // does the same for vectors but cannot serve here, as its getter type takes a Vector2 pointer.
    VelmoEngine_Rect value{};
    VelmoEngine_RectTransform_INTERNAL_get_rect(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_RectTransform_set_anchorMin(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    // The address is that of this call's own copy, valid only until the body returns.
    VelmoEngine_RectTransform_INTERNAL_set_anchorMin(receiver, &value, nullptr);
}

void VelmoEngine_RectTransform_set_anchorMax(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_RectTransform_INTERNAL_set_anchorMax(receiver, &value, nullptr);
}

namespace
{
using Vector2Getter = void (*)(VelmoEngine_RectTransform*, VelmoEngine_Vector2*, const VmMethodRecord*);
// Shared by the five Vector2 getters; an internal call passed here must match Vector2Getter, with
// the output pointer second.
VelmoEngine_Vector2 Read(VelmoEngine_RectTransform* receiver, Vector2Getter getter)
{
    VelmoEngine_Vector2 value{};
    getter(receiver, &value, nullptr);
    return value;
}
} // namespace

VelmoEngine_Vector2 VelmoEngine_RectTransform_get_anchorMin(VelmoEngine_RectTransform* receiver, const VmMethodRecord*)
{
    return Read(receiver, &VelmoEngine_RectTransform_INTERNAL_get_anchorMin);
}

VelmoEngine_Vector2 VelmoEngine_RectTransform_get_anchorMax(VelmoEngine_RectTransform* receiver, const VmMethodRecord*)
{
    return Read(receiver, &VelmoEngine_RectTransform_INTERNAL_get_anchorMax);
}

VelmoEngine_Vector2 VelmoEngine_RectTransform_get_anchoredPosition(VelmoEngine_RectTransform* receiver, const VmMethodRecord*)
{
    return Read(receiver, &VelmoEngine_RectTransform_INTERNAL_get_anchoredPosition);
}

// The position is that of the pivot relative to the anchor: for inset 10, size 100 and pivot 0.5,
// SetInsetAndSizeFromEdge writes 60 from the left edge and -60 from the right.
void VelmoEngine_RectTransform_set_anchoredPosition(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_RectTransform_INTERNAL_set_anchoredPosition(receiver, &value, nullptr);
}

// Not the size itself but what it adds to the anchors' share of the parent: in
// SetSizeKeepingAnchors, width 150 in a parent 200 wide with anchors 0.25 and 0.75 gives 150 - 200
// * 0.5 = 50.
VelmoEngine_Vector2 VelmoEngine_RectTransform_get_sizeDelta(VelmoEngine_RectTransform* receiver, const VmMethodRecord*)
{
    return Read(receiver, &VelmoEngine_RectTransform_INTERNAL_get_sizeDelta);
}

void VelmoEngine_RectTransform_set_sizeDelta(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_RectTransform_INTERNAL_set_sizeDelta(receiver, &value, nullptr);
}

VelmoEngine_Vector2 VelmoEngine_RectTransform_get_pivot(VelmoEngine_RectTransform* receiver, const VmMethodRecord*)
{
    return Read(receiver, &VelmoEngine_RectTransform_INTERNAL_get_pivot);
}

// A fraction of the size, not a length: MirrorLayoutOnAxis turns 0.25 into 0.75.
void VelmoEngine_RectTransform_set_pivot(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_RectTransform_INTERNAL_set_pivot(receiver, &value, nullptr);
}
