#pragma once

namespace corvan::os
{
// Result of every wait of the OS layer.
enum OsWaitStatus : int
{
    kOsWaitSuccess = 0,
    kOsWaitFailed = 1, // the condition wait reported an error other than a time-out
    kOsWaitTimedOut = 2,
};

// Time-out value that waits without limit; 0 polls.
constexpr int kOsInfiniteTimeout = -1;
} // namespace corvan::os
