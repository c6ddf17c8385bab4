/*
 * Holds the process-wide table of scene hooks and supplies defaults for the clock and data folder
 * entries when they are unset.
 */
#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Foundation/Utilities/StringComparison.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

namespace
{
SceneManagerHooks s_Hooks = {};
}

// The table is copied, so the caller's may go away, and each call replaces all entries.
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
    // A file of a mounted bundle archive, or an absolute path, is named as it is.
    if (folder == nullptr || folder[0] == '\0' || fileName.empty() || fileName[0] == '/' || StartsWith(fileName.c_str(), "archive:/"))
        return fileName;
    return JoinPaths(core::string(folder), fileName);
}
