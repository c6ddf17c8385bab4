// RecursiveMutex: the engine mutex (a recursive POSIX mutex) and its scoped lock.
#pragma once
#include <pthread.h>

class RecursiveMutex
{
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();
    // Waits until no other thread holds the mutex (lock, then unlock at once).
    void BlockUntilUnlocked();

    class AutoLock
    {
    public:
        explicit AutoLock(RecursiveMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;
    private:
        RecursiveMutex& m_Mutex;
    };

private:
    pthread_mutex_t m_Mutex;
};

typedef RecursiveMutex Mutex;
