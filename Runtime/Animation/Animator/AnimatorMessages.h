// The messages an Animator handles (its controller, an override clip, a motion or its avatar changed, or a
// component was added to its GameObject) and the ones it sends to scripts.
#pragma once

struct MessageKey;

extern MessageKey kOnDidModifyAnimatorController;
extern MessageKey kOnDidModifyOverrideClip;
extern MessageKey kOnDidModifyMotion;
extern MessageKey kOnDidDeleteMotion;
extern MessageKey kOnDidModifyAvatar;
// To scripts, each frame of an Animator with something to evaluate: a script that answers it moves the object itself.
extern MessageKey kOnAnimatorMove;
// To scripts, in the write pass of an Animator with a human avatar, once per layer that asks for IK (the layer index).
extern MessageKey kOnAnimatorIK;

// Part of the Animator's class init.
void RegisterAnimatorMessageHandlers();
