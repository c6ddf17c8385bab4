/*
 * Forwards each wait and signal to the mutex or event that the handle owns, and reduces the timed
 * answers to a bool.
 */
#include "Libraries/libcorvan/os/OsHandle.h"

namespace corvan::os
{
bool MutexHandle::Wait()
{
    m_Mutex->Lock(true);
    return true;
}

bool MutexHandle::Wait(uint32_t timeoutMs)
{
    return m_Mutex->TryLock(static_cast<int32_t>(timeoutMs), true) == 1;
}

void MutexHandle::Signal()
{
    m_Mutex->Unlock();
}

bool EventHandle::Wait()
{
    m_Event->Wait(true);
    return true;
}

bool EventHandle::Wait(uint32_t timeoutMs)
{
    // The cast hands 0xFFFFFFFF on as -1.
    return m_Event->Wait(static_cast<int32_t>(timeoutMs), true) != kOsWaitTimedOut;
}

void EventHandle::Signal()
{
    m_Event->Set();
}
} // namespace corvan::os
