// The arithmetic on value arrays that every animation source is combined with: creating arrays, masks and weights
// from a constant, copies (whole, masked, through a binding map), masks, weighted accumulation with per-value weight
// sums, completion with defaults, layer blending, and the reference subtraction and weighted difference of additive
// clips; each also for floats only and for one transform's three values. None allocates but the creators.
#pragma once

#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Animation/RecordMemory/ValueArray.h"

#include <cstdint>

namespace movrel
{
// The weights accumulated into each value (for ints: the weight of the source whose value is held). The float
// weights come last.
struct ValueArrayWeights
{
    OffsetArray<float> positions;
    OffsetArray<float> quaternions;
    OffsetArray<float> scales;
    OffsetArray<float> ints;
    OffsetArray<float> floats;
};

// One transform's values inside a value array; kNoIndex means the transform has no value of that kind.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
struct TransformIndices
{
    uint32_t position = kNoIndex;
    uint32_t quaternion = kNoIndex;
    uint32_t scale = kNoIndex;
};
// A transform given by value: translation, rotation, scale.
struct TransformValue
{
    float4 t;
    float4 q;
    float4 s;
};

// Creation and release through the caller's record allocator.
void InitValueArrayConstantOfType(ValueArrayConstant& constant, uint32_t type, uint32_t count,
                                  memory::Allocator& allocator);
ValueArrayConstant* CreateValueArrayConstantOfType(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                            memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
ValueArrayWeights* CreateValueArrayWeights(const ValueArrayConstant& constant, memory::Allocator& allocator);
void ClearValueArrayWeights(ValueArrayWeights& weights);
void DestroyValueArrayWeights(ValueArrayWeights* weights, memory::Allocator& allocator);
// The record and its arrays in one allocation (alignment 64), each array at its default.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);

// The first element bound to `id`, -1 when none (or no constant).
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
uint32_t GetBindingNameId(int entry);

// Copies: source first, destination second.
void CopyValues(const ValueArray& source, ValueArray& destination);
void CopyFloatValues(const ValueArray& source, ValueArray& destination);
void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
void CopyFloatValuesMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
void CopyValuesByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                     const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
void CopyValuesByReverseMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map);
void CopyTransformValues(const TransformIndices& indices, const ValueArray& source, ValueArray& destination);

// Masks.
void SetMask(ValueArrayMask& mask, uint8_t value);
void ClearMask(ValueArrayMask& mask);
void SetFloatMask(ValueArrayMask& mask, uint8_t value);
void ClearFloatMask(ValueArrayMask& mask);
void CopyMask(const ValueArrayMask& source, ValueArrayMask& destination);
void CopyFloatMask(const ValueArrayMask& source, ValueArrayMask& destination);
void OrMask(const ValueArrayMask& source, ValueArrayMask& destination);
void OrFloatMask(const ValueArrayMask& source, ValueArrayMask& destination);
void AndMask(const ValueArrayMask& source, ValueArrayMask& destination);
void InvertMask(ValueArrayMask& mask);
void SetTransformMask(const TransformIndices& indices, ValueArrayMask& mask, uint8_t value);
void ClearTransformMask(const TransformIndices& indices, ValueArrayMask& mask);
void CopyTransformMask(const TransformIndices& indices, const ValueArrayMask& source, ValueArrayMask& destination);

// Blending. One AccumulateWeighted per input of an n-way blend, then CompleteWithDefaults.
void AccumulateWeighted(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                        ValueArrayMask& written, ValueArrayWeights& weights, float weight);
void AccumulateWeightedFloats(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                              ValueArrayMask& written, ValueArrayWeights& weights, float weight);
void AccumulateWeightedTransform(const TransformIndices& indices, const ValueArray& source,
                                 const ValueArrayMask& sourceMask, ValueArray& destination, ValueArrayMask& written,
                                 ValueArrayWeights& weights, float weight);
void CompleteWithDefaults(const ValueArray* defaults, const ValueArrayMask& mask, const ValueArrayWeights& weights,
                          ValueArray& values);
void CompleteFloatsWithDefaults(const ValueArray* defaults, const ValueArrayMask& mask,
                                const ValueArrayWeights& weights, ValueArray& values);
void CompleteTransformWithDefaults(const TransformIndices& indices, const ValueArray* defaults,
                                   const ValueArrayMask& mask, const ValueArrayWeights& weights, ValueArray& values);
void BlendLayer(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive,
                ValueArray& destination, ValueArrayMask& written, float weight);
void BlendLayerFloats(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive,
                      ValueArray& destination, ValueArrayMask& written, float weight);
void BlendLayerTransform(const TransformIndices& indices, const ValueArray& base, const ValueArray& layer,
                         const ValueArrayMask& layerMask, bool additive, ValueArray& destination,
                         ValueArrayMask& written, float weight);
void SubtractReference(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values);
void SubtractReferenceFloats(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values);
void SubtractTransformReference(const TransformIndices& indices, const TransformValue& reference,
                                const ValueArrayMask& mask, ValueArray& values);
void AddWeightedDifference(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                           ValueArray& destination, float weight);
void AddWeightedDifferenceFloats(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                                 ValueArray& destination, float weight);
void AddWeightedTransformDifference(const TransformIndices& indices, const TransformValue& a, const TransformValue& b,
                                    const ValueArrayMask& mask, ValueArray& destination, float weight);
} // namespace movrel
