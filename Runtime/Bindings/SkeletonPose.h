// Skeleton poses of the animation runtime: a skeleton's parent table and poses of one transform (translation,
// rotation, scale) or one matrix per node, each record a count and a self-relative array, with the passes the
// avatar evaluation and the animator run over them (copy, scatter, transforms to matrices, local to global).
// The passes keep no state, allocate nothing and may run on any thread; every element is four-float vectors on
// 16-byte boundaries, and quaternions are used as stored, never normalised.
#pragma once
#include <cstddef>
#include <cstdint>

// A signed byte distance from the field itself to the first element; 0 means no array. Records that hold one can
// be moved as a block together with their arrays.
template<class T>
struct SelfRelativeArray
{
    int64_t offset = 0;

    T* Get() const
    {
        return offset == 0 ? nullptr
                           : reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + offset);
    }
    void Set(T* elements)
    {
        offset = elements == nullptr ? 0 : reinterpret_cast<char*>(elements) - reinterpret_cast<char*>(this);
    }
};

struct alignas(16) PoseVector
{
    float x, y, z, w;
};

struct SkeletonNode
{
    int32_t parentIndex;  // -1 for the root; a parent always comes before its children
    int32_t axesIndex;
};

struct Skeleton
{
    uint32_t count;
    SelfRelativeArray<SkeletonNode> nodes;
};

struct PoseTransform
{
    PoseVector translation;
    PoseVector rotation;  // quaternion (x, y, z, w)
    PoseVector scale;
};

struct PoseMatrix
{
    PoseVector columns[4];  // x axis, y axis, z axis, translation
};

struct SkeletonPose
{
    uint32_t count;
    SelfRelativeArray<PoseTransform> transforms;
};

struct SkeletonMatrixPose
{
    uint32_t count;
    SelfRelativeArray<PoseMatrix> matrices;
};

// The animation runtime's allocator; a pose is freed through the allocator that made it.
class AnimationAllocator
{
public:
    virtual ~AnimationAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
};

// A new pose of one identity element per node; null when the allocator gives no memory (nothing is kept then).
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, AnimationAllocator& allocator);
SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, AnimationAllocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, AnimationAllocator& allocator);
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, AnimationAllocator& allocator);

// Element i of the destination = element i of the source, for i below the smaller count.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// Destination element indices[i] = source element i for i below n. Elements past the source's count or indices
// outside the destination are not written: the call logs one error and answers false.
bool ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t n, const int32_t* indices);
// Rotation and scale to the three axes, the translation as it is, for i below the smaller count.
void SkeletonPoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& destination);
// Global element i = parent's global element composed with local element i, nodes in order; local and global may
// be the same pose. A pose shorter than the skeleton is refused with one error before anything is written (false);
// a node whose parent does not come before it stops the pass there with one error (false): the nodes before it
// are final.
bool SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
bool SkeletonMatrixPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                     SkeletonMatrixPose& global);
