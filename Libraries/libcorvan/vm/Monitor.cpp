#include "Libraries/libcorvan/vm/Monitor.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"

#include <chrono>

// The spin-wait hint of the processor.
static inline void CorvanCpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

namespace corvan::vm
{
namespace
{
// Entries are never freed while the process runs: a thread may still hold a stale pointer to a record it read from
// a monitor word just before the record went back.
struct MonitorPools
{
    os::OsLockFreeStack records;
    os::OsLockFreeStack nodes;

    MonitorPools()
    {
        records.Init();
        nodes.Init();
    }

    ~MonitorPools()
    {
        while (os::OsLockFreeStackNode* node = records.Pop())
            delete reinterpret_cast<MonitorRecord*>(node);
        while (os::OsLockFreeStackNode* node = nodes.Pop())
            delete reinterpret_cast<MonitorWaitNode*>(node);
    }
};

MonitorPools s_Pools;

MonitorRecord* LoadMonitor(CorvanObject* object)
{
    return __atomic_load_n(&object->monitor, __ATOMIC_SEQ_CST);
}

bool HoldsRecord(CorvanObject* object, MonitorRecord* record)
{
    return LoadMonitor(object) == record;
}

// An uncontended lock needs no record: the monitor word itself holds the owner and the recursion, a thin word
// (owner's thread id << 16 | recursion << 1 | 1; records are aligned, so their low bit is 0). The first thread that
// has to wait for a thin owner, and an owner that Waits or nests deeper than the word counts, inflate the word into a
// record carrying the same owner and recursion. A record goes back to the pool as before; the next lock is thin again.
constexpr uintptr_t kThinBit = 1;
constexpr int kThinOwnerShift = 16;
constexpr int32_t kThinMaxRecursion = 0x7FFF;
// Spins before a thread that finds a thin lock held inflates it and sleeps.
constexpr int kThinSpins = 200;

uintptr_t LoadWord(CorvanObject* object)
{
    return reinterpret_cast<uintptr_t>(LoadMonitor(object));
}
bool SwapWord(CorvanObject* object, uintptr_t expected, uintptr_t desired)
{
    MonitorRecord* want = reinterpret_cast<MonitorRecord*>(expected);
    return __atomic_compare_exchange_n(&object->monitor, &want, reinterpret_cast<MonitorRecord*>(desired), false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}
bool IsThin(uintptr_t word) { return (word & kThinBit) != 0; }
uint64_t ThinOwner(uintptr_t word) { return uint64_t(word) >> kThinOwnerShift; }
int32_t ThinRecursion(uintptr_t word) { return int32_t((word >> 1) & uintptr_t(kThinMaxRecursion)); }
uintptr_t ThinWord(uint64_t owner, int32_t recursion) { return uintptr_t(owner << kThinOwnerShift) | (uintptr_t(recursion) << 1) | kThinBit; }
// Thread ids that do not fit beside the recursion always use records.
bool FitsThinWord(uint64_t me) { return me != 0 && (me >> (64 - kThinOwnerShift)) == 0; }

// The calling thread's id, asked of the OS layer once per thread.
thread_local uint64_t t_CurrentThreadId = 0;
inline uint64_t CurrentThreadIdCached()
{
    uint64_t me = t_CurrentThreadId;
    if (__builtin_expect(me == 0, 0))
        me = t_CurrentThreadId = os::OsThread::CurrentThreadId();
    return me;
}

MonitorRecord* TakeRecord()
{
    if (os::OsLockFreeStackNode* node = s_Pools.records.Pop())
        return reinterpret_cast<MonitorRecord*>(node);
    return new MonitorRecord();
}

void ReturnRecord(MonitorRecord* record)
{
    record->recursion = 1;
    record->owner.store(kMonitorOwnerNone);
    s_Pools.records.Push(&record->pool_link);
}

// Replaces a thin word by a record with the same owner and recursion; false when the word changed first.
bool Inflate(CorvanObject* object, uintptr_t thin)
{
    MonitorRecord* record = TakeRecord();
    record->owner.store(ThinOwner(thin));
    record->recursion = ThinRecursion(thin);
    if (SwapWord(object, thin, reinterpret_cast<uintptr_t>(record)))
        return true;
    ReturnRecord(record);
    return false;
}

MonitorWaitNode* TakeNode()
{
    if (os::OsLockFreeStackNode* node = s_Pools.nodes.Pop())
        return reinterpret_cast<MonitorWaitNode*>(node);
    return new MonitorWaitNode();
}

void ReturnNode(MonitorWaitNode* node)
{
    node->next.store(nullptr);
    node->in_use.store(0);
    node->event.Reset();
    s_Pools.nodes.Push(&node->pool_link);
}

void CheckNotNull(CorvanObject* object)
{
    if (object == nullptr)
        RaiseManagedException(MakeArgumentNullException("obj"));
}

// The caller's record, raising the lock exceptions when the caller does not own the object. A thin lock the caller
// holds is inflated first; with `inflateThin` false it is left thin and the answer is null.
MonitorRecord* OwnedRecord(CorvanObject* object, bool inflateThin = true)
{
    CheckNotNull(object);
    const uint64_t me = CurrentThreadIdCached();
    for (;;)
    {
        const uintptr_t word = LoadWord(object);
        if (word == 0)
            RaiseManagedException(MakeSynchronizationLockException("Object is not locked."));
        if (IsThin(word))
        {
            if (ThinOwner(word) != me)
                RaiseManagedException(MakeSynchronizationLockException("Object has not been locked by this thread."));
            if (!inflateThin)
                return nullptr;
            Inflate(object, word);
            continue;
        }
        MonitorRecord* record = reinterpret_cast<MonitorRecord*>(word);
        if (record->owner.load() != me)
            RaiseManagedException(MakeSynchronizationLockException("Object has not been locked by this thread."));
        return record;
    }
}

// WaitSleepJoin marks a managed thread blocked in a monitor; threads that never attached have no state to mark.
void MarkWaiting(bool waiting)
{
    ManagedThreadObject* thread = GetCurrentManagedThread();
    if (thread == nullptr)
        return;
    if (waiting)
        SetThreadStateBits(thread, kThreadStateWaitSleepJoin);
    else
        ClearThreadStateBits(thread, kThreadStateWaitSleepJoin);
}

// An entry waiter leaving: the detaching thread waits on the leave event until every waiter has seen the change.
void LeaveAsEntryWaiter(CorvanObject* object, MonitorRecord* record)
{
    record->entry_waiters.fetch_sub(1);
    MarkWaiting(false);
    if (!HoldsRecord(object, record))
        record->leave_event.Set();
}

enum class EntryResult
{
    Acquired,
    TimedOut,
    Retry,  // the record was detached meanwhile: start again from the monitor word
};

EntryResult WaitForOwner(CorvanObject* object, MonitorRecord* record, uint64_t me, int32_t timeoutMs)
{
    record->entry_waiters.fetch_add(1);
    MarkWaiting(true);
    if (!HoldsRecord(object, record))
    {
        LeaveAsEntryWaiter(object, record);
        return EntryResult::Retry;
    }
    // Each wait gets what is left of the caller's time-out, so wake-ups that lose the race do not stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    try
    {
        for (;;)
        {
            if (!HoldsRecord(object, record))
            {
                LeaveAsEntryWaiter(object, record);
                return EntryResult::Retry;
            }
            uint64_t unowned = 0;
            if (record->owner.compare_exchange_strong(unowned, me))
            {
                record->entry_waiters.fetch_sub(1);
                MarkWaiting(false);
                return EntryResult::Acquired;
            }
            int32_t wait = -1;
            if (timeoutMs >= 0)
            {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                wait = left.count() > 0 ? static_cast<int32_t>(left.count()) : 0;
            }
            if (wait == 0 || record->entry_semaphore.Wait(wait, true) == os::kOsWaitTimedOut)
                break;
        }
    }
    catch (...)
    {
        LeaveAsEntryWaiter(object, record);
        throw;
    }

    const int32_t previous = record->entry_waiters.fetch_sub(1);
    MarkWaiting(false);
    if (previous == 1 && HoldsRecord(object, record))
    {
        uint64_t unowned = 0;
        if (record->owner.compare_exchange_strong(unowned, me))
            return EntryResult::Acquired;
    }
    if (!HoldsRecord(object, record))
        record->leave_event.Set();
    return EntryResult::TimedOut;
}

void ExitOwned(CorvanObject* object, MonitorRecord* record)
{
    if (record->recursion - 1 >= 1)
    {
        --record->recursion;
        return;
    }
    if (record->entry_waiters.load() != 0)
    {
        record->owner.store(0);
        record->entry_semaphore.Post(1, nullptr);
        return;
    }
    if (record->wait_list.load() != nullptr)
    {
        record->owner.store(0);
        if (record->entry_waiters.load() != 0)
            record->entry_semaphore.Post(1, nullptr);
        return;
    }
    // Detach. A thread that counted itself an entry waiter just before the word changed must see the change before
    // the record can go back; wake it and wait for it to leave.
    __atomic_store_n(&object->monitor, static_cast<MonitorRecord*>(nullptr), __ATOMIC_SEQ_CST);
    if (record->entry_waiters.load() != 0)
    {
        record->leave_event.Reset();
        for (int32_t waiting = record->entry_waiters.load(); waiting != 0; waiting = record->entry_waiters.load())
        {
            record->entry_semaphore.Post(waiting, nullptr);
            record->leave_event.Wait(1, false);
        }
    }
    ReturnRecord(record);
}

// The owner alone changes the wait list (Wait pushes before it leaves, Pulse pops, a woken waiter unlinks after it
// re-entered), so plain relinking is safe here.
void UnlinkNode(MonitorRecord* record, MonitorWaitNode* node)
{
    MonitorWaitNode* current = record->wait_list.load();
    if (current == node)
    {
        record->wait_list.store(node->next.load());
        return;
    }
    while (current != nullptr)
    {
        MonitorWaitNode* next = current->next.load();
        if (next == node)
        {
            current->next.store(node->next.load());
            return;
        }
        current = next;
    }
}
} // namespace

namespace
{
__attribute__((noinline)) bool TryEnterSlow(CorvanObject* object, int32_t timeoutMs)
{
    CheckNotNull(object);
    const uint64_t me = CurrentThreadIdCached();
    const bool thinLocks = FitsThinWord(me);
    int spins = 0;
    for (;;)
    {
        const uintptr_t word = LoadWord(object);
        if (word == 0 && thinLocks)
        {
            if (SwapWord(object, 0, ThinWord(me, 1)))
                return true;
            continue;
        }
        if (IsThin(word))
        {
            if (ThinOwner(word) == me)
            {
                const int32_t recursion = ThinRecursion(word);
                if (recursion < kThinMaxRecursion)
                {
                    if (SwapWord(object, word, ThinWord(me, recursion + 1)))
                        return true;
                }
                else
                {
                    Inflate(object, word);
                }
                continue;
            }
            if (timeoutMs == 0)
                return false;
            // Held by another thread: it usually lets go within a moment; after that, a record to sleep on.
            if (spins++ < kThinSpins)
            {
                CorvanCpuRelax();
                continue;
            }
            Inflate(object, word);
            continue;
        }
        MonitorRecord* record = reinterpret_cast<MonitorRecord*>(word);
        if (record == nullptr)
        {
            MonitorRecord* fresh = TakeRecord();
            fresh->owner.store(me);
            MonitorRecord* expected = nullptr;
            if (__atomic_compare_exchange_n(&object->monitor, &expected, fresh, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
                return true;
            ReturnRecord(fresh);
            continue;
        }
        if (record->owner.load() == me)
        {
            ++record->recursion;
            return true;
        }
        uint64_t unowned = 0;
        if (record->owner.compare_exchange_strong(unowned, me))
        {
            if (HoldsRecord(object, record))
                return true;
            // The record left this object (and may serve another by now): hand it back unowned, and pass on the
            // wake-up an entry waiter may have lost to us.
            record->owner.store(0);
            if (record->entry_waiters.load() != 0)
                record->entry_semaphore.Post(1, nullptr);
            continue;
        }
        if (timeoutMs == 0)
            return false;
        switch (WaitForOwner(object, record, me, timeoutMs))
        {
            case EntryResult::Acquired:
                return true;
            case EntryResult::TimedOut:
                return false;
            case EntryResult::Retry:
                break;
        }
    }
}

__attribute__((noinline)) void ExitSlow(CorvanObject* object)
{
    for (;;)
    {
        MonitorRecord* record = OwnedRecord(object, false);
        if (record != nullptr)
        {
            ExitOwned(object, record);
            return;
        }
        // A thin lock of this thread; a waiter inflating it meanwhile makes the swap fail and the record path take over.
        const uintptr_t word = LoadWord(object);
        if (!IsThin(word))
            continue;
        const int32_t recursion = ThinRecursion(word);
        if (SwapWord(object, word, recursion > 1 ? ThinWord(ThinOwner(word), recursion - 1) : 0))
            return;
    }
}

} // namespace

// The common cases inline: a free object or this thread's thin lock, one swap each way.
bool MonitorTryEnter(CorvanObject* object, int32_t timeoutMs)
{
    if (object != nullptr)
    {
        // The swap is tried without a look at the word first: it answers what the word holds when it fails.
        const uint64_t me = CurrentThreadIdCached();
        MonitorRecord* found = nullptr;
        if (FitsThinWord(me) && __atomic_compare_exchange_n(&object->monitor, &found, reinterpret_cast<MonitorRecord*>(ThinWord(me, 1)),
                                                            false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return true;
        const uintptr_t word = reinterpret_cast<uintptr_t>(found);
        if (IsThin(word) && ThinOwner(word) == me && ThinRecursion(word) < kThinMaxRecursion &&
            SwapWord(object, word, ThinWord(me, ThinRecursion(word) + 1)))
            return true;
    }
    return TryEnterSlow(object, timeoutMs);
}

void MonitorExit(CorvanObject* object)
{
    if (object != nullptr)
    {
        // Most exits leave an outermost thin lock: try that swap first; a failure answers what the word holds.
        const uint64_t me = CurrentThreadIdCached();
        MonitorRecord* found = reinterpret_cast<MonitorRecord*>(ThinWord(me, 1));
        if (FitsThinWord(me) && __atomic_compare_exchange_n(&object->monitor, &found, nullptr, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return;
        const uintptr_t word = reinterpret_cast<uintptr_t>(found);
        if (IsThin(word) && ThinOwner(word) == me && ThinRecursion(word) > 1 && SwapWord(object, word, ThinWord(me, ThinRecursion(word) - 1)))
            return;
    }
    ExitSlow(object);
}

bool MonitorWait(CorvanObject* object, int32_t timeoutMs)
{
    MonitorRecord* record = OwnedRecord(object);
    const int32_t savedRecursion = record->recursion;
    record->recursion = 1;

    MonitorWaitNode* node = nullptr;
    bool timedOut = false;
    CorvanObject* heldBack = nullptr;
    if (timeoutMs != 0)
    {
        node = TakeNode();
        node->in_use.store(1);
        node->next.store(record->wait_list.load());
        record->wait_list.store(node);
        // The list is not empty, so the record stays attached while this thread is away.
        ExitOwned(object, record);
        MarkWaiting(true);
        try
        {
            timedOut = node->event.Wait(timeoutMs, true) == os::kOsWaitTimedOut;
        }
        catch (const CorvanExceptionWrapper& raised)
        {
            // Delivered once the lock is held again, as managed code expects of an interrupted Wait.
            heldBack = raised.exception;
        }
        MarkWaiting(false);
    }
    else
    {
        ExitOwned(object, record);
    }

    MonitorEnter(object);
    // Entered again: the word may be thin by now (the record was detached while this thread was away); the saved depth
    // goes on a record, where it fits whatever its size.
    MonitorRecord* current = OwnedRecord(object);
    current->recursion = savedRecursion;
    if (node != nullptr)
    {
        // A node still listed timed out (or was interrupted); it can only be on the record it was pushed on, which
        // stayed attached while the node was listed.
        if (current == record)
            UnlinkNode(record, node);
        ReturnNode(node);
    }
    if (heldBack != nullptr)
        throw CorvanExceptionWrapper{heldBack};
    return !timedOut;
}

void MonitorPulse(CorvanObject* object)
{
    // A thin lock has no record, so nobody waits on it.
    MonitorRecord* record = OwnedRecord(object, false);
    if (record == nullptr)
        return;
    if (MonitorWaitNode* head = record->wait_list.load())
    {
        record->wait_list.store(head->next.load());
        head->next.store(nullptr);
        head->event.Set();
    }
}

void MonitorPulseAll(CorvanObject* object)
{
    MonitorRecord* record = OwnedRecord(object, false);
    if (record == nullptr)
        return;
    while (MonitorWaitNode* head = record->wait_list.load())
    {
        record->wait_list.store(head->next.load());
        head->next.store(nullptr);
        head->event.Set();
    }
}

bool MonitorIsLocked(CorvanObject* object)
{
    CheckNotNull(object);
    const uintptr_t word = LoadWord(object);
    if (IsThin(word))
        return true;
    MonitorRecord* record = reinterpret_cast<MonitorRecord*>(word);
    if (record == nullptr)
        return false;
    const uint64_t owner = record->owner.load();
    return owner != 0 && owner != kMonitorOwnerNone;
}

bool MonitorIsOwnedByCurrentThread(CorvanObject* object)
{
    CheckNotNull(object);
    const uintptr_t word = LoadWord(object);
    if (IsThin(word))
        return ThinOwner(word) == os::OsThread::CurrentThreadId();
    MonitorRecord* record = reinterpret_cast<MonitorRecord*>(word);
    return record != nullptr && record->owner.load() == os::OsThread::CurrentThreadId();
}
} // namespace corvan::vm
