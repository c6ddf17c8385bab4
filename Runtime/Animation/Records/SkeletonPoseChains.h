// Moving a skeleton pose between local and global form along parent chains (whole, or up to a stop node; full
// transforms or rotations only), node lookups and maps between skeletons by identifier, the conversion between a
// joint's rotation and its limited-axes parameters, and the limb solvers the human IK uses: reach a goal, stretch
// towards it, turn towards a hint. The skeleton is taken as sound (SkeletonIsSound).
#pragma once

#include "Runtime/Animation/Records/Skeleton.h"

namespace movrel
{
// parent ∘ child: the child's transform in the parent's space.
xform ComposeTransform(const xform& parent, const xform& child);
// inverse(parent) ∘ global: a global transform made relative to its parent's.
xform RelativeTransform(const xform& parent, const xform& global);
// 1 / s per component, 0 where |s| is below 1e-9.
float4 ScaleReciprocal(const float4& s);

void ComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t i,
                        int32_t stop);
void ComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t i,
                       int32_t stop);
void ComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t i,
                                int32_t stop);
void ComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t i,
                               int32_t stop);
float4 GlobalRotationFromLocal(const Skeleton& skeleton, const SkeletonPose& local, int32_t i);

int32_t FindNodeByID(const Skeleton& skeleton, uint32_t id);
// out has one entry per node of `from`.
void BuildNodeRemap(int32_t* out, const Skeleton& from, const Skeleton& to);
// out has one entry per node of `to`.
void InvertNodeRemap(int32_t* out, const int32_t* remap, const Skeleton& from, const Skeleton& to);

struct MaskCopy
{
    OffsetArray<uint64_t> elements;
};
MaskCopy* CreateMaskCopy(uint32_t count, const uint64_t* source, memory::Allocator& allocator);
void DestroyMaskCopy(MaskCopy* record, memory::Allocator& allocator);

// The sine of 2πx for |x| <= 0.25 and the arctangent, by the polynomials the joints are solved with.
float PolySin2Pi(float x);
float PolyAtan(float y);
// sin and cos of half `angle` (any size), by the same polynomial over the angle in turns.
void PolySinCosHalf(float angle, float& sine, float& cosine);
float PolyAcos(float x);

// Writes the node's local rotation from its parameters and returns it.
float4 RotationFromAxesParameters(const Skeleton& skeleton, SkeletonPose& local, const float4& parameters, int32_t i);
float4 AxesParametersFromRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t i);
// The same two conversions for a rotation given by value, writing nothing.
float4 AxesRotation(const Skeleton& skeleton, const float4& parameters, int32_t i);
float4 AxesParametersOf(const Skeleton& skeleton, const float4& rotation, int32_t i);
// The rotation turned so that its node's x axis (through the post-rotation) lies along the reference's.
float4 AlignAxisDirection(const Skeleton& skeleton, const float4& reference, const float4& rotation, int32_t i);

void SolveLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
               SkeletonPose& local, SkeletonPose& global, float weight);
void StretchLimb(int32_t top, int32_t middle, int32_t end, const float4& goal, float stretch, SkeletonPose& local,
                 const SkeletonPose& global);
void TurnLimbToHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint,
                    SkeletonPose& local, SkeletonPose& global, float weight, float threshold);
} // namespace movrel
