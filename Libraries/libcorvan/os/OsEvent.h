// Manual- or auto-reset event of the runtime.
#pragma once

#include "Libraries/libcorvan/os/OsWaitStatus.h"

#include <cstdint>

namespace corvan::os
{
struct OsWaitObject;

class OsEvent
{
public:
    explicit OsEvent(bool manualReset = false, bool initiallySet = false);
    ~OsEvent();
    OsEvent(const OsEvent&) = delete;
    OsEvent& operator=(const OsEvent&) = delete;

    int Set();   // wakes every waiter; an auto-reset event lets one of them through
    int Reset();
    OsWaitStatus Wait(bool interruptible = false);
    OsWaitStatus Wait(int32_t timeoutMs, bool interruptible);

private:
    OsWaitObject* m_Object;
};
} // namespace corvan::os
