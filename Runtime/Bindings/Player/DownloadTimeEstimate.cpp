#include "Runtime/Bindings/Player/DownloadTimeEstimate.h"
#include "Runtime/Player/RealtimeClock.h"

double EstimateDownloadSecondsRemaining(int32_t done, int32_t total, double start)
{
    return EstimateDownloadSecondsRemainingAt(done, total, start, RealtimeSinceFirstQuery());
}

double EstimateDownloadSecondsRemainingAt(int32_t done, int32_t total, double start, double now)
{
    // Wrapping subtraction, as 32-bit counts give it (the signed overflow itself is not relied on).
    int32_t remaining = int32_t(uint32_t(total) - uint32_t(done));
    if (remaining < 0)
        remaining = 0;
    const double elapsed = now - start > 0.1 ? now - start : 0.1;
    const double rate = double(done) / elapsed;
    return double(remaining) / rate;
}
