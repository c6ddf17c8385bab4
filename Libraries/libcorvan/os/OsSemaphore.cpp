#include "Libraries/libcorvan/os/OsSemaphore.h"

#include "Libraries/libcorvan/os/OsWaitObject.h"

namespace corvan::os
{
OsSemaphore::OsSemaphore(int32_t initialCount, int32_t maximumCount)
    : m_Object(new OsWaitObject(OsWaitObjectKind::Semaphore, static_cast<uint32_t>(initialCount)))
{
    m_Object->maximumCount = static_cast<uint32_t>(maximumCount);
}

OsSemaphore::~OsSemaphore()
{
    delete m_Object;
}

int OsSemaphore::Post(int32_t releaseCount, int32_t* previousCount)
{
    // A non-positive release would lower or wrap the unsigned count.
    if (releaseCount <= 0)
        return 0;
    pthread_mutex_lock(&m_Object->lock);
    const uint64_t wanted = static_cast<uint64_t>(m_Object->state) + static_cast<uint64_t>(releaseCount);
    if (wanted > m_Object->maximumCount)
    {
        pthread_mutex_unlock(&m_Object->lock);
        return 0;
    }
    const uint32_t old = m_Object->state;
    m_Object->state = static_cast<uint32_t>(wanted);
    pthread_cond_signal(&m_Object->condition);
    pthread_mutex_unlock(&m_Object->lock);
    if (previousCount != nullptr)
        *previousCount = static_cast<int32_t>(old);
    return 1;
}

OsWaitStatus OsSemaphore::Wait(bool interruptible)
{
    return m_Object->Wait(kOsInfiniteTimeout, interruptible);
}

OsWaitStatus OsSemaphore::Wait(int32_t timeoutMs, bool interruptible)
{
    return m_Object->Wait(timeoutMs, interruptible);
}
} // namespace corvan::os
