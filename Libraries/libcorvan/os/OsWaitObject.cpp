#include "Libraries/libcorvan/os/OsWaitObject.h"

#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/os/OsThreadCore.h"

#include <cerrno>
#include <ctime>

namespace corvan::os
{
namespace
{
pthread_mutex_t s_LifetimeLock = PTHREAD_MUTEX_INITIALIZER;

timespec DeadlineAfter(int32_t timeoutMs)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec deadline;
    deadline.tv_sec = now.tv_sec + timeoutMs / 1000;
    deadline.tv_nsec = now.tv_nsec + static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// Runs the caller's queued callbacks with the object's lock released, and holds the lock again when it returns or
// throws. A callback may so take any lock, also one its queuer holds while it queues and wakes this object (which
// takes the object's lock), and may wait itself. The queue is last seen empty under the lock, so a wake-up sent while
// the callbacks ran is not needed.
void RunCallbacksUnlocked(OsThreadCore* core, OsWaitObject* object)
{
    while (core->HasPendingCallbacks())
    {
        pthread_mutex_unlock(&object->lock);
        try
        {
            core->RunPendingCallbacks();
        }
        catch (...)
        {
            pthread_mutex_lock(&object->lock);
            throw;
        }
        pthread_mutex_lock(&object->lock);
        // A wait inside a callback pointed the thread's wake-ups at its own object.
        core->currentWait.store(object);
    }
}
} // namespace

OsWaitObject::OsWaitObject(OsWaitObjectKind objectKind, uint32_t initialState)
    : kind(objectKind), state(initialState), waiters(0)
{
    pthread_mutex_init(&lock, nullptr);
    // Timed waits measure against the monotonic clock, so wall-clock changes do not stretch or cut them.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

OsWaitObject::~OsWaitObject()
{
    pthread_mutex_lock(&s_LifetimeLock);
    pthread_mutex_destroy(&lock);
    pthread_cond_destroy(&condition);
    pthread_mutex_unlock(&s_LifetimeLock);
}

void WakeWaitersForCallbacks(OsWaitObject* object)
{
    pthread_mutex_lock(&s_LifetimeLock);
    if (object != nullptr)
    {
        // Taking the object's lock closes the window between a waiter's last look at its queue and its block on the
        // condition. No waiter holds it while it runs callbacks, so a callback may queue for others too.
        pthread_mutex_lock(&object->lock);
        pthread_cond_broadcast(&object->condition);
        pthread_mutex_unlock(&object->lock);
    }
    pthread_mutex_unlock(&s_LifetimeLock);
}

OsWaitStatus OsWaitObject::Wait(int32_t timeoutMs, bool interruptible)
{
    OsThread* const self = OsThread::GetCurrentIfKnown();
    OsThreadCore* const core = self != nullptr ? self->core : nullptr;
    // A thread unknown to the registry has no callback queue; its waits cannot be interrupted.
    if (core == nullptr)
        interruptible = false;
    const bool limited = timeoutMs >= 0;

    if (timeoutMs != 0 && interruptible)
        core->RunPendingCallbacks();

    pthread_mutex_lock(&lock);
    if (state == 0)
    {
        if (timeoutMs == 0)
        {
            pthread_mutex_unlock(&lock);
            return kOsWaitTimedOut;
        }

        OsWaitStatus status = kOsWaitSuccess;
        try
        {
            if (interruptible)
                core->currentWait.store(this);
            const timespec deadline = limited ? DeadlineAfter(timeoutMs) : timespec{};
            for (;;)
            {
                // The state is looked at after the callbacks, under the lock, so what a callback let happen counts.
                if (interruptible)
                    RunCallbacksUnlocked(core, this);
                if (state != 0)
                    break;
                ++waiters;
                const int result = limited ? pthread_cond_timedwait(&condition, &lock, &deadline)
                                           : pthread_cond_wait(&condition, &lock);
                --waiters;
                if (result == ETIMEDOUT)
                {
                    status = kOsWaitTimedOut;
                    break;
                }
                if (result != 0)
                {
                    status = kOsWaitFailed;
                    break;
                }
            }
            if (interruptible)
                core->currentWait.store(nullptr);
        }
        catch (...)
        {
            if (interruptible)
                core->currentWait.store(nullptr);
            pthread_mutex_unlock(&lock);
            throw;
        }
        if (status != kOsWaitSuccess)
        {
            pthread_mutex_unlock(&lock);
            // Callbacks queued as the wait ran out still run in it, and a throw still ends it.
            if (interruptible)
                core->RunPendingCallbacks();
            return status;
        }
    }

    switch (kind)
    {
        case OsWaitObjectKind::Mutex:
        case OsWaitObjectKind::AutoResetEvent:
            state = 0;
            break;
        case OsWaitObjectKind::Semaphore:
            if (state != 0)
            {
                --state;
                // The poster signals once; pass the wake-up on while units remain.
                if (state > 0 && waiters != 0)
                    pthread_cond_signal(&condition);
            }
            break;
        case OsWaitObjectKind::ManualResetEvent:
            break;
    }
    pthread_mutex_unlock(&lock);
    return kOsWaitSuccess;
}
} // namespace corvan::os
