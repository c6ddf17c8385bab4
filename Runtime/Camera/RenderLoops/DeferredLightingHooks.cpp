/*
 * Keeps its own copy of the installed hooks, so the caller's struct need not outlive the call;
 * passing null uninstalls them.
 */
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"

namespace
{
DeferredLightingHooks s_Hooks = {};
bool s_Installed = false;
}  // namespace

void SetDeferredLightingHooks(const DeferredLightingHooks* hooks)
{
    s_Installed = hooks != nullptr;
    s_Hooks = hooks != nullptr ? *hooks : DeferredLightingHooks{};
}

const DeferredLightingHooks* GetDeferredLightingHooks()
{
    return s_Installed ? &s_Hooks : nullptr;
}
