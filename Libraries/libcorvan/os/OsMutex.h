// Recursive, waitable mutex of the runtime (the class library's Mutex).
#pragma once

#include "Libraries/libcorvan/os/OsWaitStatus.h"

#include <cstdint>

namespace corvan::os
{
struct OsWaitObject;

class OsMutex
{
public:
    explicit OsMutex(bool initiallyOwned = false);
    ~OsMutex();
    OsMutex(const OsMutex&) = delete;
    OsMutex& operator=(const OsMutex&) = delete;

    // Cannot report failure: a failed wait returns without owning. Callers that must know use TryLock.
    void Lock(bool interruptible = false);
    // 1 when the caller owns the mutex afterwards (the recursive case included), else 0.
    int TryLock(int32_t timeoutMs, bool interruptible);
    // False, changing nothing, when the caller does not hold the mutex.
    bool Unlock();

private:
    OsWaitObject* m_Object;
};
} // namespace corvan::os
