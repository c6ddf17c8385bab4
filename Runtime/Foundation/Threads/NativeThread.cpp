#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadName.h"
#include <cstdio>

#if __has_include("Runtime/Foundation/Memory/MemorySystem.h")
#include "Runtime/Foundation/Memory/MemorySystem.h"
#define VELMO_HAS_MEMORY_SYSTEM 1
#else
#define VELMO_HAS_MEMORY_SYSTEM 0
#endif

namespace
{
thread_local const NativeThread* t_CurrentNativeThread = nullptr;

// Processor affinity is not applied on this platform; the mask is only kept.
void ApplyProcessorMask(int32_t)
{
}
}

NativeThread::NativeThread()
    : m_Handle()
    , m_HasHandle(false)
    , m_StartPriority(0)
    , m_ProcessorMask(-1)
    , m_UserData(nullptr)
    , m_Entry(nullptr)
    , m_Running(0)
    , m_Quit(0)
    , m_Priority(kNormalPriority)
    , m_TemporaryAllocatorSize(65536)
    , m_Name(nullptr)
    , m_ExitResult(nullptr)
{
}

NativeThread::~NativeThread()
{
}

bool NativeThread::Start(EntryFunction entry, void* userData, size_t stackSize, int processorMask)
{
    m_Quit.store(0, std::memory_order_seq_cst);
    m_Entry = entry;
    m_UserData = userData;
    m_ProcessorMask = processorMask;
    m_ExitResult = nullptr;
    m_Running.store(1, std::memory_order_seq_cst);

    // Set before the thread exists: glibc stores the handle before the new thread runs, and the
    // thread may read both (joining itself).
    m_HasHandle = true;
    // The new thread inherits this thread's scheduling; its start priority is known before it runs, and it applies
    // its own priority as it starts: written and applied here after the start, both raced a thread that changes its
    // priority as it starts.
    {
        int policy = 0;
        sched_param parameters = {};
        if (pthread_getschedparam(pthread_self(), &policy, &parameters) == 0)
            m_StartPriority = parameters.sched_priority;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int error = pthread_create(&m_Handle, &attributes, &NativeThread::EntryPoint, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        m_Running.store(0, std::memory_order_seq_cst);
        m_HasHandle = false;
        char message[128];
        snprintf(message, sizeof(message), "Failed to create thread '%s': %d", m_Name ? m_Name : "", error);
        ReportLogMessage(message, error, "", 0, 1);
        return false;
    }
    return true;
}

void* NativeThread::EntryPoint(void* argument)
{
    NativeThread* thread = static_cast<NativeThread*>(argument);
    t_CurrentNativeThread = thread;
#if VELMO_HAS_MEMORY_SYSTEM
    MemorySystem::ThreadInitialize(thread->m_TemporaryAllocatorSize);
#endif
    ApplyProcessorMask(thread->m_ProcessorMask);
    if (thread->m_Priority.load(std::memory_order_relaxed) != kNormalPriority)
        thread->ApplyPriority();
    if (thread->m_Name != nullptr)
        SetCurrentThreadName(thread->m_Name);

    void* result = thread->m_Entry(thread->m_UserData);
    thread->m_ExitResult = result;

    thread->m_Running.store(0, std::memory_order_seq_cst);
    t_CurrentNativeThread = nullptr;
#if VELMO_HAS_MEMORY_SYSTEM
    MemorySystem::ThreadCleanup();
#endif
    return result;
}

void NativeThread::RequestQuit()
{
    m_Quit.store(1, std::memory_order_seq_cst);
}

bool NativeThread::IsCurrentThread() const
{
    return t_CurrentNativeThread == this;
}

void NativeThread::WaitForExit(int flags)
{
    if (IsRunning() && (flags & kThreadWaitRequestQuit))
        RequestQuit();
    if (m_HasHandle)
    {
        char message[256];
        const bool joiningItself = IsCurrentThread();
        if (joiningItself)
        {
            snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
            ReportLogMessage(message, 0, "", 80, 1);
        }
        const int error = pthread_join(m_Handle, nullptr);
        if (error != 0)
        {
            snprintf(message, sizeof(message), "Error joining threads: %d", error);
            ReportLogMessage(message, 0, "", 87, 1);
            // Nobody can join the thread once its handle is dropped: let the system reclaim it.
            pthread_detach(m_Handle);
        }
        m_HasHandle = false;
        m_Handle = pthread_t();
    }
    m_Running.store(0, std::memory_order_seq_cst);
}

void NativeThread::ChangePriority(int priority)
{
    if (m_Priority.exchange(priority, std::memory_order_relaxed) == priority)
        return;
    if (IsRunning() && m_HasHandle)
        ApplyPriority();
}

void NativeThread::ApplyPriority()
{
    // The thread itself asks through pthread_self: its handle is the creator's to write.
    const pthread_t handle = IsCurrentThread() ? pthread_self() : m_Handle;
    int policy = 0;
    sched_param parameters = {};
    if (pthread_getschedparam(handle, &policy, &parameters) != 0)
        return;
    const int minPriority = sched_get_priority_min(policy);
    const int maxPriority = sched_get_priority_max(policy);
    const int wanted = ComputeSchedulingPriority(m_Priority.load(std::memory_order_relaxed), minPriority, maxPriority, m_StartPriority);
    if (wanted == parameters.sched_priority)
        return;
    parameters.sched_priority = wanted;
    pthread_setschedparam(handle, policy, &parameters);
}
