// TransformHierarchy: the storage of one transform tree in structure-of-arrays form. Slot 0 is
// the root; the used slots form one depth-first pre-order list through next/previous, the free
// slots a second list from firstFree. Header and arrays are one allocation.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Transform/TransformAccess.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class Transform;

// Local pose of one node: three 16-byte rows, the fourth float of position and scale 0.
struct alignas(16) TransformTRS
{
    Vector3f position;
    float positionPad;
    Quaternionf rotation;
    Vector3f scale;
    float scalePad;
};
static_assert(sizeof(TransformTRS) == 48, "node records are three 16-byte rows");

struct TransformHierarchy
{
    uint32_t capacity;
    int32_t firstFree;
    TransformTRS* localTRS;
    int32_t* parentIndices;
    uint32_t* subtreeSizes;
    uint32_t* messageReceivers;      // bit set, one bit per slot
    Transform** transforms;
    uint8_t* pendingMessageBits;
    int32_t queuePosition;           // index in the change dispatch's queue, -1 when not queued
    uint32_t changedSystems;
    uint32_t positionSystems;
    uint32_t rotationSystems;
    uint32_t scaleSystems;
    uint32_t* changedBits;
    uint32_t* interestBits;
    uint32_t* hierarchyInterestBits;
    uint32_t* transformTypes;
    int32_t* nextIndices;
    int32_t* previousIndices;
    MemoryLabel memoryLabel;

    // All slots free in order 0, 1, ...; the kind masks copied from the change dispatch.
    static TransformHierarchy* Create(uint32_t capacity, MemoryLabel label);
    // Leaves the change dispatch's queue and frees the block; null is ignored.
    static void Destroy(TransformHierarchy* hierarchy);

    // Copies the subtree of sourceNode into destination slots 0, 1, ... in depth-first order; the
    // destination's first free slot becomes the one after the run. The destination must be new.
    static void CopyNodesFrom(const TransformHierarchy& source, int32_t sourceNode, TransformHierarchy& destination,
                              uint32_t trackingBits, bool reset);
    // Copies the subtree into slots taken from the destination's free list in list order, links
    // the run first to last and cuts it from the free list. False (nothing copied) when the
    // destination lacks free slots.
    static bool CopySubtreeInto(const TransformHierarchy& source, int32_t sourceNode, TransformHierarchy& destination,
                                int32_t& outFirst, int32_t& outLast, uint32_t trackingBits, bool reset);
    // For the subtree run from firstNode: each Transform's hierarchy and node index, and the parent
    // indices from the Transforms' fathers.
    static void RelinkTransforms(TransformHierarchy& hierarchy, int32_t firstNode);
    // Inserts the run first..last after node `after` in depth-first order.
    static void LinkRangeAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last);
    // Cuts the run first..last out of the depth-first list (first is never the root).
    static void UnlinkRange(TransformHierarchy& hierarchy, int32_t first, int32_t last);
    // Pushes an unlinked run in front of the free list.
    static void FreeRange(TransformHierarchy& hierarchy, int32_t first, int32_t last);
    // Adds count to the subtree size of node and of each of its ancestors.
    static void AddToAncestorSizes(TransformHierarchy& hierarchy, int32_t node, int32_t count);
    // Clone support. The run from firstSlot already holds the new Transforms in `transforms` and
    // the parent slots in `parentIndices`; sourceOfSlot maps a slot to the Transform it was copied
    // from, slotOfSource a source node index to the slot of its copy. Each new Transform gets its
    // hierarchy, node index, father and children (in the source's child order).
    static void AdoptClonedTransforms(TransformHierarchy& hierarchy, Transform* const* sourceOfSlot,
                                      const int32_t* slotOfSource, int32_t firstSlot);

    uint32_t NodeCount() const { return subtreeSizes[0]; }
    // The node after the last node of index's subtree in depth-first order (-1 at the end).
    int32_t NextAfterSubtree(int32_t index) const;
    // The last node of index's subtree in depth-first order.
    int32_t LastInSubtree(int32_t index) const;

    bool IsMessageReceiver(int32_t index) const { return (messageReceivers[index >> 5] >> (index & 31)) & 1u; }
    void SetMessageReceiver(int32_t index, bool on)
    {
        const uint32_t bit = 1u << (index & 31);
        if (on)
            messageReceivers[index >> 5] |= bit;
        else
            messageReceivers[index >> 5] &= ~bit;
    }

    // Adds (mask AND interest) to the changed bits of every node of index's subtree and to the
    // hierarchy's changed systems.
    void FlagSystemsInSubtree(int32_t index, uint32_t mask);
};

// Copies one slot: record, scale class, subtree size, Transform and receiver bit; pending bits 0.
// With reset the changed and interest bits become trackingBits and the hierarchy interest 0;
// otherwise changed = source changed | (trackingBits & source interest) and the interest bits are
// copied. The parent index is left to the caller.
void CopyTransformNode(const TransformHierarchy& source, int32_t sourceIndex, TransformHierarchy& destination,
                       int32_t destinationIndex, uint32_t trackingBits, bool reset);
