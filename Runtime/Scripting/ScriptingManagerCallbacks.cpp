/*
 * Keeps one process-wide list of build routines and one of release routines, and hands both out by
 * reference. A null routine is skipped, so a caller may register just one of the two.
 */
#include "Runtime/Scripting/ScriptingManagerCallbacks.h"

namespace
{
// Constant-initialised: usable from any static initialiser.
constinit ScriptingCallbackList s_StartupCallbacks;
constinit ScriptingCallbackList s_ReleaseCallbacks;
} // namespace

void RegisterScriptingStartupCallbacks(ScriptingCallbackList::Function build, ScriptingCallbackList::Function release)
{
    if (build != nullptr)
        s_StartupCallbacks.Register(build);
    if (release != nullptr)
        s_ReleaseCallbacks.Register(release);
}

ScriptingCallbackList& ScriptingStartupCallbacks()
{
    return s_StartupCallbacks;
}

ScriptingCallbackList& ScriptingReleaseCallbacks()
{
    return s_ReleaseCallbacks;
}
