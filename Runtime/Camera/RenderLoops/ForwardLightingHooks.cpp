/*
 * Keeps a copy of the installed hooks, so the caller's struct need not outlive the call; null
 * uninstalls them.
 */
#include "Runtime/Camera/RenderLoops/ForwardLightingHooks.h"

namespace
{
ForwardLightingHooks s_Hooks = {};
bool s_Installed = false;
}  // namespace

void SetForwardLightingHooks(const ForwardLightingHooks* hooks)
{
    s_Installed = hooks != nullptr;
    s_Hooks = hooks != nullptr ? *hooks : ForwardLightingHooks{};
}

const ForwardLightingHooks* GetForwardLightingHooks()
{
    return s_Installed ? &s_Hooks : nullptr;
}
