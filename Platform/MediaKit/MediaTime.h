// Time records of the media layer: a rational time (value / timescale) with validity flags, and the arithmetic
// the loaders use. Values are exact integers; conversions to seconds round only where asked.
#pragma once
#include <cstdint>

namespace MediaKit
{
enum : uint32_t
{
    kMediaTimeFlagsValid = 1,
    kMediaTimeFlagsIndefinite = 16,
};

struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    bool IsValid() const { return (flags & kMediaTimeFlagsValid) != 0; }
};

MediaTime MediaTimeMake(int64_t value, int32_t timescale);
MediaTime MediaTimeInvalid();
MediaTime MediaTimeZero();
// Seconds rounded to the nearest step of the timescale.
MediaTime MediaTimeMakeWithSeconds(double seconds, int32_t timescale);
double MediaTimeGetSeconds(MediaTime time);
// time x multiplier / divisor, in the time's own timescale (rounded to nearest). A divisor of 0 gives an invalid
// time instead of a division by zero.
MediaTime MediaTimeMultiplyByRatio(MediaTime time, int32_t multiplier, int32_t divisor);
// -1, 0, 1; an invalid time sorts before every valid one.
int MediaTimeCompare(MediaTime a, MediaTime b);
}  // namespace MediaKit
