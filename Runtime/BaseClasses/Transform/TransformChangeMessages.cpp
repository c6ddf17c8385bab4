// "OnTransformChanged": pending bits per node, handed down the subtree and sent to the nodes
// whose game objects handle the message.
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/Transform/TransformTempBuffer.h"

namespace
{
struct ChangedMessageRecord
{
    Transform* transform;
    int32_t value;
    int32_t instanceID;
};
static_assert(sizeof(ChangedMessageRecord) == 16, "records of 16 bytes");

enum { kStackRecords = 124, kStoredPendingBits = 0x3F };

void QueueOwnHierarchy(Transform& t)
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    if (dispatch != nullptr && t.GetHierarchy() != nullptr)
        dispatch->QueueHierarchy(*t.GetHierarchy());
}

// Steps shared by the notifying operations: pending bits down the subtree, then the message to
// every receiver with its bits (the node itself left out when its caller says it would ignore it);
// every pending bit of the subtree is cleared. True when a message went out.
bool SendChangedToSubtree(TransformHierarchy& h, int32_t node, uint32_t flags, bool skipNode = false)
{
    uint8_t* pending = h.pendingMessageBits;
    const int32_t* next = h.nextIndices;
    const int32_t* parent = h.parentIndices;
    const uint32_t count = h.subtreeSizes[node];

    if (count == 1)
    {
        // A leaf, the common case of a refreshed child: no records to gather.
        const int32_t value = static_cast<int32_t>(flags | pending[node]);
        pending[node] = 0;
        if (skipNode || !h.IsMessageReceiver(node))
            return false;
        SendTransformMessage(*h.transforms[node], kOnTransformChanged, value);
        return true;
    }

    pending[node] = static_cast<uint8_t>(pending[node] | (flags & kStoredPendingBits));
    int32_t x = next[node];
    for (uint32_t k = 1; k < count; ++k, x = next[x])
    {
        const uint32_t own = pending[x];
        const uint32_t keep = own != 0 ? 0xEFu : 0xFFu;
        pending[x] = static_cast<uint8_t>((own | pending[parent[x]] | 0x11u) & keep);
    }

    uint32_t receivers = 0;
    x = node;
    for (uint32_t k = 0; k < count; ++k, x = next[x])
        if (h.IsMessageReceiver(x) && !(skipNode && x == node))
            ++receivers;

    TransformTempBuffer<ChangedMessageRecord, kStackRecords> records(receivers);
    uint32_t recorded = 0;
    x = node;
    for (uint32_t k = 0; k < count; ++k, x = next[x])
    {
        if (h.IsMessageReceiver(x) && !(skipNode && x == node))
        {
            Transform* transform = h.transforms[x];
            records[recorded++] = ChangedMessageRecord{transform, static_cast<int32_t>(flags | pending[x]), transform->GetInstanceID()};
        }
        pending[x] = 0;
    }
    // Receivers may change the tree, so the records hold the Transforms, not node indices; a receiver may also
    // destroy a later one. While no object has left the registry every recorded Transform is alive; after that each
    // is found again by its identifier, and one that is gone is skipped.
    const InstanceIdMap* map = GetInstanceIdMap();
    const uint64_t erasures = map != nullptr ? map->EraseCount() : 0;
    uint32_t sent = 0;
    for (uint32_t r = 0; r < recorded; ++r)
    {
        Transform* transform = records[r].transform;
        if (r != 0 && map != nullptr && (GetInstanceIdMap() != map || map->EraseCount() != erasures))
        {
            const InstanceIdMap* now = GetInstanceIdMap();
            if (now == nullptr || now->Find(records[r].instanceID) != transform)
                continue;
        }
        SendTransformMessage(*transform, kOnTransformChanged, records[r].value);
        ++sent;
    }
    return sent != 0;
}
}

void Transform::SendTransformChanged(uint32_t changeBits)
{
    if (m_Hierarchy != nullptr)
        SendChangedToSubtree(*m_Hierarchy, m_NodeIndex, changeBits);
}

void Transform::MarkChanged(uint32_t changeBits)
{
    SendTransformChanged(changeBits);
    QueueOwnHierarchy(*this);
}

bool Transform::MarkChangedQueuedFirst(uint32_t changeBits, bool leaveOutSelf)
{
    if (m_Hierarchy == nullptr)
        return false;
    // Queued before any receiver runs: one may destroy this node, and the queue forgets a destroyed hierarchy.
    QueueOwnHierarchy(*this);
    return SendChangedToSubtree(*m_Hierarchy, m_NodeIndex, changeBits, leaveOutSelf);
}

void Transform::FlushPendingChanges(uint32_t extraBits)
{
    if (m_Hierarchy == nullptr)
        return;
    QueueOwnHierarchy(*this);
    TransformHierarchy& h = *m_Hierarchy;
    const int32_t end = h.NextAfterSubtree(m_NodeIndex);
    for (int32_t x = m_NodeIndex; x != end && x != -1;)
    {
        const uint32_t p = h.pendingMessageBits[x];
        if (p == 0)
        {
            x = h.nextIndices[x];
            continue;
        }
        const int32_t after = h.NextAfterSubtree(x);
        SendChangedToSubtree(h, x, (extraBits & 0x3C0u) | p);
        x = after;
    }
}
