// From sampled curves to bound values: the clip binding tables (per value of the evaluated object, the curve that
// drives it), the copies from a clip output into a value array with defaults, masks and written flags, the start,
// stop and reference values of a clip's bound values, the Euler conversion of six rotation orders, and the copies
// between value arrays and skeleton poses through per-node index triples.
#pragma once

#include "Runtime/Animation/Records/ClipCurveSampling.h"

namespace movrel
{
struct ClipBindingTable
{
    int16_t* positions = nullptr;
    int16_t* quaternions = nullptr;
    int16_t* eulers = nullptr;
    int16_t* rotationOrders = nullptr;
    int16_t* scales = nullptr;
    int16_t* floats = nullptr;
    int16_t* ints = nullptr;
    // The table int curves index (not owned), and how many entries it has: an index is clamped into it.
    const uint8_t* intTable = nullptr;
    uint32_t intTableCount = 0;
};

struct ClipBindingEntry
{
    void* clip = nullptr;
    uint32_t field = 0;
    ClipBindingTable table;
};

struct ClipBindingSet
{
    uint32_t clipCount = 0;
    ClipBindingEntry* entries = nullptr;
    ValueArrayConstant* constant = nullptr;
    int32_t firstIndex = -1;
    int32_t secondIndex = -1;
    uint32_t further = 0;
};

// The quaternion of Euler angles in degrees for rotation order 0 (Z Y X) .. 5 (X Y Z), the rightmost applied first.
float4 EulerToQuaternionOfOrder(const float4& degrees, int order);

ClipBindingSet* CreateClipBindingSet(uint32_t clipCount, memory::Allocator& allocator);
void DestroyClipBindingSet(ClipBindingSet* set, memory::Allocator& allocator);

void CopyClipOutputToValues(const ValueArray& defaults, const ClipOutput& output, const ClipBindingTable& table,
                            uint32_t intTableStride, ValueArray& destination, ValueArrayMask& written,
                            uint8_t writtenForDefaults, const ValueArrayMask* driven);
void CopyClipOutputToFloats(const ValueArray& defaults, const ClipOutput& output, const ClipBindingTable& table,
                            ValueArray& destination, ValueArrayMask& written, uint8_t writtenForDefaults,
                            const ValueArrayMask* driven);
void CopyClipOutputToTransform(const TransformIndices& indices, const ValueArray& defaults, const ClipOutput& output,
                               const ClipBindingTable& table, ValueArray& destination, ValueArrayMask& written,
                               uint8_t writtenForDefaults);
void ComputeClipStartStopValues(const ClipConstant& clip, const ClipBindingTable& table, const ValueArrayMask* driven,
                                ValueArray& start, ValueArray& stop, ValueArray& reference);
void ComputeClipStartStopFloats(const ClipConstant& clip, const ClipBindingTable& table, const ValueArrayMask* driven,
                                ValueArray& start, ValueArray& stop, ValueArray& reference);
void ComputeTransformStartStop(const TransformIndices& indices, const ClipConstant& clip,
                               const ClipBindingTable& table, const ValueArrayMask* driven, xform& start, xform& stop,
                               xform& reference);

void CopyValuesToSkeletonPose(uint32_t nodeCount, const SkeletonPose& defaults, const ValueArray& values,
                              const TransformIndices* triples, SkeletonPose& output, const int32_t* exclusions,
                              uint32_t firstNode);
void CopyValuesToSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values,
                                   const TransformIndices* triples, const int32_t* map, SkeletonPose& output,
                                   int32_t a, int32_t b);
void CopySkeletonPoseToValues(uint32_t nodeCount, const SkeletonPose& pose, const TransformIndices* triples,
                              ValueArray& values);
void CopySkeletonPoseToValuesChain(const Skeleton& skeleton, const SkeletonPose& pose,
                                   const TransformIndices* triples, const int32_t* map, ValueArray& values, int32_t a,
                                   int32_t b);
} // namespace movrel
