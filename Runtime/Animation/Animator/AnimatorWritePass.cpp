// The write pass: every listed Animator that writes this frame evaluates its trees on a worker (Animators whose trees
// share a playable one after another on one); an Animator with a human avatar then runs its human step and IK solve,
// its rows are written, the IK callbacks of each layer that asks for them run with a new solve and write, and last
// every row is written and each Animator's float and reference values, change messages and recording follow on the
// main thread. A row is the jobs of one Transform hierarchy, written by one worker, so no two workers write into one
// hierarchy.
#include "Runtime/Animation/Animator/AnimatorPasses.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Animator/AnimatorHumanPass.h"
#include "Runtime/Animation/Animator/AnimatorJobGroups.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

#include <algorithm>

namespace
{
Transform* RootOf(const Animator& animator)
{
    GameObject* go = animator.GetGameObject();
    return go != nullptr ? static_cast<Transform*>(go->GetTransformComponent()) : nullptr;
}

// The values the Animator's trees evaluate into, while they are current.
AnimatorBoundValues* CurrentValues(const Animator& animator)
{
    return animator.ValuesNeedRebuilding() ? nullptr : animator.GetBoundValues();
}

uint8_t& WriteNeeded(AnimatorJob& job)
{
    AnimatorAvatarRecords* records = job.animator->GetAvatarRecords();
    return records != nullptr ? records->workspace->flags[kWorkspaceWriteNeeded]
                              : job.writeNeeded;
}

// The jobs of one step: each runs on its own (a worker when there are several and the director uses jobs).
struct StepList
{
    dynamic_array<AnimatorJob*> jobs{kMemTempAlloc};
    // Rows: the jobs sorted by hierarchy, each row [starts[r], starts[r + 1]); none: all jobs are one row.
    dynamic_array<uint32_t> starts{kMemTempAlloc};

    size_t RowCount() const { return !starts.empty() ? starts.size() - 1 : jobs.empty() ? 0 : 1; }
    uint32_t RowBegin(unsigned row) const { return starts.empty() ? 0 : starts[row]; }
    uint32_t RowEnd(unsigned row) const { return starts.empty() ? uint32_t(jobs.size()) : starts[row + 1]; }
};

bool WorkersServe()
{
    const DirectorManager* director = DirectorManager::Instance();
    return director != nullptr && director->GetUseJobs() && IsJobSystemInitialized();
}

void RunEach(JobForEachFunction function, StepList& list, size_t count)
{
    if (count > 1 && WorkersServe())
    {
        JobWaitHandle handle;
        SubmitJobForEach(handle, function, &list, int(count), nullptr);
        WaitForJobCompletion(handle);
    }
    else
        for (size_t i = 0; i < count; ++i)
            function(&list, unsigned(i));
}

void EvaluateJob(AnimatorJob& job)
{
    if (job.animator->GetAvatarRecords() != nullptr)
        PrepareAvatarEvaluation(*job.animator, *job.root->GetHierarchy(), job.root->GetNodeIndex());
    if (AnimatorBoundValues* values = CurrentValues(*job.animator))
    {
        EvaluateAnimatorValues(job, *values);
        TakeEvaluatedHumanPose(*job.animator, *values->output);
    }
}

// A group of jobs evaluated in order on one worker: a job touches only its own Animator's values and its trees'
// playables, and jobs that share a playable are one group.
void EvaluateGroup(void* userData, unsigned index)
{
    const auto& groups = *static_cast<const AnimatorJobGroups*>(userData);
    for (AnimatorJob* const* job = groups.GroupBegin(index); job != groups.GroupEnd(index); ++job)
        EvaluateJob(**job);
}

// The evaluated jobs (those the rows took a Transform for) in the pass's order, grouped when workers share them out.
void EvaluateJobs(dynamic_array<AnimatorJob>& jobs)
{
    AnimatorJobGroups groups;
    for (AnimatorJob& job : jobs)
        if (job.root != nullptr)
            groups.jobs.push_back(&job);
    const bool workers = groups.jobs.size() > 1 && WorkersServe();
    // Inline, the jobs run one after another anyway: only workers need the groups.
    if (workers)
        GroupAnimatorJobs(groups);
    if (workers && groups.GroupCount() > 1)
    {
        JobWaitHandle handle;
        SubmitJobForEach(handle, &EvaluateGroup, &groups, int(groups.GroupCount()), nullptr);
        WaitForJobCompletion(handle);
    }
    else
        for (size_t g = 0; g < groups.GroupCount(); ++g)
            EvaluateGroup(&groups, unsigned(g));
}

void HumanStepJob(void* userData, unsigned index)
{
    AnimatorJob& job = *static_cast<StepList*>(userData)->jobs[index];
    RunAvatarHumanStep(*job.animator, job.useSecondPose);
}

void IKSolveJob(void* userData, unsigned index)
{
    AnimatorJob& job = *static_cast<StepList*>(userData)->jobs[index];
    RunAvatarIKSolve(*job.animator, *job.root->GetHierarchy(), job.root->GetNodeIndex());
}

// One row: each of its jobs that still waits writes its avatar's skeleton pose and its Transforms' values.
void WriteRowJob(void* userData, unsigned row)
{
    StepList& list = *static_cast<StepList*>(userData);
    for (uint32_t i = list.RowBegin(row); i < list.RowEnd(row); ++i)
    {
        AnimatorJob& job = *list.jobs[i];
        uint8_t& needed = WriteNeeded(job);
        if (needed == 0)
            continue;
        needed = 0;
        // The human's skeleton pose first; the values of the nodes that are not its bones then have the last word.
        Animator& animator = *job.animator;
        if (animator.GetAvatarRecords() != nullptr)
            WriteAvatarSkeletonPose(animator);
        if (animator.GetHasTransformHierarchy())
            if (AnimatorBoundValues* values = CurrentValues(animator))
                WriteTransformValues(values->transforms, *values->output->values,
                                     values->root != nullptr ? *values->root : *job.root);
    }
}

// The list's jobs at their Animators' current places, grouped into rows by hierarchy. After callbacks into scripts
// (recheck) only the Animators still there and bound are kept: a script may have destroyed, unbound or moved one.
void BuildRows(StepList& rows, bool recheck)
{
    rows.starts.clear_elements();
    size_t kept = 0;
    for (AnimatorJob* job : rows.jobs)
    {
        if (recheck && (LiveAnimator(*job) == nullptr || !job->animator->IsBound()))
            continue;
        Transform* root = job->root != nullptr && !recheck ? job->root : RootOf(*job->animator);
        if (root == nullptr || root->GetHierarchy() == nullptr)
            continue;
        job->root = root;
        rows.jobs[kept++] = job;
    }
    rows.jobs.resize_uninitialized(kept);
    // Written on this thread, the jobs are one row in list order: rows only keep workers out of each other's way.
    if (!WorkersServe() || rows.jobs.empty())
        return;
    const auto hierarchy = [](const AnimatorJob* job) { return job->root->GetHierarchy(); };
    std::stable_sort(rows.jobs.begin(), rows.jobs.end(),
                     [&](const AnimatorJob* a, const AnimatorJob* b) { return hierarchy(a) < hierarchy(b); });
    for (uint32_t i = 0; i < rows.jobs.size(); ++i)
        if (i == 0 || hierarchy(rows.jobs[i]) != hierarchy(rows.jobs[i - 1]))
            rows.starts.push_back(i);
    rows.starts.push_back(uint32_t(rows.jobs.size()));
}

void WriteRows(StepList& rows)
{
    RunEach(&WriteRowJob, rows, rows.RowCount());
}

void WriteRows(const dynamic_array<AnimatorJob*>& from, bool recheck)
{
    StepList rows;
    rows.jobs = from;
    BuildRows(rows, recheck);
    WriteRows(rows);
}

// The IK jobs, at their current place, for a step on workers.
void RunIKStep(JobForEachFunction function, const dynamic_array<AnimatorJob*>& ik, bool recheck)
{
    StepList live;
    live.jobs = ik;
    BuildRows(live, recheck);
    RunEach(function, live, live.jobs.size());
}

// Main thread: each layer's IK callbacks for the Animators whose controllers ask for them on that layer, then a new
// solve and write of what they changed.
void RunLayerIK(const dynamic_array<AnimatorJob*>& ik, int32_t layers)
{
    for (int32_t layer = 0; layer < layers; ++layer)
    {
        for (AnimatorJob* job : ik)
        {
            Animator* animator = LiveAnimator(*job);
            if (animator == nullptr || !animator->IsBound())
                continue;
            const bool wanted = AnimatorLayerWantsIK(*animator, layer);
            if (wanted)
                animator->RunIKCallbacks(layer);
            if (LiveAnimator(*job) == nullptr || !animator->IsBound() || animator->GetAvatarRecords() == nullptr)
                continue;
            movrel::AvatarWorkspace& workspace = *animator->GetAvatarRecords()->workspace;
            workspace.flags[kWorkspaceIKFirstPass] = 0;
            workspace.flags[kWorkspaceIKNeeded] = wanted ? 1 : 0;
            workspace.flags[kWorkspaceWriteNeeded] = wanted ? 1 : 0;
        }
        RunIKStep(&IKSolveJob, ik, true);
        WriteRows(ik, true);
    }
}

// Main thread, Animator by Animator: the float and reference values with their change notices, then the Transforms'
// change messages.
void FinishWrites(const dynamic_array<AnimatorJob*>& written)
{
    for (AnimatorJob* job : written)
    {
        // An Animator whose game object went inactive was unbound with it. Its Transform is the one the rows took:
        // nothing is destroyed at once during the pass.
        Animator* animator = LiveAnimator(*job);
        Transform* root = animator != nullptr && animator->IsBound() ? job->root : nullptr;
        if (root == nullptr)
            continue;
        AnimatorBoundValues* values = CurrentValues(*animator);
        if (values == nullptr && animator->GetAvatarRecords() == nullptr)
            continue;
        animator->SetGuardFlag(kAnimatorGuardWriting, true);
        if (values != nullptr)
        {
            WriteFloatValues(values->floats, *values->output->values);
            if (animator->IsBound())
                WriteReferenceValues(values->references, *values->output->values);
        }
        root->FlushPendingChanges(animator->GetUpdateMode() == kAnimatorUpdateAnimatePhysics ? 0x40u : 0u);
        // The change messages may have destroyed the Animator (deferred): found again before its flag is cleared.
        if (Animator* still = LiveAnimator(*job))
            still->SetGuardFlag(kAnimatorGuardWriting, false);
    }
}
}  // namespace

void AnimatorWritePass(const dynamic_array<PlayableOutput*>& outputs)
{
    dynamic_array<AnimatorJob> jobs(kMemTempAlloc);
    dynamic_array<uint32_t> ikIndices(kMemTempAlloc);
    CollectAnimatorJobs(outputs, false, jobs, &ikIndices);
    // Outputs without sources make no jobs: an idle frame allocates nothing.
    if (jobs.empty())
        return;
    // The jobs with something to write: current values, or an avatar whose skeleton pose is written.
    StepList evaluated;
    for (AnimatorJob& job : jobs)
        if (Animator* animator = LiveAnimator(job); animator != nullptr && animator->GetGameObject() != nullptr)
            if (CurrentValues(*animator) != nullptr || animator->GetAvatarRecords() != nullptr)
                evaluated.jobs.push_back(&job);
    BuildRows(evaluated, false);
    for (AnimatorJob* job : evaluated.jobs)
        WriteNeeded(*job) = 1;
    dynamic_array<AnimatorJob*> ik(kMemTempAlloc);
    int32_t layers = 0;
    for (uint32_t index : ikIndices)
        if (std::find(evaluated.jobs.begin(), evaluated.jobs.end(), &jobs[index]) != evaluated.jobs.end())
        {
            AnimatorJob& job = jobs[index];
            job.useSecondPose = HumanStepUsesSecondPose(*job.animator);
            layers = std::max(layers, AnimatorLayerCount(*job.animator));
            ik.push_back(&job);
        }
    EvaluateJobs(jobs);
    if (ik.empty())
        WriteRows(evaluated);
    else
    {
        RunIKStep(&HumanStepJob, ik, false);
        RunIKStep(&IKSolveJob, ik, false);
        WriteRows(ik, false);
        RunLayerIK(ik, layers);
        // The IK callbacks ran scripts: the rows are made again from what is still there.
        WriteRows(evaluated.jobs, true);
    }
    ObjectGuardScope guard(ReadObjectGuardFlags() | kObjectGuardForbidImmediateDestroy);
    FinishWrites(evaluated.jobs);
    // Each Animator records the frame it wrote, over the step its prepare pass took (its own: unscaled for an
    // Animator on unscaled time).
    const float timeStep = FrameTimeStep(outputs);
    for (AnimatorJob& job : jobs)
        if (Animator* animator = LiveAnimator(job))
        {
            animator->RecordStep(animator->GetFrameTimeStep());
            // The frame recorded above still says it was the first; from a nonzero step on none is.
            animator->UpdateFirstEvaluation(timeStep);
        }
}
