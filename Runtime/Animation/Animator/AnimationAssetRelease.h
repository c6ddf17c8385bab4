// What an animation asset does as it goes: nothing may go on playing it through a pointer it holds. A clip is
// forgotten by every clip playable of every graph (a controller's own, a script's); a controller by every controller
// playable and by every Animator holding it, whose own controller playable goes.
#pragma once

class AnimationClipObject;
class AnimatorControllerObject;

void ForgetAnimationClip(const AnimationClipObject& clip);
void ForgetAnimatorController(const AnimatorControllerObject& controller);
