#include "Runtime/Player/RealtimeClock.h"
#include <atomic>
#include <cstdint>
#include <ctime>

namespace
{
std::atomic<RealtimeSource> s_Source{&SecondsSinceBoot};
// NaN-free sentinel: no origin taken yet.
std::atomic<bool> s_HasOrigin{false};
double s_Origin = 0.0;
}

double RealtimeSinceFirstQuery()
{
    double now = s_Source.load(std::memory_order_acquire)();
    if (!s_HasOrigin.load(std::memory_order_acquire))
    {
        // The origin is taken by the shell's first statement on the main thread, before any other
        // thread can ask; the flag only orders the store for later readers.
        s_Origin = now;
        s_HasOrigin.store(true, std::memory_order_release);
    }
    return now - s_Origin;
}

double SecondsSinceBoot()
{
    // The clock since boot, suspended time included; unlike wall-clock time minus the boot time
    // it never jumps when the date is set.
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    const int64_t microseconds = static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    return static_cast<double>(microseconds) * 1e-6;
}

void SetRealtimeSource(RealtimeSource source)
{
    s_Source.store(source != nullptr ? source : &SecondsSinceBoot, std::memory_order_release);
    s_HasOrigin.store(false, std::memory_order_release);
}
