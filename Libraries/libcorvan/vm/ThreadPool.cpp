// The pool records, their work queues and their threads.
#include "Libraries/libcorvan/vm/ThreadPool.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/AsyncDelegates.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/SocketPolling.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace corvan::vm
{
namespace
{
std::atomic<ThreadPoolRecord*> s_WorkerPool{nullptr};
std::atomic<ThreadPoolRecord*> s_AsyncIoPool{nullptr};

// Runs on a pool thread's OS thread after it has ended.
void FreeThreadHandle(void* handle)
{
    gc::GCHandleFree(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
}

int32_t OnlineProcessors()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

bool IsPoolThread(const ManagedThreadObject* thread)
{
    return thread != nullptr && thread->threadpool_thread != 0;
}

// On the starting thread's stack until the new thread has attached (or found it cannot).
struct PoolThreadStart
{
    ThreadPoolRecord* pool;
    os::OsEvent attached{false, false};
};
} // namespace

void ObjectQueue::Push(CorvanObject* object)
{
    auto* node = static_cast<ObjectQueueNode*>(gc::AllocateFixed(sizeof(ObjectQueueNode)));
    if (node == nullptr)
        RaiseOutOfMemoryException();
    node->object = object;
    node->previous = m_Tail;
    node->next = nullptr;
    if (m_Tail != nullptr)
        m_Tail->next = node;
    else
        m_Head = node;
    m_Tail = node;
    ++m_Count;
}

CorvanObject* ObjectQueue::Pop()
{
    return m_Head != nullptr ? Remove(m_Head) : nullptr;
}

CorvanObject* ObjectQueue::Remove(ObjectQueueNode* node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_Head = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        m_Tail = node->previous;
    --m_Count;
    CorvanObject* object = node->object;
    gc::FreeFixed(node);
    return object;
}

void ObjectQueue::TakeAll(ObjectQueue& other)
{
    if (other.m_Head == nullptr)
        return;
    other.m_Head->previous = m_Tail;
    if (m_Tail != nullptr)
        m_Tail->next = other.m_Head;
    else
        m_Head = other.m_Head;
    m_Tail = other.m_Tail;
    m_Count += other.m_Count;
    other.m_Head = other.m_Tail = nullptr;
    other.m_Count = 0;
}

void ObjectQueue::Clear()
{
    while (m_Head != nullptr)
        Remove(m_Head);
}

ManagedThreadObject* AttachPoolThread(const char* name)
{
    ManagedThreadObject* thread = nullptr;
    try
    {
        DomainRecord* domain = GetRootDomain();
        thread = AttachThread(domain != nullptr ? domain->default_context : nullptr);
    }
    catch (const Thread::NativeThreadAbortException&)
    {
        return nullptr;
    }
    catch (const CorvanExceptionWrapper&)
    {
        return nullptr;
    }
    if (thread == nullptr)
        return nullptr;
    // The handle keeps the object alive for as long as the OS thread runs, detached or not.
    os::OsThread* self = os::OsThread::GetCurrent();
    if (const uint32_t handle = gc::GCHandleNew(&thread->object, true); handle != 0)
    {
        self->exitCallbackData.store(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)), std::memory_order_release);
        self->exitCallback.store(&FreeThreadHandle, std::memory_order_release);
    }
    self->SetApartment(os::kApartmentMultiThreaded);
    SetThreadStateBits(thread, kThreadStateBackground);
    {
        ManagedThreadLock lock(thread);
        thread->threadpool_thread = 1;
    }
    if (name != nullptr)
    {
        try
        {
            SetThreadName(thread, NewStringFromUtf8(name));
        }
        catch (const CorvanExceptionWrapper&)
        {
            // A thread without a name works as well.
        }
    }
    return thread;
}

ThreadPoolRecord::ThreadPoolRecord(const char* name, int32_t minimumThreads, int32_t maximumThreads)
    : m_Name(name), m_MinimumThreads(minimumThreads), m_MaximumThreads(maximumThreads)
{
}

uint32_t ThreadPoolRecord::QueueLength()
{
    os::OsLock::AutoLock lock(m_QueueLock);
    return m_Queue.Count();
}

void ThreadPoolRecord::Queue(CorvanObject* asyncResult)
{
    uint32_t queued = 0;
    int32_t idle = 0;
    {
        os::OsLock::AutoLock lock(m_QueueLock);
        m_Queue.Push(asyncResult);
        queued = m_Queue.Count();
        idle = m_IdleThreads.load(std::memory_order_acquire);
    }
    if (static_cast<int64_t>(queued) <= idle)
    {
        m_Wakeups.Post(1, nullptr);
        return;
    }
    int32_t threads = m_ThreadCount.load(std::memory_order_acquire);
    while (threads < m_MaximumThreads)
        if (m_ThreadCount.compare_exchange_weak(threads, threads + 1, std::memory_order_acq_rel))
        {
            if (!StartThread())
                m_Wakeups.Post(1, nullptr);
            return;
        }
    // Full. A pool thread that waits for work it queued itself would wait for ever: it gets a thread beyond the
    // maximum. Anyone else waits for the next thread that becomes free.
    if (IsPoolThread(GetCurrentManagedThread()))
    {
        m_ThreadCount.fetch_add(1, std::memory_order_acq_rel);
        if (StartThread())
            return;
    }
    m_Wakeups.Post(1, nullptr);
}

void ThreadPoolRecord::DropQueuedWork()
{
    os::OsLock::AutoLock lock(m_QueueLock);
    m_Queue.Clear();
}

// The caller has counted the thread already; a thread that cannot be made is counted off again. The new thread is
// attached when this returns: shutdown ends attached threads, and one still starting would attach after it.
bool ThreadPoolRecord::StartThread()
{
    PoolThreadStart start{this};
    auto* thread = new os::OsThread();
    if (thread->Run(&ThreadPoolRecord::ThreadMain, &start) == 0)
    {
        start.attached.Wait(false);
        return true;
    }
    // Never ran, so nothing else refers to it.
    delete thread;
    m_ThreadCount.fetch_sub(1, std::memory_order_acq_rel);
    fprintf(stderr, "The thread pool \"%s\" cannot start a thread.\n", m_Name);
    return false;
}

void* ThreadPoolRecord::ThreadMain(void* start)
{
    auto* record = static_cast<PoolThreadStart*>(start);
    record->pool->RunThread(&record->attached);
    return nullptr;
}

void ThreadPoolRecord::RunThread(os::OsEvent* attached)
{
    ManagedThreadObject* thread = AttachPoolThread(nullptr);
    // The start record is gone once the starter has seen this.
    attached->Set();
    if (thread == nullptr)
    {
        m_ThreadCount.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    const int32_t index = AddThread(thread);
    try
    {
        SetThreadName(thread, NewStringFromUtf8((std::string(m_Name) + " Thread #" + std::to_string(index)).c_str()));
    }
    catch (const CorvanExceptionWrapper&)
    {
        // A thread without a name works as well.
    }
    try
    {
        WorkLoop();
    }
    catch (const Thread::NativeThreadAbortException&)
    {
    }
    catch (const CorvanExceptionWrapper&)
    {
        // An abort delivered while the thread was idle, or an exception no call owned: the thread ends.
    }
    RemoveThread(thread);
    m_ThreadCount.fetch_sub(1, std::memory_order_acq_rel);
    DetachThread(thread);
}

void ThreadPoolRecord::WorkLoop()
{
    bool surplus = false;
    for (;;)
    {
        CorvanObject* item = nullptr;
        {
            os::OsLock::AutoLock lock(m_QueueLock);
            item = m_Queue.Pop();
        }
        if (item != nullptr)
        {
            surplus = false;
            if (!RunOneItem(item))
                return;
            continue;
        }
        const bool aboveMinimum = ThreadCount() > m_MinimumThreads;
        if (aboveMinimum && surplus)
            return;
        surplus = aboveMinimum;
        m_IdleThreads.fetch_add(1, std::memory_order_acq_rel);
        try
        {
            m_Wakeups.Wait(surplus ? kPoolIdleThreadTimeoutMs : -1, true);
        }
        catch (...)
        {
            m_IdleThreads.fetch_sub(1, std::memory_order_acq_rel);
            throw;
        }
        m_IdleThreads.fetch_sub(1, std::memory_order_acq_rel);
    }
}

bool ThreadPoolRecord::RunOneItem(CorvanObject* item)
{
    auto* asyncResult = reinterpret_cast<AsyncResultObject*>(item);
    auto* delegate = reinterpret_cast<DelegateObject*>(asyncResult->async_delegate);
    if (delegate != nullptr && ClassifyAsyncDelegate(delegate->object.klass) == AsyncDelegateKind::kSocketCall)
        PerformSocketOperation(delegate->target);
    RunAsyncCall(asyncResult);
    const AsyncCallObject* call = asyncResult->object_data;
    return call == nullptr || !IsThreadAbortException(call->exception);
}

int32_t ThreadPoolRecord::AddThread(ManagedThreadObject* thread)
{
    os::OsLock::AutoLock lock(m_ThreadsLock);
    m_Threads.push_back(thread);
    return static_cast<int32_t>(m_Threads.size()) - 1;
}

void ThreadPoolRecord::RemoveThread(ManagedThreadObject* thread)
{
    os::OsLock::AutoLock lock(m_ThreadsLock);
    m_Threads.erase(std::remove(m_Threads.begin(), m_Threads.end(), thread), m_Threads.end());
}

ThreadPoolRecord* WorkerThreadPool()
{
    return s_WorkerPool.load(std::memory_order_acquire);
}

ThreadPoolRecord* AsyncIoThreadPool()
{
    return s_AsyncIoPool.load(std::memory_order_acquire);
}

void InitializeThreadPools()
{
    CreateSocketPollRecord();
    const int32_t processors = OnlineProcessors();
    for (auto [pool, name] : {std::pair{&s_WorkerPool, "Worker Pool"}, std::pair{&s_AsyncIoPool, "Async I/O Pool"}})
    {
        if (ThreadPoolRecord* existing = pool->load(std::memory_order_acquire))
        {
            existing->DropQueuedWork();
            continue;
        }
        // Never freed: threads of a pool may still be ending while the process exits.
        pool->store(new ThreadPoolRecord(name, processors, ThreadPoolMaximumThreads(processors)),
                    std::memory_order_release);
    }
}

void QueueWorkItem(ThreadPoolRecord* pool, CorvanObject* asyncResult)
{
    if (pool == nullptr)
        RaiseManagedException(MakeExecutionEngineException("The thread pools have not been created."));
    pool->Queue(asyncResult);
}
} // namespace corvan::vm
