// The remaining-time estimate the download handlers share: the bytes still to come over the mean rate since the
// download started. The byte counts are 32-bit, as the handlers keep them: a download past 2 GiB wraps them and
// the estimate is wrong from there (no handler here streams that much).
#pragma once
#include <cstdint>

// Seconds left at the real-time clock's now; start is that clock's reading when the download began.
double EstimateDownloadSecondsRemaining(int32_t done, int32_t total, double start);
// The same at a given now: more bytes done than the total leave 0; less than 0.1 s elapsed counts as 0.1 s; with
// nothing done yet the rate is 0 and the result is +infinity (bytes remain) or not-a-number (none remain).
double EstimateDownloadSecondsRemainingAt(int32_t done, int32_t total, double start, double now);
