/*
 * Keeps the stored network settings and prefab table, and steps the running networking objects
 * attached to the two managers. Loading and AddPrefab both end in RebuildTables, which restores
 * the sorted order FindPrefab searches by and the reverse map FindAsset uses. Attach copies the
 * stored settings into the running manager, and loading repeats that for one already attached.
 * Class initialization installs the slot update as a player hook, through which both Update
 * methods are reached.
 */
#include "Runtime/Networking/StoredNetworkManagers.h"
#include <algorithm>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Player/PlayerCoreHooks.h"

VELMO_DEFINE_NATIVE_CLASS(StoredNetworkManager, 149, &ProduceNativeObject<StoredNetworkManager>,
                          &StoredNetworkManager::InitializeClass, nullptr, &StoredNetworkManager::CleanupClass)
VELMO_DEFINE_NATIVE_CLASS(StoredMasterServerInterface, 155, &ProduceNativeObject<StoredMasterServerInterface>, nullptr,
                          nullptr, nullptr)

namespace
{
GUID ToGUID(const StoredGUID& stored)
{
    return GUID(stored.data[0], stored.data[1], stored.data[2], stored.data[3]);
}

StoredGUID ToStored(const GUID& guid)
{
    StoredGUID stored;
    std::copy(guid.data, guid.data + 4, stored.data);
    return stored;
}

// Sorting and FindPrefab's binary search must share this order; comparing entries in any other way
// would make lookups miss.
bool EntryLess(const AssetToPrefabEntry& a, const AssetToPrefabEntry& b)
{
    return ToGUID(a.first) < ToGUID(b.first);
}
}  // namespace

StoredNetworkManager::StoredNetworkManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    RestoreDefaults();
}

void StoredNetworkManager::RestoreDefaults()
{
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear_elements();
    m_PrefabToAsset.clear();
}

template<class TransferFunction>
void StoredNetworkManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    VELMO_TRANSFER(m_DebugLevel);
    VELMO_TRANSFER(m_Sendrate);
    // A pass that remaps references visits only the prefab pointers; the GUID keys, log level and
    // send rate hold no references.
    if constexpr (TransferFunction::kRemapsReferences)
    {
        for (AssetToPrefabEntry& entry : m_AssetToPrefab)
            TransferField(transfer, "second", entry.second);
    }
    else
    {
        // The array is transferred as a field of type map, the form the stored table has.
        if (transfer.BeginField("m_AssetToPrefab", "map", &m_AssetToPrefab, kTransferMetaHideInEditor) != 0)
            TransferArrayBody(transfer, m_AssetToPrefab);
        transfer.EndField();
    }
    // A file may list entries in any order or repeat them, so the tables are rebuilt after
    // reading.
    if constexpr (TransferFunction::kIsReading)
        RebuildTables();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(StoredNetworkManager)

void StoredNetworkManager::RebuildTables()
{
    // The stored map is ordered and unique by GUID; a file that repeats a GUID keeps its first entry.
    std::stable_sort(m_AssetToPrefab.begin(), m_AssetToPrefab.end(), &EntryLess);
    // Only neighbours are compared, so this relies on the sort above. The entries A=1, B=2, A=3
    // sort stably to A=1, A=3, B=2 and shrink to A=1, B=2.
    auto last = std::unique(m_AssetToPrefab.begin(), m_AssetToPrefab.end(),
                            [](const AssetToPrefabEntry& a, const AssetToPrefabEntry& b) { return ToGUID(a.first) == ToGUID(b.first); });
    m_AssetToPrefab.resize_initialized(static_cast<size_t>(last - m_AssetToPrefab.begin()), AssetToPrefabEntry());
    m_PrefabToAsset.clear();
    for (const AssetToPrefabEntry& entry : m_AssetToPrefab)
        m_PrefabToAsset.emplace(entry.second.GetInstanceID(), ToGUID(entry.first));  // the first GUID of a prefab stays
}

void StoredNetworkManager::PostLoad(int mode)
{
    (void)mode;
    RebuildTables();
    // A manager attached before loading still runs on the older settings, so attaching it again
    // hands over the loaded ones.
    if (m_Running != nullptr)
        Attach(m_Running);
}

void StoredNetworkManager::AddPrefab(const GUID& guid, int32_t prefabInstanceID)
{
    AssetToPrefabEntry entry;
    entry.first = ToStored(guid);
    entry.second = PPtr<GameObject>(prefabInstanceID);
    // Appended last, the new entry sorts behind one with the same GUID and is then dropped, which
    // is how the first prefab is kept.
    m_AssetToPrefab.push_back(entry);
    RebuildTables();
}

int32_t StoredNetworkManager::FindPrefab(const GUID& guid) const
{
    AssetToPrefabEntry key;
    key.first = ToStored(guid);
    // The search yields the first entry not below the key, which may be the end or a larger GUID,
    // so the match is checked before use. The key's prefab plays no part.
    auto found = std::lower_bound(m_AssetToPrefab.begin(), m_AssetToPrefab.end(), key, &EntryLess);
    return found != m_AssetToPrefab.end() && ToGUID(found->first) == guid ? found->second.GetInstanceID() : 0;
}

bool StoredNetworkManager::FindAsset(int32_t prefabInstanceID, GUID& guid) const
{
    auto found = m_PrefabToAsset.find(prefabInstanceID);
    if (found == m_PrefabToAsset.end())
        return false;
    guid = found->second;
    return true;
}

// The pointer is kept without ownership and Update calls through it, so whoever owns the running
// manager must attach null before destroying it.
void StoredNetworkManager::Attach(NetworkManager* running)
{
    m_Running = running;
    if (running == nullptr)
        return;
    // Only log level and send rate are set from storage; the other settings, if any, go over as a
    // new NetworkManagerSettings has them.
    NetworkManagerSettings settings;
    settings.debugLevel = m_DebugLevel;
    settings.sendrate = m_Sendrate;
    running->ApplySettings(settings);
}

void StoredNetworkManager::Update()
{
    if (m_Running != nullptr)
        m_Running->NetworkUpdate();
}

void StoredNetworkManager::InitializeClass()
{
    // A slot update someone else installed is kept.
    PlayerCoreHooks hooks = GetPlayerCoreHooks();
    // The hooks are fetched, changed in one member and set again as a whole, so the other hooks
    // stay as they were.
    if (hooks.updateNetworkManagerInSlot == nullptr)
    {
        hooks.updateNetworkManagerInSlot = &UpdateNetworkManagerInSlot;
        SetPlayerCoreHooks(&hooks);
    }
}

void StoredNetworkManager::CleanupClass()
{
    PlayerCoreHooks hooks = GetPlayerCoreHooks();
    // Only this class's own function is taken out; an update installed by someone else survives
    // the cleanup.
    if (hooks.updateNetworkManagerInSlot == &UpdateNetworkManagerInSlot)
    {
        hooks.updateNetworkManagerInSlot = nullptr;
        SetPlayerCoreHooks(&hooks);
    }
}

template<class TransferFunction>
void StoredMasterServerInterface::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(StoredMasterServerInterface)

void StoredMasterServerInterface::Update()
{
    if (m_Running != nullptr)
        m_Running->NetworkUpdate();
}

void UpdateNetworkManagerInSlot(int slot)
{
    // An unloaded manager gives null and is skipped. The type is checked along with the slot
    // because the casts below are unchecked.
    GameManager* manager = GameManagerInSlotIfLoaded(slot);
    if (manager == nullptr)
        return;
    if (slot == kNetworkManagerSlot && manager->Is<StoredNetworkManager>())
        static_cast<StoredNetworkManager*>(manager)->Update();
    else if (slot == kMasterServerInterfaceSlot && manager->Is<StoredMasterServerInterface>())
        static_cast<StoredMasterServerInterface*>(manager)->Update();
}
