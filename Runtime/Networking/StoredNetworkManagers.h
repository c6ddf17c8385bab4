// The networking's two global game managers as the object model stores them: the network manager's settings
// (slot 13: log level, send rate and the prefabs that may be network-instantiated, by asset GUID) and the master
// server interface (slot 14, no fields). Each holds the running networking object a session attaches to it; the
// player's per-frame slot update steps that object, and an attached network manager takes the stored settings.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/GUID.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

class NetworkManager;
class MasterServerInterface;

struct AssetToPrefabEntry
{
    StoredGUID first;
    PPtr<GameObject> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(first);
        VELMO_TRANSFER(second);
    }
};

class StoredNetworkManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(StoredNetworkManager)
public:
    StoredNetworkManager(MemoryLabel label, ObjectCreationMode mode);
    void RestoreDefaults() override;
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();
    static void CleanupClass();

    int32_t GetDebugLevel() const { return m_DebugLevel; }
    float GetSendrate() const { return m_Sendrate; }
    // Adds a prefab under its GUID; a GUID already present keeps its first prefab.
    void AddPrefab(const GUID& guid, int32_t prefabInstanceID);
    // The prefab's instance id stored under the GUID, 0 when absent.
    int32_t FindPrefab(const GUID& guid) const;
    // The GUID of a prefab by its instance id; false when the prefab is not in the table.
    bool FindAsset(int32_t prefabInstanceID, GUID& guid) const;
    size_t GetPrefabCount() const { return m_AssetToPrefab.size(); }

    // The running manager (not owned) takes the stored log level and send rate; null detaches.
    void Attach(NetworkManager* running);
    NetworkManager* GetAttached() const { return m_Running; }
    void Update();

private:
    // The stored table in GUID order, one entry per GUID (the first kept), and its reverse by instance id.
    void RebuildTables();

    int32_t m_DebugLevel;
    float m_Sendrate;
    dynamic_array<AssetToPrefabEntry> m_AssetToPrefab;
    std::map<int32_t, GUID> m_PrefabToAsset;
    NetworkManager* m_Running = nullptr;
};

class StoredMasterServerInterface : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(StoredMasterServerInterface)
public:
    StoredMasterServerInterface(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS

    void Attach(MasterServerInterface* running) { m_Running = running; }
    MasterServerInterface* GetAttached() const { return m_Running; }
    void Update();

private:
    MasterServerInterface* m_Running = nullptr;
};

// The slot update the player calls each frame for slot 13 or 14 (other slots do nothing).
void UpdateNetworkManagerInSlot(int slot);
