// The job system: the main queue "Velmo Job System" with one "Worker Thread" per spare
// processor and the background queue, scheduling of single jobs, job arrays and parallel-for
// groups with an optional dependency, and waiting (the waiter helps with queued jobs).
// Without an initialised job system every job runs at once on the calling thread.
#pragma once
#include "Runtime/Foundation/Threads/JobTypes.h"

class WorkerJobQueue;
class BackgroundJobQueue;

enum { kMaxJobWorkerThreads = 128 };

// Worker count for a request (-1: processors - 1), clamped to 0..128 and then raised to 1.
int ComputeJobWorkerCount(int requestedWorkers, int processorCount);

// The main queue alone, with 256 KB temporary allocators per worker.
void InitializeJobSystem(const char* queueName, const char* threadName, int workerCount);
// The player's start-up: the main queue ("Velmo Job System", "Worker Thread") and the background queue.
void CreateJobQueues(int workerCount = -1);
void InitializeJobSystem(int workerCount = -1);
// Destroys the background queue, the main queue and the job free lists, in this order.
void CleanupJobSystem();
bool IsJobSystemInitialized();

WorkerJobQueue* GetMainJobQueue();
int GetJobWorkerThreadCount();

// Each submit first waits for a job the handle still holds. flags: kJobSubmit*.
void SubmitJob(JobWaitHandle& handle, JobFunction function, void* userData, int flags = 0);
void SubmitJobAfter(JobWaitHandle& handle, JobFunction function, void* userData, const JobWaitHandle& dependency, int flags = 0);
void SubmitJobArray(JobWaitHandle& handle, const JobDescription* jobs, int count, const JobWaitHandle& dependency, int flags = 0);
// count indexed jobs 0..count-1; combine (may be null) runs once after all of them and before
// the group counts as complete.
void SubmitJobForEach(JobWaitHandle& handle, JobForEachFunction function, void* userData, int count,
                      JobFunction combine, int flags = 0);
void SubmitJobForEachAfter(JobWaitHandle& handle, JobForEachFunction function, void* userData, int count,
                           JobFunction combine, const JobWaitHandle& dependency, int flags = 0);

// Waits (helping) and empties the handle.
void WaitForJobCompletion(JobWaitHandle& handle);
// Waits (helping) and leaves the handle as it is.
void WaitForJobCompletionKeepHandle(const JobWaitHandle& handle);
// True for an empty handle and for a group complete for the handle's version.
bool IsJobComplete(const JobWaitHandle& handle);
// Runs one ready job or releases one pending group of the main queue; whether it did.
bool HelpWithOneJob();
