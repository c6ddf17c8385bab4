// How the player reaches the game-manager table and its loaders. The persistence layer owns the
// table and the loaders and installs them here at start-up; until then the player keeps the
// managers it makes itself in a table of its own and the loaders are absent.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class Object;

// The game-manager slots the player reads.
enum GameManagerSlot : int
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kRuntimeInitializeOnLoadManagerSlot = 18,
    kGameManagerSlotCount = 28
};

struct GameManagerTableHooks
{
    Object* (*managerInSlot)(int slot);
    void (*setManagerInSlot)(int slot, Object* manager);
    // The two start-up loaders; each answers "" on success or the error text.
    core::string (*loadNoGraphics)(const core::string& managersPath);
    core::string (*loadWithGraphics)(const core::string& managersPath, const core::string& assetsPath, uint32_t slotMask);
};

// Installs the table (copied); null goes back to the player's own table. Entries may be null.
void SetGameManagerTableHooks(const GameManagerTableHooks* hooks);
const GameManagerTableHooks& GetGameManagerTableHooks();

Object* GameManagerInSlot(int slot);
void SetGameManagerInSlot(int slot, Object* manager);
inline bool IsGameManagerLoaded(int slot)
{
    return GameManagerInSlot(slot) != nullptr;
}
