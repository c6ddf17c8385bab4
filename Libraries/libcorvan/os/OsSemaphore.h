// Counting semaphore of the runtime with a maximum count.
#pragma once

#include "Libraries/libcorvan/os/OsWaitStatus.h"

#include <cstdint>

namespace corvan::os
{
struct OsWaitObject;

class OsSemaphore
{
public:
    OsSemaphore(int32_t initialCount, int32_t maximumCount);
    ~OsSemaphore();
    OsSemaphore(const OsSemaphore&) = delete;
    OsSemaphore& operator=(const OsSemaphore&) = delete;

    // 1 and the old count in previousCount (may be null) on success; 0 and no change when the count
    // would pass the maximum or releaseCount is not positive.
    int Post(int32_t releaseCount, int32_t* previousCount);
    OsWaitStatus Wait(bool interruptible = false);
    OsWaitStatus Wait(int32_t timeoutMs, bool interruptible);

private:
    OsWaitObject* m_Object;
};
} // namespace corvan::os
