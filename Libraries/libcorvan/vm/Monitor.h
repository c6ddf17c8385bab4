// Object monitors: the lock and condition of every managed object (the managed lock statement, Monitor.Enter/Exit,
// Wait, Pulse and PulseAll). An object's monitor word stays null until it is first locked; the record attached then
// goes back to a lock-free pool when the last owner leaves and nobody waits.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsLockFreeStack.h"
#include "Libraries/libcorvan/os/OsSemaphore.h"

#include <atomic>
#include <cstdint>

namespace corvan::vm
{
// A thread blocked in Wait sleeps on its node's event; nodes are pooled.
struct MonitorWaitNode
{
    os::OsLockFreeStackNode pool_link;  // first: the pool's link
    std::atomic<MonitorWaitNode*> next{nullptr};
    os::OsEvent event{false, false};
    std::atomic<int32_t> in_use{0};
};

// The owner of a record that lies in the pool or is being handed back.
inline constexpr uint64_t kMonitorOwnerNone = ~uint64_t{0};

// Raises System.ArgumentNullException for a null object; the waits are interruptible, so an interrupt or an abort
// aimed at the waiting thread propagates from them.
bool MonitorTryEnter(CorvanObject* object, int32_t timeoutMs);
inline void MonitorEnter(CorvanObject* object) { MonitorTryEnter(object, -1); }
// Raise System.Threading.SynchronizationLockException "Object is not locked." for an object without a record and
// "Object has not been locked by this thread." for one the caller does not own.
void MonitorExit(CorvanObject* object);
// False when the time-out passed before a pulse.
bool MonitorWait(CorvanObject* object, int32_t timeoutMs);
void MonitorPulse(CorvanObject* object);
void MonitorPulseAll(CorvanObject* object);
bool MonitorIsLocked(CorvanObject* object);
// True when the calling thread owns the object's monitor.
bool MonitorIsOwnedByCurrentThread(CorvanObject* object);
} // namespace corvan::vm

// The record an object's monitor word points to. Every field other threads read changes only atomically; the
// recursion belongs to the owner.
struct MonitorRecord
{
    corvan::os::OsLockFreeStackNode pool_link;  // first: the pool's link
    std::atomic<uint64_t> owner{corvan::vm::kMonitorOwnerNone};  // the owner's OS thread id; 0 while unowned
    int32_t recursion = 1;
    std::atomic<int32_t> entry_waiters{0};
    corvan::os::OsSemaphore entry_semaphore{0, 0x7FFFFFFF};
    corvan::os::OsEvent leave_event{false, false};
    std::atomic<corvan::vm::MonitorWaitNode*> wait_list{nullptr};  // newest first
};
