// Building, resizing, releasing and freeing the storage of a Transform's tree.
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/Transform/TransformType.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Walks without recursion: loaded trees may be chains deeper than the stack.
uint32_t CountTree(const Transform& t)
{
    // The visiting order does not matter here, since only the number of nodes is used.
    uint32_t count = 0;
    dynamic_array<const Transform*> pending(kMemTempAlloc);
    pending.push_back(&t);
    while (!pending.empty())
    {
        const Transform* node = pending.back();
        pending.pop_back();
        ++count;
        for (const Transform* child : node->GetChildren())
            pending.push_back(child);
    }
    return count;
}

// Shared by the fill steps of one rebuild. Once FillTree is done, nextSlot equals the number of
// nodes placed.
struct RebuildState
{
    TransformHierarchy* hierarchy;
    int32_t nextSlot;
    // Starting changed and interest bits for nodes that have no earlier hierarchy to copy from.
    uint32_t hasChangedBit;
    // Old hierarchies whose root is part of the rebuilt tree: they are replaced by the new one.
    dynamic_array<TransformHierarchy*> replaced;
};

// One node at the next slot; its subtree size is set by FillTree.
int32_t FillNode(RebuildState& state, Transform& t, int32_t parentSlot)
{
    TransformHierarchy& h = *state.hierarchy;
    const int32_t slot = state.nextSlot++;
    h.parentIndices[slot] = parentSlot;
    h.transforms[slot] = &t;
    h.pendingMessageBits[slot] = 0;

    TransformHierarchy* old = t.GetHierarchy();
    const int32_t oldIndex = t.GetNodeIndex();
    // A node with usable old storage takes its pose and bits from there, as those are newer than
    // the serialized fields. The range check keeps a bad index from reading past the old arrays.
    if (old != nullptr && old != &h && oldIndex >= 0 && static_cast<uint32_t>(oldIndex) < old->capacity)
    {
        h.localTRS[slot] = old->localTRS[oldIndex];
        h.transformTypes[slot] = old->transformTypes[oldIndex];
        h.SetMessageReceiver(slot, old->IsMessageReceiver(oldIndex));
        h.changedBits[slot] = old->changedBits[oldIndex];
        h.interestBits[slot] = old->interestBits[oldIndex];
        h.hierarchyInterestBits[slot] = old->hierarchyInterestBits[oldIndex];
        // Only the node at index 0 records its hierarchy, so each one is listed once, however many
        // of its nodes are visited.
        if (oldIndex == 0)
            state.replaced.push_back(old);
    }
    else
    {
        // With no storage yet, the pose comes from the serialized fields, and the node starts out
        // marked as changed for the has-changed system.
        TransformTRS& trs = h.localTRS[slot];
        trs.position = t.m_LocalPosition;
        trs.positionPad = 0.0f;
        trs.rotation = t.m_LocalRotation;
        trs.scale = t.m_LocalScale;
        trs.scalePad = 0.0f;
        h.transformTypes[slot] = ComputeTransformType(t.m_LocalScale);
        h.SetMessageReceiver(slot, TransformHandlesTransformChanged(t));
        h.changedBits[slot] = state.hasChangedBit;
        h.interestBits[slot] = state.hasChangedBit;
        h.hierarchyInterestBits[slot] = 0;
    }
    // The hierarchy keeps the union of its nodes' changed bits, so bits copied from old storage
    // show up here too.
    h.changedSystems |= h.changedBits[slot];
    return slot;
}

// Depth-first, children in list order, without recursion; subtree sizes summed bottom-up (a
// parent's slot always precedes its children's).
void FillTree(RebuildState& state, Transform& root)
{
    struct Visit
    {
        Transform* transform;
        int32_t parentSlot;
    };
    dynamic_array<Visit> pending(kMemTempAlloc);
    pending.push_back(Visit{&root, -1});
    while (!pending.empty())
    {
        Visit visit = pending.back();
        pending.pop_back();
        const int32_t slot = FillNode(state, *visit.transform, visit.parentSlot);
        const Transform::TransformChildren& children = visit.transform->GetChildren();
        // Children are pushed last to first because the stack hands back the newest entry: for A,
        // B it pushes B, then A, and visits A first. Testing before the decrement lets the
        // unsigned counter stop at zero.
        for (size_t i = children.size(); i-- > 0;)
            pending.push_back(Visit{children[i], slot});
    }
    TransformHierarchy& h = *state.hierarchy;
    for (int32_t slot = 0; slot < state.nextSlot; ++slot)
        h.subtreeSizes[slot] = 1;
    // For R with children A and C, and B below A, the slots are R0, A1, B2, C3. C makes R 2, B
    // makes A 2, then A makes R 4. Slot 0 is left out, since its parent is -1.
    for (int32_t slot = state.nextSlot; slot-- > 1;)
        h.subtreeSizes[h.parentIndices[slot]] += h.subtreeSizes[slot];
}
}

// Creation can fail, so callers test m_Hierarchy afterwards.
void Transform::EnsureHierarchy()
{
    if (m_Hierarchy == nullptr)
        RebuildHierarchy();
}

// Builds storage for the whole tree from its root, whichever Transform asked. Old hierarchies are
// read during the fill and destroyed only at the end.
void Transform::RebuildHierarchy()
{
    RepairLoadedLinks();
    Transform* root = GetRoot();
    // This becomes the capacity, so it has to match the number of slots FillTree fills. Both walk
    // the same child lists.
    const uint32_t count = CountTree(*root);
    TransformHierarchy* h = TransformHierarchy::Create(count, root->GetMemoryLabel());
    if (h == nullptr)
        return;
    // Every slot is in use, so there is no free one to chain.
    h->firstFree = -1;

    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    RebuildState state{h, 0, dispatch != nullptr ? dispatch->HasChangedSystemMask() : 0u,
                       dynamic_array<TransformHierarchy*>(kMemTempAlloc)};
    FillTree(state, *root);
    for (int32_t i = 0; i < static_cast<int32_t>(count); ++i)
    {
        // Slots were filled depth-first, so list order equals slot order. Three nodes get previous
        // -1, 0, 1 and next 1, 2, -1.
        h->previousIndices[i] = i - 1;
        h->nextIndices[i] = i + 1 < static_cast<int32_t>(count) ? i + 1 : -1;
        // Done after the fill, because FillNode still reads each Transform's old hierarchy and
        // index.
        h->transforms[i]->SetHierarchyAndIndex(h, i);
    }

    for (TransformHierarchy* old : state.replaced)
        TransformHierarchy::Destroy(old);
    // Changes carried over from a queued old hierarchy stay collectable.
    if (dispatch != nullptr)
        dispatch->QueueHierarchy(*h);
    DispatchHierarchySubtree(*h, 0, kHierarchyChangeStorage);
}

// Writes each pose back into the serialized fields and then drops the storage of the whole tree,
// not just of this Transform. A later EnsureHierarchy rebuilds from those fields.
void Transform::ReleaseHierarchy()
{
    TransformHierarchy* h = m_Hierarchy;
    if (h == nullptr)
        return;
    if (h->capacity != 0)
    {
        const uint32_t count = h->NodeCount();
        int32_t i = 0;
        // Follows the linked order, because used slots need not be contiguous. Both the count and
        // -1 end the walk.
        for (uint32_t k = 0; k < count && i != -1; ++k, i = h->nextIndices[i])
        {
            Transform* t = h->transforms[i];
            const TransformTRS& trs = h->localTRS[i];
            t->m_LocalPosition = trs.position;
            t->m_LocalRotation = trs.rotation;
            t->m_LocalScale = trs.scale;
            t->m_Hierarchy = nullptr;
        }
    }
    m_Hierarchy = nullptr;
    TransformHierarchy::Destroy(h);
}

void Transform::ReserveNodes(uint32_t extraNodes)
{
    EnsureHierarchy();
    if (m_Hierarchy == nullptr)
        return;
    // With 10 nodes and 5 extra, 15 slots are needed: a capacity of 16 is kept, while 12 is
    // resized to 30. Doubling leaves room, so that the next additions need no resize.
    const uint32_t need = m_Hierarchy->NodeCount() + extraNodes;
    if (need > m_Hierarchy->capacity)
        ResizeHierarchy(2 * need);
}

// Can grow or shrink the storage, but not below the number of nodes in use. Node indices may
// change and the old arrays are freed, so callers must read m_Hierarchy and m_NodeIndex again
// afterwards.
void Transform::ResizeHierarchy(uint32_t newCapacity)
{
    EnsureHierarchy();
    TransformHierarchy* old = m_Hierarchy;
    if (old == nullptr || newCapacity == old->capacity)
        return;
    if (newCapacity < old->NodeCount())
    {
        VELMO_LOG_ERROR("Transform::ResizeHierarchy: the capacity is smaller than the tree");
        return;
    }
    Transform* root = old->transforms[0];
    TransformHierarchy* h = TransformHierarchy::Create(newCapacity, root->GetMemoryLabel());
    if (h == nullptr)
        return;
    TransformHierarchy::CopyNodesFrom(*old, 0, *h, 0, false);
    // Transforms are pointed at the new storage before the old one is destroyed.
    TransformHierarchy::RelinkTransforms(*h, 0);
    TransformHierarchy::Destroy(old);
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->QueueHierarchy(*h);
    DispatchHierarchySubtree(*h, 0, kHierarchyChangeStorage);
}

// Copies only this node's pose and keeps the hierarchy. Without one the serialized fields already
// hold the pose and stay as they are.
void Transform::CopyNodeToSerialized()
{
    if (m_Hierarchy == nullptr)
        return;
    const TransformTRS& trs = m_Hierarchy->localTRS[m_NodeIndex];
    m_LocalPosition = trs.position;
    m_LocalRotation = trs.rotation;
    m_LocalScale = trs.scale;
}

void Transform::DetachForDestroy()
{
    g_GameObjectStructureChanges.Note();
    // Sent while the nodes are still linked, so the subtree can be walked.
    if (m_Hierarchy != nullptr)
        DispatchHierarchySubtree(*m_Hierarchy, m_NodeIndex, kHierarchyChangeDestroying);
    Transform* father = m_Father;
    // A root has no father to leave; its storage is handled by ReleaseBeforeDestroy.
    if (father == nullptr)
        return;

    Transform** entry = father->FindChildEntry(this);
    if (entry != father->m_Children.end())
        father->m_Children.erase(entry);

    if (m_Hierarchy != nullptr)
    {
        TransformHierarchy& h = *m_Hierarchy;
        const int32_t first = m_NodeIndex;
        const int32_t last = h.LastInSubtree(first);
        // The size is read before the range is freed, since it is needed afterwards to reduce the
        // ancestors.
        const int32_t size = static_cast<int32_t>(h.subtreeSizes[first]);
        TransformHierarchy::UnlinkRange(h, first, last);
        TransformHierarchy::FreeRange(h, first, last);
        TransformHierarchy::AddToAncestorSizes(h, father->m_NodeIndex, -size);
        DispatchHierarchyAncestors(h, father->m_NodeIndex, kHierarchyChangeChildren);
    }
    SendTransformMessage(*father, kOnTransformChildrenChanged);
}

void Transform::ReleaseBeforeDestroy()
{
    if (m_Father == nullptr)
    {
        RemoveTransformFromSceneRoots(*this);
    }
    if (m_Hierarchy != nullptr && m_NodeIndex == 0)
    {
        // The whole tree goes with the root: its other transforms may still be asked for their pose before their
        // own release (a batch unloading a prefab releases its sprites after its root), so none keeps the block.
        // A slot still holding a transform holds a live one: a transform released before the root empties its slot.
        TransformHierarchy* hierarchy = m_Hierarchy;
        int32_t node = hierarchy->nextIndices[0];
        // The walk starts behind the root, whose own pointer is cleared at the end. The pointer
        // comparison leaves alone any Transform that has since moved to another hierarchy.
        for (uint32_t k = 1; k < hierarchy->NodeCount() && node > 0; ++k, node = hierarchy->nextIndices[node])
            if (Transform* transform = hierarchy->transforms[node]; transform != nullptr && transform->m_Hierarchy == hierarchy)
                transform->m_Hierarchy = nullptr;
        TransformHierarchy::Destroy(hierarchy);
    }
    else if (m_Hierarchy != nullptr && m_Hierarchy->transforms[m_NodeIndex] == this)
    {
        m_Hierarchy->transforms[m_NodeIndex] = nullptr;
    }
    m_Hierarchy = nullptr;
}
