/*
 * Allocates, checks and copies the per-node arrays of skeletons and poses, and composes
 * parent-relative transforms into root-relative ones. A pose or auxiliary record is one block plus
 * one array from the same allocator, so the allocator that created it must also destroy it. The
 * copies and ComputeGlobalPose stop at the shortest array involved, so poses of unequal size touch
 * only the leading nodes they share.
 */
#include "Runtime/Animation/Records/Skeleton.h"

#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/Animation/Records/RecordMath.h"

#include <algorithm>

namespace movrel
{
xform IdentityTransform()
{
    xform x;
    x.t = math::F4(0, 0, 0, 0);
    x.q = math::QuatIdentity();
    x.s = math::F4(1, 1, 1, 1);
    return x;
}

// An empty skeleton passes without identifiers. The walk restarts at every node, so the cost grows
// with node count times depth.
bool SkeletonIsSound(const Skeleton& skeleton)
{
    const uint32_t count = skeleton.NodeCount();
    if (skeleton.nodes.count != 0 && (skeleton.nodes.data.IsNull() || skeleton.ids.IsNull()))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const SkeletonNode& node = skeleton.nodes[i];
        if (node.axesId < -1 || (node.axesId >= 0 && static_cast<uint32_t>(node.axesId) >= skeleton.axes.size()))
            return false;
        // A walk to the root longer than the node count has met a loop.
        int32_t at = static_cast<int32_t>(i);
        for (uint32_t steps = 0; at != -1; ++steps)
        {
            // Checked before it is followed, so the next nodes[at] stays in range.
            const int32_t parent = skeleton.nodes[at].parentId;
            if (parent < -1 || parent >= static_cast<int32_t>(count) || steps > count)
                return false;
            at = parent;
        }
    }
    return true;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    auto* pose = static_cast<SkeletonPose*>(allocator.Allocate(sizeof(SkeletonPose), 8));
    if (pose == nullptr)
        return nullptr;
    new (pose) SkeletonPose();
    // If the array fails, the record is given back too: the caller gets a complete pose or null.
    if (!memory::AllocateArray(allocator, pose->transforms, skeleton.NodeCount(), 16))
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    std::fill(pose->transforms.begin(), pose->transforms.end(), IdentityTransform());
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first, because the pointer to it lives in the record freed next.
    memory::DeallocateArray(allocator, pose->transforms);
    allocator.Deallocate(pose);
}

SkeletonAuxRecord* CreateSkeletonAuxRecord(const Skeleton& skeleton, memory::Allocator& allocator)
{
    auto* record = static_cast<SkeletonAuxRecord*>(allocator.Allocate(sizeof(SkeletonAuxRecord), 8));
    if (record == nullptr)
        return nullptr;
    new (record) SkeletonAuxRecord();
    if (!memory::AllocateArray(allocator, record->elements, skeleton.NodeCount(), 16))
    {
        allocator.Deallocate(record);
        return nullptr;
    }
    const SkeletonAuxElement initial = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}};
    std::fill(record->elements.begin(), record->elements.end(), initial);
    return record;
}

void DestroySkeletonAuxRecord(SkeletonAuxRecord* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    memory::DeallocateArray(allocator, record->elements);
    allocator.Deallocate(record);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const size_t n = std::min(source.transforms.size(), destination.transforms.size());
    std::copy(source.transforms.begin(), source.transforms.begin() + n, destination.transforms.begin());
}

// When two source nodes map to one destination node the later one wins; destination nodes that no
// entry names keep their transforms.
void CopySkeletonPoseByMap(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* map)
{
    const uint32_t n = std::min(count, static_cast<uint32_t>(source.transforms.size()));
    for (uint32_t i = 0; i < n; ++i)
        if (map[i] >= 0 && static_cast<size_t>(map[i]) < destination.transforms.size())
            destination.transforms[map[i]] = source.transforms[i];
}

void ComputeGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t n = std::min({skeleton.NodeCount(), static_cast<uint32_t>(local.transforms.size()),
                                 static_cast<uint32_t>(global.transforms.size())});
    if (n == 0)
        return;
    global.transforms[0] = local.transforms[0];
    // One forward pass: global.transforms[p] must be final when node i reads it, so parents have
    // to be stored before their children, an order SkeletonIsSound does not require. A node whose
    // parent is -1 or not below n takes its local transform as the global one.
    for (uint32_t i = 1; i < n; ++i)
    {
        const int32_t p = skeleton.nodes[i].parentId;
        global.transforms[i] = p >= 0 && static_cast<uint32_t>(p) < n
                                   ? ComposeTransform(global.transforms[p], local.transforms[i])
                                   : local.transforms[i];
    }
}
} // namespace movrel
