/*
 * Each operation on a holder goes by its created flag, which is set only after sem_init succeeds
 * and cleared by Destroy, so a repeated Create or Destroy does nothing. Waits and signals on a
 * holder without a semaphore return early, and all but TryWait report it. A wait that a signal
 * handler interrupts (EINTR) is started again.
 */
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cerrno>
#include <ctime>

GcdSemaphore::~GcdSemaphore()
{
    PlatformSemaphore::Destroy(*this);
}

void PlatformSemaphore::Create(GcdSemaphore& holder)
{
    if (holder.m_Created)
        return;
    if (sem_init(&holder.m_Semaphore, 0, 0) != 0)
    {
        ReportLogMessage("Failed to create a semaphore", errno, "", 0, 1);
        return;
    }
    holder.m_Created = 1;
}

void PlatformSemaphore::Wait(GcdSemaphore& holder)
{
    if (!holder.m_Created)
    {
        ReportLogMessage("Waiting on a semaphore that was never created", 0, "", 0, 1);
        return;
    }
    while (sem_wait(&holder.m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

bool PlatformSemaphore::WaitFor(GcdSemaphore& holder, int milliseconds)
{
    if (!holder.m_Created)
    {
        ReportLogMessage("Waiting on a semaphore that was never created", 0, "", 0, 1);
        return false;
    }
    if (milliseconds < 0)
    {
        Wait(holder);
        return true;
    }
    // sem_timedwait takes an absolute realtime clock value, so the deadline is computed once and
    // an interrupted wait resumes without growing longer.
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // tv_nsec must stay below one second. With 1500 ms added at 0.7 s past a second, the sum is
    // 1,200,000,000 ns, which becomes 0.2 s and one more second.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    for (;;)
    {
        if (sem_timedwait(&holder.m_Semaphore, &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool PlatformSemaphore::TryWait(GcdSemaphore& holder)
{
    if (!holder.m_Created)
        return false;
    while (sem_trywait(&holder.m_Semaphore) != 0)
    {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void PlatformSemaphore::Signal(GcdSemaphore& holder)
{
    if (!holder.m_Created)
    {
        ReportLogMessage("Signalling a semaphore that was never created", 0, "", 0, 1);
        return;
    }
    sem_post(&holder.m_Semaphore);
}

void PlatformSemaphore::Destroy(GcdSemaphore& holder)
{
    if (!holder.m_Created)
        return;
    sem_destroy(&holder.m_Semaphore);
    holder.m_Created = 0;
}

void PlatformSemaphore::Reset(GcdSemaphore& holder)
{
    Destroy(holder);
    Create(holder);
}
