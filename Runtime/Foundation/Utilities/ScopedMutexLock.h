// ScopedMutexLock: a one-pointer guard that holds a RecursiveMutex for the rest of the scope.
#pragma once
#include "Runtime/Foundation/Threads/Mutex.h"

class ScopedMutexLock
{
public:
    explicit ScopedMutexLock(RecursiveMutex& mutex) : m_Mutex(&mutex) { m_Mutex->Lock(); }
    ~ScopedMutexLock() { m_Mutex->Unlock(); }
    ScopedMutexLock(const ScopedMutexLock&) = delete;
    ScopedMutexLock& operator=(const ScopedMutexLock&) = delete;

private:
    RecursiveMutex* m_Mutex;
};
