// A scripted fault hook for tests: the next n key loads fail, or the next players report a stall.
#pragma once
#include <atomic>

namespace MediaKit
{
struct MediaFaultHook
{
    std::atomic<int> failTracksLoads{0};  // each key load of "tracks" takes one and fails
    std::atomic<int> stalls{0};           // each player time step takes one and posts a stall notification
};
MediaFaultHook& GetMediaFaultHook();
void ResetMediaFaultHook();
}  // namespace MediaKit
