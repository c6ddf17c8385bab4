// Bodies of the masks' raycast location filters: an active mask lets a hit through only inside its rectangle as the
// pointer's camera sees it, so nothing it cuts away can be touched; a disabled one asks nothing.
#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

bool VelmoEngine_UI_Mask_AcceptsRaycastAt(VelmoEngine_UI_Mask* receiver, VelmoEngine_Vector2 sp, VelmoEngine_Camera* eventCamera, const VmMethodRecord*)
{
    if (!IsActiveAndEnabled(corvan::vm::CodegenNullCheck(receiver)))
        return true;
    return geometry::RectangleContainsScreenPoint(VelmoEngine_UI_Mask_get_rectTransform(receiver, nullptr), sp, eventCamera);
}

bool VelmoEngine_UI_RectMask2D_AcceptsRaycastAt(VelmoEngine_UI_RectMask2D* receiver, VelmoEngine_Vector2 sp, VelmoEngine_Camera* eventCamera, const VmMethodRecord*)
{
    if (!IsActiveAndEnabled(corvan::vm::CodegenNullCheck(receiver)))
        return true;
    return geometry::RectangleContainsScreenPoint(VelmoEngine_UI_RectMask2D_get_rectTransform(receiver, nullptr), sp, eventCamera);
}
