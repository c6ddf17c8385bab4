// The process-wide list of attached threads and the lock that guards it, the thread-static sizes and every thread's
// block array. The list lives in fixed collector memory, so the objects in it stay alive while they are listed.
#pragma once

#include <cstdint>

namespace corvan::os
{
class OsLock;
}

namespace corvan::vm
{
struct ManagedThreadObject;

os::OsLock& ThreadsLock();

// Callers hold ThreadsLock.
void AddAttachedThread(ManagedThreadObject* thread);
// Wakes threads waiting for a thread to end; false when it was not listed.
bool RemoveAttachedThread(ManagedThreadObject* thread);
bool IsThreadAttached(ManagedThreadObject* thread);
uint32_t AttachedThreadsCount();
ManagedThreadObject* AttachedThreadByIndex(uint32_t index);
void ClearAttachedThreads();

// Set at shutdown (under ThreadsLock); no thread attaches afterwards.
bool ThreadsShuttingDown();
void SetThreadsShuttingDown(bool shuttingDown);

// Waits until `thread` is no longer listed or the time-out passes (-1 without limit); true when it is gone.
bool WaitForThreadDetach(ManagedThreadObject* thread, int32_t timeoutMs);
} // namespace corvan::vm
