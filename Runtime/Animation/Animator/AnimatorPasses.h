// The Animator's two per-frame passes over the animation outputs the director gathered for a stage: the prepare pass
// (bind, state machines, evaluation) and the write pass (values back to the objects). Each Animator runs once per
// pass however many of its outputs are listed; culling decides which pass runs.
#pragma once
#include "Runtime/Animation/Director/PlayableOutput.h"

class Animator;

void AnimatorPreparePass(const dynamic_array<PlayableOutput*>& outputs);
void AnimatorWritePass(const dynamic_array<PlayableOutput*>& outputs);

// The per-Animator steps the passes run; whether the Animator takes part in each.
bool AnimatorTakesPreparePass(Animator& animator);
bool AnimatorTakesWritePass(Animator& animator);
