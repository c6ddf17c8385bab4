#include "Runtime/Player/RealtimeClock.h"
#include <atomic>
#include <ctime>

namespace
{
double SystemSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::atomic<RealtimeSource> s_Source{&SystemSeconds};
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
    return SystemSeconds();
}

void SetRealtimeSource(RealtimeSource source)
{
    s_Source.store(source != nullptr ? source : &SystemSeconds, std::memory_order_release);
    s_HasOrigin.store(false, std::memory_order_release);
}
