// What network instantiation needs of the object model: the prefabs registered by asset GUID, and cloning one with
// the network views of the clone listed in hierarchy order (depth first, components in order).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/GUID.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Networking/NetworkView.h"

class NetworkPrefabSource
{
public:
    enum LookUp
    {
        kFound,
        kAbsent,     // the GUID is not in the asset-to-prefab table
        kNotAPrefab, // the entry resolves to no game object
    };
    virtual ~NetworkPrefabSource() = default;
    virtual LookUp Find(const GUID& guid, void*& prefab) = 0;
    virtual int32_t ComponentCount(void* prefab) = 0;
    // The clone of the prefab (componentIndex 255) or of its component at that index, without a parent; its views
    // are appended in hierarchy order.
    virtual void* Clone(void* prefab, int32_t componentIndex, const float position[3], const float rotation[4],
                        dynamic_array<NetworkView*>& views) = 0;
    // The clone's new objects wake; then its scripts hear OnNetworkInstantiate.
    virtual void FinishClone(void* clone, const NetworkMessageInfo& info) = 0;
};
