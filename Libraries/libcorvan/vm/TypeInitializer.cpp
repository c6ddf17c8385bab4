#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ParameterlessCalls.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <new>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
struct WaitingThread
{
    uint64_t thread;
    const VmClassRecord* klass;
};

struct TypeInitializerState
{
    // Serialises the start and the end of every static constructor; the constructors run outside it.
    os::OsLock lock;
    // Threads waiting for another thread's constructor, kept to find waits that would never end.
    std::vector<WaitingThread> waiting;
    // The cells of failed classes, released at tear-down together with the classes.
    std::vector<CorvanObject**> failureCells;
};

TypeInitializerState& State()
{
    // Never destroyed: a static constructor may still run while the process exits.
    static TypeInitializerState* state = new TypeInitializerState();
    return *state;
}

int32_t LoadStarted(const VmClassRecord* klass) { return __atomic_load_n(&klass->type_init_started, __ATOMIC_SEQ_CST); }
uint64_t LoadThread(const VmClassRecord* klass) { return __atomic_load_n(&klass->type_init_thread, __ATOMIC_SEQ_CST); }

// True when waiting for `klass` would close a cycle of threads each waiting for a constructor that another of them
// runs: following the owner of each awaited class leads back to `self`. The caller holds the lock, which every
// waiter registers under, so of two threads closing a cycle at once the second sees the first.
bool WaitWouldDeadlock(const TypeInitializerState& state, const VmClassRecord* klass, uint64_t self)
{
    const VmClassRecord* awaited = klass;
    for (size_t hops = 0; hops <= state.waiting.size(); ++hops)
    {
        if (LoadStarted(awaited) != kTypeInitRunning)
            return false;
        const uint64_t owner = LoadThread(awaited);
        if (owner == self)
            return true;
        const VmClassRecord* next = nullptr;
        for (const WaitingThread& waiter : state.waiting)
            if (waiter.thread == owner)
                next = waiter.klass;
        if (next == nullptr)
            return false;
        awaited = next;
    }
    return false;
}

// Keeps this thread in the waiting list for as long as it waits, whatever ends the wait.
class WaitRegistration
{
public:
    WaitRegistration(TypeInitializerState& state, uint64_t self, const VmClassRecord* klass) : m_State(state), m_Self(self)
    {
        m_State.waiting.push_back({self, klass});
    }
    ~WaitRegistration()
    {
        os::OsLock::AutoLock lock(m_State.lock);
        for (size_t i = 0; i < m_State.waiting.size(); ++i)
            if (m_State.waiting[i].thread == m_Self)
            {
                m_State.waiting[i] = m_State.waiting.back();
                m_State.waiting.pop_back();
                break;
            }
    }
    WaitRegistration(const WaitRegistration&) = delete;
    WaitRegistration& operator=(const WaitRegistration&) = delete;

private:
    TypeInitializerState& m_State;
    uint64_t m_Self;
};

// After a failure `type_init_thread` holds the fixed (scanned, uncollected) cell with the thrown exception.
CorvanObject* RecordedFailure(const VmClassRecord* klass)
{
    auto* cell = reinterpret_cast<CorvanObject**>(static_cast<uintptr_t>(LoadThread(klass)));
    return cell != nullptr ? *cell : nullptr;
}

[[noreturn]] void RaiseTypeInitializationException(VmClassRecord* klass, CorvanObject* inner)
{
    const std::string message =
        "The type initializer for '" + GetTypeName(klass->byval_arg, kTypeNameFormatIL) + "' threw an exception.";
    RaiseManagedException(MakeTypeInitializationException(message.c_str(), inner));
}

// Null when it finished normally, else the managed exception it threw (a missing body counts as one).
CorvanObject* RunStaticConstructor(VmClassRecord* klass)
{
    try
    {
        const VmMethodRecord* constructor = GetTypeInitializer(klass);
        if (constructor == nullptr)
            return nullptr;
        RequireAotCode(constructor);
        if (constructor->invoker != nullptr)
            constructor->invoker(constructor->code, constructor, nullptr, nullptr);
        else
            CallParameterlessStaticMethod(constructor);
        return nullptr;
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        return raised.exception != nullptr ? raised.exception : MakeNullReferenceException();
    }
}

// The lock taken at once and released early or on any exit.
class HeldLock
{
public:
    explicit HeldLock(os::OsLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~HeldLock()
    {
        if (m_Held)
            m_Lock.Unlock();
    }
    void Release()
    {
        m_Held = false;
        m_Lock.Unlock();
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    os::OsLock& m_Lock;
    bool m_Held = true;
};

enum class WaitOutcome
{
    kDone,
    kFailed,
    kRetry,  // the running thread gave up without finishing; start over
};

WaitOutcome WaitForOtherThread(const VmClassRecord* klass)
{
    for (;;)
    {
        if (TypeInitializerHasRun(klass))
            return WaitOutcome::kDone;
        const int32_t started = LoadStarted(klass);
        if (started == kTypeInitFailed)
            return WaitOutcome::kFailed;
        if (started == kTypeInitNotStarted)
            return WaitOutcome::kRetry;
        os::OsThread::Sleep(1, false);
    }
}
} // namespace

void RunTypeInitializerSlow(VmClassRecord* klass)
{
    TypeInitializerState& state = State();
    const uint64_t self = os::OsThread::CurrentThreadId();
    for (;;)
    {
        HeldLock lock(state.lock);
        if (TypeInitializerHasRun(klass))
            return;
        const int32_t started = LoadStarted(klass);
        if (started == kTypeInitFailed)
        {
            lock.Release();
            RaiseTypeInitializationException(klass, RecordedFailure(klass));
        }
        if (started == kTypeInitRunning)
        {
            if (LoadThread(klass) == self || WaitWouldDeadlock(state, klass, self))
                return;
            WaitOutcome outcome;
            {
                WaitRegistration registration(state, self, klass);
                lock.Release();
                outcome = WaitForOtherThread(klass);
            }
            if (outcome == WaitOutcome::kDone)
                return;
            if (outcome == WaitOutcome::kFailed)
                RaiseTypeInitializationException(klass, RecordedFailure(klass));
            continue;
        }
        __atomic_store_n(&klass->type_init_thread, self, __ATOMIC_SEQ_CST);
        __atomic_store_n(&klass->type_init_started, kTypeInitRunning, __ATOMIC_SEQ_CST);
        break;
    }

    CorvanObject* thrown = nullptr;
    try
    {
        thrown = RunStaticConstructor(klass);
    }
    catch (...)
    {
        // Not a managed exception (a thread abort, a native failure): the constructor did not finish, so it may be
        // tried again, and threads waiting for it start over instead of waiting forever.
        os::OsLock::AutoLock lock(state.lock);
        __atomic_store_n(&klass->type_init_thread, uint64_t{0}, __ATOMIC_SEQ_CST);
        __atomic_store_n(&klass->type_init_started, kTypeInitNotStarted, __ATOMIC_SEQ_CST);
        throw;
    }

    {
        os::OsLock::AutoLock lock(state.lock);
        if (thrown == nullptr)
        {
            __atomic_store_n(&klass->type_init_done, 1, __ATOMIC_SEQ_CST);
            __atomic_store_n(&klass->type_init_thread, uint64_t{0}, __ATOMIC_SEQ_CST);
            return;
        }
        auto* cell = static_cast<CorvanObject**>(gc::AllocateFixed(sizeof(CorvanObject*)));
        if (cell != nullptr)
        {
            *cell = thrown;
            try
            {
                state.failureCells.push_back(cell);
            }
            catch (const std::bad_alloc&)
            {
                // Unlisted, the cell only outlives a tear-down; the failure is still recorded.
            }
        }
        __atomic_store_n(&klass->type_init_thread, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cell)), __ATOMIC_SEQ_CST);
        __atomic_store_n(&klass->type_init_started, kTypeInitFailed, __ATOMIC_SEQ_CST);
    }
    RaiseTypeInitializationException(klass, thrown);
}

void ForgetTypeInitializerFailures()
{
    TypeInitializerState& state = State();
    os::OsLock::AutoLock lock(state.lock);
    for (CorvanObject** cell : state.failureCells)
        gc::FreeFixed(cell);
    state.failureCells.clear();
}
} // namespace corvan::vm
