// The runtime's plain lock: a recursive POSIX mutex with no other bookkeeping (the hot-path lock).
#pragma once

#include <pthread.h>

namespace corvan::os
{
class OsLock
{
public:
    OsLock();
    ~OsLock();
    OsLock(const OsLock&) = delete;
    OsLock& operator=(const OsLock&) = delete;

    void Lock();
    void Unlock();

    class AutoLock
    {
    public:
        explicit AutoLock(OsLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        OsLock& m_Lock;
    };

private:
    pthread_mutex_t* m_Mutex;
};
} // namespace corvan::os
