/*
 * Converts the network manager's settings to and from a packed byte form. Reading checks the
 * header and entry count first, fills a separate table and replaces the settings only at the end.
 * Writing emits the same fields in the same order, so a change to one side needs the same change
 * in the other.
 */
#include "Runtime/Networking/NetworkSettings.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Four GUID words, the file id and the path id: 28 bytes. The stored form has no padding, so
// sizeof of the structs would not do.
const size_t kEntryBytes = 4 * 4 + 4 + 8;

class StoredReader
{
public:
    StoredReader(const uint8_t* data, size_t size, bool swap) : m_Data(data), m_Size(size), m_Swap(swap) {}
    template<class T>
    bool Take(T& value)
    {
        // The position never passes the size, so the subtraction cannot wrap. A failed Take leaves
        // both value and position alone.
        if (m_Size - m_At < sizeof(T))
            return false;
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, m_Data + m_At, sizeof(T));
        if (m_Swap)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        std::memcpy(&value, bytes, sizeof(T));
        m_At += sizeof(T);
        return true;
    }
    size_t Left() const { return m_Size - m_At; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
    bool m_Swap;
};

template<class T>
void Put(dynamic_array<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (uint8_t b : bytes)
        out.push_back(b);
}
}  // namespace

void NetworkManagerSettings::RestoreDefaults()
{
    debugLevel = 0;
    sendrate = 15.0f;
    assetToPrefab.clear();
}

bool NetworkManagerSettings::Read(const uint8_t* data, size_t size, bool swapBytes)
{
    // Null data counts as empty, so the first Take fails.
    StoredReader in(data, data ? size : 0, swapBytes);
    int32_t level = 0;
    float rate = 0;
    int32_t count = 0;
    // Dividing the bytes left bounds the count without overflow: 60 bytes allow 2 entries. The
    // Takes in the loop below therefore cannot run short and go unchecked.
    if (!in.Take(level) || !in.Take(rate) || !in.Take(count) || count < 0 ||
        static_cast<size_t>(count) > in.Left() / kEntryBytes)
    {
        ReportLogMessage("The stored network manager settings are cut or malformed; the settings are kept", 0,
                         __FILE__, __LINE__, kLogModeError);
        return false;
    }
    std::map<GUID, PrefabReference> table;
    for (int32_t i = 0; i < count; ++i)
    {
        GUID guid;
        PrefabReference prefab;
        for (uint32_t& word : guid.data)
            in.Take(word);
        in.Take(prefab.fileID);
        in.Take(prefab.pathID);
        table.emplace(guid, prefab);  // the first entry of a GUID stays
    }
    debugLevel = level;
    sendrate = rate;
    assetToPrefab.swap(table);
    return true;
}

void NetworkManagerSettings::Write(dynamic_array<uint8_t>& out) const
{
    Put(out, debugLevel);
    Put(out, sendrate);
    Put(out, static_cast<int32_t>(assetToPrefab.size()));
    for (const auto& [guid, prefab] : assetToPrefab)
    {
        for (uint32_t word : guid.data)
            Put(out, word);
        Put(out, prefab.fileID);
        Put(out, prefab.pathID);
    }
}

std::map<int32_t, GUID> NetworkManagerSettings::BuildPrefabToAsset(
    const std::function<int32_t(const PrefabReference&)>& instanceID) const
{
    std::map<int32_t, GUID> reverse;
    for (const auto& [guid, prefab] : assetToPrefab)
        reverse.emplace(instanceID(prefab), guid);
    return reverse;
}
