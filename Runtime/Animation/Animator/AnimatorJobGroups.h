// The write pass's jobs in groups that workers may evaluate side by side. Jobs whose trees reach one playable (two
// Animators fed by one clip through outputs of their own) would both write its per-evaluation state (its sample, its
// clip output), so they form one group, evaluated in order by one worker. Every other job is a group of its own,
// found without allocating.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct AnimatorJob;

struct AnimatorJobGroups
{
    // The jobs to evaluate, in the pass's order.
    dynamic_array<AnimatorJob*> jobs{kMemTempAlloc};
    // Only when some jobs share: the jobs with each group's members side by side, groups in the order of their first
    // member, and the end of each group in that list.
    dynamic_array<AnimatorJob*> grouped{kMemTempAlloc};
    dynamic_array<uint32_t> ends{kMemTempAlloc};

    size_t GroupCount() const { return ends.empty() ? jobs.size() : ends.size(); }
    // The jobs of group g as [begin, end).
    AnimatorJob* const* GroupBegin(size_t g) const;
    AnimatorJob* const* GroupEnd(size_t g) const;
};

// Walks every tree of the jobs (all inputs, any data type) and groups the jobs that reach a common playable.
void GroupAnimatorJobs(AnimatorJobGroups& groups);
