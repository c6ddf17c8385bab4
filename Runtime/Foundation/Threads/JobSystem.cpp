/*
 * Turns submits into job groups on the main queue. SubmitJobArray and ScheduleForEach do the work
 * behind the other submit calls: they wait out the job the handle holds, create a group, fill its
 * nodes and only then schedule it and store the new handle. When no group can be had, they wait
 * for the dependency and run the work inline, leaving the handle empty. s_MainQueue is a plain
 * pointer shared by all of this, so set-up and clean-up must not overlap submits or waits on other
 * threads.
 */
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Threads/JobGroup.h"
#include "Runtime/Foundation/Threads/WorkerJobQueue.h"
#include <cstdio>

namespace
{
WorkerJobQueue* s_MainQueue = nullptr;

enum
{
    kWorkerTemporaryAllocatorSize = 262144,
    kMainQueueFlags = 3,
};

void ClearHeldJob(JobWaitHandle& handle)
{
    if (!handle.IsEmpty())
        WaitForJobCompletion(handle);
}

// Zero passes. A count that fails is reported and the submit is dropped: none of its jobs run and
// the handle stays empty.
bool CheckJobCount(int count)
{
    if (count >= 0 && static_cast<uint32_t>(count) < kJobIndexLimit)
        return true;
    char message[96];
    snprintf(message, sizeof(message), "Cannot schedule %d jobs in one group", count);
    ReportLogMessage(message, 0, "", 0, 1);
    return false;
}

void WaitForDependency(const JobWaitHandle& dependency)
{
    WaitForJobCompletionKeepHandle(dependency);
}

void ScheduleForEach(JobWaitHandle& handle, JobForEachFunction function, void* userData, int count,
                     JobFunction combine, const JobWaitHandle& dependency, int flags)
{
    // Comes before the count test, so even a submit of 0 jobs leaves the handle empty. If
    // dependency is the same object as handle, it is emptied here too, but its job has finished by
    // then, so the order still holds.
    ClearHeldJob(handle);
    if (count <= 0 || !CheckJobCount(count))
        return;
    // The group is sized by IndexedJobNodeCount, not by count itself; FillIndexedJobs must get the
    // same count to match that layout.
    JobGroup* group = s_MainQueue ? s_MainQueue->CreateGroup(s_MainQueue->IndexedJobNodeCount(count), dependency) : nullptr;
    if (group == nullptr)
    {
        // No queue (or no memory): the work is done here rather than lost.
        WaitForDependency(dependency);
        for (int i = 0; i < count; ++i)
            function(userData, static_cast<unsigned>(i));
        if (combine != nullptr)
            combine(userData);
        return;
    }
    WorkerJobQueue::FillIndexedJobs(group, function, userData, count, combine);
    // Scheduling comes last because workers may run the jobs from here on. Just one flag bit is
    // passed: flags 3 gives 1, flags 2 gives 0.
    handle = s_MainQueue->ScheduleGroup(group, flags & kJobSubmitDirectlyReady);
}
}

int ComputeJobWorkerCount(int requestedWorkers, int processorCount)
{
    // With 8 processors, -1 gives 7. With 1 processor it gives 0, which the last line raises to 1;
    // a request of 200 ends at 128.
    int count = requestedWorkers == -1 ? processorCount - 1 : requestedWorkers;
    if (count < 0)
        count = 0;
    if (count > kMaxJobWorkerThreads)
        count = kMaxJobWorkerThreads;
    return count < 1 ? 1 : count;
}

void InitializeJobSystem(const char* queueName, const char* threadName, int workerCount)
{
    if (s_MainQueue != nullptr)
    {
        ReportLogMessage("The job system is already initialized", 0, "", 0, 2);
        return;
    }
    if (!JobPools::Create())
    {
        ReportLogMessage("Out of memory while creating the job system", 0, "", 0, 1);
        return;
    }
    const int workers = ComputeJobWorkerCount(workerCount, CpuCoreCount());
    WorkerJobQueue* queue = VELMO_NEW(WorkerJobQueue, kMemJobScheduler)(workers, kWorkerTemporaryAllocatorSize, -1,
                                                                       kMainQueueFlags, queueName, threadName);
    if (!queue->IsValid())
    {
        VELMO_DELETE(queue, kMemJobScheduler);
        return;
    }
    // Published only after IsValid, so the rest of the code sees either null or a usable queue.
    s_MainQueue = queue;
}

void CreateJobQueues(int workerCount)
{
    InitializeJobSystem("Velmo Job System", "Worker Thread", workerCount);
    // InitializeJobSystem returns nothing, so the pointer tells whether there is a main queue.
    if (s_MainQueue != nullptr)
        CreateBackgroundJobQueue();
}

void InitializeJobSystem(int workerCount)
{
    CreateJobQueues(workerCount);
}

void CleanupJobSystem()
{
    DestroyBackgroundJobQueue();
    if (s_MainQueue != nullptr)
    {
        WorkerJobQueue* queue = s_MainQueue;
        // Cleared before the delete: a submit made while the destructor runs finds no queue and
        // does its work inline.
        s_MainQueue = nullptr;
        VELMO_DELETE(queue, kMemJobScheduler);
    }
    // Runs without a main queue too, which covers a set-up that created the pools and then dropped
    // an invalid queue.
    JobPools::Destroy();
}

bool IsJobSystemInitialized()
{
    return s_MainQueue != nullptr;
}

WorkerJobQueue* GetMainJobQueue()
{
    return s_MainQueue;
}

int GetJobWorkerThreadCount()
{
    return s_MainQueue ? s_MainQueue->GetWorkerCount() : 0;
}

void SubmitJob(JobWaitHandle& handle, JobFunction function, void* userData, int flags)
{
    SubmitJobAfter(handle, function, userData, JobWaitHandle(), flags);
}

void SubmitJobAfter(JobWaitHandle& handle, JobFunction function, void* userData, const JobWaitHandle& dependency, int flags)
{
    // A local is enough, since SubmitJobArray copies both fields into a node or runs the job
    // before it returns. What userData points to must live until the job is done.
    JobDescription job = {function, userData};
    SubmitJobArray(handle, &job, 1, dependency, flags);
}

void SubmitJobArray(JobWaitHandle& handle, const JobDescription* jobs, int count, const JobWaitHandle& dependency, int flags)
{
    ClearHeldJob(handle);
    if (count <= 0 || !CheckJobCount(count))
        return;
    JobGroup* group = s_MainQueue ? s_MainQueue->CreateGroup(count, dependency) : nullptr;
    if (group == nullptr)
    {
        WaitForDependency(dependency);
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    // A lone job gets 0; with a count of 3, each of the three nodes gets the flag.
    const uint32_t many = count > 1 ? kJobFlagPartOfMany : 0;
    int index = 0;
    // The node list sets the loop's length and index follows it, so the group must hold exactly
    // count nodes.
    for (JobNode* job = WorkerJobQueue::FirstJob(group); job != nullptr; job = static_cast<JobNode*>(job->next), ++index)
    {
        SetIfChanged(job->function, reinterpret_cast<void*>(jobs[index].function));
        SetIfChanged(job->userData, jobs[index].userData);
        SetIfChanged(job->flags, many);
    }
    handle = s_MainQueue->ScheduleGroup(group, flags & kJobSubmitDirectlyReady);
}

void SubmitJobForEach(JobWaitHandle& handle, JobForEachFunction function, void* userData, int count, JobFunction combine, int flags)
{
    ScheduleForEach(handle, function, userData, count, combine, JobWaitHandle(), flags);
}

void SubmitJobForEachAfter(JobWaitHandle& handle, JobForEachFunction function, void* userData, int count,
                           JobFunction combine, const JobWaitHandle& dependency, int flags)
{
    ScheduleForEach(handle, function, userData, count, combine, dependency, flags);
}

void WaitForJobCompletion(JobWaitHandle& handle)
{
    WaitForJobCompletionKeepHandle(handle);
    // Once emptied, the handle costs the next submit no wait.
    handle = JobWaitHandle();
}

void WaitForJobCompletionKeepHandle(const JobWaitHandle& handle)
{
    if (handle.IsEmpty() || WorkerJobQueue::IsComplete(handle))
        return;
    // A handle of another queue is helped along by that queue's jobs.
    WorkerJobQueue* queue = s_MainQueue;
    if (WorkerJobQueue* background = GetBackgroundWorkerQueue())
        if (QueueOf(handle.group) == background)
            queue = background;
    if (queue != nullptr)
        queue->Wait(handle);
}

bool IsJobComplete(const JobWaitHandle& handle)
{
    return WorkerJobQueue::IsComplete(handle);
}

bool HelpWithOneJob()
{
    return s_MainQueue != nullptr && s_MainQueue->HelpOnce();
}
