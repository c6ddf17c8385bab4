/*
 * Keeps one process-wide copy of the hook table, replaced whole on each install.
 */
#include "Runtime/Player/PlayerCoreHooks.h"

namespace
{
PlayerCoreHooks s_Hooks = {};
}

void SetPlayerCoreHooks(const PlayerCoreHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : PlayerCoreHooks{};
}

const PlayerCoreHooks& GetPlayerCoreHooks()
{
    return s_Hooks;
}
