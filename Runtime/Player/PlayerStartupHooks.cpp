/*
 * Copies the installed hook table into one static table; null resets every entry to null.
 */
#include "Runtime/Player/PlayerStartupHooks.h"

namespace
{
PlayerStartupHooks s_Hooks = {};
}

void SetPlayerStartupHooks(const PlayerStartupHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : PlayerStartupHooks{};
}

const PlayerStartupHooks& GetPlayerStartupHooks()
{
    return s_Hooks;
}
