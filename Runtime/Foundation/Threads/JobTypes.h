// The job system's public vocabulary: job functions, the wait handle and submit flags.
#pragma once
#include <cstdint>

struct JobGroup;

typedef void (*JobFunction)(void* userData);
typedef void (*JobForEachFunction)(void* userData, unsigned index);

// What a scheduling call gives back. It stays valid after completion: it compares its
// version with the group's tag, so a group reused by a later schedule still reads complete.
struct JobWaitHandle
{
    JobGroup* group = nullptr;
    int32_t version = 0;

    bool IsEmpty() const { return group == nullptr; }
};

// One element of a job array.
struct JobDescription
{
    JobFunction function;
    void* userData;
};

// Submit flags.
enum
{
    kJobSubmitThroughPendingQueue = 0,
    kJobSubmitDirectlyReady = 1,    // straight onto the ready stack instead of the pending queue
    kJobSubmitNoDefaultDependency = 2,
};

// How a queue stops.
enum JobQueueQuitMode
{
    kJobQueueRun = 0,
    kJobQueueStopNow = 1,
    kJobQueueStopWhenIdle = 2,
};
