/*
 * Keeps one global host pointer, not owned here and null until set.
 */
#include "Runtime/Animation/Director/PlayableScriptHost.h"

namespace
{
PlayableScriptHost* g_Host = nullptr;
}

void SetPlayableScriptHost(PlayableScriptHost* host)
{
    g_Host = host;
}

PlayableScriptHost* GetPlayableScriptHost()
{
    return g_Host;
}
