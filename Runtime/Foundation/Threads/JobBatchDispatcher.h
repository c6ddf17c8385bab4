// Collects groups for the main queue and schedules them together, so that many small
// schedules cost one pending-queue insertion and one wake-up.
#pragma once
#include "Runtime/Foundation/Threads/JobTypes.h"

struct JobGroup;

class JobBatchDispatcher
{
public:
    enum { kBatchSizeWorkerCount = -2, kBatchSizeManual = -1 };

    // The batch is scheduled once it holds batchSize jobs: -2 the number of workers (at least
    // 1), -1 only by Flush or the destructor.
    explicit JobBatchDispatcher(int batchSize = kBatchSizeWorkerCount);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    JobWaitHandle ScheduleJob(JobFunction function, void* userData, const JobWaitHandle& dependency = JobWaitHandle());
    JobWaitHandle ScheduleJobForEach(JobForEachFunction function, void* userData, int count, JobFunction combine,
                                     const JobWaitHandle& dependency = JobWaitHandle());
    void Flush();

    int GetCollectedJobCount() const { return m_JobCount; }

private:
    JobWaitHandle Add(JobGroup* group);

    JobGroup* m_Last;
    int m_JobCount;
    int m_BatchSize;
};
