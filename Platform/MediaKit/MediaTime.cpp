/*
 * Builds, converts, scales and compares rational times, turning bad input into an invalid time (or
 * NAN seconds) rather than an error, with MediaTimeMake's timescale check deciding which times
 * count as valid.
 */
#include "Platform/MediaKit/MediaTime.h"
#include <cmath>

namespace MediaKit
{
MediaTime MediaTimeMake(int64_t value, int32_t timescale)
{
    MediaTime time;
    time.value = value;
    time.timescale = timescale;
    time.flags = timescale > 0 ? static_cast<uint32_t>(kMediaTimeFlagsValid) : 0u;
    return time;
}

MediaTime MediaTimeInvalid()
{
    return MediaTime();
}

MediaTime MediaTimeZero()
{
    return MediaTimeMake(0, 1);
}

MediaTime MediaTimeMakeWithSeconds(double seconds, int32_t timescale)
{
    if (timescale <= 0 || !std::isfinite(seconds))
        return MediaTimeInvalid();
    return MediaTimeMake(static_cast<int64_t>(std::llround(seconds * timescale)), timescale);
}

double MediaTimeGetSeconds(MediaTime time)
{
    if (!time.IsValid())
        return NAN;
    return static_cast<double>(time.value) / time.timescale;
}

MediaTime MediaTimeMultiplyByRatio(MediaTime time, int32_t multiplier, int32_t divisor)
{
    if (!time.IsValid() || divisor == 0)
        return MediaTimeInvalid();
    // The value is widened before the division, so the fraction survives until rounding:
    // 1001/30000 times 1/2 is 500.5 and becomes 501/30000.
    long double scaled = static_cast<long double>(time.value) * multiplier / divisor;
    return MediaTimeMake(static_cast<int64_t>(std::llroundl(scaled)), time.timescale);
}

int MediaTimeCompare(MediaTime a, MediaTime b)
{
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid() ? 0 : (a.IsValid() ? 1 : -1);
    // Cross-multiplied in 128 bits, so no timescale pair loses precision.
    __int128 left = static_cast<__int128>(a.value) * b.timescale;
    // Timescales made valid by MediaTimeMake are positive, so the products keep the order: 1/2
    // against 300/600 gives 600 and 600, hence 0.
    __int128 right = static_cast<__int128>(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}
}  // namespace MediaKit
