// The clocks the cloud services read: wall-clock time (batch ids, expiry, event time stamps) and the realtime
// clock (batch and retry timers). Tests put their own clock in place.
#pragma once
#include <cstdint>

namespace VelmoEngine::CloudWebService
{
struct CloudClock
{
    // Milliseconds since the Unix epoch; 0 when the clock cannot be read.
    uint64_t (*wallMilliseconds)() = nullptr;
    // Seconds of the realtime clock (monotonic).
    double (*realtimeSeconds)() = nullptr;
};

// Null functions restore the system's clocks.
void SetCloudClock(const CloudClock& clock);
uint64_t CloudWallMilliseconds();
uint32_t CloudWallSeconds();
uint32_t CloudRealtimeSeconds();
double CloudRealtimeSecondsPrecise();
} // namespace VelmoEngine::CloudWebService
