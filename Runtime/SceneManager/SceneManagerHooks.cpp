#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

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

core::string SceneDataFilePath(const core::string& fileName)
{
    const char* folder = s_Hooks.dataFolder != nullptr ? s_Hooks.dataFolder() : nullptr;
    if (folder == nullptr || folder[0] == '\0' || fileName.empty())
        return fileName;
    return JoinPaths(core::string(folder), fileName);
}
