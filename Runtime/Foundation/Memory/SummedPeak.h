// The peak of a counter kept as a sum of parts: raised to the current sum whenever a part
// reaches a new high of its own (the sum cannot reach one without some part doing so).
#pragma once
#include <atomic>
#include <cstddef>

// Raises peak to now when higher; returns the peak.
inline size_t RaiseSummedPeak(std::atomic<size_t>& peak, size_t now)
{
    size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed))
    {
    }
    return now > seen ? now : seen;
}
