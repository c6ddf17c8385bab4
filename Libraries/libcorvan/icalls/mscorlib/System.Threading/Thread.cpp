#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Thread.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsSemaphore.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Runtime.h"

#include <cstdio>
#include <cstring>

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
// What the new thread needs, in fixed collector memory so the objects stay alive until it has attached.
struct ThreadStartRecord
{
    vm::ManagedThreadObject* thread;
    vm::DomainRecord* domain;
    CorvanObject* start_delegate;
    CorvanObject* start_argument;
    os::OsSemaphore* started;  // posted once the starting thread has recorded the new one
    os::OsEvent* attached;     // the starter's; set once the new thread has attached or given up
};

vm::ManagedThreadObject* Checked(vm::ManagedThreadObject* thread)
{
    if (thread == nullptr)
        vm::RaiseNullReferenceException();
    return thread;
}

void RunStartDelegate(const ThreadStartRecord* record)
{
    CorvanObject* exception = nullptr;
    // A ParameterizedThreadStart takes the argument; a ThreadStart's Invoke reads no argument.
    void* arguments[] = {record->start_argument};
    vm::InvokeDelegate(record->start_delegate, arguments, &exception);
    if (exception == nullptr)
        return;
    if (vm::IsThreadAbortException(exception))
        vm::SetThreadStateBits(record->thread, vm::kThreadStateAborted);
    else
        vm::DeliverUnhandledException(exception);
}

// Sets the new thread up as its object; the starter learns that this is done, whether it worked or not.
bool AttachStartedThread(const ThreadStartRecord* record)
{
    bool attached = false;
    try
    {
        vm::SetupThread(record->thread, record->domain != nullptr ? record->domain->default_context : nullptr);
        attached = true;
    }
    catch (const vm::Thread::NativeThreadAbortException&)
    {
        // Shutdown under way: the thread never runs.
        vm::SetThreadStateBits(record->thread, vm::kThreadStateAborted);
    }
    catch (const CorvanExceptionWrapper&)
    {
        // Out of memory while listing the thread: it never runs either.
    }
    record->attached->Set();
    return attached;
}

void* ThreadEntry(void* argument)
{
    auto* record = static_cast<ThreadStartRecord*>(argument);
    record->started->Wait(false);
    int stackMarker = 0;
    const bool registered = gc::RegisterThread(&stackMarker);
    vm::CreateFrameBuffer();
    vm::ManagedThreadObject* thread = record->thread;
    const bool attached = AttachStartedThread(record);
    if (attached)
    {
        try
        {
            RunStartDelegate(record);
        }
        catch (const vm::Thread::NativeThreadAbortException&)
        {
            vm::SetThreadStateBits(thread, vm::kThreadStateAborted);
        }
        catch (const CorvanExceptionWrapper& raised)
        {
            // Raised while delivering the unhandled exception: nobody else can catch it.
            fprintf(stderr, "A managed exception escaped a thread's unhandled-exception delivery: %s\n",
                    vm::ExceptionMessageUtf8(raised.exception).c_str());
        }
    }
    vm::SetThreadStateBits(thread, vm::kThreadStateStopped);
    if (attached)
        vm::UninitializeThread(thread);
    vm::FreeFrameBuffer();
    if (registered)
        gc::UnregisterThread();
    delete record->started;
    gc::FreeFixed(record);
    return nullptr;
}

CorvanObject* CachedCultureOf(vm::ManagedThreadObject* thread, int32_t firstSlot)
{
    vm::ManagedThreadLock lock(Checked(thread));
    if (thread->culture_cache == nullptr)
        return nullptr;
    auto* slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(thread->culture_cache));
    for (int32_t i = firstSlot; i < firstSlot + vm::kThreadCultureSlotsPerKind; ++i)
        if (slots[i] != nullptr)
            return slots[i];
    return nullptr;
}

void CacheCultureOf(vm::ManagedThreadObject* thread, CorvanObject* culture, int32_t firstSlot)
{
    vm::ManagedThreadLock lock(Checked(thread));
    if (thread->culture_cache == nullptr)
        thread->culture_cache = vm::NewVectorOf(vm::CoreClasses().object_class, vm::kThreadCultureCacheSlots);
    auto* slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(thread->culture_cache));
    int32_t empty = -1;
    for (int32_t i = firstSlot; i < firstSlot + vm::kThreadCultureSlotsPerKind; ++i)
    {
        if (slots[i] != nullptr)
        {
            slots[i] = culture;
            return;
        }
        empty = i;
    }
    slots[empty] = culture;
}

ManagedArrayHeader* CopyOfBytes(vm::ManagedThreadObject* thread, uint8_t* vm::ManagedThreadObject::*bytes,
                                int32_t vm::ManagedThreadObject::*length)
{
    vm::ManagedThreadLock lock(Checked(thread));
    const uint8_t* source = thread->*bytes;
    const int32_t count = thread->*length;
    if (source == nullptr || count < 0)
        return nullptr;
    ManagedArrayHeader* copy = vm::NewVectorOf(vm::CoreClasses().byte_class, count);
    memcpy(vm::ArrayFirstElement(copy), source, static_cast<size_t>(count));
    return copy;
}
} // namespace

vm::ManagedThreadObject* Thread::Current()
{
    return vm::GetCurrentManagedThread();
}

int32_t Thread::CurrentDomainId()
{
    const vm::DomainRecord* domain = vm::GetCurrentDomain();
    return domain != nullptr ? domain->domain_id : 0;
}

int32_t Thread::NextThreadId()
{
    return vm::NextManagedThreadId();
}

void Thread::Prepare(vm::ManagedThreadObject* thread)
{
    vm::CreateThreadLock(Checked(thread));
}

os::OsThread* Thread::Start(vm::ManagedThreadObject* thread, CorvanObject* startDelegate)
{
    if (Checked(thread)->synch_lock == nullptr)
        vm::CreateThreadLock(thread);
    // Start returns once the new thread has attached (outside the object's lock, which attaching takes): shutdown
    // ends attached threads, and one still starting would attach after it.
    os::OsEvent attached(false, false);
    bool started = false;
    os::OsThread* osThread = StartLocked(thread, startDelegate, &attached, &started);
    if (started)
        attached.Wait(false);
    return osThread;
}

os::OsThread* Thread::StartLocked(vm::ManagedThreadObject* thread, CorvanObject* startDelegate, os::OsEvent* attached,
                                  bool* started)
{
    vm::ManagedThreadLock lock(thread);
    if ((vm::GetThreadState(thread) & vm::kThreadStateAborted) != 0)
        return thread->native_thread;

    auto* record = static_cast<ThreadStartRecord*>(gc::AllocateFixed(sizeof(ThreadStartRecord)));
    if (record == nullptr)
        vm::RaiseOutOfMemoryException();
    record->thread = thread;
    record->domain = vm::GetCurrentDomain();
    record->start_delegate = startDelegate;
    record->start_argument = thread->start_argument;
    record->started = new os::OsSemaphore(0, 1);
    record->attached = attached;

    auto* osThread = new os::OsThread();
    osThread->SetStackSize(thread->stack_size > 0 ? static_cast<uint64_t>(thread->stack_size) : 0);
    osThread->SetExplicitApartment(thread->apartment_state);
    if (osThread->Run(&ThreadEntry, record) != 0)
    {
        delete osThread;
        delete record->started;
        gc::FreeFixed(record);
        return nullptr;
    }
    thread->native_thread = osThread;
    thread->state &= ~vm::kThreadStateUnstarted;
    thread->thread_id = osThread->GetId();
    thread->managed_id = vm::NextManagedThreadId();
    record->started->Post(1, nullptr);
    *started = true;
    return osThread;
}

void Thread::Free(vm::ManagedThreadObject* thread, os::OsThread* osThread)
{
    if (thread != nullptr)
    {
        vm::FreeThreadNativeState(thread);
        if (thread->native_thread == osThread)
            thread->native_thread = nullptr;
    }
    if (osThread == nullptr)
        return;
    // Only a finished thread is deleted, once it has set its join event. One that is starting or running, or one
    // adopted for a caller (which never finishes here), still uses its object; the OS layer frees those at shutdown.
    if (osThread->GetState() != os::OsThreadState::Finished)
        return;
    osThread->Join();
    delete osThread;
}

void Thread::SetName(vm::ManagedThreadObject* thread, ManagedStringHeader* name)
{
    vm::SetThreadName(Checked(thread), name);
}

void Thread::SetStateBits(vm::ManagedThreadObject* thread, int32_t bits)
{
    vm::SetThreadStateBits(Checked(thread), bits);
}

void Thread::ClearStateBits(vm::ManagedThreadObject* thread, int32_t bits)
{
    vm::ClearThreadStateBits(Checked(thread), bits);
}

bool Thread::RequestAbort(vm::ManagedThreadObject* thread)
{
    return vm::RequestThreadAbort(Checked(thread));
}

void Thread::ResetAbort()
{
    vm::ResetThreadAbort(Checked(vm::GetCurrentManagedThread()));
}

void Thread::Interrupt(vm::ManagedThreadObject* thread)
{
    vm::InterruptThread(Checked(thread));
}

CorvanObject* Thread::CachedCulture(vm::ManagedThreadObject* thread)
{
    return CachedCultureOf(thread, vm::kThreadCultureFirstSlot);
}

CorvanObject* Thread::CachedUICulture(vm::ManagedThreadObject* thread)
{
    return CachedCultureOf(thread, vm::kThreadUICultureFirstSlot);
}

void Thread::CacheCulture(vm::ManagedThreadObject* thread, CorvanObject* culture)
{
    CacheCultureOf(thread, culture, vm::kThreadCultureFirstSlot);
}

void Thread::CacheUICulture(vm::ManagedThreadObject* thread, CorvanObject* culture)
{
    CacheCultureOf(thread, culture, vm::kThreadUICultureFirstSlot);
}

ManagedArrayHeader* Thread::SerializedCulture(vm::ManagedThreadObject* thread)
{
    return CopyOfBytes(thread, &vm::ManagedThreadObject::serialized_culture,
                       &vm::ManagedThreadObject::serialized_culture_length);
}

ManagedArrayHeader* Thread::SerializedUICulture(vm::ManagedThreadObject* thread)
{
    return CopyOfBytes(thread, &vm::ManagedThreadObject::serialized_ui_culture,
                       &vm::ManagedThreadObject::serialized_ui_culture_length);
}
} // namespace corvan::icalls::mscorlib::System::Threading
