/*
 * Builds, frees, copies and converts skeleton poses, and turns poses relative to the parent into
 * global ones. Creation and destruction share one template each, told by a member pointer which
 * array a pose type holds. The passes take their lengths through CountOf, so a pose without an
 * array counts as empty and its null pointer is not followed. The two local-to-global passes first
 * check lengths, then walk the nodes upwards, each node reading its parent's finished result; that
 * works only while parents come before their children.
 */
#include "Runtime/Bindings/SkeletonPose.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Translation, rotation, scale: no offset, the unit quaternion with w = 1, and a scale of 1.
constexpr PoseTransform kIdentityTransform = {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
// The w of each column is 0, the translation's included, which is just what SkeletonPoseToMatrices
// makes of kIdentityTransform.
constexpr PoseMatrix kIdentityMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}};

uint32_t SmallerCount(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

// A record whose array is missing holds no elements, whatever its count says.
template<class Element>
uint32_t CountOf(uint32_t count, const SelfRelativeArray<Element>& array)
{
    return array.offset == 0 ? 0 : count;
}

PoseVector operator+(const PoseVector& a, const PoseVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

PoseVector operator-(const PoseVector& a, const PoseVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

// Component by component, used for scales; rotations are combined by HamiltonProduct instead.
PoseVector operator*(const PoseVector& a, const PoseVector& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

PoseVector operator*(const PoseVector& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}

// The three unscaled axes of a quaternion's rotation, as stored (not normalised).
void RotationAxes(const PoseVector& q, PoseVector axes[3])
{
    // Each axis is where the rotation takes that unit vector. A quarter turn about z, (0, 0,
    // 0.7071, 0.7071), gives the x axis (0, 1, 0). The formula expects unit length: (0, 0, 1, 1)
    // gives (-1, 2, 0), which is stretched. An all-zero quaternion gives the unrotated axes.
    axes[0] = {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y), 0};
    axes[1] = {2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x), 0};
    axes[2] = {2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y), 0};
}

// The product a * b turns by b first and then by a, so a parent's rotation belongs on the left.
// Swapping the arguments changes the result.
PoseVector HamiltonProduct(const PoseVector& a, const PoseVector& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

template<class Pose, class Element>
Pose* CreatePose(const Skeleton& skeleton, AnimationAllocator& allocator, SelfRelativeArray<Element> Pose::*array,
                 const Element& identity)
{
    Pose* pose = static_cast<Pose*>(allocator.Allocate(sizeof(Pose), 8));
    if (pose == nullptr)
        return nullptr;
    // The allocator returns raw memory and no constructor runs, so the count and the offset must
    // both be written before the pose is used or returned.
    pose->count = skeleton.count;
    (pose->*array).offset = 0;
    // An empty skeleton gets a valid pose without an array, not null, so null still means that
    // memory ran out.
    if (skeleton.count == 0)
        return pose;
    // PoseVector is aligned to 16 bytes, hence the stricter alignment than for the record itself.
    Element* elements = static_cast<Element*>(allocator.Allocate(sizeof(Element) * size_t(skeleton.count), 16));
    if (elements == nullptr)
    {
        // The half-made pose is given back, so a failure leaves nothing allocated.
        allocator.Deallocate(pose);
        return nullptr;
    }
    for (uint32_t i = 0; i < skeleton.count; ++i)
        elements[i] = identity;
    (pose->*array).Set(elements);
    return pose;
}

template<class Pose, class Element>
void DestroyPose(Pose* pose, AnimationAllocator& allocator, SelfRelativeArray<Element> Pose::*array)
{
    if (pose == nullptr)
        return;
    // The array goes first, since its address is worked out from the offset field inside the pose.
    // An empty pose has no array to free.
    if ((pose->*array).offset != 0)
        allocator.Deallocate((pose->*array).Get());
    allocator.Deallocate(pose);
}

// The length check of the local-to-global passes; the parent order is checked node by node as the pass goes.
bool PosesCoverSkeleton(const Skeleton& skeleton, uint32_t localCount, uint32_t globalCount, const char* pass)
{
    // A single node needs no table: the passes copy node 0 and read parents from node 1 on.
    if (skeleton.count > 1 && skeleton.nodes.offset == 0)
    {
        VELMO_LOG_ERROR_FORMAT("%s: the skeleton of %u nodes has no node table; nothing was written.", pass, skeleton.count);
        return false;
    }
    // Longer poses are accepted; their elements past the skeleton's count are left alone. An empty
    // skeleton passes with any poses.
    if (localCount >= skeleton.count && globalCount >= skeleton.count)
        return true;
    VELMO_LOG_ERROR_FORMAT("%s: the poses hold %u and %u elements, the skeleton %u nodes; nothing was written.", pass,
                           localCount, globalCount, skeleton.count);
    return false;
}

bool ParentComesFirst(int32_t parent, uint32_t node, const char* pass)
{
    // The sign is tested before the cast to unsigned. For node 3, parents 0 to 2 pass, while 3, 5
    // and -1 fail; -1 suits only node 0, which the passes do not ask about.
    if (parent >= 0 && uint32_t(parent) < node)
        return true;
    VELMO_LOG_ERROR_FORMAT("%s: node %u names parent %d, which does not come before it; the pass stopped there.", pass,
                           node, parent);
    return false;
}
} // namespace

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, AnimationAllocator& allocator)
{
    return CreatePose(skeleton, allocator, &SkeletonPose::transforms, kIdentityTransform);
}

SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, AnimationAllocator& allocator)
{
    return CreatePose(skeleton, allocator, &SkeletonMatrixPose::matrices, kIdentityMatrix);
}

void DestroySkeletonPose(SkeletonPose* pose, AnimationAllocator& allocator)
{
    DestroyPose(pose, allocator, &SkeletonPose::transforms);
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, AnimationAllocator& allocator)
{
    DestroyPose(pose, allocator, &SkeletonMatrixPose::matrices);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    // A missing array on either side makes n 0, so the null pointers below are not used.
    // Destination elements from n on keep their values.
    const uint32_t n = SmallerCount(CountOf(source.count, source.transforms), CountOf(destination.count, destination.transforms));
    const PoseTransform* from = source.transforms.Get();
    PoseTransform* to = destination.transforms.Get();
    for (uint32_t i = 0; i < n; ++i)
        to[i] = from[i];
}

bool ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t n, const int32_t* indices)
{
    const PoseTransform* from = source.transforms.Get();
    PoseTransform* to = destination.transforms.Get();
    const uint32_t sourceCount = CountOf(source.count, source.transforms);
    const uint32_t destinationCount = CountOf(destination.count, destination.transforms);
    // Asking for more elements than the source holds already makes the result false, but those
    // that exist are still scattered.
    bool complete = n <= sourceCount;
    const uint32_t readable = SmallerCount(n, sourceCount);
    for (uint32_t i = 0; i < readable; ++i)
    {
        // With indices 2, 0, 9 and a destination of 4, source elements 0 and 1 land in 2 and 0,
        // the third is skipped and the answer is false. If an index repeats, the later source
        // element wins.
        const int32_t index = indices[i];
        if (index < 0 || uint32_t(index) >= destinationCount)
        {
            complete = false;
            continue;
        }
        // Written straight through: if both poses are the same one, a later step may read an
        // element that was already replaced.
        to[index] = from[i];
    }
    // Reported once after the loop, however many elements were left out.
    if (!complete)
        VELMO_LOG_ERROR_FORMAT("ScatterSkeletonPose: %u elements to scatter from a pose of %u into a pose of %u; the "
                               "elements past the source or with an index outside the destination were left out.",
                               n, sourceCount, destinationCount);
    return complete;
}

void SkeletonPoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& destination)
{
    const uint32_t n = SmallerCount(CountOf(source.count, source.transforms), CountOf(destination.count, destination.matrices));
    const PoseTransform* from = source.transforms.Get();
    PoseMatrix* to = destination.matrices.Get();
    for (uint32_t i = 0; i < n; ++i)
    {
        const PoseTransform element = from[i];
        PoseVector axes[3];
        RotationAxes(element.rotation, axes);
        // Scaling the axes after rotating them means that a point is scaled first, then rotated,
        // then moved. Without rotation, a scale of (2, 3, 4) gives the columns (2, 0, 0), (0, 3,
        // 0) and (0, 0, 4).
        to[i].columns[0] = axes[0] * element.scale.x;
        to[i].columns[1] = axes[1] * element.scale.y;
        to[i].columns[2] = axes[2] * element.scale.z;
        to[i].columns[3] = element.translation;
    }
}

bool SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    static const char* const kPass = "SkeletonPoseLocalToGlobal";
    if (!PosesCoverSkeleton(skeleton, CountOf(local.count, local.transforms), CountOf(global.count, global.transforms), kPass))
        return false;
    // Must come before node 0 is copied, since empty poses may have no arrays.
    if (skeleton.count == 0)
        return true;
    const SkeletonNode* nodes = skeleton.nodes.Get();
    const PoseTransform* in = local.transforms.Get();
    PoseTransform* out = global.transforms.Get();
    // The root has no parent, so its local element is already global; its parentIndex is not read.
    out[0] = in[0];
    static constexpr PoseVector kUnitX = {1, 0, 0, 0}, kUnitY = {0, 1, 0, 0}, kUnitZ = {0, 0, 1, 0};
    for (uint32_t i = 1; i < skeleton.count; ++i)
    {
        const int32_t parent = nodes[i].parentIndex;
        if (!ParentComesFirst(parent, i, kPass))
            return false;
        // Already global, because the parent's index is lower than i. This also lets the pass run
        // in place: in[i] is still local until out[i] is written.
        const PoseTransform p = out[parent];
        const PoseTransform l = in[i];
        const PoseVector h = l.translation * p.scale;
        PoseVector axes[3];
        RotationAxes(p.rotation, axes);
        PoseTransform& g = out[i];
        // Equals the parent's translation plus h rotated; subtracting the unit axes leaves only
        // the change the rotation makes, which is zero for an unrotated parent. Take a parent at
        // (10, 0, 0), scale 2, a quarter turn about z, and a local translation of (1, 0, 0): h is
        // (2, 0, 0), the change is (-2, 2, 0), and the result is (10, 2, 0).
        g.translation = p.translation + h + (axes[0] - kUnitX) * h.x + (axes[1] - kUnitY) * h.y + (axes[2] - kUnitZ) * h.z;
        g.rotation = HamiltonProduct(p.rotation, l.rotation);
        // Scales multiply per axis without regard to rotation, so under an unevenly scaled parent
        // a rotated child can differ from what the matrix pass gives.
        g.scale = p.scale * l.scale;
    }
    return true;
}

bool SkeletonMatrixPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                     SkeletonMatrixPose& global)
{
    static const char* const kPass = "SkeletonMatrixPoseLocalToGlobal";
    if (!PosesCoverSkeleton(skeleton, CountOf(local.count, local.matrices), CountOf(global.count, global.matrices), kPass))
        return false;
    if (skeleton.count == 0)
        return true;
    const SkeletonNode* nodes = skeleton.nodes.Get();
    const PoseMatrix* in = local.matrices.Get();
    PoseMatrix* out = global.matrices.Get();
    out[0] = in[0];
    for (uint32_t i = 1; i < skeleton.count; ++i)
    {
        const int32_t parent = nodes[i].parentIndex;
        if (!ParentComesFirst(parent, i, kPass))
            return false;
        const PoseMatrix p = out[parent];
        const PoseMatrix l = in[i];
        PoseMatrix& g = out[i];
        // The parent's translation is left out for the three axes, as they are directions, and
        // added only to column 3 below. The w values of the local columns are not read, so the
        // last matrix row is taken to be 0, 0, 0, 1 whatever is stored.
        for (int k = 0; k < 3; ++k)
            g.columns[k] = p.columns[0] * l.columns[k].x + (p.columns[1] * l.columns[k].y + p.columns[2] * l.columns[k].z);
        g.columns[3] = p.columns[3] + (p.columns[0] * l.columns[3].x + (p.columns[1] * l.columns[3].y + p.columns[2] * l.columns[3].z));
    }
    return true;
}
