// How the player reaches the game managers: the slot table is the object model's
// (GameManagerTable.h); the two start-up loaders are the persistence layer's, called through this
// small table so tests can put loaders of their own in their place.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

enum : int
{
    kGameManagerSlotCount = kManagerSlotCount
};

struct GameManagerTableHooks
{
    // The two start-up loaders; each answers "" on success or the error text.
    core::string (*loadNoGraphics)(const core::string& managersPath);
    core::string (*loadWithGraphics)(const core::string& managersPath, const core::string& assetsPath, uint32_t slotMask);
};

// Installs the loaders (copied); null, or a null entry, stands for the persistence layer's own.
void SetGameManagerTableHooks(const GameManagerTableHooks* hooks);
const GameManagerTableHooks& GetGameManagerTableHooks();
