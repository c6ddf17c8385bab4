// The skeleton (nodes with parents, identifiers and the limited-axes records of the parameterised joints) and the
// skeleton pose (one transform per node), with the pose operations: create at identity, copy, copy through a node
// map, and compose a local pose into a global one.
#pragma once

#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Animation/RecordMemory/ValueArray.h"

#include <cstdint>

namespace movrel
{
struct SkeletonNode
{
    int32_t parentId = -1;
    int32_t axesId = -1;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(parentId);
        transfer.TransferValue(axesId);
    }
};

// A joint whose rotation is stored as three limited per-axis values.
struct LimitedAxes
{
    float4 preQ;
    float4 postQ;
    float4 sign;
    float4 min;
    float4 max;
    float length = 0.0f;
    int32_t type = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(preQ);
        transfer.TransferStruct(postQ);
        transfer.TransferStruct(sign);
        transfer.TransferStruct(min);
        transfer.TransferStruct(max);
        transfer.TransferValue(length);
        transfer.TransferValue(type);
    }
};

struct Skeleton
{
    OffsetArray<SkeletonNode> nodes;
    // One per node.
    OffsetPtr<uint32_t> ids;
    OffsetArray<LimitedAxes> axes;

    uint32_t NodeCount() const { return static_cast<uint32_t>(nodes.size()); }

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, nodes, 4);
        transfer.TransferArray(nodes.count, ids, 4);
        TransferCountedArray(transfer, axes, 16);
    }
};

// Translation (w ignored), rotation quaternion, scale.
struct xform
{
    float4 t;
    float4 q;
    float4 s;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(t);
        transfer.TransferStruct(q);
        transfer.TransferStruct(s);
    }
};
xform IdentityTransform();

struct SkeletonPose
{
    OffsetArray<xform> transforms;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, transforms, 16);
    }
};

// Per node sixteen floats: three unit rows, then a row of zeros.
struct alignas(16) SkeletonAuxElement
{
    float values[16];
};
struct SkeletonAuxRecord
{
    OffsetArray<SkeletonAuxElement> elements;
};

// Whether every parent is -1 or an earlier-or-later node of the skeleton and no chain loops, every axes index is
// -1 or an axes record, and the identifiers are there: what the chain operations walk without further checks.
bool SkeletonIsSound(const Skeleton& skeleton);

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
SkeletonAuxRecord* CreateSkeletonAuxRecord(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonAuxRecord(SkeletonAuxRecord* record, memory::Allocator& allocator);
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[map[i]] = source[i] for i below count; entries of -1 (or past the destination) copy nothing.
void CopySkeletonPoseByMap(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* map);
void ComputeGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
} // namespace movrel
