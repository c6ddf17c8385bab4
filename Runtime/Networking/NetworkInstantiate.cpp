// Network instantiation: the parameters of "__RPCNetworkInstantiate", the clone and its view ids.
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkManager.h"

using namespace netkit;

namespace
{
// Carried in the one-byte component index of the call. An index of 255 skips the range check
// against the prefab's component count, while a smaller one must lie below that count.
const int32_t kWholeObject = 255;
}

// Reads the fields in the order WriteInstantiateParameters writes them, so the two must change
// together. All the ids are read before the prefab is looked up or cloned, so a call that is cut
// short creates nothing. *malformed is set only when the parameters cannot be read; an absent
// asset, a non-prefab or a bad component index returns null and leaves the flag alone.
void* NetworkManager::InstantiateFromRPC(BitStream& parameters, const SystemAddress& sender, uint64_t timestamp,
                                         bool* malformed)
{
    uint32_t group = 0;
    GUID guid;
    uint8_t componentIndex = 0;
    float position[3] = {};
    float rotation[4] = {};
    int32_t count = 0;
    bool ok = parameters.Read(group);
    for (uint32_t& word : guid.data)
        ok = ok && parameters.Read(word);
    ok = ok && parameters.Read(componentIndex);
    for (float& value : position)
        ok = ok && parameters.Read(value);
    for (float& value : rotation)
        ok = ok && parameters.Read(value);
    ok = ok && parameters.Read(count);
    // Each identifier takes at least 16 bits: a count the call cannot hold is refused before anything is staged.
    if (!ok || count < 0 || static_cast<uint64_t>(count) * 16 > parameters.GetNumberOfUnreadBits())
    {
        NetworkAlwaysError("Network.Instantiate received a malformed call from %s", sender.ToString().c_str());
        if (malformed)
            *malformed = true;
        return nullptr;
    }
    dynamic_array<NetworkViewID> ids(kMemTempAlloc);
    ids.resize_uninitialized(static_cast<size_t>(count));
    for (NetworkViewID& id : ids)
        if (!NetworkViewID::Read(id, parameters))
        {
            NetworkAlwaysError("Network.Instantiate received a malformed call from %s", sender.ToString().c_str());
            if (malformed)
                *malformed = true;
            return nullptr;
        }
    void* prefab = nullptr;
    // With no prefab source set, the asset counts as absent, so the code further down uses
    // m_PrefabSource only when there is one.
    const NetworkPrefabSource::LookUp found =
        m_PrefabSource ? m_PrefabSource->Find(guid, prefab) : NetworkPrefabSource::kAbsent;
    if (found == NetworkPrefabSource::kAbsent)
    {
        NetworkAlwaysError("Network.Instantiate on the receiving client failed because the asset couldn't be found in "
                           "the project");
        return nullptr;
    }
    if (found == NetworkPrefabSource::kNotAPrefab)
    {
        NetworkAlwaysError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    if (componentIndex != kWholeObject && componentIndex >= m_PrefabSource->ComponentCount(prefab))
    {
        NetworkAlwaysError("Network.Instantiate component index is out of bounds.");
        return nullptr;
    }
    dynamic_array<NetworkView*> views(kMemTempAlloc);
    void* clone = m_PrefabSource->Clone(prefab, componentIndex, position, rotation, views);
    if (clone == nullptr)
        return nullptr;
    for (NetworkView* view : views)
        RegisterView(*view);
    // A mismatch in either direction is only logged: the clone is kept and finished, and views
    // beyond the sent ids are given none here.
    if (AssignViewIDsInHierarchy(views, ids.data(), count) != 0)
        NetworkAlwaysError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    NetworkMessageInfo info;
    // Milliseconds become seconds: a timestamp of 2500 gives 2.5. CallOnNetworkInstantiate turns
    // the value back.
    info.timestamp = static_cast<double>(timestamp) / 1000.0;
    info.sender = PlayerIDFromAddress(sender);
    m_PrefabSource->FinishClone(clone, info);
    return clone;
}

// Pairs views and ids in order and returns 0 when the counts match. With 3 views and 5 ids it
// returns the 2 ids left over; with 3 views and 2 ids it assigns two and returns -1.
int32_t NetworkManager::AssignViewIDsInHierarchy(const dynamic_array<NetworkView*>& views, const NetworkViewID* ids,
                                                 int32_t count)
{
    int32_t remaining = count;
    for (NetworkView* view : views)
    {
        if (remaining <= 0)
            return -1;
        AssignViewID(*view, *ids++);
        --remaining;
    }
    return remaining;
}

bool NetworkManager::WriteInstantiateParameters(BitStream& out, const GUID& guid, int32_t viewCount,
                                                const float position[3], const float rotation[4], int32_t group)
{
    // Checked before the first write, so a refusal leaves the stream untouched. On success
    // viewCount ids have been taken from the allocator.
    if (viewCount < 0 || m_ViewIDAllocator.FreeIdCount() < viewCount)
        return false;
    out.Write(static_cast<uint32_t>(group));
    for (uint32_t word : guid.data)
        out.Write(word);
    out.Write(static_cast<uint8_t>(kWholeObject));
    for (int i = 0; i < 3; ++i)
        out.Write(position[i]);
    for (int i = 0; i < 4; ++i)
        out.Write(rotation[i]);
    out.Write(viewCount);
    for (int32_t i = 0; i < viewCount; ++i)
        NetworkViewID::Write(NetworkViewID::Allocated(m_ViewIDAllocator.AllocateViewID()), out);
    return true;
}
