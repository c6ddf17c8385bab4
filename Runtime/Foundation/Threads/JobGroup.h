// Job nodes and job groups, and the process-wide free lists that recycle them.
// Inside of the job system; users see JobWaitHandle only.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/AtomicTaggedPointer.h"
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Foundation/Threads/LockFreeNodeQueue.h"

class WorkerJobQueue;

constexpr uint32_t kJobIndexMask = 0x3FFFFFFFu;
constexpr uint32_t kJobFlagIndexed = 1u << 30;      // called with its index
constexpr uint32_t kJobFlagPartOfMany = 1u << 31;   // one of several jobs of its group
constexpr uint32_t kJobIndexLimit = kJobIndexMask + 1;
// The index of an indexed job that claims its indices from its group (no group holds that many).
constexpr uint32_t kJobIndexShared = kJobIndexMask;

// A job, or (without a group) the wake-up node of a thread sleeping on userData's semaphore.
struct JobNode : LockFreeNode
{
    void* function;
    void* userData;
    uint32_t flags;
    JobGroup* group;
    JobNode* ownerLink;   // the next node its group keeps between schedules
};

constexpr uint32_t kGroupPendingReference = 0x80000000u;
constexpr uint32_t kGroupCountMask = 0x7FFFFFFFu;

// state {pointer, tag}: tag = version - 2 scheduled (pointer: its job chain), version - 1
// released (pointer: continuation list), anything else complete.
struct alignas(16) JobGroup
{
    AtomicTaggedPointer state;
    std::atomic<uint32_t> remaining;   // jobs left (+1 for the combine step); bit 31 pending-queue reference
    JobNode* firstJob;                 // the chain of this schedule's jobs, through next
    JobNode* lastJob;
    JobFunction combine;
    void* combineUserData;
    LockFreeQueueNode* holder;         // carries the group on the pending queue and the free list
    JobGroup* dependency;
    int32_t dependencyVersion;
    int32_t mode;
    int32_t jobCount;
    bool isDefault;                    // a queue's default group: as a dependency it means none
    // Atomic because an old handle may still look at it while the group is being reused.
    std::atomic<WorkerJobQueue*> queue;
    JobGroup* batchLink;               // the previous group of a batch
    // An indexed group with more indices than threads runs one node per thread; each node claims
    // chunks of at most indexChunk indices of [0, indexCount) through nextIndex until none are
    // left, smaller ones near the end.
    std::atomic<uint32_t> nextIndex;
    uint32_t indexCount;
    uint32_t indexChunk;
    // The job nodes the group keeps while it waits in the free list, linked through ownerLink:
    // a schedule reuses them without a trip through the shared job free list for each one.
    JobNode* ownedJobs;
    int32_t ownedJobCount;
};

inline bool IsTagFor(uint64_t tag, int32_t version, int32_t offset)
{
    return static_cast<uint32_t>(tag) == static_cast<uint32_t>(version) - static_cast<uint32_t>(offset);
}
inline bool IsGroupComplete(const JobGroup* group, int32_t version)
{
    const uint64_t tag = group->state.PeekTag();
    return !IsTagFor(tag, version, 2) && !IsTagFor(tag, version, 1);
}
inline WorkerJobQueue* QueueOf(const JobGroup* group)
{
    return group->queue.load(std::memory_order_relaxed);
}
inline bool HasRealDependency(const JobGroup* group)
{
    return group->dependency != nullptr && !group->dependency->isDefault;
}

// Writes a field of a recycled node or group only when it changes: the line then stays shared
// with the core that ran the last job, instead of being taken back and forth for equal values.
template<class T, class V>
inline void SetIfChanged(T& field, V value)
{
    if (field != value)
        field = value;
}

// The two free lists shared by every queue.
namespace JobPools
{
bool Create();
// Frees every pooled node and group, then the lists. No job may be running.
void Destroy();
bool Exist();

// Nodes of their own (a waiting thread's wake-up node).
JobNode* AllocateJob();
void FreeJob(JobNode* job);
// A group with jobCount job nodes chained from firstJob to lastJob, pointing back at it. The
// nodes stay the group's: they return with it, not one by one. Its state is untouched ({null,
// tag} of its last completion): scheduling sets it.
JobGroup* AllocateGroup(int jobCount);
// Gives the group (through its holder) back to the free list, with its job nodes.
void FreeGroup(JobGroup* group);
// A group that belongs to no list (a queue's default group).
JobGroup* AllocateStandaloneGroup();
void FreeStandaloneGroup(JobGroup* group);
}
