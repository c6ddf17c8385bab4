/*
 * Wraps a recursive pthread mutex: a thread may lock again what it holds, and must unlock once per
 * lock.
 */
#include "Runtime/Foundation/Threads/Mutex.h"

RecursiveMutex::RecursiveMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

RecursiveMutex::~RecursiveMutex() { pthread_mutex_destroy(&m_Mutex); }
void RecursiveMutex::Lock() { pthread_mutex_lock(&m_Mutex); }
void RecursiveMutex::Unlock() { pthread_mutex_unlock(&m_Mutex); }
bool RecursiveMutex::TryLock() { return pthread_mutex_trylock(&m_Mutex) == 0; }
void RecursiveMutex::BlockUntilUnlocked()
{
    // Succeeds at once when the calling thread already holds the mutex.
    Lock();
    Unlock();
}
