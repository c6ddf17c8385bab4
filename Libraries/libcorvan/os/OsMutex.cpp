#include "Libraries/libcorvan/os/OsMutex.h"

#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/os/OsWaitObject.h"

namespace corvan::os
{
OsMutex::OsMutex(bool initiallyOwned) : m_Object(new OsWaitObject(OsWaitObjectKind::Mutex, 1))
{
    if (initiallyOwned)
        Lock(false);
}

OsMutex::~OsMutex()
{
    delete m_Object;
}

void OsMutex::Lock(bool interruptible)
{
    TryLock(kOsInfiniteTimeout, interruptible);
}

int OsMutex::TryLock(int32_t timeoutMs, bool interruptible)
{
    const uint64_t self = OsThread::CurrentThreadId();
    if (m_Object->owner.load(std::memory_order_relaxed) == self)
    {
        m_Object->recursion.fetch_add(1, std::memory_order_relaxed);
        return 1;
    }
    if (m_Object->Wait(timeoutMs, interruptible) != kOsWaitSuccess)
        return 0;
    m_Object->owner.store(self, std::memory_order_relaxed);
    m_Object->recursion.store(1, std::memory_order_relaxed);
    return 1;
}

bool OsMutex::Unlock()
{
    // Only the owner lowers the depth: a thread that does not hold the mutex must not release another's lock.
    if (m_Object->owner.load(std::memory_order_relaxed) != OsThread::CurrentThreadId() ||
        m_Object->recursion.load(std::memory_order_relaxed) == 0)
        return false;
    if (m_Object->recursion.fetch_sub(1, std::memory_order_relaxed) != 1)
        return true;
    pthread_mutex_lock(&m_Object->lock);
    m_Object->state = 1;
    m_Object->owner.store(0, std::memory_order_relaxed);
    if (m_Object->waiters != 0)
        pthread_cond_signal(&m_Object->condition);
    pthread_mutex_unlock(&m_Object->lock);
    return true;
}
} // namespace corvan::os
