/*
 * Keeps one process-wide set of fault counters, which are set in advance and used up one at a
 * time.
 */
#include "Platform/MediaKit/MediaFaultHook.h"

namespace MediaKit
{
MediaFaultHook& GetMediaFaultHook()
{
    static MediaFaultHook hook;
    return hook;
}

void ResetMediaFaultHook()
{
    GetMediaFaultHook().failTracksLoads = 0;
    GetMediaFaultHook().stalls = 0;
    GetMediaFaultHook().failItems = 0;
    GetMediaFaultHook().failPlayers = 0;
    GetMediaFaultHook().failOutputs = 0;
}

bool TakeMediaFault(std::atomic<int>& counter)
{
    int pending = counter.load();
    // A failed exchange reloads pending, so racing callers cannot take the same fault twice.
    while (pending > 0)
        if (counter.compare_exchange_weak(pending, pending - 1))
            return true;
    return false;
}
}  // namespace MediaKit
