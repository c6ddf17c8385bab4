// Body of the canvas group's raycast filter: a group lets raycasts through while it blocks them.
#include "VelmoEngine.gen.h"

bool VelmoEngine_CanvasGroup_AcceptsRaycastAt(VelmoEngine_CanvasGroup* receiver, VelmoEngine_Vector2, VelmoEngine_Camera*, const VmMethodRecord*)
{
    return VelmoEngine_CanvasGroup_get_blocksRaycasts(receiver, nullptr);
}
