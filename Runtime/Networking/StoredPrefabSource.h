// Network instantiation over the object model: the prefabs are those the stored network manager lists by asset
// GUID (m_AssetToPrefab), a clone is the engine's instantiation of the prefab (or of one of its components) at the
// given pose, woken before it is handed back.
#pragma once
#include "Runtime/Networking/NetworkPrefabSource.h"

class StoredNetworkManager;

class StoredPrefabSource final : public NetworkPrefabSource
{
public:
    explicit StoredPrefabSource(const StoredNetworkManager& settings) : m_Settings(settings) {}
    LookUp Find(const GUID& guid, void*& prefab) override;
    int32_t ComponentCount(void* prefab) override;
    // The clone's view components are listed depth first, each object's in component order.
    void* Clone(void* prefab, int32_t componentIndex, const float position[3], const float rotation[4],
                dynamic_array<NetworkView*>& views) override;
    void FinishClone(void* clone, const NetworkMessageInfo& info) override;

private:
    const StoredNetworkManager& m_Settings;
};
