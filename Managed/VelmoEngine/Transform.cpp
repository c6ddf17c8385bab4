// Method bodies of VelmoEngine.Transform over the internal calls (position is inline, in TransformBodies.h).
#include "VelmoEngine.gen.h"

void VelmoEngine_Transform_set_parent(VelmoEngine_Transform* receiver, VelmoEngine_Transform* value, const VmMethodRecord*)
{
    VelmoEngine_Transform_SetParent_Stays(receiver, value, true, nullptr);
}

void VelmoEngine_Transform_SetParent(VelmoEngine_Transform* receiver, VelmoEngine_Transform* parent, const VmMethodRecord*)
{
    VelmoEngine_Transform_SetParent_Stays(receiver, parent, true, nullptr);
}
