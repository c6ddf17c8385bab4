// The loading thread "VelmoPreload" and its two queues: operations waiting to be performed, and
// operations performed (or being performed) that wait for their main-thread integration. The
// thread performs one operation at a time; the main thread integrates the front of the
// integration queue in time slices once per frame (the budget follows the thread's priority: 4 ms
// at its usual below-normal priority) and completes an operation when its work is done and it may
// activate. An operation that may not activate holds back every operation behind it.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;

enum PreloadOperationState : int32_t
{
    kPreloadQueued = 0,
    kPreloadPerformed = 1,
    kPreloadDone = 2,
};

class PreloadManagerOperation : public AsyncOperation
{
public:
    explicit PreloadManagerOperation(MemoryLabel label);

    bool IsDone() const override { return GetState() == kPreloadDone; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_relaxed); }
    int32_t GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Called once, when the operation completes (milliseconds).
    virtual void ReportLoadTimes(float performMs, float mainThreadMs, float timeSlicedMs, float totalMs);
    // The work on the loading thread.
    virtual void Perform() = 0;
    // Main-thread work in slices; true when nothing is left.
    virtual bool IntegrateTimeSliced(int32_t budgetMs) = 0;
    // The final main-thread step.
    virtual void IntegrateMainThread() = 0;
    // True makes the next preload update complete every queued operation, blocking.
    virtual bool MustCompleteNextFrame() { return false; }
    // False makes the loading thread wait after Perform until this operation was integrated.
    virtual bool ThreadContinuesBeforeIntegration() { return true; }
    virtual core::string GetDebugName() { return core::string(); }
    // What the operation holds for objects it has not handed to the registry yet: objects it loaded that are not
    // registered (the unused-asset collection visits them as roots, so what they reference stays) and the
    // identifiers it is still to load. Called on the main thread while the loading thread waits.
    virtual void CollectHeldObjects(dynamic_array<Object*>& /*objects*/, dynamic_array<int32_t>& /*instanceIDs*/) {}

    PreloadOperationState GetState() const { return static_cast<PreloadOperationState>(m_State.load(std::memory_order_acquire)); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

private:
    friend class PreloadManager;
    std::atomic<int32_t> m_State;
    // The preload update the operation was queued before (with SetPreloadingWaitsForTheThread).
    uint64_t m_QueuedBeforeUpdate = 0;
    uint64_t m_PerformStartNs;
    uint64_t m_TimeSlicedNs;
    uint64_t m_PerformNs;
    std::atomic<int32_t> m_Priority;
    std::atomic<float> m_Progress;
};

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference for the queue and wakes the thread.
    void AddToQueue(PreloadManagerOperation* operation);
    // The main thread's per-frame entry.
    void UpdatePreloading();
    // Blocks until every queued operation is done (the thread runs at high priority meanwhile).
    void CompleteAll();
    // Blocks until the loading thread has performed every operation it can perform before an integration: what a
    // frame then integrates no longer depends on how fast the thread ran (see SetPreloadingWaitsForTheThread).
    void WaitForTheThreadToSettle();
    bool HasPendingWork();
    // CollectHeldObjects of every queued operation and of every performed one not integrated yet.
    void CollectHeldObjects(dynamic_array<Object*>& objects, dynamic_array<int32_t>& instanceIDs);
    // Flags: 1 forced (never starts the thread), 2 completing everything. True when an operation
    // was completed.
    bool UpdateStep(int flags, int32_t budgetMs);
    // Ends the thread: operations already taken are integrated, pending ones are dropped unperformed
    // (their coroutine clean-up runs).
    void Stop();

    // The loading thread's work: one pending operation (the highest priority, the earliest among
    // equals); returns at once when none is pending.
    void PerformNext();

    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int priority) { m_Thread.ChangePriority(priority); }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    static int32_t IntegrationBudgetMs(int priority);

private:
    static void* ThreadMain(void* self);
    PreloadManagerOperation* FrontOfIntegrationQueue();

    NativeThread m_Thread;
    Semaphore m_Wake;
    Semaphore m_IntegrationDone;
    RecursiveMutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_Pending;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    // Counts the preload updates (with SetPreloadingWaitsForTheThread): an operation is waited for and integrated from
    // the update after the one it was queued before, as a fast thread would have it.
    uint64_t m_Updates = 0;
};

// With a fixed frame clock (repeatable runs), each frame's loading step first waits for the loading thread and then
// integrates what is ready without a time budget, so a run takes the same frames to load whatever the machine's load;
// scene activation is still gated as usual. Off by default.
void SetPreloadingWaitsForTheThread(bool waits);

// The process-wide instance, made on first use.
PreloadManager& LoadingThreadManagerInstance();
PreloadManager* LoadingThreadManagerIfExists();
void StopPreloadManager();
void DestroyPreloadManager();

// Releases the files nobody uses on the loading thread, then runs the unused-asset collection on the
// main thread; the loading thread waits until the collection has run.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(MemoryLabel label, int32_t mode) : PreloadManagerOperation(label), m_Mode(mode) {}
    void Perform() override;
    bool IntegrateTimeSliced(int32_t) override { return true; }
    void IntegrateMainThread() override;
    bool ThreadContinuesBeforeIntegration() override { return false; }
    core::string GetDebugName() override { return core::string("UnloadUnusedAssets"); }

private:
    int32_t m_Mode;
};

// Queued with one reference for the caller.
UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(int32_t mode);
