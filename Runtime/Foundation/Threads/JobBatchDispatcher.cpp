/*
 * Turns each request into a job group, links the groups newest first and hands the chain to the
 * main queue in one call. When no group can be had, the work runs on the calling thread before the
 * schedule call returns. The chain and its job count are plain members, so threads must not share
 * a dispatcher without their own locking.
 */
#include "Runtime/Foundation/Threads/JobBatchDispatcher.h"
#include "Runtime/Foundation/Threads/JobGroup.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/WorkerJobQueue.h"

JobBatchDispatcher::JobBatchDispatcher(int batchSize) : m_Last(nullptr), m_JobCount(0), m_BatchSize(batchSize)
{
    if (m_BatchSize == kBatchSizeWorkerCount)
    {
        m_BatchSize = GetJobWorkerThreadCount();
        if (m_BatchSize < 1)
            m_BatchSize = 1;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    Flush();
}

JobWaitHandle JobBatchDispatcher::ScheduleJob(JobFunction function, void* userData, const JobWaitHandle& dependency)
{
    WorkerJobQueue* queue = GetMainJobQueue();
    JobGroup* group = queue ? queue->CreateGroup(1, dependency) : nullptr;
    if (group == nullptr)
    {
        WaitForJobCompletionKeepHandle(dependency);
        function(userData);
        return JobWaitHandle();
    }
    JobNode* job = WorkerJobQueue::FirstJob(group);
    job->function = reinterpret_cast<void*>(function);
    job->userData = userData;
    job->flags = 0;
    return Add(group);
}

JobWaitHandle JobBatchDispatcher::ScheduleJobForEach(JobForEachFunction function, void* userData, int count,
                                                     JobFunction combine, const JobWaitHandle& dependency)
{
    if (count <= 0)
        return JobWaitHandle();
    WorkerJobQueue* queue = GetMainJobQueue();
    // A count of kJobIndexLimit or more would not fit the index bits of a node's flags, so it
    // takes the serial path below, which runs the indices in order and then combine.
    JobGroup* group = (queue && static_cast<uint32_t>(count) < kJobIndexLimit) ? queue->CreateGroup(queue->IndexedJobNodeCount(count), dependency) : nullptr;
    if (group == nullptr)
    {
        WaitForJobCompletionKeepHandle(dependency);
        for (int i = 0; i < count; ++i)
            function(userData, static_cast<unsigned>(i));
        if (combine != nullptr)
            combine(userData);
        return JobWaitHandle();
    }
    WorkerJobQueue::FillIndexedJobs(group, function, userData, count, combine);
    return Add(group);
}

JobWaitHandle JobBatchDispatcher::Add(JobGroup* group)
{
    // Until the batch is flushed the group counts as scheduled: a waiter releases it itself.
    JobWaitHandle handle;
    // The tag found here fixes the new version: with tag 6 the handle gets version 8, for which 6
    // means scheduled, 7 released and any other tag complete.
    const uint64_t tag = group->state.PeekTag();
    handle.group = group;
    handle.version = static_cast<int32_t>(tag + 2);
    group->state.Store(group->firstJob, tag);
    // The pending-queue reference is held from here on, so a group run by a waiter before the
    // flush stays alive until the pending queue has let go of it.
    group->mode = kJobSubmitThroughPendingQueue;
    // Three jobs and a combine step give 0x80000004: four steps to finish, plus the reference in
    // bit 31.
    group->remaining.store(static_cast<uint32_t>(group->jobCount) + (group->combine ? 1u : 0u) + kGroupPendingReference,
                           std::memory_order_seq_cst);
    group->batchLink = m_Last;
    m_Last = group;
    m_JobCount += group->jobCount;
    // The combine step is not counted, and one wide parallel-for can fill the batch by itself. The
    // negative manual size never passes this test.
    if (m_BatchSize > 0 && m_JobCount >= m_BatchSize)
        Flush();
    return handle;
}

void JobBatchDispatcher::Flush()
{
    if (m_Last == nullptr)
        return;
    if (WorkerJobQueue* queue = GetMainJobQueue())
        queue->ScheduleBatch(m_Last, m_JobCount);
    m_Last = nullptr;
    m_JobCount = 0;
}
