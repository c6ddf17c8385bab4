// The messages an Animator handles: its controller, an override clip, a motion or its avatar changed, or a
// component was added to its GameObject.
#pragma once

struct MessageKey;

extern MessageKey kOnDidModifyAnimatorController;
extern MessageKey kOnDidModifyOverrideClip;
extern MessageKey kOnDidModifyMotion;
extern MessageKey kOnDidDeleteMotion;
extern MessageKey kOnDidModifyAvatar;

// Part of the Animator's class init.
void RegisterAnimatorMessageHandlers();
