#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"

namespace
{
SceneManagerHooks s_Hooks = {};
}

void SetSceneManagerHooks(const SceneManagerHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : SceneManagerHooks{};
}

const SceneManagerHooks& GetSceneManagerHooks()
{
    return s_Hooks;
}

uint64_t SceneClockNanoseconds()
{
    if (s_Hooks.nanoseconds != nullptr)
        return s_Hooks.nanoseconds();
    return MachTicksToNanoseconds(GetAbsoluteTimeTicks());
}
