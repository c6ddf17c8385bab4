/*
 * Keeps one process-wide function pointer in an atomic and answers each time query through it, or
 * through std::time while it is null.
 */
#include "Runtime/Foundation/Utilities/WallClock.h"
#include <atomic>
#include <ctime>

namespace
{
constinit std::atomic<WallClockSource> s_Source{nullptr};
}

void SetWallClockSource(WallClockSource source)
{
    s_Source.store(source, std::memory_order_relaxed);
}

int64_t WallClockNow()
{
    const WallClockSource source = s_Source.load(std::memory_order_relaxed);
    return source != nullptr ? source() : static_cast<int64_t>(std::time(nullptr));
}
