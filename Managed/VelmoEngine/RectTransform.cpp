// Method bodies of VelmoEngine.RectTransform.
#include "VelmoEngine.gen.h"

// The engine asks after a rect transform's rectangle changed; nothing in managed code drives rect transforms yet, so
// there is nothing to reapply.
void VelmoEngine_RectTransform_SendReapplyDrivenProperties(VelmoEngine_RectTransform*, const VmMethodRecord*)
{
}

VelmoEngine_Rect VelmoEngine_RectTransform_get_rect(VelmoEngine_RectTransform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rect value{};
    VelmoEngine_RectTransform_INTERNAL_get_rect(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_RectTransform_set_anchorMin(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_RectTransform_INTERNAL_set_anchorMin(receiver, &value, nullptr);
}

void VelmoEngine_RectTransform_set_anchorMax(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_RectTransform_INTERNAL_set_anchorMax(receiver, &value, nullptr);
}

namespace
{
using Vector2Getter = void (*)(VelmoEngine_RectTransform*, VelmoEngine_Vector2*, const VmMethodRecord*);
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

void VelmoEngine_RectTransform_set_anchoredPosition(VelmoEngine_RectTransform* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_RectTransform_INTERNAL_set_anchoredPosition(receiver, &value, nullptr);
}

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
