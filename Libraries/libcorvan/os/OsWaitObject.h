// The record under mutexes, events and semaphores, and the one wait algorithm they share.
#pragma once

#include "Libraries/libcorvan/os/OsWaitStatus.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace corvan::os
{
class OsThread;

enum class OsWaitObjectKind : int32_t
{
    Mutex = 0,
    ManualResetEvent = 1,
    AutoResetEvent = 2,
    Semaphore = 3,
};

struct OsWaitObject
{
    OsWaitObject(OsWaitObjectKind kind, uint32_t initialState);
    // Destroys the lock and condition under the process-wide lifetime lock, so a concurrent
    // OsThread::QueueCallback never broadcasts on a destroyed condition.
    ~OsWaitObject();
    OsWaitObject(const OsWaitObject&) = delete;
    OsWaitObject& operator=(const OsWaitObject&) = delete;

    // timeoutMs: negative waits without limit, 0 polls. Queued callbacks of the caller run during an
    // interruptible wait; one that throws ends the wait with its exception.
    OsWaitStatus Wait(int32_t timeoutMs, bool interruptible);

    OsWaitObjectKind kind;
    pthread_mutex_t lock;
    pthread_cond_t condition;
    uint32_t state;   // mutex: 1 free, 0 owned; event: 1 set; semaphore: the count
    uint32_t waiters; // threads blocked on the condition
    // Mutex only: the owning thread's system id (0: none), changed by the owning thread alone, read unlocked by
    // threads testing for recursion or ownership. Kept by id so threads the runtime never adopted own it too.
    std::atomic<uint64_t> owner{0};
    std::atomic<uint32_t> recursion{0};
    uint32_t maximumCount = 0; // semaphore only
};

// Wakes every thread blocked on the object so that it looks at its queued callbacks.
void WakeWaitersForCallbacks(OsWaitObject* object);
} // namespace corvan::os
