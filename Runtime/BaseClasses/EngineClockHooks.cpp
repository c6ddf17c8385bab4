#include "Runtime/BaseClasses/EngineClockHooks.h"

namespace
{
EngineClockHooks s_Hooks = {};

double Read(double (*clock)())
{
    return clock != nullptr ? clock() : 0.0;
}
}

void SetEngineClockHooks(const EngineClockHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : EngineClockHooks{};
}

double GetFixedClockTime()
{
    return Read(s_Hooks.fixedTime);
}

double GetFrameClockTime()
{
    return Read(s_Hooks.frameTime);
}

double GetActiveClockTime()
{
    return Read(s_Hooks.activeTime);
}

int32_t GetEngineFrameCount()
{
    return s_Hooks.frameCount != nullptr ? s_Hooks.frameCount() : 0;
}
