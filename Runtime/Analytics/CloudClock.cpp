/*
 * Answers wall-clock and realtime queries through two replaceable function pointers. The pointers
 * are atomic, so a reader on another thread gets either the old or the new function, yet the two
 * are swapped separately and a reader may briefly see one of each.
 */
#include "Runtime/Analytics/CloudClock.h"
#include <atomic>
#include <ctime>
#include "Runtime/Foundation/Threads/MonotonicClock.h"

namespace VelmoEngine::CloudWebService
{
namespace
{
uint64_t SystemWallMilliseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0)
        return 0;
    // 5 s and 250,000,000 ns give 5 * 1000 + 250 = 5250; the remainder below a millisecond is cut
    // off.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

double SystemRealtimeSeconds()
{
    return static_cast<double>(MachTicksToNanoseconds(GetAbsoluteTimeTicks())) * 1e-9;
}

std::atomic<uint64_t (*)()> s_Wall{&SystemWallMilliseconds};
std::atomic<double (*)()> s_Realtime{&SystemRealtimeSeconds};
} // namespace

void SetCloudClock(const CloudClock& clock)
{
    s_Wall.store(clock.wallMilliseconds != nullptr ? clock.wallMilliseconds : &SystemWallMilliseconds);
    s_Realtime.store(clock.realtimeSeconds != nullptr ? clock.realtimeSeconds : &SystemRealtimeSeconds);
}

uint64_t CloudWallMilliseconds() { return s_Wall.load()(); }
uint32_t CloudWallSeconds() { return static_cast<uint32_t>(CloudWallMilliseconds() / 1000u); }
uint32_t CloudRealtimeSeconds() { return static_cast<uint32_t>(s_Realtime.load()()); }
double CloudRealtimeSecondsPrecise() { return s_Realtime.load()(); }
} // namespace VelmoEngine::CloudWebService
