#include "Runtime/Scripting/ScriptImageFilterHooks.h"

namespace
{
ScriptImageFilterHooks& Installed()
{
    static ScriptImageFilterHooks s_Hooks{nullptr, nullptr};
    return s_Hooks;
}
} // namespace

void SetScriptImageFilterHooks(const ScriptImageFilterHooks* hooks)
{
    Installed() = hooks != nullptr ? *hooks : ScriptImageFilterHooks{nullptr, nullptr};
}

const ScriptImageFilterHooks& GetScriptImageFilterHooks()
{
    return Installed();
}
