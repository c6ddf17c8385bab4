/*
 * Holds the pair of start-up loaders in use, beginning with the persistence layer's own.
 */
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Serialize/GameManagerLoading.h"

namespace
{
constexpr GameManagerTableHooks kPersistenceLoaders = {&LoadGlobalGameManagersNoGraphics, &LoadGlobalGameManagersWithGraphics};
GameManagerTableHooks s_Hooks = kPersistenceLoaders;
}

void SetGameManagerTableHooks(const GameManagerTableHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : kPersistenceLoaders;
    // Entries are defaulted one by one, so a test may replace a single loader and callers can
    // invoke both without a null check.
    if (s_Hooks.loadNoGraphics == nullptr)
        s_Hooks.loadNoGraphics = kPersistenceLoaders.loadNoGraphics;
    if (s_Hooks.loadWithGraphics == nullptr)
        s_Hooks.loadWithGraphics = kPersistenceLoaders.loadWithGraphics;
}

const GameManagerTableHooks& GetGameManagerTableHooks()
{
    return s_Hooks;
}
