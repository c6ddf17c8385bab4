// Method bodies of VelmoEngine.Animator: the trigger calls by name go to the engine's by-name internal calls, a
// target match to its internal call with its values by reference.
#include "VelmoEngine.gen.h"

void VelmoEngine_Animator_SetTrigger(VelmoEngine_Animator* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    VelmoEngine_Animator_SetTriggerString(receiver, name, nullptr);
}

void VelmoEngine_Animator_ResetTrigger(VelmoEngine_Animator* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    VelmoEngine_Animator_ResetTriggerString(receiver, name, nullptr);
}

// public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart,
//     MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime)
// { INTERNAL_CALL_MatchTarget(this, ref matchPosition, ref matchRotation, (int)targetBodyPart, ref weightMask, ...); }
void VelmoEngine_Animator_MatchTarget(VelmoEngine_Animator* receiver, VelmoEngine_Vector3 matchPosition, VelmoEngine_Quaternion matchRotation,
                                      VelmoEngine_AvatarTarget targetBodyPart, VelmoEngine_MatchTargetWeightMask weightMask, float startNormalizedTime,
                                      float targetNormalizedTime, const VmMethodRecord*)
{
    VelmoEngine_Animator_INTERNAL_CALL_MatchTarget(receiver, &matchPosition, &matchRotation, int32_t(targetBodyPart), &weightMask,
                                                   startNormalizedTime, targetNormalizedTime, nullptr);
}

void VelmoEngine_MatchTargetWeightMask_ctor(VelmoEngine_MatchTargetWeightMask* receiver, VelmoEngine_Vector3 positionXYZWeight,
                                            float rotationWeight, const VmMethodRecord*)
{
    receiver->m_PositionXYZWeight = positionXYZWeight;
    receiver->m_RotationWeight = rotationWeight;
}
