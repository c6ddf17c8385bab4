// Bodies of FrameData's getters and PlayableBehaviour's empty callbacks (game classes override the ones they need)
// and its member-wise Clone.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

namespace
{
using Frame = VelmoEngine_Playables_FrameData;
using Behaviour = VelmoEngine_Playables_PlayableBehaviour;
using Playable = VelmoEngine_Playables_Playable;
} // namespace

// The getters read straight through the receiver pointer, with no null check and no call into the
// engine, so they report the frame values as they were when the struct was filled.
uint64_t VelmoEngine_Playables_FrameData_get_frameId(Frame* receiver, const VmMethodRecord*) { return receiver->m_FrameID; }
// The cast fixes the result at single precision, whatever precision the stored delta has; code
// that adds up many frames gathers rounding error from it.
float VelmoEngine_Playables_FrameData_get_deltaTime(Frame* receiver, const VmMethodRecord*) { return float(receiver->m_DeltaTime); }
float VelmoEngine_Playables_FrameData_get_weight(Frame* receiver, const VmMethodRecord*) { return receiver->m_Weight; }
float VelmoEngine_Playables_FrameData_get_effectiveWeight(Frame* receiver, const VmMethodRecord*) { return receiver->m_EffectiveWeight; }
float VelmoEngine_Playables_FrameData_get_effectiveSpeed(Frame* receiver, const VmMethodRecord*) { return receiver->m_EffectiveSpeed; }
// The flags come back as the raw integer, so testing single bits is left to the caller.
int32_t VelmoEngine_Playables_FrameData_get_flags(Frame* receiver, const VmMethodRecord*) { return receiver->m_Flags; }

// None of these callbacks reads an argument or changes state, so an override loses nothing by not
// calling its base body.
void VelmoEngine_Playables_PlayableBehaviour_OnGraphStart(Behaviour*, Playable, const VmMethodRecord*) {}
void VelmoEngine_Playables_PlayableBehaviour_OnGraphStop(Behaviour*, Playable, const VmMethodRecord*) {}
void VelmoEngine_Playables_PlayableBehaviour_OnPlayableCreate(Behaviour*, Playable, const VmMethodRecord*) {}
void VelmoEngine_Playables_PlayableBehaviour_OnPlayableDestroy(Behaviour*, Playable, const VmMethodRecord*) {}
void VelmoEngine_Playables_PlayableBehaviour_OnBehaviourPlay(Behaviour*, Playable, Frame, const VmMethodRecord*) {}
void VelmoEngine_Playables_PlayableBehaviour_OnBehaviourPause(Behaviour*, Playable, Frame, const VmMethodRecord*) {}
void VelmoEngine_Playables_PlayableBehaviour_PrepareFrame(Behaviour*, Playable, Frame, const VmMethodRecord*) {}
void VelmoEngine_Playables_PlayableBehaviour_ProcessFrame(Behaviour*, Playable, Frame, CorvanObject*, const VmMethodRecord*) {}

// public virtual object Clone() => MemberwiseClone();
CorvanObject* VelmoEngine_Playables_PlayableBehaviour_Clone(Behaviour* receiver, const VmMethodRecord*)
{
    // The copy is shallow: reference fields of the clone point at the same objects as the
    // original's, and no constructor runs for it. A subclass with mutable state of its own must
    // override this to get a deep copy.
    return System_Object_MemberwiseClone(reinterpret_cast<System_Object*>(receiver), nullptr);
}
