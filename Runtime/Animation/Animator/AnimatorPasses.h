// The Animator's two per-frame passes over the animation outputs the director gathered for a stage: the prepare pass
// (bind, state machines, evaluation, events) and the write pass (values back to the objects). Each Animator runs once
// per pass however many of its outputs are listed; culling decides which pass runs.
#pragma once
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Animation/Playables/AnimationEvents.h"

class Animator;
class AnimationPlayable;

// One root playable of an Animator's listed outputs, with its output's weight.
struct AnimatorJobInput
{
    float weight = 1.0f;
    PlayableHandle playable;
};

// The work of one Animator in one pass.
struct AnimatorJob
{
    Animator* animator = nullptr;
    int32_t animatorInstanceID = 0;
    dynamic_array<AnimatorJobInput> inputs{kMemTempAlloc};
    dynamic_array<AnimationEventRange> events{kMemTempAlloc};
};

void AnimatorPreparePass(const dynamic_array<PlayableOutput*>& outputs);
void AnimatorWritePass(const dynamic_array<PlayableOutput*>& outputs);

// The per-Animator steps the passes run; whether the Animator takes part in each.
bool AnimatorTakesPreparePass(Animator& animator);
bool AnimatorTakesWritePass(Animator& animator);

// The jobs of the listed outputs whose Animators take part and whose outputs reach an animation playable; an Animator
// listed through several outputs has one job with one input per output, in list order.
void CollectAnimatorJobs(const dynamic_array<PlayableOutput*>& outputs, bool prepare, dynamic_array<AnimatorJob>& jobs);
// Main thread, before the events: the Animator's root motion reset and the avatar transform read; when its clips
// drive the root or move it, the trees evaluated and the motion of the time step (the Animator's AvatarInput's, as
// SetFrameTime stored it) put into world space.
void EvaluateAnimatorPrepare(const AnimatorJob& job);
// The time step an Animator's prepare pass hands SetFrameTime: the unscaled delta for an Animator on unscaled time
// while the world plays, else the frame's (the last delta time of the first listed output's graph).
float AnimatorTimeStep(const Animator& animator, float frameTimeStep);
// The event ranges of the job's valid inputs (nothing while the Animator fires its own events).
void CollectJobAnimationEvents(AnimatorJob& job);
