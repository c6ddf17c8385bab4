#include "Runtime/Animation/Animator/AnimatorJobGroups.h"

#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Director/Playable.h"

namespace
{
// Each grouping has its own walk number; the passes run on the main thread.
uint32_t g_GroupingWalk = 0;

// Union-find over job indices, made at the first shared playable only.
struct JobSets
{
    dynamic_array<int32_t> parent{kMemTempAlloc};

    int32_t Find(int32_t j)
    {
        while (parent[size_t(j)] != j)
        {
            parent[size_t(j)] = parent[size_t(parent[size_t(j)])];
            j = parent[size_t(j)];
        }
        return j;
    }
    void Unite(size_t count, int32_t a, int32_t b)
    {
        if (parent.empty())
        {
            parent.resize_uninitialized(count);
            for (size_t i = 0; i < count; ++i)
                parent[i] = int32_t(i);
        }
        a = Find(a);
        b = Find(b);
        // The smaller index leads, so a group's leader is its first member.
        if (a < b)
            parent[size_t(b)] = a;
        else if (b < a)
            parent[size_t(a)] = b;
    }
};

void StampTree(Playable& playable, uint32_t walk, int32_t job, size_t count, JobSets& sets)
{
    PlayableStamp& stamp = playable.Stamp();
    if (stamp.walk == walk)
    {
        // Reached before (by this job through another path, or by another job): what lies below was stamped then.
        if (stamp.owner != job)
            sets.Unite(count, stamp.owner, job);
        return;
    }
    stamp.walk = walk;
    stamp.owner = job;
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
        if (Playable* input = playable.GetInput(i))
            StampTree(*input, walk, job, count, sets);
}
}  // namespace

AnimatorJob* const* AnimatorJobGroups::GroupBegin(size_t g) const
{
    if (ends.empty())
        return jobs.begin() + g;
    return grouped.begin() + (g == 0 ? 0 : ends[g - 1]);
}

AnimatorJob* const* AnimatorJobGroups::GroupEnd(size_t g) const
{
    if (ends.empty())
        return jobs.begin() + g + 1;
    return grouped.begin() + ends[g];
}

void GroupAnimatorJobs(AnimatorJobGroups& groups)
{
    groups.grouped.clear_elements();
    groups.ends.clear_elements();
    const size_t count = groups.jobs.size();
    if (count < 2)
        return;
    const uint32_t walk = ++g_GroupingWalk;
    JobSets sets;
    for (size_t j = 0; j < count; ++j)
        for (const AnimatorJobInput& input : groups.jobs[j]->inputs)
            if (auto* root = static_cast<Playable*>(input.playable.Target()))
                StampTree(*root, walk, int32_t(j), count, sets);
    if (sets.parent.empty())
        return;
    // Each group's members chained in job order from its leader (its first member).
    dynamic_array<int32_t> next(kMemTempAlloc);
    dynamic_array<int32_t> last(kMemTempAlloc);
    next.resize_initialized(count, -1);
    last.resize_initialized(count, -1);
    for (size_t j = 0; j < count; ++j)
    {
        const int32_t leader = sets.Find(int32_t(j));
        if (leader != int32_t(j))
            next[size_t(last[size_t(leader)])] = int32_t(j);
        last[size_t(leader)] = int32_t(j);
    }
    groups.grouped.reserve(count);
    for (size_t j = 0; j < count; ++j)
        if (sets.Find(int32_t(j)) == int32_t(j))
        {
            for (int32_t m = int32_t(j); m != -1; m = next[size_t(m)])
                groups.grouped.push_back(groups.jobs[size_t(m)]);
            groups.ends.push_back(uint32_t(groups.grouped.size()));
        }
}
