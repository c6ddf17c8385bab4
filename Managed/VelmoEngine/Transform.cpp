// Method bodies of VelmoEngine.Transform: the properties over the internal calls.
#include "VelmoEngine.gen.h"

VelmoEngine_Vector3 VelmoEngine_Transform_get_position(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Transform_INTERNAL_get_position(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Transform_set_position(VelmoEngine_Transform* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    VelmoEngine_Transform_INTERNAL_set_position(receiver, &value, nullptr);
}

void VelmoEngine_Transform_set_parent(VelmoEngine_Transform* receiver, VelmoEngine_Transform* value, const VmMethodRecord*)
{
    VelmoEngine_Transform_SetParent_Stays(receiver, value, true, nullptr);
}

void VelmoEngine_Transform_SetParent(VelmoEngine_Transform* receiver, VelmoEngine_Transform* parent, const VmMethodRecord*)
{
    VelmoEngine_Transform_SetParent_Stays(receiver, parent, true, nullptr);
}
