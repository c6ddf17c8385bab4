// The one job thread of a cloud service handler: jobs run one at a time, in the order they were scheduled, on a
// thread named "Worker Thread" (queue "CloudJobScheduler"). First in, first out, because the producer's add jobs
// must keep the posting order of events; the engine's worker queue hands ready jobs out newest first.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::CloudWebService
{
typedef void (*CloudJobFunction)(void* argument);

class ICloudJobScheduler
{
public:
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool Schedule(CloudJobFunction function, void* argument) = 0;
    virtual ~ICloudJobScheduler() = default;
};

class CloudJobScheduler final : public ICloudJobScheduler
{
public:
    CloudJobScheduler();
    ~CloudJobScheduler() override;

    bool Start() override;
    // Runs the jobs already queued, then ends and joins the thread.
    bool Stop() override;
    // Jobs scheduled while stopped are dropped (false).
    bool Schedule(CloudJobFunction function, void* argument) override;
    bool IsStarted() const { return m_Started; }
    bool IsJobThread() const { return m_Thread.IsCurrentThread(); }
    // No job queued and none running.
    bool IsIdle();

    static constexpr const char* kQueueName = "CloudJobScheduler";
    static constexpr const char* kThreadName = "Worker Thread";

private:
    struct Job
    {
        CloudJobFunction function;
        void* argument;
    };
    static void* ThreadMain(void* scheduler);
    void Run();

    std::atomic<bool> m_Started{false};
    bool m_Quit = false;
    bool m_RunningJob = false;
    NativeThread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    dynamic_array<Job> m_Jobs;
    size_t m_Head = 0;
};
} // namespace VelmoEngine::CloudWebService
