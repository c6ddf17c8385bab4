/*
 * Keeps a table of callbacks and calls them synchronously when the structure of a tree changes. A
 * system's handle is its table index and also the number of its bit in each node's
 * hierarchyInterestBits, so a callback needs two things to run: an entry registered for the kind
 * of change, and at least one visited node with that bit set. The dispatch functions gather the
 * matching nodes for one system at a time and pass them in a single call. The free functions at
 * the end do nothing while no instance exists.
 */
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/Transform/TransformTempBuffer.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

TransformHierarchyChangeDispatch* TransformHierarchyChangeDispatch::s_Instance = nullptr;

namespace
{
// Records of 16 bytes; this many fit on the stack.
enum { kStackRecords = 124 };
}

void TransformHierarchyChangeDispatch::CreateInstance()
{
    if (s_Instance == nullptr)
        s_Instance = VELMO_NEW(TransformHierarchyChangeDispatch, kMemManager)();
}

void TransformHierarchyChangeDispatch::DestroyInstance()
{
    VELMO_DELETE(s_Instance, kMemManager);
    s_Instance = nullptr;
}

TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch() : m_UsedSystems(0)
{
    for (Entry& entry : m_Entries)
        entry = Entry{0, nullptr};
}

// Takes the lowest free entry: with 0 and 2 in use it returns 1 and sets bit value 2 in
// m_UsedSystems. Returns -1 on failure, a handle that SetNodeInterest and UnregisterSystem accept
// and ignore.
TransformHierarchyChangeDispatch::SystemHandle TransformHierarchyChangeDispatch::RegisterSystem(uint32_t interestedKinds, Callback callback)
{
    for (int i = 0; i < kMaxSystems; ++i)
    {
        if (m_Entries[i].interestedKinds != 0)
            continue;
        // A registration without kinds would leave its entry looking free; it gets no entry.
        if (interestedKinds == 0 || callback == nullptr)
        {
            VELMO_LOG_ERROR("TransformHierarchyChangeDispatch::RegisterSystem needs change kinds and a callback");
            return -1;
        }
        m_Entries[i] = Entry{interestedKinds, callback};
        m_UsedSystems |= 1u << i;
        return i;
    }
    VELMO_LOG_ERROR("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

// Resets the caller's handle, so a second call with it does nothing. Only the table changes; bits
// set through SetNodeInterest stay in the hierarchies.
void TransformHierarchyChangeDispatch::UnregisterSystem(SystemHandle& handle)
{
    if (handle < 0 || handle >= kMaxSystems)
    {
        handle = -1;
        return;
    }
    m_UsedSystems &= ~(1u << handle);
    m_Entries[handle] = Entry{0, nullptr};
    handle = -1;
}

// Marks this one node, not its subtree, and needs no instance because the bit lives in the
// hierarchy.
void TransformHierarchyChangeDispatch::SetNodeInterest(TransformHierarchy& hierarchy, int32_t node, SystemHandle system, bool on)
{
    if (system < 0 || system >= kMaxSystems)
        return;
    if (on)
        hierarchy.hierarchyInterestBits[node] |= 1u << system;
    else
        hierarchy.hierarchyInterestBits[node] &= ~(1u << system);
}

void TransformHierarchyChangeDispatch::DispatchSubtree(TransformHierarchy& hierarchy, int32_t node, uint32_t kind)
{
    if (m_UsedSystems == 0)
        return;
    const uint32_t n = hierarchy.subtreeSizes[node];
    // Sized for the whole subtree, the most that one system can match, and reused for each system.
    // A callback must therefore not keep the pointer after it returns.
    TransformTempBuffer<TransformAccess, kStackRecords> records(n);
    for (int e = 0; e < kMaxSystems; ++e)
    {
        // A copy, so a callback that changes the table does not alter the entry being served.
        const Entry entry = m_Entries[e];
        if ((entry.interestedKinds & kind) == 0)
            continue;
        const uint32_t bit = 1u << e;
        int found = 0;
        int32_t j = node;
        // Runs again for each system with the n read above, so callbacks must leave the subtree's
        // links and size as they are.
        for (uint32_t k = 0; k < n; ++k, j = hierarchy.nextIndices[j])
            if (hierarchy.hierarchyInterestBits[j] & bit)
                records[found++] = TransformAccess{&hierarchy, j};
        if (found != 0)
            entry.callback(records.data(), found);
    }
}

void TransformHierarchyChangeDispatch::DispatchAncestors(TransformHierarchy& hierarchy, int32_t node, uint32_t kind)
{
    if (m_UsedSystems == 0)
        return;
    // The depth is not stored, so the parent chain is walked once just to size the buffer. The
    // node itself counts: for 5 with parent 3 under root 0, n is 3.
    uint32_t n = 0;
    for (int32_t j = node; j != -1; j = hierarchy.parentIndices[j])
        ++n;
    TransformTempBuffer<TransformAccess, kStackRecords> records(n);
    for (int e = 0; e < kMaxSystems; ++e)
    {
        const Entry entry = m_Entries[e];
        if ((entry.interestedKinds & kind) == 0)
            continue;
        const uint32_t bit = 1u << e;
        int found = 0;
        // Records run from the node up to the root, whereas DispatchSubtree passes them in
        // depth-first order.
        for (int32_t j = node; j != -1; j = hierarchy.parentIndices[j])
            if (hierarchy.hierarchyInterestBits[j] & bit)
                records[found++] = TransformAccess{&hierarchy, j};
        if (found != 0)
            entry.callback(records.data(), found);
    }
}

void DispatchHierarchySubtree(TransformHierarchy& hierarchy, int32_t node, uint32_t kind)
{
    if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
        dispatch->DispatchSubtree(hierarchy, node, kind);
}

void DispatchHierarchyAncestors(TransformHierarchy& hierarchy, int32_t node, uint32_t kind)
{
    if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
        dispatch->DispatchAncestors(hierarchy, node, kind);
}
