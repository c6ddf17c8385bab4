#include "Runtime/Animation/Playables/AnimationEvents.h"

#include <cmath>

namespace
{
// How many loops a time reaches: one within the clip or for a clip that does not loop; otherwise the loop the time
// is in, counted from one (none below one).
int32_t LoopCount(float time, const AnimationEventClip& clip)
{
    if (time < clip.length)
        return 1;
    if (clip.loops && clip.length != 0.0f)
        return static_cast<int32_t>(std::floor(time / clip.length)) + 1;
    return 1;
}
} // namespace

void FireClipEvents(const AnimationEventRange& range, AnimationEventFireFunction fire, void* context)
{
    const float t = range.time;
    const float p = range.previousTime;
    const AnimationEventClip& clip = range.clip;
    if (t == p || clip.events == nullptr || clip.eventCount <= 0)
        return;
    const int32_t loops = LoopCount(t, clip);
    if (loops < 1)
        return;
    if (p < t)
    {
        // Forward movement played backwards by a negative direction fires nothing.
        if (std::signbit(range.direction))
            return;
        for (int32_t k = 0; k < loops; ++k)
        {
            const float offset = clip.length * static_cast<float>(k);
            for (int32_t i = 0; i < clip.eventCount; ++i)
            {
                const AnimationEvent& e = clip.events[i];
                if (k == loops - 1 && loops >= 2 && !range.loopedStart && e.time == 0.0f)
                    continue;
                const float te = offset + e.time;
                if (t < te)
                    break;
                if (p < te && !fire(e, range, context))
                    return;
            }
        }
        return;
    }
    for (int32_t k = 0; k < loops; ++k)
    {
        const float offset = clip.length * static_cast<float>(k);
        for (int32_t i = clip.eventCount - 1; i >= 0; --i)
        {
            const AnimationEvent& e = clip.events[i];
            const float te = e.time - offset;
            if (p > te && t <= te && !fire(e, range, context))
                return;
            if (t >= te)
                break;
        }
    }
}
