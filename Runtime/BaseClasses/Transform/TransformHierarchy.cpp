/*
 * Builds, copies and relinks the slot storage of transform trees. The used and the free slots
 * share one pair of next/previous arrays, and a subtree is the run that starts at its node and
 * takes as many next steps as its subtree size says, so the walks here count nodes instead of
 * looking for an end. Each function keeps only part of the state: the link functions leave sizes
 * and parents alone, and the copy functions leave parent indices to be filled in separately. A
 * caller that moves nodes must therefore combine them, for example UnlinkRange before FreeRange,
 * with AddToAncestorSizes for the counts.
 */
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include <cstddef>
#include <cstring>
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/CombinedBlockAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
// Reserves count elements of T in the shared block; fieldOffset names the header field that will
// point to them.
template<class T>
void AddHeaderArray(CombinedBlockAllocator& layout, int header, size_t fieldOffset, size_t count)
{
    layout.AddArrayInParent(header, fieldOffset, sizeof(T), count, alignof(T));
}
}

TransformHierarchy* TransformHierarchy::Create(uint32_t capacity, MemoryLabel label)
{
    if (capacity == 0)
    {
        VELMO_LOG_ERROR("TransformHierarchy::Create needs at least one slot");
        return nullptr;
    }
    TransformHierarchy* h = nullptr;
    const size_t n = capacity;
    CombinedBlockAllocator layout;
    const int header = layout.AddArray(&h, 1);
    AddHeaderArray<TransformTRS>(layout, header, offsetof(TransformHierarchy, localTRS), n);
    AddHeaderArray<int32_t>(layout, header, offsetof(TransformHierarchy, parentIndices), n);
    AddHeaderArray<uint32_t>(layout, header, offsetof(TransformHierarchy, subtreeSizes), n);
    // One bit per slot, rounded up to whole words: 32 slots take 1 word, 33 take 2.
    AddHeaderArray<uint32_t>(layout, header, offsetof(TransformHierarchy, messageReceivers), (n + 31) / 32);
    AddHeaderArray<Transform*>(layout, header, offsetof(TransformHierarchy, transforms), n);
    AddHeaderArray<uint8_t>(layout, header, offsetof(TransformHierarchy, pendingMessageBits), n);
    AddHeaderArray<uint32_t>(layout, header, offsetof(TransformHierarchy, changedBits), n);
    AddHeaderArray<uint32_t>(layout, header, offsetof(TransformHierarchy, interestBits), n);
    AddHeaderArray<uint32_t>(layout, header, offsetof(TransformHierarchy, hierarchyInterestBits), n);
    AddHeaderArray<uint32_t>(layout, header, offsetof(TransformHierarchy, transformTypes), n);
    AddHeaderArray<int32_t>(layout, header, offsetof(TransformHierarchy, nextIndices), n);
    AddHeaderArray<int32_t>(layout, header, offsetof(TransformHierarchy, previousIndices), n);
    // Until Commit succeeds h and its array pointers are not usable, so no field may be written
    // above this point.
    if (layout.Commit(label) == nullptr || h == nullptr)
    {
        VELMO_LOG_ERROR("TransformHierarchy could not be allocated");
        return nullptr;
    }

    h->capacity = capacity;
    h->firstFree = 0;
    h->queuePosition = -1;
    h->changedSystems = 0;
    // Without a dispatch instance these masks stay 0; otherwise CopyKindMasksTo gets the header to
    // fill in.
    h->positionSystems = h->rotationSystems = h->scaleSystems = 0;
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->CopyKindMasksTo(*h);
    h->memoryLabel = label;
    std::memset(h->messageReceivers, 0, ((n + 31) / 32) * sizeof(uint32_t));
    std::memset(h->pendingMessageBits, 0, n);
    // Chains all slots into the free list: a capacity of 3 gives next 1, 2, -1 and previous -1, 0,
    // 1. The zero sizes also make NodeCount() 0 for the empty hierarchy. localTRS gets no value
    // here, so a pose can be read only after a node has been written to the slot.
    for (uint32_t i = 0; i < capacity; ++i)
    {
        h->previousIndices[i] = static_cast<int32_t>(i) - 1;
        h->nextIndices[i] = i + 1 < capacity ? static_cast<int32_t>(i + 1) : -1;
        h->parentIndices[i] = -1;
        h->subtreeSizes[i] = 0;
        h->transforms[i] = nullptr;
        h->changedBits[i] = h->interestBits[i] = h->hierarchyInterestBits[i] = 0;
        h->transformTypes[i] = 0;
    }
    return h;
}

void TransformHierarchy::Destroy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // A queued hierarchy has to leave the queue while its memory is still valid; the free below
    // releases the header and all arrays together.
    if (hierarchy->queuePosition >= 0)
    {
        if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
            dispatch->RemoveFromQueue(*hierarchy);
    }
    FreeWithLabel(hierarchy, hierarchy->memoryLabel);
}

void CopyTransformNode(const TransformHierarchy& source, int32_t s, TransformHierarchy& destination, int32_t d,
                       uint32_t trackingBits, bool reset)
{
    destination.localTRS[d] = source.localTRS[s];
    destination.transformTypes[d] = source.transformTypes[s];
    destination.subtreeSizes[d] = source.subtreeSizes[s];
    destination.transforms[d] = source.transforms[s];
    destination.SetMessageReceiver(d, source.IsMessageReceiver(s));
    destination.pendingMessageBits[d] = 0;
    if (reset)
    {
        destination.changedBits[d] = trackingBits;
        destination.interestBits[d] = trackingBits;
        destination.hierarchyInterestBits[d] = 0;
    }
    else
    {
        // Changes not yet handled survive the copy, and tracking bits are added only for systems
        // interested in the node. Changed 001, tracking 110 and interest 011 give 001 | 010 = 011.
        destination.changedBits[d] = source.changedBits[s] | (trackingBits & source.interestBits[s]);
        destination.interestBits[d] = source.interestBits[s];
        destination.hierarchyInterestBits[d] = source.hierarchyInterestBits[s];
    }
    // Keeps the summary mask a superset of the node's bits. The queue position is not touched, so
    // copying alone does not queue the destination.
    destination.changedSystems |= destination.changedBits[d];
}

// When the destination is too small this logs and changes nothing, and the caller gets no result
// to test.
void TransformHierarchy::CopyNodesFrom(const TransformHierarchy& source, int32_t sourceNode, TransformHierarchy& destination,
                                       uint32_t trackingBits, bool reset)
{
    const uint32_t count = source.subtreeSizes[sourceNode];
    if (count > destination.capacity)
    {
        VELMO_LOG_ERROR("TransformHierarchy::CopyNodesFrom: the destination is too small");
        return;
    }
    int32_t s = sourceNode;
    for (uint32_t i = 0; i < count; ++i, s = source.nextIndices[s])
    {
        const int32_t d = static_cast<int32_t>(i);
        CopyTransformNode(source, s, destination, d, trackingBits, reset);
        destination.previousIndices[d] = d - 1;
        destination.nextIndices[d] = i + 1 < count ? d + 1 : -1;
    }
    // The free slots behind the run are still chained from Create, so only the new head needs its
    // back link cut. Copying 3 nodes into 5 new slots leaves 3 as firstFree, with 3 -> 4 intact.
    if (count < destination.capacity)
    {
        destination.firstFree = static_cast<int32_t>(count);
        destination.previousIndices[count] = -1;
    }
    else
    {
        destination.firstFree = -1;
    }
}

bool TransformHierarchy::CopySubtreeInto(const TransformHierarchy& source, int32_t sourceNode, TransformHierarchy& destination,
                                         int32_t& outFirst, int32_t& outLast, uint32_t trackingBits, bool reset)
{
    const uint32_t count = source.subtreeSizes[sourceNode];
    // NodeCount() is the root's subtree size, so a run copied in earlier counts only once
    // AddToAncestorSizes has added it. An empty free list overrides that number and means full.
    const uint32_t used = destination.firstFree == -1 ? destination.capacity : destination.NodeCount();
    // An empty subtree is refused too, because the code below takes at least one slot.
    if (count == 0 || destination.capacity - used < count)
    {
        VELMO_LOG_ERROR("TransformHierarchy::CopySubtreeInto: not enough free slots in the destination");
        outFirst = outLast = -1;
        return false;
    }
    // The free list already chains the slots in order, so the copied run is linked as it is taken.
    int32_t s = sourceNode;
    int32_t d = destination.firstFree;
    int32_t last = d;
    outFirst = d;
    for (uint32_t i = 0; i < count; ++i)
    {
        CopyTransformNode(source, s, destination, d, trackingBits, reset);
        last = d;
        s = source.nextIndices[s];
        d = destination.nextIndices[d];
    }
    // With the free list 5 -> 2 -> 7 -> 9, three nodes land in 5, 2 and 7, and 9 becomes the head.
    // The run is closed at both ends but not yet part of the depth-first list; LinkRangeAfter does
    // that.
    destination.firstFree = d;
    if (d != -1)
        destination.previousIndices[d] = -1;
    destination.nextIndices[last] = -1;
    destination.previousIndices[outFirst] = -1;
    outLast = last;
    return true;
}

void TransformHierarchy::RelinkTransforms(TransformHierarchy& hierarchy, int32_t firstNode)
{
    const uint32_t count = hierarchy.subtreeSizes[firstNode];
    int32_t i = firstNode;
    for (uint32_t k = 0; k < count; ++k, i = hierarchy.nextIndices[i])
    {
        Transform* transform = hierarchy.transforms[i];
        transform->SetHierarchyAndIndex(&hierarchy, i);
        Transform* father = transform->GetParent();
        // Depth-first order visits a father before its children, so his node index is already the
        // new one when they ask for it. The father of firstNode lies outside the run and must
        // already have his index in this hierarchy. Slot 0 gets -1 even if its Transform still has
        // a father.
        hierarchy.parentIndices[i] = (i == 0 || father == nullptr) ? -1 : father->GetNodeIndex();
    }
}

void TransformHierarchy::LinkRangeAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last)
{
    // Must be read before the link is overwritten. Inserting 5..6 after 1 in 0 -> 1 -> 2 gives 0
    // -> 1 -> 5 -> 6 -> 2.
    const int32_t following = hierarchy.nextIndices[after];
    hierarchy.nextIndices[after] = first;
    hierarchy.previousIndices[first] = after;
    hierarchy.nextIndices[last] = following;
    if (following != -1)
        hierarchy.previousIndices[following] = last;
}

// The links inside the run stay, so it can still be walked, copied or handed to FreeRange
// afterwards.
void TransformHierarchy::UnlinkRange(TransformHierarchy& hierarchy, int32_t first, int32_t last)
{
    const int32_t before = hierarchy.previousIndices[first];
    const int32_t following = hierarchy.nextIndices[last];
    if (before != -1)
        hierarchy.nextIndices[before] = following;
    if (following != -1)
        hierarchy.previousIndices[following] = before;
    hierarchy.previousIndices[first] = -1;
    hierarchy.nextIndices[last] = -1;
}

// Changes links only; the slots' other arrays keep their old values. Freeing 3 -> 4 in front of 7
// -> 8 gives 3 -> 4 -> 7 -> 8, so the slots freed last are reused first and the free list need not
// be in ascending order.
void TransformHierarchy::FreeRange(TransformHierarchy& hierarchy, int32_t first, int32_t last)
{
    hierarchy.nextIndices[last] = hierarchy.firstFree;
    if (hierarchy.firstFree != -1)
        hierarchy.previousIndices[hierarchy.firstFree] = last;
    hierarchy.previousIndices[first] = -1;
    hierarchy.firstFree = first;
}

// A negative count removes nodes: -3 turns a size of 10 into 7. The climb follows parentIndices,
// so these must be right before the call.
void TransformHierarchy::AddToAncestorSizes(TransformHierarchy& hierarchy, int32_t node, int32_t count)
{
    for (int32_t i = node; i != -1; i = hierarchy.parentIndices[i])
        hierarchy.subtreeSizes[i] = static_cast<uint32_t>(static_cast<int32_t>(hierarchy.subtreeSizes[i]) + count);
}

void TransformHierarchy::AdoptClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sourceOfSlot,
                                               const int32_t* slotOfSource, int32_t firstSlot)
{
    const uint32_t count = hierarchy.subtreeSizes[firstSlot];
    g_GameObjectStructureChanges.Note();
    int32_t i = firstSlot;
    for (uint32_t k = 0; k < count; ++k, i = hierarchy.nextIndices[i])
    {
        Transform* clone = hierarchy.transforms[i];
        clone->SetHierarchyAndIndex(&hierarchy, i);
        const int32_t parentSlot = hierarchy.parentIndices[i];
        clone->SetParentInternal(parentSlot == -1 ? nullptr : hierarchy.transforms[parentSlot]);
        Transform::TransformChildren& children = clone->GetChildrenInternal();
        children.clear_elements();
        const Transform* source = sourceOfSlot[i];
        // One allocation per parent: pushing into a growing list would reallocate it at its first, second and
        // every doubling child.
        children.reserve(source->GetChildren().size());
        // Translates each source child through its node index: a child at node 4 with
        // slotOfSource[4] == 9 becomes the clone in slot 9. A child comes after its parent in the
        // run, so all clones must be in the transforms array before this loop starts.
        for (Transform* sourceChild : source->GetChildren())
            children.push_back(hierarchy.transforms[slotOfSource[sourceChild->GetNodeIndex()]]);
    }
}

int32_t TransformHierarchy::NextAfterSubtree(int32_t index) const
{
    const int32_t last = LastInSubtree(index);
    return nextIndices[last];
}

// Takes one step fewer than the subtree size, so the cost grows with the subtree. A leaf, of size
// 1, is its own last node.
int32_t TransformHierarchy::LastInSubtree(int32_t index) const
{
    int32_t last = index;
    for (uint32_t k = 1; k < subtreeSizes[index]; ++k)
        last = nextIndices[last];
    return last;
}

void TransformHierarchy::FlagSystemsInSubtree(int32_t index, uint32_t mask)
{
    const uint32_t count = subtreeSizes[index];
    uint32_t flagged = 0;
    int32_t i = index;
    for (uint32_t k = 0; k < count; ++k, i = nextIndices[i])
    {
        const uint32_t bits = mask & interestBits[i];
        changedBits[i] |= bits;
        // Collects only bits that some node is interested in, so changedSystems does not gain
        // systems that track nothing in this subtree.
        flagged |= bits;
    }
    changedSystems |= flagged;
}
