#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
// Each pass run has its own serial; an Animator marked with it was visited already, so one Animator listed through
// several outputs runs once. The walk allocates nothing for Animators whose outputs have no source.
uint32_t g_PassSerial = 0;

Animator* TargetOf(PlayableOutput* output)
{
    return output != nullptr ? static_cast<AnimationPlayableOutput*>(output)->GetTarget() : nullptr;
}

// The job the Animator got in this pass: its index is kept beside its pass mark, so no list is searched.
AnimatorJob* JobOf(dynamic_array<AnimatorJob>& jobs, Animator* animator)
{
    const int32_t index = animator->PassJob();
    return index >= 0 && size_t(index) < jobs.size() && jobs[size_t(index)].animator == animator ? &jobs[size_t(index)] : nullptr;
}

}  // namespace

float FrameTimeStep(const dynamic_array<PlayableOutput*>& outputs)
{
    return outputs.empty() || outputs[0] == nullptr ? 0.0f : float(outputs[0]->GetGraph().GetLastDeltaTime());
}

bool AnimatorTakesPreparePass(Animator& animator)
{
    if (!animator.EnsureBound())
        return false;
    // A completely culled Animator neither evaluates nor writes while invisible.
    return animator.GetCullingMode() != kCullingComplete || animator.IsVisible();
}

bool AnimatorTakesWritePass(Animator& animator)
{
    if (!animator.IsBound())
        return false;
    return animator.GetCullingMode() == kCullingNone || animator.IsVisible();
}

void CollectAnimatorJobs(const dynamic_array<PlayableOutput*>& outputs, bool prepare, dynamic_array<AnimatorJob>& jobs,
                         dynamic_array<uint32_t>* ikJobs)
{
    const uint32_t serial = ++g_PassSerial;
    for (PlayableOutput* output : outputs)
    {
        Animator* target = TargetOf(output);
        if (target == nullptr || !target->IsAddedToManager())
            continue;
        if (target->PassMark() != serial)
        {
            target->PassMark() = serial;
            target->PassJob() = -1;
            target->PassJoined() = prepare ? AnimatorTakesPreparePass(*target) : AnimatorTakesWritePass(*target);
            if (target->PassJoined())
                ++(prepare ? target->Counts().prepares : target->Counts().writes);
        }
        // Most outputs (every Animator's own, without a controller) have no source: nothing to evaluate.
        if (!target->PassJoined() || !output->GetSourceHandle().IsValid())
            continue;
        const BoundOutputEntry entry{output->GetHandle(), output->GetSourceHandle(), output->GetSourceInputPort()};
        Playable* root = Animator::RootPlayableOf(entry);
        if (root == nullptr)
            continue;
        AnimatorJob* job = JobOf(jobs, target);
        if (job == nullptr)
        {
            // One block for the frame's jobs, taken once the first is made (an idle frame allocates nothing).
            if (jobs.empty())
                jobs.reserve(outputs.size());
            target->PassJob() = int32_t(jobs.size());
            jobs.push_back(AnimatorJob());
            job = &jobs.back();
            job->animator = target;
            job->animatorInstanceID = target->GetInstanceID();
            if (ikJobs != nullptr && target->HasHumanAvatar())
            {
                ikJobs->push_back(uint32_t(jobs.size() - 1));
                movrel::AvatarWorkspace& workspace = *target->GetAvatarRecords()->workspace;
                workspace.flags[kWorkspaceIKFirstPass] = 1;
                workspace.flags[kWorkspaceIKNeeded] = 1;
            }
        }
        job->inputs.push_back(AnimatorJobInput{output->GetWeight(), root->GetHandle()});
    }
}

float AnimatorTimeStep(const Animator& animator, float frameTimeStep)
{
    // An Animator on unscaled time takes the unscaled step while the world plays; every other the frame's.
    DirectorManager* director = DirectorManager::Instance();
    if (animator.GetUpdateMode() == kAnimatorUpdateUnscaledTime && director != nullptr && IsWorldPlayingThisFrame())
        return director->GameTime().unscaledDelta;
    return frameTimeStep;
}

void CollectJobAnimationEvents(AnimatorJob& job)
{
    if ((job.animator->GetGuardFlags() & kAnimatorGuardEvents) != 0)
        return;
    for (const AnimatorJobInput& input : job.inputs)
        if (auto* root = AsAnimationPlayable(static_cast<Playable*>(input.playable.Target())))
            root->CollectAnimationEvents(job.events, input.weight);
}

namespace
{
// Pose playables asked to capture take the values the Animator last wrote (its output node) before the frame
// evaluates them, so they replay the pose that stood when they were asked.
void CaptureRequestedPoses(const AnimatorJob& job)
{
    AnimatorBoundValues* values = job.animator->GetBoundValues();
    for (const AnimatorJobInput& input : job.inputs)
        if (auto* root = AsAnimationPlayable(static_cast<Playable*>(input.playable.Target()));
            root != nullptr && root->CaptureRequestedBelow())
        {
            root->SetCaptureRequestedBelow(false);
            if (values != nullptr)
                root->CapturePose(&values->snapshot, values->output);
        }
}
}  // namespace

void AnimatorPreparePass(const dynamic_array<PlayableOutput*>& outputs)
{
    dynamic_array<AnimatorJob> jobs(kMemTempAlloc);
    CollectAnimatorJobs(outputs, true, jobs);
    const float timeStep = FrameTimeStep(outputs);
    for (AnimatorJob& job : jobs)
    {
        // A recording being played back takes the time step from the recorded time and steps the controller itself.
        job.animator->SetFrameTime(AnimatorTimeStep(*job.animator, timeStep));
        // The skeleton pose of the last write is stale once the frame evaluates again (only an avatar with a
        // skeleton makes one).
        if (job.animator->GetAvatarRecords() != nullptr)
            job.animator->GetAvatarMemory()->skeletonPoseOutputReady = 0;
        if (job.animator->IsPlayingBack())
            job.animator->PlaybackControllerStep(job.animator->GetFrameTimeStep());
        // A tree that asks for rebinding may bring clips the values do not know: the values are built again and
        // every tree is bound with them.
        bool rebind = job.animator->ValuesNeedRebuilding();
        for (const AnimatorJobInput& input : job.inputs)
            if (auto* root = AsAnimationPlayable(static_cast<Playable*>(input.playable.Target())))
                rebind |= !root->IsBound() || root->NeedsOwnRebinding() || root->SubtreeNeedsRebinding() || root->NeedsRebinding();
        if (rebind)
            job.animator->BindValues();
        CaptureRequestedPoses(job);
        EvaluateAnimatorPrepare(job);
        CollectJobAnimationEvents(job);
    }
    // Events reach scripts on the main thread, after every Animator has gathered its ranges.
    {
        ObjectGuardScope guard(ReadObjectGuardFlags() | kObjectGuardForbidImmediateDestroy);
        for (AnimatorJob& job : jobs)
            if (Animator* animator = LiveAnimator(job); animator != nullptr && animator->IsBound())
            {
                animator->FireAnimationEvents(job.events);
                // The states' enter, exit and update messages once its events have run.
                if (animator->IsBound())
                    animator->DispatchBehaviourMessages(7);
            }
    }
    // Then each Animator's root motion, once every event has run.
    for (AnimatorJob& job : jobs)
        if (Animator* animator = LiveAnimator(job))
        {
            animator->AdvanceControllerFirstEvaluation();
            if (animator->IsBound())
                animator->RootMotionStep();
            // An invisible Animator may skip its write, where the first evaluation would otherwise end; the root-motion
            // step ran scripts, so the Animator is found again.
            if (Animator* still = LiveAnimator(job); still != nullptr && !still->IsVisible())
                still->UpdateFirstEvaluation(timeStep);
        }
}
