// The network manager's stored settings: the log level, the send rate and the prefabs that may be network-
// instantiated, keyed by asset GUID (ordered as four unsigned words, data[0] first), with the reverse table the
// sending side looks a prefab's GUID up in.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include "Runtime/Foundation/Utilities/GUID.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct PrefabReference
{
    int32_t fileID = 0;
    int64_t pathID = 0;
};
inline bool operator==(const PrefabReference& a, const PrefabReference& b)
{
    return a.fileID == b.fileID && a.pathID == b.pathID;
}

struct NetworkManagerSettings
{
    int32_t debugLevel = 0;
    float sendrate = 15.0f;
    std::map<GUID, PrefabReference> assetToPrefab;

    void RestoreDefaults();
    // The stored form: debug level, send rate, entry count (int32), then per entry four GUID words, the file id
    // (int32) and the path id (int64); little-endian, or every word swapped when swapBytes is set. A GUID already
    // present keeps its first entry. False, with the settings unchanged, for a cut or lying stream.
    bool Read(const uint8_t* data, size_t size, bool swapBytes);
    void Write(dynamic_array<uint8_t>& out) const;
    // Instance id of each prefab to its GUID, in GUID order; an instance id already present keeps its first GUID.
    std::map<int32_t, GUID> BuildPrefabToAsset(const std::function<int32_t(const PrefabReference&)>& instanceID) const;
};
