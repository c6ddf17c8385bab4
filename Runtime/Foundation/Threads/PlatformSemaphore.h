// The platform's counting semaphore (a POSIX semaphore here) and the holder that keeps it.
#pragma once
#include <cstdint>
#include <semaphore.h>

// Holds one platform semaphore; the destructor releases it when one was created.
class GcdSemaphore
{
public:
    GcdSemaphore() = default;
    ~GcdSemaphore();
    GcdSemaphore(const GcdSemaphore&) = delete;
    GcdSemaphore& operator=(const GcdSemaphore&) = delete;

    bool IsCreated() const { return m_Created != 0; }

private:
    friend struct PlatformSemaphore;
    uint32_t m_Created = 0;
    sem_t m_Semaphore;
};

struct PlatformSemaphore
{
    // A semaphore with initial count 0, stored in the holder (a created one is kept).
    static void Create(GcdSemaphore& holder);
    // Waits without time-out.
    static void Wait(GcdSemaphore& holder);
    // Waits at most the given number of milliseconds; true when signalled.
    static bool WaitFor(GcdSemaphore& holder, int milliseconds);
    // Takes a pending signal without waiting; true when there was one.
    static bool TryWait(GcdSemaphore& holder);
    // Signals once.
    static void Signal(GcdSemaphore& holder);
    // Releases the semaphore now (the holder's destructor does the same).
    static void Destroy(GcdSemaphore& holder);
    // Releases the semaphore and creates a fresh one with count 0: pending signals are dropped.
    static void Reset(GcdSemaphore& holder);
};

// A semaphore that exists from construction to destruction.
class Semaphore
{
public:
    Semaphore() { PlatformSemaphore::Create(m_Holder); }
    void WaitForSignal() { PlatformSemaphore::Wait(m_Holder); }
    bool WaitForSignal(int milliseconds) { return PlatformSemaphore::WaitFor(m_Holder, milliseconds); }
    bool TryWait() { return PlatformSemaphore::TryWait(m_Holder); }
    void Signal() { PlatformSemaphore::Signal(m_Holder); }
    GcdSemaphore& Holder() { return m_Holder; }

private:
    GcdSemaphore m_Holder;
};
