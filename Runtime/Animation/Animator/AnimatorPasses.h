// The Animator's two per-frame passes over the animation outputs the director gathered for a stage: the prepare pass
// (bind, state machines, evaluation, events) and the write pass (values back to the objects). Each Animator runs once
// per pass however many of its outputs are listed; culling decides which pass runs.
#pragma once
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Animation/Playables/AnimationEvents.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/PPtr.h"

class Animator;
class AnimationPlayable;
class Transform;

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
    // The write pass: the Animator's Transform (its hierarchy is read before each write, so rows follow moves made
    // by callbacks), whether its values still wait to be written (the avatar workspace's byte for an avatar with
    // records), and the human step's last argument.
    Transform* root = nullptr;
    uint8_t writeNeeded = 0;
    bool useSecondPose = false;
};

void AnimatorPreparePass(const dynamic_array<PlayableOutput*>& outputs);
void AnimatorWritePass(const dynamic_array<PlayableOutput*>& outputs);

// The per-Animator steps the passes run; whether the Animator takes part in each.
bool AnimatorTakesPreparePass(Animator& animator);
bool AnimatorTakesWritePass(Animator& animator);

// The jobs of the listed outputs whose Animators take part and whose outputs reach an animation playable; an Animator
// listed through several outputs has one job with one input per output, in list order. In the write pass the jobs of
// Animators with a human avatar are listed in ikJobs too (by index), their IK-first-pass and IK-needed bytes set.
void CollectAnimatorJobs(const dynamic_array<PlayableOutput*>& outputs, bool prepare, dynamic_array<AnimatorJob>& jobs,
                         dynamic_array<uint32_t>* ikJobs = nullptr);
// Main thread, before the events: the Animator's root motion reset and the avatar transform read; when its clips
// drive the root or move it, the trees evaluated and the motion of the time step (the Animator's AvatarInput's, as
// SetFrameTime stored it) put into world space.
void EvaluateAnimatorPrepare(const AnimatorJob& job);
// The time step an Animator's prepare pass hands SetFrameTime: the unscaled delta for an Animator on unscaled time
// while the world plays, else the frame's (the last delta time of the first listed output's graph).
float AnimatorTimeStep(const Animator& animator, float frameTimeStep);
// Callbacks into scripts may destroy an Animator (deferred, never immediately, while they run): it is found by its
// instance ID again before each use; null once it is gone.
inline Animator* LiveAnimator(const AnimatorJob& job)
{
    return PPtrBase::Resolve(job.animatorInstanceID) == job.animator ? job.animator : nullptr;
}
// The frame's time step: the last delta time of the first output's graph (0 for an empty list).
float FrameTimeStep(const dynamic_array<PlayableOutput*>& outputs);
// The event ranges of the job's valid inputs (nothing while the Animator fires its own events).
void CollectJobAnimationEvents(AnimatorJob& job);
