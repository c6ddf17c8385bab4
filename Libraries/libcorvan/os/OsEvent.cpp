/*
 * Keeps the event as a 0 or 1 state in an owned wait object; Set and Reset change it under that
 * object's lock, and both Wait forms delegate to it.
 */
#include "Libraries/libcorvan/os/OsEvent.h"

#include "Libraries/libcorvan/os/OsWaitObject.h"

namespace corvan::os
{
OsEvent::OsEvent(bool manualReset, bool initiallySet)
    : m_Object(new OsWaitObject(manualReset ? OsWaitObjectKind::ManualResetEvent : OsWaitObjectKind::AutoResetEvent,
                                initiallySet ? 1u : 0u))
{
}

OsEvent::~OsEvent()
{
    delete m_Object;
}

int OsEvent::Set()
{
    pthread_mutex_lock(&m_Object->lock);
    // A flag, not a count: two Set calls before any wait leave the same state as one.
    m_Object->state = 1;
    if (m_Object->waiters != 0)
        pthread_cond_broadcast(&m_Object->condition);
    pthread_mutex_unlock(&m_Object->lock);
    return 0;
}

int OsEvent::Reset()
{
    pthread_mutex_lock(&m_Object->lock);
    m_Object->state = 0;
    pthread_mutex_unlock(&m_Object->lock);
    return 0;
}

OsWaitStatus OsEvent::Wait(bool interruptible)
{
    return m_Object->Wait(kOsInfiniteTimeout, interruptible);
}

OsWaitStatus OsEvent::Wait(int32_t timeoutMs, bool interruptible)
{
    return m_Object->Wait(timeoutMs, interruptible);
}
} // namespace corvan::os
