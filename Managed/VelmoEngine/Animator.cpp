// Method bodies of VelmoEngine.Animator: the trigger calls by name go to the engine's by-name internal calls.
#include "VelmoEngine.gen.h"

void VelmoEngine_Animator_SetTrigger(VelmoEngine_Animator* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    VelmoEngine_Animator_SetTriggerString(receiver, name, nullptr);
}

void VelmoEngine_Animator_ResetTrigger(VelmoEngine_Animator* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    VelmoEngine_Animator_ResetTriggerString(receiver, name, nullptr);
}
