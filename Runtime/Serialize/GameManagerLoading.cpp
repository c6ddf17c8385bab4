/*
 * Loads the global managers in two passes and puts them in the manager slots. Both passes have the
 * persistent manager turn a path and local identifier into an instance identifier, resolve that to
 * an object and check its class against the manager table. The first pass needs every slot on its
 * list; the second goes by a mask, accepts absent managers and then loads the preloaded assets. A
 * pass stops at its first failure, and slots filled before that keep their managers.
 */
#include "Runtime/Serialize/GameManagerLoading.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
core::string FailedToLoad(int slot)
{
    return FormatString(
        "Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support "
        "versions.",
        ManagerSlotClassName(slot), slot);
}

Object* ResolveStored(PersistentManager& manager, const core::string& path, int64_t localIdentifier)
{
    return PPtrBase::Resolve(manager.InstanceIdForFileObject(path, localIdentifier));
}

bool IsGameManager(const Object* object)
{
    return object != nullptr && object->IsDerivedFrom(GameManager::GetTypeRecordStatic());
}
}  // namespace

core::string LoadGlobalGameManagersNoGraphics(const core::string& path)
{
    PersistentManager* manager = PersistentManagerInstance();
    if (manager == nullptr)
        return core::string("The persistent manager does not exist.");
    const GameManagerTable& table = GameManagerTableAddress();
    const int slots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot, kQualitySettingsSlot,
                         kRuntimeInitializeOnLoadManagerSlot};
    for (int slot : slots)
    {
        Object* object = ResolveStored(*manager, path, slot + 1);
        // A missing object is a failure in this pass. The slot is emptied first, so no earlier
        // manager stays in it.
        if (!IsGameManager(object))
        {
            SetGameManagerInSlot(slot, nullptr);
            return FailedToLoad(slot);
        }
        SetGameManagerInSlot(slot, static_cast<GameManager*>(object));
        if (table.types[slot] == nullptr || !object->IsDerivedFrom(table.types[slot]))
            return FailedToLoad(slot);
    }
    return core::string();
}

core::string LoadGlobalGameManagersWithGraphics(const core::string& managersPath, const core::string& assetsPath, uint32_t slotMask)
{
    PersistentManager* manager = PersistentManagerInstance();
    if (manager == nullptr)
        return core::string("The persistent manager does not exist.");
    const GameManagerTable& table = GameManagerTableAddress();
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        // Slot 5 is selected by mask value 32. A skipped slot keeps what it held.
        if ((slotMask & (1u << slot)) == 0 || table.types[slot] == nullptr)
            continue;
        Object* object = ResolveStored(*manager, managersPath, slot + 1);
        // Every user casts its slot to the slot's class: an object of another class (a damaged file) must never sit
        // there.
        if (object != nullptr && !object->IsDerivedFrom(table.types[slot]))
        {
            SetGameManagerInSlot(slot, nullptr);
            return FailedToLoad(slot);
        }
        // An object that did not resolve is no error here: the slot becomes null and the loop goes
        // on.
        SetGameManagerInSlot(slot, IsGameManager(object) ? static_cast<GameManager*>(object) : nullptr);
    }

    Object* first = ResolveStored(*manager, assetsPath, 1);
    // The class is checked before the cast, so an object 1 of another class counts as missing
    // PreloadData.
    PreloadData* preload = first != nullptr && first->Is<PreloadData>() ? static_cast<PreloadData*>(first) : nullptr;
    if (preload == nullptr)
        return core::string("PreloadData is missing. It should always be there.");
    // Only identifiers are gathered here, so that one LoadObjects call takes the whole list.
    dynamic_array<int32_t> assets(kMemTempAlloc);
    for (const PPtr<Object>& asset : preload->m_Assets)
        assets.push_back(asset.GetInstanceID());
    LoadProgress progress;
    manager->LoadObjects(assets.data(), assets.size(), progress);
    // A nonzero answer from LoadFileCompletely means failure.
    if (manager->LoadFileCompletely(assetsPath))
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed");
    return core::string();
}
