#include "Runtime/Foundation/Threads/JobGroup.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/CacheLinePrefetch.h"
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include <new>

namespace
{
LockFreeNodeStack* s_FreeJobs = nullptr;
LockFreeNodeStack* s_FreeGroups = nullptr;
// The main thread's own supply of free groups, refilled by taking the whole shared list at once:
// a burst of schedules then pops no head that every completing worker pushes onto.
LockFreeNode* s_MainThreadGroups = nullptr;

// More nodes than this a group does not keep: one huge job array must not tie up its nodes.
enum { kMaxOwnedJobs = 64 };

JobGroup* NewGroup()
{
    void* memory = VELMO_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), 16);
    if (memory == nullptr)
        return nullptr;
    JobGroup* group = new (memory) JobGroup();
    group->state.Clear();
    group->remaining.store(0, std::memory_order_relaxed);
    group->firstJob = nullptr;
    group->lastJob = nullptr;
    group->combine = nullptr;
    group->combineUserData = nullptr;
    group->holder = nullptr;
    group->dependency = nullptr;
    group->dependencyVersion = 0;
    group->mode = 0;
    group->jobCount = 0;
    group->isDefault = false;
    group->queue.store(nullptr, std::memory_order_relaxed);
    group->batchLink = nullptr;
    group->ownedJobs = nullptr;
    group->ownedJobCount = 0;
    return group;
}

void DeleteGroup(JobGroup* group)
{
    for (JobNode* job = group->ownedJobs; job != nullptr;)
    {
        JobNode* next = job->ownerLink;
        VELMO_FREE(kMemThread, job);
        job = next;
    }
    group->~JobGroup();
    VELMO_FREE(kMemThread, group);
}

// Gives the nodes after the first kMaxOwnedJobs back to the shared free list.
void TrimOwnedJobs(JobGroup* group)
{
    JobNode* keptLast = group->ownedJobs;
    for (int i = 1; i < kMaxOwnedJobs; ++i)
        keptLast = keptLast->ownerLink;
    JobNode* first = keptLast->ownerLink;
    keptLast->ownerLink = nullptr;
    group->ownedJobCount = kMaxOwnedJobs;
    JobNode* last = first;
    for (JobNode* job = first; job != nullptr; job = job->ownerLink)
    {
        __atomic_store_n(&job->next, static_cast<LockFreeNode*>(job->ownerLink), __ATOMIC_RELAXED);
        last = job;
    }
    s_FreeJobs->PushChain(first, last);
}

LockFreeNode* PopFreeGroup()
{
    if (!CurrentThreadIsMainThread())
        return s_FreeGroups->Pop();
    if (s_MainThreadGroups == nullptr)
        s_MainThreadGroups = s_FreeGroups->PopAll();
    LockFreeNode* node = s_MainThreadGroups;
    if (node == nullptr)
        return nullptr;
    LockFreeNode* next = node->next;
    s_MainThreadGroups = next;
    if (next != nullptr)
    {
        // A group comes back from the worker that completed it, its lines in that core's cache:
        // fetching the next group's lines (and the holder after it) now lets those misses overlap
        // with this schedule instead of stalling the next one. The holder was fetched the same
        // way one schedule ago, so reading its group is no miss.
        if (next->next != nullptr)
            PrefetchForWrite(next->next);
        const char* group = static_cast<const char*>(static_cast<LockFreeQueueNode*>(next)->payload[0]);
        for (size_t offset = 0; offset < sizeof(JobGroup); offset += 64)
            PrefetchForWrite(group + offset);
        // This group's first job node, whose address its own lines (fetched one schedule ago) hold.
        if (JobNode* job = static_cast<JobGroup*>(static_cast<LockFreeQueueNode*>(node)->payload[0])->ownedJobs)
            PrefetchForWrite(job);
    }
    return node;
}
}

namespace JobPools
{
bool Create()
{
    if (s_FreeJobs != nullptr)
        return true;
    s_FreeJobs = LockFreeNodeStack::Create();
    s_FreeGroups = LockFreeNodeStack::Create();
    if (s_FreeJobs == nullptr || s_FreeGroups == nullptr)
    {
        LockFreeNodeStack::Destroy(s_FreeJobs);
        LockFreeNodeStack::Destroy(s_FreeGroups);
        s_FreeJobs = s_FreeGroups = nullptr;
        return false;
    }
    return true;
}

bool Exist()
{
    return s_FreeJobs != nullptr;
}

void Destroy()
{
    if (s_FreeJobs == nullptr)
        return;
    for (LockFreeNode* node = s_FreeJobs->PopAll(); node != nullptr;)
    {
        LockFreeNode* next = node->next;
        VELMO_FREE(kMemThread, node);
        node = next;
    }
    LockFreeNode* groups[2] = {s_FreeGroups->PopAll(), s_MainThreadGroups};
    s_MainThreadGroups = nullptr;
    for (LockFreeNode* list : groups)
    {
        for (LockFreeNode* node = list; node != nullptr;)
        {
            LockFreeNode* next = node->next;
            LockFreeQueueNode* holder = static_cast<LockFreeQueueNode*>(node);
            DeleteGroup(static_cast<JobGroup*>(holder->payload[0]));
            VELMO_FREE(kMemThread, holder);
            node = next;
        }
    }
    LockFreeNodeStack::Destroy(s_FreeJobs);
    LockFreeNodeStack::Destroy(s_FreeGroups);
    s_FreeJobs = s_FreeGroups = nullptr;
}

JobNode* AllocateJob()
{
    if (LockFreeNode* node = s_FreeJobs->Pop())
        return static_cast<JobNode*>(node);
    void* memory = VELMO_MALLOC_ALIGNED(kMemThread, sizeof(JobNode), 16);
    if (memory == nullptr)
        return nullptr;
    // The link is written atomically, not by the constructor: the memory may have been a node before, whose link a
    // pop that lost its race still reads.
    JobNode* job = new (memory) JobNode;
    __atomic_store_n(&job->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
    job->function = nullptr;
    job->userData = nullptr;
    job->flags = 0;
    job->group = nullptr;
    job->ownerLink = nullptr;
    return job;
}

void FreeJob(JobNode* job)
{
    s_FreeJobs->Push(job);
}

JobGroup* AllocateGroup(int jobCount)
{
    JobGroup* group;
    LockFreeQueueNode* holder = static_cast<LockFreeQueueNode*>(PopFreeGroup());
    if (holder != nullptr)
    {
        group = static_cast<JobGroup*>(holder->payload[0]);
    }
    else
    {
        void* memory = VELMO_MALLOC_ALIGNED(kMemThread, sizeof(LockFreeQueueNode), 16);
        group = memory ? NewGroup() : nullptr;
        if (group == nullptr)
        {
            VELMO_FREE(kMemThread, memory);
            return nullptr;
        }
        holder = StartLockFreeQueueNode(memory);
        __atomic_store_n(&holder->payload[0], static_cast<void*>(group), __ATOMIC_RELAXED);
    }
    group->holder = holder;

    JobNode* first = nullptr;
    JobNode* last = nullptr;
    JobNode** owned = &group->ownedJobs;
    for (int i = 0; i < jobCount; ++i)
    {
        JobNode* job = *owned;
        if (job == nullptr)
        {
            job = AllocateJob();
            if (job == nullptr)
            {
                // The nodes taken so far stay with the group.
                FreeGroup(group);
                return nullptr;
            }
            job->ownerLink = nullptr;
            *owned = job;
            ++group->ownedJobCount;
        }
        owned = &job->ownerLink;
        // Atomic: a thread popping a stack may still be reading the link it had.
        if (__atomic_load_n(&job->next, __ATOMIC_RELAXED) != nullptr)
            __atomic_store_n(&job->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
        SetIfChanged(job->group, group);
        if (last == nullptr)
            first = job;
        else
            __atomic_store_n(&last->next, static_cast<LockFreeNode*>(job), __ATOMIC_RELAXED);
        last = job;
    }

    group->remaining.store(static_cast<uint32_t>(jobCount), std::memory_order_relaxed);
    SetIfChanged(group->firstJob, first);
    SetIfChanged(group->lastJob, last);
    SetIfChanged(group->combine, nullptr);
    SetIfChanged(group->combineUserData, nullptr);
    SetIfChanged(group->dependency, nullptr);
    SetIfChanged(group->dependencyVersion, 0);
    SetIfChanged(group->mode, 0);
    SetIfChanged(group->jobCount, jobCount);
    // isDefault stays false from NewGroup: default groups never enter the pool, and a thread
    // still looking at this group as a finished dependency may be reading it. The queue is the
    // creating queue's to set; it is left as it was (an old handle may be reading it).
    SetIfChanged(group->batchLink, nullptr);
    return group;
}

void FreeGroup(JobGroup* group)
{
    if (group->ownedJobCount > kMaxOwnedJobs)
        TrimOwnedJobs(group);
    LockFreeQueueNode* holder = group->holder;
    __atomic_store_n(&holder->payload[0], static_cast<void*>(group), __ATOMIC_RELAXED);
    s_FreeGroups->Push(holder);
}

JobGroup* AllocateStandaloneGroup()
{
    JobGroup* group = NewGroup();
    if (group != nullptr)
        group->isDefault = true;
    return group;
}

void FreeStandaloneGroup(JobGroup* group)
{
    if (group != nullptr)
        DeleteGroup(group);
}
}
