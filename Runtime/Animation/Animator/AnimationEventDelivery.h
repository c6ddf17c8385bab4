// How an animation event reaches scripts: the named function on every script component of the Animator's game
// object, with the event's parameter chosen by the function's one parameter class. Main thread.
#pragma once
#include "Runtime/Animation/Playables/AnimationEvents.h"

class Animator;

// False when the Animator's game object is inactive in hierarchy (nothing is called); true otherwise, also when no
// component has the function. `stateSender` is the sending animation state (none in this system).
bool DeliverAnimationEvent(const AnimationEvent& event, Animator& animator, const void* stateSender,
                           const movrel::ClipStateInfo* stateInfo, const AnimationEventClipInfo* clipInfo);
