/*
 * Carries operations from AddToQueue through PerformNext on the loading thread to UpdateStep on
 * the main thread, which integrates and completes them in the order they were taken. m_QueueMutex
 * guards both queues but is not held while an operation works. m_Wake gets one signal for each
 * queued operation, and m_IntegrationDone holds the thread after an operation that must be
 * integrated before the next is performed. The thread starts when an update finds pending work,
 * and after Stop a later update can start it again.
 */
#include "Runtime/SceneManager/PreloadManager.h"
#include <climits>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/SceneManager/AsyncProcessingHooks.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"

namespace
{
PreloadManager* s_Instance = nullptr;

float Milliseconds(uint64_t nanoseconds)
{
    return static_cast<float>(static_cast<double>(nanoseconds) * 1e-6);
}

int64_t MillisecondsSince(uint64_t startNs)
{
    // Whole milliseconds, rounded down: 1,999,999 ns gives 1.
    return static_cast<int64_t>((SceneClockNanoseconds() - startNs) / 1000000u);
}
}  // namespace

PreloadManagerOperation::PreloadManagerOperation(MemoryLabel label)
    : AsyncOperation(label), m_State(kPreloadQueued), m_PerformStartNs(0), m_TimeSlicedNs(0), m_PerformNs(0), m_Priority(0), m_Progress(0.0f)
{
}

void PreloadManagerOperation::ReportLoadTimes(float, float, float, float)
{
}

PreloadManager::PreloadManager() : m_Pending(kMemManager), m_IntegrationQueue(kMemManager)
{
    m_Thread.SetName("VelmoPreload");
    m_Thread.ChangePriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

int32_t PreloadManager::IntegrationBudgetMs(int priority)
{
    switch (priority)
    {
        case 0: return 2;
        case 2: return 10;
        case 4: return 50;
        // Priorities without a case of their own, such as 1 and 3, get 4 ms.
        default: return 4;
    }
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        // The queue's own reference, given back by UpdateStep on completion or by Stop when the
        // operation is dropped.
        operation->Retain();
        operation->m_QueuedBeforeUpdate = m_Updates;
        m_Pending.push_back(operation);
    }
    // Signalled after the push, so the woken thread finds the operation, and outside the lock, so
    // it need not wait for the mutex.
    m_Wake.Signal();
}

bool PreloadManager::HasPendingWork()
{
    RecursiveMutex::AutoLock lock(m_QueueMutex);
    return !m_Pending.empty() || !m_IntegrationQueue.empty();
}

void PreloadManager::CollectHeldObjects(dynamic_array<Object*>& objects, dynamic_array<int32_t>& instanceIDs)
{
    RecursiveMutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_IntegrationQueue)
        operation->CollectHeldObjects(objects, instanceIDs);
    for (PreloadManagerOperation* operation : m_Pending)
        operation->CollectHeldObjects(objects, instanceIDs);
}

void* PreloadManager::ThreadMain(void* self)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(self);
    for (;;)
    {
        manager.m_Wake.WaitForSignal();
        GetEngineCallbacks().loadingThreadWork.Invoke();
        // Tested between waking and performing, so a quit request leaves the remaining pending
        // operations unperformed.
        if (manager.m_Thread.IsQuitSignaled())
            return nullptr;
        manager.PerformNext();
        MemorySystem::ThreadTempFrameMaintenance();
    }
}

void PreloadManager::PerformNext()
{
    PreloadManagerOperation* operation = nullptr;
    {
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        // The size stands for "none yet". The strict comparison keeps the earliest among equals:
        // priorities 1, 3, 3 pick index 1.
        size_t best = m_Pending.size();
        for (size_t i = 0; i < m_Pending.size(); ++i)
            if (best == m_Pending.size() || m_Pending[i]->GetPriority() > m_Pending[best]->GetPriority())
                best = i;
        if (best == m_Pending.size())
            return;
        operation = m_Pending[best];
        // Both moves happen under one lock, so HasPendingWork cannot miss an operation between the
        // queues. It is therefore in the integration queue while still being performed.
        m_Pending.erase(m_Pending.begin() + best);
        m_IntegrationQueue.push_back(operation);
    }
    operation->m_PerformStartNs = SceneClockNanoseconds();
    NoteAsyncLoadStarted();
    operation->Perform();
    operation->m_PerformNs = SceneClockNanoseconds() - operation->m_PerformStartNs;
    // Asked before the state is published: from then on the main thread may complete and release
    // the operation, so it must not be touched again here.
    const bool continues = operation->ThreadContinuesBeforeIntegration();
    // Pairs with the acquire load in GetState, so a main thread that sees this state also sees
    // everything Perform wrote.
    operation->m_State.store(kPreloadPerformed, std::memory_order_release);
    if (!continues)
        m_IntegrationDone.WaitForSignal();
}

PreloadManagerOperation* PreloadManager::FrontOfIntegrationQueue()
{
    RecursiveMutex::AutoLock lock(m_QueueMutex);
    // The pointer stays valid after the lock is gone, because the loading thread only appends to
    // this queue and removal happens in UpdateStep.
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue[0];
}

bool PreloadManager::UpdateStep(int flags, int32_t budgetMs)
{
    if ((flags & 1) == 0 && !m_Thread.IsRunning())
    {
        bool pending;
        {
            RecursiveMutex::AutoLock lock(m_QueueMutex);
            pending = !m_Pending.empty();
        }
        if (pending)
        {
            // The operation's wake signal was given when it was queued and is still counted, so a
            // thread started now does not miss it.
            m_Thread.SetTemporaryAllocatorSize(256 * 1024);
            m_Thread.Start(&ThreadMain, this, 128 * 1024, 1);
        }
    }
    CallSceneHook(GetSceneManagerHooks().processAsyncUploads);
    // Work beside the loading (procedural materials) goes on in every step while it has any: from the loading in the
    // step that waits for every load, as the periodic work otherwise.
    if (AsyncProcessingIsBusy())
        UpdateAsyncProcessing((flags & 2) != 0);

    PreloadManagerOperation* operation = FrontOfIntegrationQueue();
    if (operation == nullptr)
        return false;
    // Read before the slice on purpose. If Perform ends during the slice, the old state delays
    // completion to the next step, whose slice then covers whatever was loaded last.
    const PreloadOperationState state = operation->GetState();
    const uint64_t sliceStart = SceneClockNanoseconds();
    const bool sliced = operation->IntegrateTimeSliced(budgetMs);
    operation->m_TimeSlicedNs += SceneClockNanoseconds() - sliceStart;
    if (!sliced)
        return false;
    // Either flag overrides the activation gate, so a forced or complete-everything step also
    // finishes an operation that is not yet allowed to activate.
    const bool mayComplete = (flags & 1) != 0 || (flags & 2) != 0 || operation->GetAllowSceneActivation();
    // An operation is finished only once that work is done too.
    if (state != kPreloadPerformed || !mayComplete || AsyncProcessingIsBusy())
        return false;

    const uint64_t completionStart = SceneClockNanoseconds();
    {
        // Taken off the queue before the final step, so code called from there that asks for
        // pending work or held objects no longer meets this operation.
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    operation->IntegrateMainThread();
    // Signalled only after the final step, so the thread performs nothing while, for example, the
    // unused-asset collection runs.
    if (!operation->ThreadContinuesBeforeIntegration())
        m_IntegrationDone.Signal();
    const uint64_t end = SceneClockNanoseconds();
    // The total runs from the start of Perform and includes waiting between frames, so it can
    // exceed the sum of the other three.
    operation->ReportLoadTimes(Milliseconds(operation->m_PerformNs), Milliseconds(end - completionStart), Milliseconds(operation->m_TimeSlicedNs),
                               Milliseconds(end - operation->m_PerformStartNs));
    // Done is published before the coroutine runs, so the coroutine sees a finished operation. The
    // release comes last because it may free it.
    operation->m_State.store(kPreloadDone, std::memory_order_release);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

namespace
{
bool s_WaitsForTheThread = false;
}

void SetPreloadingWaitsForTheThread(bool waits)
{
    s_WaitsForTheThread = waits;
}

void PreloadManager::WaitForTheThreadToSettle()
{
    // A thread stuck for this long is not waited for any more: the frame goes on as it would without waiting.
    const uint64_t start = SceneClockNanoseconds();
    for (;;)
    {
        bool settled = true;
        {
            RecursiveMutex::AutoLock lock(m_QueueMutex);
            // The thread is blocked while a performed operation waits for its integration before the thread goes on:
            // nothing queued behind it can be performed before a later update integrates it.
            bool blocked = false;
            for (PreloadManagerOperation* operation : m_IntegrationQueue)
            {
                const bool performed = operation->GetState() == kPreloadPerformed;
                // Example: an operation queued while m_Updates is 5 is ignored during that update
                // and waited for once the count is 6.
                if (performed && !operation->ThreadContinuesBeforeIntegration())
                    blocked = true;
                else if (!performed && operation->m_QueuedBeforeUpdate < m_Updates)
                    settled = false;
            }
            if (!blocked)
                for (PreloadManagerOperation* operation : m_Pending)
                    if (operation->m_QueuedBeforeUpdate < m_Updates)
                        settled = false;
        }
        // Started here because UpdateStep runs only after this wait; with no thread, the loop
        // would spin until its time limit.
        if (!m_Thread.IsRunning() && HasPendingWork())
        {
            m_Thread.SetTemporaryAllocatorSize(256 * 1024);
            m_Thread.Start(&ThreadMain, this, 128 * 1024, 1);
        }
        if (settled)
            return;
        if (MillisecondsSince(start) > 30000)
            return;
        SleepForSeconds(0.0005);
    }
}

void PreloadManager::UpdatePreloading()
{
    bool completeAll = false;
    {
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Pending)
            completeAll = completeAll || operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            completeAll = completeAll || operation->MustCompleteNextFrame();
    }
    if (completeAll)
    {
        // CompleteAll raises the progress event itself, hence the return without the one below.
        CompleteAll();
        return;
    }
    if (s_WaitsForTheThread)
    {
        WaitForTheThreadToSettle();
        for (;;)
        {
            PreloadManagerOperation* front = FrontOfIntegrationQueue();
            // Operations queued since the last update stay for the next one, even when they are
            // already performed.
            if (front == nullptr || front->m_QueuedBeforeUpdate >= m_Updates)
                break;
            // Integrating an operation that holds the thread lets the thread go on while this loop runs: whether what
            // it performs next would be ready here depends on the machine's speed, so it waits for the next update.
            const bool releasesTheThread = !front->ThreadContinuesBeforeIntegration();
            if (!UpdateStep(0, INT_MAX) || releasesTheThread)
                break;
        }
        {
            RecursiveMutex::AutoLock lock(m_QueueMutex);
            // Raised after the loop, so operations queued by the integrations above still carry
            // the old number and count from the next update.
            ++m_Updates;
        }
        GetEngineCallbacks().preloadProgress.Invoke(0);
        return;
    }
    const int32_t budget = IntegrationBudgetMs(m_Thread.GetPriority());
    const uint64_t start = SceneClockNanoseconds();
    int64_t remaining = budget;
    // At least one step runs in each frame. With a budget of 4 ms, a completion after 3 ms leaves
    // 1 ms for the next operation; a step that completes nothing ends the loop.
    while (UpdateStep(0, static_cast<int32_t>(remaining)))
    {
        remaining = budget - MillisecondsSince(start);
        if (remaining <= 0)
            break;
    }
    GetEngineCallbacks().preloadProgress.Invoke(0);
}

void PreloadManager::CompleteAll()
{
    const int priority = m_Thread.GetPriority();
    // Raised only for the blocking wait; the saved priority also decides the per-frame budget, so
    // it is restored at the end.
    m_Thread.ChangePriority(kHighPriority);
    while (HasPendingWork())
    {
        // Sleep only while the thread still works, so finished work completes without delay.
        if (!UpdateStep(2, 16))
            SleepForSeconds(0.001);
        // Reports 1 while work remains and 0 after the last completion; nothing is reported when
        // there was no work.
        GetEngineCallbacks().preloadProgress.Invoke(HasPendingWork() ? 1 : 0);
    }
    m_Thread.ChangePriority(priority);
}

void PreloadManager::Stop()
{
    // The request must precede the signal, or the thread could wake, see no request and go back to
    // waiting.
    m_Thread.RequestQuit();
    m_Wake.Signal();
    for (;;)
    {
        bool integrating;
        {
            RecursiveMutex::AutoLock lock(m_QueueMutex);
            integrating = !m_IntegrationQueue.empty();
        }
        if (!m_Thread.IsRunning() && !integrating)
            break;
        // The thread may be blocked until its operation is integrated, so integration goes on
        // here; merely waiting for its exit could hang. Flag 1 keeps the step from starting the
        // thread again.
        UpdateStep(1, INT_MAX);
        if (m_Thread.IsRunning())
            SleepForSeconds(0.01);
    }
    m_Thread.WaitForExit(kThreadWaitRequestQuit);
    // A leftover signal would let a later thread run past the wait after its first operation that
    // needs one.
    PlatformSemaphore::Reset(m_IntegrationDone.Holder());
    // The wake signals of operations never performed (and the quit signal, when the thread had
    // already ended) must not wake a later thread.
    PlatformSemaphore::Reset(m_Wake.Holder());
    dynamic_array<PreloadManagerOperation*> pending(kMemManager);
    {
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        // Emptied under the lock but walked outside it, so the clean-up runs without the mutex,
        // and anything it queues lands in the fresh list.
        pending.swap(m_Pending);
    }
    for (PreloadManagerOperation* operation : pending)
    {
        operation->CleanCoroutine();
        operation->Release();
    }
}

PreloadManager& LoadingThreadManagerInstance()
{
    if (s_Instance == nullptr)
        s_Instance = VELMO_NEW(PreloadManager, kMemManager)();
    return *s_Instance;
}

PreloadManager* LoadingThreadManagerIfExists()
{
    return s_Instance;
}

void StopPreloadManager()
{
    // The instance survives and accepts new operations.
    if (s_Instance != nullptr)
        s_Instance->Stop();
}

void DestroyPreloadManager()
{
    if (s_Instance == nullptr)
        return;
    // The destructor runs Stop, which may still integrate operations, so the pointer is cleared
    // only afterwards and they can reach the instance.
    VELMO_DELETE(s_Instance, kMemManager);
    s_Instance = nullptr;
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->ReleaseIdleFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    CallSceneHook(GetSceneManagerHooks().unloadUnusedAssetsImmediate, m_Mode);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(int32_t mode)
{
    // The new operation's first reference passes to the caller, who has to release it; the queue
    // holds a second one.
    UnloadUnusedAssetsOperation* operation = VELMO_NEW(UnloadUnusedAssetsOperation, kMemManager)(kMemManager, mode);
    LoadingThreadManagerInstance().AddToQueue(operation);
    return operation;
}
