// Method bodies of VelmoEngine.GUILayer.
#include "VelmoEngine.gen.h"

// public GUIElement HitTest(Vector3 screenPosition) => INTERNAL_CALL_HitTest(this, ref screenPosition);
VelmoEngine_GUIElement* VelmoEngine_GUILayer_HitTest(VelmoEngine_GUILayer* receiver, VelmoEngine_Vector3 screenPosition, const VmMethodRecord*)
{
    return VelmoEngine_GUILayer_INTERNAL_CALL_HitTest(receiver, &screenPosition, nullptr);
}
