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
}
}  // namespace MediaKit
