// Attaching and detaching threads, the current thread, ids, names and state bits.
#include "Libraries/libcorvan/vm/ManagedThread.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/StackTrace.h"
#include "Libraries/libcorvan/vm/ThreadNativeResources.h"
#include "Libraries/libcorvan/vm/ThreadRegistry.h"
#include "Libraries/libcorvan/vm/ThreadStaticData.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace corvan::vm
{
namespace
{
// Read by every managed call that needs the current thread: a plain thread-local, not a key lookup. The object
// stays alive through the attached-thread list.
thread_local ManagedThreadObject* t_CurrentThread = nullptr;
// Whether attaching registered this thread with the collector. A thread the collector knew already (the process's
// main thread, or one its creator registered) stays registered after it detaches, so it can keep allocating.
thread_local bool t_RegisteredByAttach = false;

std::atomic<int32_t> s_LastManagedThreadId{0};

void RegisterWithCollector()
{
    int stackMarker = 0;
    if (gc::RegisterThreadIfUnknown(&stackMarker))
        t_RegisteredByAttach = true;
}

void UnregisterFromCollector()
{
    if (t_RegisteredByAttach)
        gc::UnregisterThread();
    t_RegisteredByAttach = false;
}

// Detach steps 1 to 4: the exit slot, the collector, the list, the thread-static blocks and the native block.
void ReleaseThread(ManagedThreadObject* thread)
{
    os::OsThread::ClearExitHookValue();
    {
        os::OsLock::AutoLock lock(ThreadsLock());
        FreeThreadStaticBlocks(thread);
        RemoveAttachedThread(thread);
    }
    {
        ManagedThreadLock lock(thread);
        if (thread->native_block != nullptr)
        {
            utils::HookFree(thread->native_block);
            thread->native_block = nullptr;
        }
    }
    // Last: the object is unreachable to the collector once it has left the list and this stack.
    UnregisterFromCollector();
}

// A thread that ends while attached.
void DetachAtThreadExit(void* value)
{
    DetachThread(static_cast<ManagedThreadObject*>(value));
}

void* AttachFinalizerThread()
{
    try
    {
        if (ManagedThreadObject* thread = AttachThread(nullptr))
            return thread;
    }
    catch (...)
    {
        // Shutdown under way or no thread class: the finalizer still runs, registered with the collector only.
    }
    int stackMarker = 0;
    gc::RegisterThread(&stackMarker);
    return nullptr;
}

void DetachFinalizerThread(void* managedThread)
{
    if (managedThread != nullptr)
        DetachThread(static_cast<ManagedThreadObject*>(managedThread));
    else
        gc::UnregisterThread();
}

void FinishAttach(ManagedThreadObject* thread, CorvanObject* domainContext)
{
    // Step 4 to 9 of attaching.
    t_CurrentThread = thread;
    thread->current_context = domainContext;
    {
        os::OsLock::AutoLock lock(ThreadsLock());
        if (ThreadsShuttingDown())
        {
            t_CurrentThread = nullptr;
            UnregisterFromCollector();
            FreeFrameBuffer();
            throw Thread::NativeThreadAbortException{};
        }
        AddAttachedThread(thread);
        AllocateMissingThreadStaticBlocks(thread);
    }
    bool interruptionRequested = false;
    std::string name;
    {
        ManagedThreadLock lock(thread);
        if (thread->name_length != 0)
            name = utils::Utf16ToUtf8Counted(thread->name, thread->name_length);
        thread->apartment_state = kThreadApartmentState;
        interruptionRequested = thread->interruption_requested != 0;
    }
    if (!name.empty() && thread->native_thread != nullptr)
        thread->native_thread->SetName(name.c_str());
    os::OsThread::SetExitHookValue(thread);
    if (interruptionRequested)
        InterruptThread(thread);
}
} // namespace

ManagedThreadLock::ManagedThreadLock(ManagedThreadObject* thread) : m_Lock(thread->synch_lock)
{
    if (m_Lock != nullptr)
        m_Lock->Lock();
}

ManagedThreadLock::~ManagedThreadLock()
{
    if (m_Lock != nullptr)
        m_Lock->Unlock();
}

ThreadWaitingScope::ThreadWaitingScope() : m_Thread(GetCurrentManagedThread())
{
    if (m_Thread != nullptr)
        SetThreadStateBits(m_Thread, kThreadStateWaitSleepJoin);
}

ThreadWaitingScope::~ThreadWaitingScope()
{
    if (m_Thread != nullptr)
        ClearThreadStateBits(m_Thread, kThreadStateWaitSleepJoin);
}

void InitializeManagedThreads()
{
    {
        os::OsLock::AutoLock lock(ThreadsLock());
        SetThreadsShuttingDown(false);
    }
    os::OsThread::SetExitHook(&DetachAtThreadExit);
    gc::SetFinalizerThreadAttachFunctions(&AttachFinalizerThread, &DetachFinalizerThread);
    InstallManagedFrameCapture();
}

void ShutdownManagedThreads()
{
    AbortAllThreads();
    if (ManagedThreadObject* current = GetCurrentManagedThread())
        DetachThread(current);
    {
        os::OsLock::AutoLock lock(ThreadsLock());
        ClearAttachedThreads();
        SetThreadsShuttingDown(false);
    }
    UninstallManagedFrameCapture();
    gc::SetFinalizerThreadAttachFunctions(nullptr, nullptr);
    os::OsThread::SetExitHook(nullptr);
    ReleaseAllThreadNativeResources();
    s_LastManagedThreadId.store(0);
}

ManagedThreadObject* AttachThread(CorvanObject* domainContext)
{
    if (t_CurrentThread != nullptr)
        return t_CurrentThread;
    VmClassRecord* threadClass = CoreClasses().thread_class;
    if (threadClass == nullptr)
    {
        fprintf(stderr, "A thread cannot attach: the core library has no System.Threading.Thread.\n");
        return nullptr;
    }
    RegisterWithCollector();
    CreateFrameBuffer();
    ManagedThreadObject* thread = nullptr;
    try
    {
        thread = reinterpret_cast<ManagedThreadObject*>(AllocateManagedObject(threadClass));
        thread->native_thread = os::OsThread::GetCurrent();
        thread->state = 0;
        thread->thread_id = os::OsThread::CurrentThreadId();
        thread->managed_id = NextManagedThreadId();
        CreateThreadLock(thread);
    }
    catch (...)
    {
        UnregisterFromCollector();
        FreeFrameBuffer();
        throw;
    }
    FinishAttach(thread, domainContext);
    return thread;
}

void SetupThread(ManagedThreadObject* thread, CorvanObject* domainContext)
{
    // The object was made on another thread; what only the new thread knows is filled in here.
    if (thread->synch_lock == nullptr)
        CreateThreadLock(thread);
    {
        ManagedThreadLock lock(thread);
        if (thread->native_thread == nullptr)
            thread->native_thread = os::OsThread::GetCurrent();
        thread->thread_id = os::OsThread::CurrentThreadId();
    }
    FinishAttach(thread, domainContext);
}

void DetachThread(ManagedThreadObject* thread)
{
    if (thread == nullptr)
        return;
    ReleaseThread(thread);
    os::OsThread::ClearCurrent();
    t_CurrentThread = nullptr;
    FreeFrameBuffer();
}

void UninitializeThread(ManagedThreadObject* thread)
{
    if (thread == nullptr)
        return;
    ReleaseThread(thread);
    t_CurrentThread = nullptr;
}

ManagedThreadObject* GetCurrentManagedThread()
{
    return t_CurrentThread;
}

int32_t NextManagedThreadId()
{
    return s_LastManagedThreadId.fetch_add(1) + 1;
}

void CreateThreadLock(ManagedThreadObject* thread)
{
    // Freed with the object (or at shutdown): see ThreadNativeResources.h.
    auto* lock = new os::OsLock();
    os::OsLock* expected = nullptr;
    if (!__atomic_compare_exchange_n(&thread->synch_lock, &expected, lock, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        delete lock;
    else
        TrackThreadNativeResources(thread);
    thread->apartment_state = kThreadApartmentState;
}

int32_t GetThreadState(ManagedThreadObject* thread)
{
    ManagedThreadLock lock(thread);
    return thread->state;
}

void SetThreadStateBits(ManagedThreadObject* thread, int32_t bits)
{
    ManagedThreadLock lock(thread);
    thread->state |= bits;
}

void ClearThreadStateBits(ManagedThreadObject* thread, int32_t bits)
{
    ManagedThreadLock lock(thread);
    thread->state &= ~bits;
}

void SetThreadName(ManagedThreadObject* thread, ManagedStringHeader* name)
{
    std::string utf8;
    bool named = false;
    {
        ManagedThreadLock lock(thread);
        named = thread->name_length != 0;
        if (!named && name != nullptr && StringLength(name) != 0)
        {
            char16_t* copy = utils::CopyUtf16(StringChars(name), static_cast<size_t>(StringLength(name)));
            if (copy == nullptr)
                RaiseOutOfMemoryException();
            thread->name = copy;
            thread->name_length = StringLength(name);
            TrackThreadName(thread, copy);
            utf8 = utils::Utf16ToUtf8Counted(copy, thread->name_length);
        }
    }
    // Raised outside the thread's lock: raising captures frames, which may build method records under the class lock.
    if (named)
        RaiseManagedException(MakeInvalidOperationException("Thread name can only be set once."));
    // The system names only the calling thread; a thread named before it runs gets the name when it attaches.
    if (!utf8.empty() && thread->native_thread != nullptr)
        thread->native_thread->SetName(utf8.c_str());
}

void FreeThreadNativeState(ManagedThreadObject* thread)
{
    if (thread != nullptr)
        ReleaseThreadNativeResources(thread);
}

bool IsThreadAbortException(const CorvanObject* exception)
{
    return exception != nullptr && exception->klass != nullptr && exception->klass->name != nullptr &&
           strcmp(exception->klass->name, "ThreadAbortException") == 0;
}

void FullMemoryBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

uint32_t AttachedThreadCount()
{
    os::OsLock::AutoLock lock(ThreadsLock());
    return AttachedThreadsCount();
}

ManagedThreadObject* AttachedThreadAt(uint32_t index)
{
    os::OsLock::AutoLock lock(ThreadsLock());
    return AttachedThreadByIndex(index);
}
} // namespace corvan::vm
