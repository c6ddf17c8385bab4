// The Transform properties managed code reads and writes every frame, inline over their internal calls: the
// generated header includes this file last, so a caller passes its value's address straight to the engine.
#pragma once

inline VelmoEngine_Vector3 VelmoEngine_Transform_get_position(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Transform_INTERNAL_get_position(receiver, &value, nullptr);
    return value;
}

inline void VelmoEngine_Transform_set_position(VelmoEngine_Transform* receiver, VelmoEngine_Vector3 value,
                                               const VmMethodRecord*)
{
    VelmoEngine_Transform_INTERNAL_set_position(receiver, &value, nullptr);
}
