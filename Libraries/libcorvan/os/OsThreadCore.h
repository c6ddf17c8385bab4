// The POSIX half of a thread object: its handle, the wait it is blocked in and its queued callbacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <vector>

namespace corvan::os
{
struct OsWaitObject;

using OsThreadCallback = void (*)(void* data);
using OsThreadStartRoutine = void* (*)(void* argument);

constexpr uint64_t kOsDefaultThreadStackSize = 0x100000;

struct OsThreadCore
{
    OsThreadCore();
    ~OsThreadCore();
    OsThreadCore(const OsThreadCore&) = delete;
    OsThreadCore& operator=(const OsThreadCore&) = delete;

    // Appends to the queue; returns the unlock result.
    int Enqueue(OsThreadCallback function, void* data);
    bool HasPendingCallbacks();
    // Runs queued callbacks in arrival order, each without the queue lock held.
    void RunPendingCallbacks();

    struct PendingCallback
    {
        OsThreadCallback function;
        void* data;
    };

    std::atomic<uint64_t> handle{0}; // the pthread_t, doubling as the thread id
    std::atomic<OsWaitObject*> currentWait{nullptr};
    OsThreadStartRoutine startRoutine = nullptr;
    void* startArgument = nullptr;
    pthread_mutex_t lock;
    std::vector<PendingCallback> pendingCallbacks;
    uint64_t stackSize = kOsDefaultThreadStackSize;
};
} // namespace corvan::os
