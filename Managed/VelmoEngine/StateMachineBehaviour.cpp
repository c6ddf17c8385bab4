// Method bodies of VelmoEngine.StateMachineBehaviour: the message methods a game subclass overrides. They are empty:
// the engine only calls methods found below this class.
#include "VelmoEngine.gen.h"

// Gives every state machine message a body that does nothing, so a subclass overrides just the
// ones it needs. The messages come in pairs, a plain form and a _Controller form with an extra
// playable argument. Neither form forwards to the other, and no state is kept between calls.
void VelmoEngine_StateMachineBehaviour_OnStateEnter(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, const VmMethodRecord*) {}
// An override of the plain form isn't reached from here; a subclass that wants both must override
// both or forward itself.
void VelmoEngine_StateMachineBehaviour_OnStateEnter_Controller(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, VelmoEngine_Animations_AnimatorControllerPlayable, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateExit(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateExit_Controller(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, VelmoEngine_Animations_AnimatorControllerPlayable, const VmMethodRecord*) {}
// An override may leave out the call to this base body, since nothing happens in it.
void VelmoEngine_StateMachineBehaviour_OnStateUpdate(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateUpdate_Controller(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, VelmoEngine_Animations_AnimatorControllerPlayable, const VmMethodRecord*) {}
// Applies no movement of its own; whatever an override does here is all that managed code adds.
void VelmoEngine_StateMachineBehaviour_OnStateMove(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateMove_Controller(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, VelmoEngine_Animations_AnimatorControllerPlayable, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateIK(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateIK_Controller(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, VelmoEngine_AnimatorStateInfo, int32_t, VelmoEngine_Animations_AnimatorControllerPlayable, const VmMethodRecord*) {}
// The two state machine messages get one integer after the animator and no AnimatorStateInfo, so
// their signature differs from that of the state messages above.
void VelmoEngine_StateMachineBehaviour_OnStateMachineEnter(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, int32_t, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateMachineEnter_Controller(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, int32_t, VelmoEngine_Animations_AnimatorControllerPlayable, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateMachineExit(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, int32_t, const VmMethodRecord*) {}
void VelmoEngine_StateMachineBehaviour_OnStateMachineExit_Controller(VelmoEngine_StateMachineBehaviour*, VelmoEngine_Animator*, int32_t, VelmoEngine_Animations_AnimatorControllerPlayable, const VmMethodRecord*) {}
