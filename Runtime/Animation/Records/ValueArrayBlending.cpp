/*
 * Allocates, copies, masks and mixes animation values that are kept in one array per kind, with
 * parallel arrays of mask bytes and weights. A weighted blend starts from a cleared `written`
 * mask, accumulates its sources one call at a time, then runs a completion step that fills weight
 * missing from 1 with defaults. Layers are stacked in a similar way, `written` telling the next
 * layer to build on the destination instead of the base. Steps that combine several records stop
 * at the shortest array involved. The whole-array, float-only and transform forms share the same
 * per-value helpers, so their results agree.
 */
#include "Runtime/Animation/Records/ValueArrayBlending.h"

#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/RecordMath.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace movrel
{
using namespace math;

namespace
{
// Number of slots needed per kind. The default of zero lets a caller set a single kind and leave
// the others empty.
struct KindCounts
{
    uint32_t positions = 0;
    uint32_t quaternions = 0;
    uint32_t scales = 0;
    uint32_t floats = 0;
    uint32_t ints = 0;
    uint32_t bools = 0;
};

// Bools and triggers are counted together because they share one array. Types without storage fall
// to the default case and take no slot, so the sum of the counts can be smaller than the number of
// elements.
KindCounts CountKinds(const ValueArrayConstant& constant)
{
    KindCounts counts;
    for (const ValueConstant& element : constant.values)
    {
        switch (element.type)
        {
        case kFloatType: ++counts.floats; break;
        case kIntType: ++counts.ints; break;
        case kBoolType:
        case kTriggerType: ++counts.bools; break;
        case kPositionType: ++counts.positions; break;
        case kQuaternionType: ++counts.quaternions; break;
        case kScaleType: ++counts.scales; break;
        default: break;
        }
    }
    return counts;
}

// Rounds up by integer division, so 96 stays 96 for an alignment of 16 while 100 becomes 112. The
// alignment must not be zero.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Points `array` at `count` elements at `*cursor` (none for 0) and moves the cursor past them.
template <class T>
void PlaceArray(OffsetArray<T>& array, uint32_t count, uint8_t*& cursor)
{
    // The record must already be at its final address, because the pointer is stored relative to
    // its own field. With a count of 0 the cursor may itself be null; it then moves by nothing.
    array.count = count;
    array.data = count != 0 ? reinterpret_cast<T*>(cursor) : nullptr;
    cursor += sizeof(T) * count;
}

// The array header is const but its elements are writable. An empty array gives an empty range, so
// nothing is written.
template <class T>
void Fill(const OffsetArray<T>& array, const T& value)
{
    std::fill(array.begin(), array.end(), value);
}

// Bounds a loop over two arrays whose records may come from different constants.
template <class A, class B>
uint32_t Shorter(const A& a, const B& b)
{
    return static_cast<uint32_t>(std::min(a.size(), b.size()));
}

template <class T>
void CopyArray(const OffsetArray<T>& source, const OffsetArray<T>& destination)
{
    const uint32_t n = Shorter(source, destination);
    // An empty array has a null pointer, and memcpy may not be given null even for zero bytes.
    if (n != 0)
        std::memcpy(destination.begin(), source.begin(), sizeof(T) * n);
}

// Entries with a zero mask byte keep the destination's value, as do entries beyond the shortest of
// the three arrays.
template <class T>
void CopyArrayMasked(const OffsetArray<T>& source, const OffsetArray<T>& destination, const OffsetArray<uint8_t>& mask)
{
    const uint32_t n = std::min(Shorter(source, destination), static_cast<uint32_t>(mask.size()));
    for (uint32_t i = 0; i < n; ++i)
        if (mask[i] != 0)
            destination[i] = source[i];
}

// Masks have five kinds and no array for bools, so masked operations never touch bools or
// triggers. A new mask kind has to be added here and in the pair form below, or the mask functions
// built on them would skip it.
template <class F>
void ForEachMaskArray(ValueArrayMask& mask, F f)
{
    f(mask.positions);
    f(mask.quaternions);
    f(mask.scales);
    f(mask.floats);
    f(mask.ints);
}
template <class F>
void ForEachMaskArrayPair(const ValueArrayMask& source, ValueArrayMask& destination, F f)
{
    f(source.positions, destination.positions);
    f(source.quaternions, destination.quaternions);
    f(source.scales, destination.scales);
    f(source.floats, destination.floats);
    f(source.ints, destination.ints);
}

// The per-value steps, shared by the whole-array, float-only and transform forms.
inline void AccumulateVector(const float4& source, float4& destination, uint8_t& written, float& sum, float w)
{
    if (written == 0)
    {
        sum = 0.0f;
        destination = F4(0, 0, 0, 0);
        written = 1;
    }
    sum += w;
    destination = destination + source * w;
}
inline void AccumulateRotation(const float4& source, float4& destination, uint8_t& written, float& sum, float w)
{
    if (written == 0)
    {
        sum = 0.0f;
        destination = F4(0, 0, 0, 0);
        written = 1;
    }
    sum += w;
    // A quaternion and its negative are the same rotation, so each term is aligned with the sum so
    // far; opposite signs would otherwise cancel out. The sum is not of unit length until
    // CompleteRotation normalizes it.
    destination = destination + AlignSign(destination, source * w);
}
inline void AccumulateFloat(float source, float& destination, uint8_t& written, float& sum, float w)
{
    if (written == 0)
    {
        sum = 0.0f;
        destination = 0.0f;
        written = 1;
    }
    sum += w;
    destination += w * source;
}
// Tops up the weight missing from 1 with the default. A value of 0.5 accumulated with a weight sum
// of 0.25 and a default of 4 becomes 0.5 + 4 * 0.75 = 3.5. Nothing is divided by the sum, so
// without a default, or with a sum above 1, the value stays as accumulated.
inline void CompleteVector(const float4* defaultValue, float sum, float4& value)
{
    if (defaultValue != nullptr && sum < 1.0f)
        value = value + *defaultValue * (1.0f - sum);
}
inline void CompleteRotation(const float4* defaultValue, float sum, float4& value)
{
    if (defaultValue != nullptr && sum < 1.0f)
        value = value + AlignSign(value, *defaultValue * (1.0f - sum));
    // Runs with or without a default, because a weighted sum of unit quaternions is in general not
    // of unit length.
    value = QuatNormalize(value);
}
// Additive layers add the scaled value on top of b; other layers move from b towards v, so 2 and 6
// at weight 0.25 give 3. From weight 1 on, v is returned as it is, which avoids rounding and keeps
// larger weights from overshooting.
inline float4 LayerVector(const float4& b, const float4& v, bool additive, float w)
{
    if (additive)
        return b + v * w;
    return w < 1.0f ? b + (v - b) * w : v;
}
inline float4 LayerRotation(const float4& b, const float4& v, bool additive, float w)
{
    // The weighted delta goes on the right of the product. SubtractVector forms its deltas with
    // the conjugate of the reference on the left, so the two orders belong together and must
    // change together.
    if (additive)
        return QuatMul(b, QuatWeight(v, w));
    if (w >= 1.0f)
        return v;
    // Without this step a v of opposite sign would pull the straight-line mix through near-zero
    // lengths, and the normalize after it would give a wrong or undefined rotation.
    const float4 aligned = AlignSign(b, v);
    return QuatNormalize(b + (aligned - b) * w);
}
// Scalar form of the same rule: at weight 0.25, b = 2 and v = 6 give 1.5 + 1.5 = 3, or 2 + 1.5 =
// 3.5 when additive.
inline float LayerFloat(float b, float v, bool additive, float w)
{
    if (additive)
        return b + w * v;
    return w < 1.0f ? w * v + (1.0f - w) * b : v;
}

// Null stands both for no defaults at all and for a defaults record too short to have entry i, so
// callers handle the two cases with one test.
template <class T>
const T* DefaultAt(const ValueArray* defaults, const OffsetArray<T> ValueArray::*kind, uint32_t i)
{
    if (defaults == nullptr || i >= (defaults->*kind).size())
        return nullptr;
    return &(defaults->*kind)[i];
}

uint32_t Count3(uint32_t a, uint32_t b, uint32_t c) { return std::min(a, std::min(b, c)); }

// The float part of AccumulateWeighted, kept separate so that AccumulateWeightedFloats runs
// exactly the same loop. The bound covers all five arrays that the loop indexes.
void AccumulateFloatsStep(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                          ValueArrayMask& written, ValueArrayWeights& weights, float w)
{
    const uint32_t n = std::min(Count3(static_cast<uint32_t>(source.floats.size()),
                                       static_cast<uint32_t>(sourceMask.floats.size()),
                                       static_cast<uint32_t>(destination.floats.size())),
                                std::min(static_cast<uint32_t>(written.floats.size()),
                                         static_cast<uint32_t>(weights.floats.size())));
    for (uint32_t i = 0; i < n; ++i)
        if (sourceMask.floats[i] != 0)
            AccumulateFloat(source.floats[i], destination.floats[i], written.floats[i], weights.floats[i], w);
}

// How many values of one kind every record involved has.
template <class... A>
uint32_t Common(const A&... arrays)
{
    // One empty array makes the result 0, so the loops bounded by it never touch that array's null
    // pointer.
    return std::min({static_cast<uint32_t>(arrays.size())...});
}

// Same top-up as CompleteVector, written out for floats. Weights are read but not raised to 1, so
// a second call on the same values would add the default's share again.
void CompleteFloatsStep(const ValueArray* defaults, const ValueArrayMask& mask, const ValueArrayWeights& weights,
                        ValueArray& values)
{
    const uint32_t n = Common(mask.floats, weights.floats, values.floats);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float* d = DefaultAt(defaults, &ValueArray::floats, i);
        if (mask.floats[i] != 0 && d != nullptr && weights.floats[i] < 1.0f)
            values.floats[i] += (1.0f - weights.floats[i]) * *d;
    }
}

void BlendFloatsStep(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive,
                     ValueArray& destination, ValueArrayMask& written, float w)
{
    const uint32_t n = Common(base.floats, layer.floats, layerMask.floats, destination.floats, written.floats);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (layerMask.floats[i] == 0)
            continue;
        // The first layer to reach an entry builds on the base, later ones on the result so far.
        // With base 1, a layer of 3 at 0.5 gives 2, and a next layer of 4 at 0.5 gives 3; starting
        // from the base again would give 2.5.
        const float b = written.floats[i] != 0 ? destination.floats[i] : base.floats[i];
        destination.floats[i] = LayerFloat(b, layer.floats[i], additive, w);
        written.floats[i] = 1;
    }
}

// Works in place, so each call takes the reference off once more.
void SubtractFloatsStep(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values)
{
    const uint32_t n = Common(reference.floats, mask.floats, values.floats);
    for (uint32_t i = 0; i < n; ++i)
        if (mask.floats[i] != 0)
            values.floats[i] -= reference.floats[i];
}

// Adds to whatever the destination holds, so it must contain valid values before the call.
void DifferenceFloatsStep(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                          ValueArray& destination, float w)
{
    const uint32_t n = Common(a.floats, b.floats, mask.floats, destination.floats);
    for (uint32_t i = 0; i < n; ++i)
        if (mask.floats[i] != 0)
            destination.floats[i] += (a.floats[i] - b.floats[i]) * w;
}

// The vector kinds of one blend: (values member, mask member, weights member, rotation?).
struct VectorKind
{
    OffsetArray<float4> ValueArray::*values;
    OffsetArray<uint8_t> ValueArrayMask::*mask;
    OffsetArray<float> ValueArrayWeights::*weights;
    bool rotation;
};
// The order position, quaternion, scale is also the numbering that TransformIndex and
// TransformPart use. Reordering the rows means changing those two as well.
constexpr VectorKind kVectorKinds[3] = {
    {&ValueArray::positions, &ValueArrayMask::positions, &ValueArrayWeights::positions, false},
    {&ValueArray::quaternions, &ValueArrayMask::quaternions, &ValueArrayWeights::quaternions, true},
    {&ValueArray::scales, &ValueArrayMask::scales, &ValueArrayWeights::scales, false},
};

// An index beyond the mask counts as not set, so callers need no separate bounds check for the
// mask.
inline bool Has(const OffsetArray<uint8_t>& mask, uint32_t i) { return i < mask.size() && mask[i] != 0; }

// Does no checks of its own: the caller must have tested the source mask and made sure that i lies
// inside all four arrays.
void AccumulateVectorAt(const VectorKind& kind, uint32_t i, const ValueArray& source, ValueArray& destination,
                        ValueArrayMask& written, ValueArrayWeights& weights, float w)
{
    if (kind.rotation)
        AccumulateRotation((source.*kind.values)[i], (destination.*kind.values)[i], (written.*kind.mask)[i],
                           (weights.*kind.weights)[i], w);
    else
        AccumulateVector((source.*kind.values)[i], (destination.*kind.values)[i], (written.*kind.mask)[i],
                         (weights.*kind.weights)[i], w);
}

void CompleteVectorAt(const VectorKind& kind, uint32_t i, const ValueArray* defaults,
                      const ValueArrayWeights& weights, ValueArray& values)
{
    // A null default still has to go through the calls below, since a rotation is normalized
    // either way.
    const float4* d = DefaultAt(defaults, kind.values, i);
    if (kind.rotation)
        CompleteRotation(d, (weights.*kind.weights)[i], (values.*kind.values)[i]);
    else
        CompleteVector(d, (weights.*kind.weights)[i], (values.*kind.values)[i]);
}

void BlendVectorAt(const VectorKind& kind, uint32_t i, const ValueArray& base, const ValueArray& layer,
                   bool additive, ValueArray& destination, ValueArrayMask& written, float w)
{
    float4& d = (destination.*kind.values)[i];
    uint8_t& flag = (written.*kind.mask)[i];
    // Taken by value, so writing the result to d cannot change the input it was built from.
    const float4 b = flag != 0 ? d : (base.*kind.values)[i];
    const float4& v = (layer.*kind.values)[i];
    d = kind.rotation ? LayerRotation(b, v, additive, w) : LayerVector(b, v, additive, w);
    flag = 1;
}

// The inverse of a full-weight additive layer: for unit quaternions, reference * result gives the
// value back, just as reference + result does for vectors.
float4 SubtractVector(const VectorKind& kind, const float4& reference, const float4& value)
{
    return kind.rotation ? QuatNormalize(QuatMul(QuatConj(reference), value)) : value - reference;
}

// Puts the weighted change from b to a on top of value. For vectors, a = 5, b = 2 and w = 0.5 turn
// 1 into 2.5; for rotations the change is conj(b) * a, weighted and multiplied in on the right.
float4 AddDifference(const VectorKind& kind, const float4& a, const float4& b, const float4& value, float w)
{
    if (!kind.rotation)
        return value + (a - b) * w;
    const float4 difference = QuatMul(QuatConj(b), a);
    return QuatNormalize(QuatMul(value, QuatWeight(difference, w)));
}

// Any kind other than 0 or 1 gives the scale, so callers must keep to 0, 1 and 2.
uint32_t TransformIndex(const TransformIndices& indices, int kind)
{
    return kind == 0 ? indices.position : kind == 1 ? indices.quaternion : indices.scale;
}
const float4& TransformPart(const TransformValue& transform, int kind)
{
    return kind == 0 ? transform.t : kind == 1 ? transform.q : transform.s;
}
} // namespace

// Fills the constant with `count` elements of one type, with id 0 and indices 0 to count - 1.
// Elements the constant already points to are not released here. If the allocation fails the
// constant stays empty, and the count is the only sign of it.
void InitValueArrayConstantOfType(ValueArrayConstant& constant, uint32_t type, uint32_t count,
                                  memory::Allocator& allocator)
{
    constant.values.count = 0;
    constant.values.data = nullptr;
    if (count == 0)
        return;
    auto* elements = static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * count, 4));
    if (elements == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = ValueConstant{0, type, i};
    constant.values.data = elements;
    constant.values.count = count;
}

// Null means that the record itself could not be allocated. If only the elements failed, the
// caller gets a constant with a count of 0, so a caller asking for a non-zero count should check
// it.
ValueArrayConstant* CreateValueArrayConstantOfType(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    auto* constant = static_cast<ValueArrayConstant*>(allocator.Allocate(sizeof(ValueArrayConstant), 8));
    if (constant == nullptr)
        return nullptr;
    // All zero bytes are the empty form, count 0 and a null pointer, so the record can be
    // destroyed even if no elements follow.
    std::memset(static_cast<void*>(constant), 0, sizeof(ValueArrayConstant));
    InitValueArrayConstantOfType(*constant, type, count, allocator);
    return constant;
}

// `count` is the size of the clone and may differ from the source's. Cloning 3 elements with a
// count of 5 copies 3 and value-initializes the other 2, while a count of 2 drops the last one.
// Copied elements keep their id, type and index.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                            memory::Allocator& allocator)
{
    auto* clone = static_cast<ValueArrayConstant*>(allocator.Allocate(sizeof(ValueArrayConstant), 8));
    if (clone == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(clone), 0, sizeof(ValueArrayConstant));
    const uint32_t copied = std::min(count, static_cast<uint32_t>(constant.values.size()));
    if (count != 0)
    {
        auto* elements = static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * count, 4));
        if (elements == nullptr)
        {
            // A clone is returned complete or not at all, so the record allocated first is given
            // back here.
            allocator.Deallocate(clone);
            return nullptr;
        }
        for (uint32_t i = 0; i < count; ++i)
            elements[i] = i < copied ? constant.values[i] : ValueConstant{};
        clone->values.data = elements;
        clone->values.count = count;
    }
    return clone;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The elements are a separate block whose address is held in the constant, so they must go
    // first.
    allocator.Deallocate(constant->values.data.Get());
    allocator.Deallocate(constant);
}

// Makes two blocks: the record, and one byte per value shared by its five arrays, all cleared.
// With 2 positions, 1 quaternion and 3 floats the block has 6 bytes and the floats start at byte
// 3. If all counts are zero there is no second block.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const KindCounts counts = CountKinds(constant);
    const size_t bytes = size_t(counts.positions) + counts.quaternions + counts.scales + counts.floats + counts.ints;
    auto* mask = static_cast<ValueArrayMask*>(allocator.Allocate(sizeof(ValueArrayMask), 8));
    if (mask == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(mask), 0, sizeof(ValueArrayMask));
    uint8_t* data = nullptr;
    if (bytes != 0)
    {
        data = static_cast<uint8_t*>(allocator.Allocate(bytes, 1));
        if (data == nullptr)
        {
            allocator.Deallocate(mask);
            return nullptr;
        }
        std::memset(data, 0, bytes);
    }
    uint8_t* cursor = data;
    // DestroyValueArrayMask looks for the start of the block in this same order. Changing one
    // without the other would make it release an address inside the block.
    PlaceArray(mask->positions, counts.positions, cursor);
    PlaceArray(mask->quaternions, counts.quaternions, cursor);
    PlaceArray(mask->scales, counts.scales, cursor);
    PlaceArray(mask->floats, counts.floats, cursor);
    PlaceArray(mask->ints, counts.ints, cursor);
    return mask;
}

// The arrays of a mask or weights record share one block; it starts at the first non-empty one.
template <class R, class T, size_t N>
void* SharedBlock(const R& record, OffsetArray<T> R::*const (&order)[N])
{
    for (auto member : order)
        if (!(record.*member).empty())
            return (record.*member).begin();
    return nullptr;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    static constexpr OffsetArray<uint8_t> ValueArrayMask::*kOrder[5] = {
        &ValueArrayMask::positions, &ValueArrayMask::quaternions, &ValueArrayMask::scales, &ValueArrayMask::floats,
        &ValueArrayMask::ints};
    allocator.Deallocate(SharedBlock(*mask, kOrder));
    allocator.Deallocate(mask);
}

// Built like the mask, with a float per value instead of a byte. Here ints are placed before
// floats, the reverse of the mask's order, and the destroy function's list follows suit.
ValueArrayWeights* CreateValueArrayWeights(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const KindCounts counts = CountKinds(constant);
    const size_t total = size_t(counts.positions) + counts.quaternions + counts.scales + counts.ints + counts.floats;
    auto* weights = static_cast<ValueArrayWeights*>(allocator.Allocate(sizeof(ValueArrayWeights), 8));
    if (weights == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(weights), 0, sizeof(ValueArrayWeights));
    uint8_t* data = nullptr;
    if (total != 0)
    {
        data = static_cast<uint8_t*>(allocator.Allocate(total * sizeof(float), 4));
        if (data == nullptr)
        {
            allocator.Deallocate(weights);
            return nullptr;
        }
        std::memset(data, 0, total * sizeof(float));
    }
    uint8_t* cursor = data;
    PlaceArray(weights->positions, counts.positions, cursor);
    PlaceArray(weights->quaternions, counts.quaternions, cursor);
    PlaceArray(weights->scales, counts.scales, cursor);
    PlaceArray(weights->ints, counts.ints, cursor);
    PlaceArray(weights->floats, counts.floats, cursor);
    return weights;
}

// Resets the entries without freeing them. The accumulate functions reset a weight themselves on
// the first write, so this matters to readers of entries that no source has written.
void ClearValueArrayWeights(ValueArrayWeights& weights)
{
    Fill(weights.positions, 0.0f);
    Fill(weights.quaternions, 0.0f);
    Fill(weights.scales, 0.0f);
    Fill(weights.ints, 0.0f);
    Fill(weights.floats, 0.0f);
}

void DestroyValueArrayWeights(ValueArrayWeights* weights, memory::Allocator& allocator)
{
    if (weights == nullptr)
        return;
    // Ints before floats, as in CreateValueArrayWeights.
    static constexpr OffsetArray<float> ValueArrayWeights::*kOrder[5] = {
        &ValueArrayWeights::positions, &ValueArrayWeights::quaternions, &ValueArrayWeights::scales,
        &ValueArrayWeights::ints, &ValueArrayWeights::floats};
    allocator.Deallocate(SharedBlock(*weights, kOrder));
    allocator.Deallocate(weights);
}

namespace
{
// Record and elements share one allocation, which is why a single Deallocate frees them. For 1
// position and 2 floats the size is 96 + 16 + 8 = 120 bytes.
ValueArray* CreateValueArrayOfCounts(const KindCounts& counts, memory::Allocator& allocator)
{
    size_t size = AlignUp(sizeof(ValueArray), 16);
    size += 16 * (size_t(counts.positions) + counts.quaternions + counts.scales);
    size += 4 * (size_t(counts.floats) + counts.ints) + counts.bools;
    auto* block = static_cast<uint8_t*>(allocator.Allocate(size, 64));
    if (block == nullptr)
        return nullptr;
    auto* values = new (block) ValueArray();
    uint8_t* cursor = block + AlignUp(sizeof(ValueArray), 16);
    // Kinds go from the widest alignment to the narrowest: 16-byte vectors, 4-byte floats and
    // ints, then single bytes. Each array thus ends where the next may begin, and the size above
    // needs no padding between them.
    PlaceArray(values->positions, counts.positions, cursor);
    PlaceArray(values->quaternions, counts.quaternions, cursor);
    PlaceArray(values->scales, counts.scales, cursor);
    PlaceArray(values->floats, counts.floats, cursor);
    PlaceArray(values->ints, counts.ints, cursor);
    PlaceArray(values->bools, counts.bools, cursor);
    // Every slot gets its neutral value: no offset, no rotation, a scale of 1. The fourth
    // component of positions and scales is 0.
    Fill(values->positions, F4(0, 0, 0, 0));
    Fill(values->quaternions, QuatIdentity());
    Fill(values->scales, F4(1, 1, 1, 0));
    Fill(values->floats, 0.0f);
    Fill(values->ints, int32_t(0));
    Fill(values->bools, uint8_t(0));
    return values;
}
} // namespace

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreateValueArrayOfCounts(CountKinds(constant), allocator);
}

// Only the float array is filled in. Its slots match those of a full array from the same constant,
// so the per-kind index of a float element is valid in both.
ValueArray* CreateFloatValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    KindCounts counts;
    counts.floats = CountKinds(constant).floats;
    return CreateValueArrayOfCounts(counts, allocator);
}

// The record sits at the start of its block, so freeing its address frees the arrays too. The
// allocator must be the one it was created with.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

// Searches from the front, so the first of several equal ids wins. The result is the element's
// position in the constant, not its slot: the slot in the value array is that element's `index`. A
// null constant or an unknown id gives -1.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const uint32_t n = static_cast<uint32_t>(constant->values.size());
    for (uint32_t i = 0; i < n; ++i)
        if (constant->values[i].id == id)
            return static_cast<int32_t>(i);
    return -1;
}

// The entry indexes the table directly, so the caller must pass one that the table has.
uint32_t GetBindingNameId(int entry) { return GetBindingNameTable()[entry].id; }

// Copies all six kinds, bools included, as far as both arrays reach. Slots are matched by position
// alone, so both records should come from the same layout.
void CopyValues(const ValueArray& source, ValueArray& destination)
{
    CopyArray(source.positions, destination.positions);
    CopyArray(source.quaternions, destination.quaternions);
    CopyArray(source.scales, destination.scales);
    CopyArray(source.floats, destination.floats);
    CopyArray(source.ints, destination.ints);
    CopyArray(source.bools, destination.bools);
}

void CopyFloatValues(const ValueArray& source, ValueArray& destination)
{
    CopyArray(source.floats, destination.floats);
}

// Leaves bools and triggers as they are in the destination, since the mask has no entries for
// them.
void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyArrayMasked(source.positions, destination.positions, mask.positions);
    CopyArrayMasked(source.quaternions, destination.quaternions, mask.quaternions);
    CopyArrayMasked(source.scales, destination.scales, mask.scales);
    CopyArrayMasked(source.floats, destination.floats, mask.floats);
    CopyArrayMasked(source.ints, destination.ints, mask.ints);
}

void CopyFloatValuesMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyArrayMasked(source.floats, destination.floats, mask.floats);
}

namespace
{
// Both indices are checked, so a constant that does not fit its value array copies nothing instead
// of reaching outside.
template <class T>
void CopyOne(const OffsetArray<T>& source, uint32_t from, const OffsetArray<T>& destination, uint32_t to)
{
    if (from < source.size() && to < destination.size())
        destination[to] = source[from];
}

// Copies the value of one element into another of the same type; indices outside their arrays copy nothing.
void CopyElement(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    // The types must be equal, not just the storage: a bool is not copied to a trigger although
    // both live in the bools array.
    if (from.type != to.type)
        return;
    switch (from.type)
    {
    case kFloatType: CopyOne(source.floats, from.index, destination.floats, to.index); break;
    case kIntType: CopyOne(source.ints, from.index, destination.ints, to.index); break;
    case kBoolType:
    case kTriggerType: CopyOne(source.bools, from.index, destination.bools, to.index); break;
    case kPositionType: CopyOne(source.positions, from.index, destination.positions, to.index); break;
    case kQuaternionType: CopyOne(source.quaternions, from.index, destination.quaternions, to.index); break;
    case kScaleType: CopyOne(source.scales, from.index, destination.scales, to.index); break;
    default: break;
    }
}
} // namespace

// `map` has one entry per destination element, naming the source element to read. With {2, -1},
// destination 0 takes the value of source 2 and destination 1 keeps its own. Several destinations
// may name the same source, and entries outside the source are skipped.
void CopyValuesByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                     const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    const uint32_t n = static_cast<uint32_t>(destinationConstant.values.size());
    const uint32_t sources = static_cast<uint32_t>(sourceConstant.values.size());
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t j = map[i];
        if (j >= 0 && static_cast<uint32_t>(j) < sources)
            CopyElement(sourceConstant.values[j], source, destinationConstant.values[i], destination);
    }
}

// Here `map` has one entry per source element, naming the destination to write. If two sources
// name the same destination the later one wins: with {1, 1}, destination 1 ends up with the value
// of source 1.
void CopyValuesByReverseMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map)
{
    const uint32_t n = static_cast<uint32_t>(sourceConstant.values.size());
    const uint32_t destinations = static_cast<uint32_t>(destinationConstant.values.size());
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t j = map[i];
        if (j >= 0 && static_cast<uint32_t>(j) < destinations)
            CopyElement(sourceConstant.values[i], source, destinationConstant.values[j], destination);
    }
}

// The same index is used on both sides, so source and destination must share a layout. A part
// marked kNoIndex is skipped.
void CopyTransformValues(const TransformIndices& indices, const ValueArray& source, ValueArray& destination)
{
    for (int k = 0; k < 3; ++k)
    {
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex)
            CopyOne(source.*kVectorKinds[k].values, i, destination.*kVectorKinds[k].values, i);
    }
}

void SetMask(ValueArrayMask& mask, uint8_t value)
{
    ForEachMaskArray(mask, [value](OffsetArray<uint8_t>& array) { Fill(array, value); });
}
void ClearMask(ValueArrayMask& mask) { SetMask(mask, 0); }
void SetFloatMask(ValueArrayMask& mask, uint8_t value) { Fill(mask.floats, value); }
void ClearFloatMask(ValueArrayMask& mask) { SetFloatMask(mask, 0); }

void CopyMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    ForEachMaskArrayPair(source, destination, [](const OffsetArray<uint8_t>& s, OffsetArray<uint8_t>& d) {
        CopyArray(s, d);
    });
}
void CopyFloatMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    CopyArray(source.floats, destination.floats);
}

void OrMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    ForEachMaskArrayPair(source, destination, [](const OffsetArray<uint8_t>& s, OffsetArray<uint8_t>& d) {
        // Combines bits, so a nonzero entry stays nonzero. Destination entries beyond the source's
        // end are left alone.
        for (uint32_t i = 0, n = Shorter(s, d); i < n; ++i)
            d[i] = static_cast<uint8_t>(d[i] | s[i]);
    });
}
void OrFloatMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    for (uint32_t i = 0, n = Shorter(source.floats, destination.floats); i < n; ++i)
        destination.floats[i] = static_cast<uint8_t>(destination.floats[i] | source.floats[i]);
}
void AndMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    ForEachMaskArrayPair(source, destination, [](const OffsetArray<uint8_t>& s, OffsetArray<uint8_t>& d) {
        // Also bitwise, so both masks should mark entries with the same bit: 1 and 1 give 1, but 1
        // and 2 give 0. Destination entries beyond the source's end keep their value and are not
        // cleared.
        for (uint32_t i = 0, n = Shorter(s, d); i < n; ++i)
            d[i] = static_cast<uint8_t>(d[i] & s[i]);
    });
}
void InvertMask(ValueArrayMask& mask)
{
    ForEachMaskArray(mask, [](OffsetArray<uint8_t>& array) {
        for (uint8_t& entry : array)
            entry = entry != 0 ? 0 : 1;
    });
}

// Changes at most three bytes, one per part. Parts without an index, or with one beyond the mask,
// are passed over.
void SetTransformMask(const TransformIndices& indices, ValueArrayMask& mask, uint8_t value)
{
    for (int k = 0; k < 3; ++k)
    {
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex && i < (mask.*kVectorKinds[k].mask).size())
            (mask.*kVectorKinds[k].mask)[i] = value;
    }
}
void ClearTransformMask(const TransformIndices& indices, ValueArrayMask& mask) { SetTransformMask(indices, mask, 0); }
void CopyTransformMask(const TransformIndices& indices, const ValueArrayMask& source, ValueArrayMask& destination)
{
    for (int k = 0; k < 3; ++k)
    {
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex)
            CopyOne(source.*kVectorKinds[k].mask, i, destination.*kVectorKinds[k].mask, i);
    }
}

// Adds one source to a blend. Clear `written` before the first source, pass the same destination,
// flags and weights for each one, then finish with CompleteWithDefaults. Entries masked out of
// every source keep whatever the destination held. Bools take no part.
void AccumulateWeighted(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                        ValueArrayMask& written, ValueArrayWeights& weights, float weight)
{
    // Raw pointers taken once per kind: the per-value loop reads and writes contiguous arrays only.
    for (const VectorKind& kind : kVectorKinds)
    {
        const uint32_t n = Common(source.*kind.values, sourceMask.*kind.mask, destination.*kind.values,
                                  written.*kind.mask, weights.*kind.weights);
        const uint8_t* m = (sourceMask.*kind.mask).begin();
        const float4* from = (source.*kind.values).begin();
        float4* to = (destination.*kind.values).begin();
        uint8_t* flags = (written.*kind.mask).begin();
        float* sums = (weights.*kind.weights).begin();
        if (kind.rotation)
        {
            for (uint32_t i = 0; i < n; ++i)
                if (m[i] != 0)
                    AccumulateRotation(from[i], to[i], flags[i], sums[i], weight);
        }
        else
        {
            for (uint32_t i = 0; i < n; ++i)
                if (m[i] != 0)
                    AccumulateVector(from[i], to[i], flags[i], sums[i], weight);
        }
    }
    AccumulateFloatsStep(source, sourceMask, destination, written, weights, weight);
    const uint32_t n = Common(source.ints, sourceMask.ints, destination.ints, written.ints, weights.ints);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (sourceMask.ints[i] == 0)
            continue;
        if (written.ints[i] == 0)
        {
            // Ints cannot be mixed, so the source with the largest weight wins and the weight
            // entry holds that maximum, not a sum. Starting at -1 lets even a source of weight 0
            // supply a value. The comparison is strict, so of weights 0.3, 0.5 and 0.5 the second
            // source is kept.
            weights.ints[i] = -1.0f;
            destination.ints[i] = 0;
            written.ints[i] = 1;
        }
        if (weight > weights.ints[i])
        {
            weights.ints[i] = weight;
            destination.ints[i] = source.ints[i];
        }
    }
}

void AccumulateWeightedFloats(const ValueArray& source, const ValueArrayMask& sourceMask, ValueArray& destination,
                              ValueArrayMask& written, ValueArrayWeights& weights, float weight)
{
    AccumulateFloatsStep(source, sourceMask, destination, written, weights, weight);
}

// Does for one transform what AccumulateWeighted does for all, with the same flags and weights, so
// `written` has to be cleared beforehand here too. Each part is tested on its own, so a position
// can be blended where the rotation is masked out.
void AccumulateWeightedTransform(const TransformIndices& indices, const ValueArray& source,
                                 const ValueArrayMask& sourceMask, ValueArray& destination, ValueArrayMask& written,
                                 ValueArrayWeights& weights, float weight)
{
    for (int k = 0; k < 3; ++k)
    {
        const VectorKind& kind = kVectorKinds[k];
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex && Has(sourceMask.*kind.mask, i) &&
            i < Common(source.*kind.values, destination.*kind.values, written.*kind.mask, weights.*kind.weights))
            AccumulateVectorAt(kind, i, source, destination, written, weights, weight);
    }
}

// Ends an accumulation; `mask` selects the entries to finish, normally those flagged as written.
// Call it once per blend, because the weights stay unchanged and a repeat would add the defaults
// again. Ints need no completion, as they hold one source's value.
void CompleteWithDefaults(const ValueArray* defaults, const ValueArrayMask& mask, const ValueArrayWeights& weights,
                          ValueArray& values)
{
    for (const VectorKind& kind : kVectorKinds)
    {
        const uint32_t n = Common(mask.*kind.mask, weights.*kind.weights, values.*kind.values);
        const uint8_t* m = (mask.*kind.mask).begin();
        const float* sums = (weights.*kind.weights).begin();
        float4* v = (values.*kind.values).begin();
        // Defaults may be missing or shorter than the values. Entries past this point get a null
        // default but are still visited, so their rotations are normalized as well.
        const uint32_t withDefaults = defaults != nullptr ? std::min(n, static_cast<uint32_t>((defaults->*kind.values).size())) : 0;
        const float4* d = defaults != nullptr ? (defaults->*kind.values).begin() : nullptr;
        for (uint32_t i = 0; i < n; ++i)
        {
            if (m[i] == 0)
                continue;
            const float4* di = i < withDefaults ? d + i : nullptr;
            if (kind.rotation)
                CompleteRotation(di, sums[i], v[i]);
            else
                CompleteVector(di, sums[i], v[i]);
        }
    }
    CompleteFloatsStep(defaults, mask, weights, values);
}

void CompleteFloatsWithDefaults(const ValueArray* defaults, const ValueArrayMask& mask,
                                const ValueArrayWeights& weights, ValueArray& values)
{
    CompleteFloatsStep(defaults, mask, weights, values);
}

void CompleteTransformWithDefaults(const TransformIndices& indices, const ValueArray* defaults,
                                   const ValueArrayMask& mask, const ValueArrayWeights& weights, ValueArray& values)
{
    for (int k = 0; k < 3; ++k)
    {
        const VectorKind& kind = kVectorKinds[k];
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex && Has(mask.*kind.mask, i) && i < Common(weights.*kind.weights, values.*kind.values))
            CompleteVectorAt(kind, i, defaults, weights, values);
    }
}

// Applies one layer, so call it from the lowest layer to the highest with the same destination and
// flags, clearing `written` before the first. Entries outside the layer's mask are not written at
// all, not even with the base value, so the caller must fill them if they are needed.
void BlendLayer(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive,
                ValueArray& destination, ValueArrayMask& written, float weight)
{
    for (const VectorKind& kind : kVectorKinds)
    {
        const uint32_t n = Common(base.*kind.values, layer.*kind.values, layerMask.*kind.mask,
                                  destination.*kind.values, written.*kind.mask);
        const uint8_t* m = (layerMask.*kind.mask).begin();
        for (uint32_t i = 0; i < n; ++i)
            if (m[i] != 0)
                BlendVectorAt(kind, i, base, layer, additive, destination, written, weight);
    }
    BlendFloatsStep(base, layer, layerMask, additive, destination, written, weight);
    const uint32_t n = Common(base.ints, layer.ints, layerMask.ints, destination.ints, written.ints);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (layerMask.ints[i] == 0)
            continue;
        // An int switches instead of mixing: only a weight above 0.5 takes the layer's value, and
        // exactly 0.5 does not. `additive` has no effect on ints.
        if (weight > 0.5f)
        {
            destination.ints[i] = layer.ints[i];
            written.ints[i] = 1;
        }
        else
        {
            destination.ints[i] = written.ints[i] != 0 ? destination.ints[i] : base.ints[i];
            written.ints[i] = 0;
        }
    }
}

void BlendLayerFloats(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive,
                      ValueArray& destination, ValueArrayMask& written, float weight)
{
    BlendFloatsStep(base, layer, layerMask, additive, destination, written, weight);
}

// Checks the index against every array before BlendVectorAt, which has no checks, and treats each
// of the three parts separately.
void BlendLayerTransform(const TransformIndices& indices, const ValueArray& base, const ValueArray& layer,
                         const ValueArrayMask& layerMask, bool additive, ValueArray& destination,
                         ValueArrayMask& written, float weight)
{
    for (int k = 0; k < 3; ++k)
    {
        const VectorKind& kind = kVectorKinds[k];
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex && Has(layerMask.*kind.mask, i) &&
            i < Common(base.*kind.values, layer.*kind.values, destination.*kind.values, written.*kind.mask))
            BlendVectorAt(kind, i, base, layer, additive, destination, written, weight);
    }
}

// Turns masked values into deltas that an additive layer can apply to another pose. A value of 5
// with a reference of 3 becomes 2. Ints and bools are left unchanged, since they have no such
// difference.
void SubtractReference(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values)
{
    for (const VectorKind& kind : kVectorKinds)
    {
        const uint32_t n = Common(reference.*kind.values, mask.*kind.mask, values.*kind.values);
        for (uint32_t i = 0; i < n; ++i)
            if ((mask.*kind.mask)[i] != 0)
                (values.*kind.values)[i] = SubtractVector(kind, (reference.*kind.values)[i], (values.*kind.values)[i]);
    }
    SubtractFloatsStep(reference, mask, values);
}

void SubtractReferenceFloats(const ValueArray& reference, const ValueArrayMask& mask, ValueArray& values)
{
    SubtractFloatsStep(reference, mask, values);
}

// The reference is a single transform rather than a whole record, so only the mask and the values
// need an index check.
void SubtractTransformReference(const TransformIndices& indices, const TransformValue& reference,
                                const ValueArrayMask& mask, ValueArray& values)
{
    for (int k = 0; k < 3; ++k)
    {
        const VectorKind& kind = kVectorKinds[k];
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex && Has(mask.*kind.mask, i) && i < (values.*kind.values).size())
            (values.*kind.values)[i] = SubtractVector(kind, TransformPart(reference, k), (values.*kind.values)[i]);
    }
}

// Adds the weighted change from b to a to the destination, without `written` flags or weight sums.
// Each call builds on the previous result; since rotations multiply, the order of calls can affect
// them.
void AddWeightedDifference(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                           ValueArray& destination, float weight)
{
    for (const VectorKind& kind : kVectorKinds)
    {
        const uint32_t n = Common(a.*kind.values, b.*kind.values, mask.*kind.mask, destination.*kind.values);
        for (uint32_t i = 0; i < n; ++i)
            if ((mask.*kind.mask)[i] != 0)
                (destination.*kind.values)[i] = AddDifference(kind, (a.*kind.values)[i], (b.*kind.values)[i],
                                                              (destination.*kind.values)[i], weight);
    }
    DifferenceFloatsStep(a, b, mask, destination, weight);
}

void AddWeightedDifferenceFloats(const ValueArray& a, const ValueArray& b, const ValueArrayMask& mask,
                                 ValueArray& destination, float weight)
{
    DifferenceFloatsStep(a, b, mask, destination, weight);
}

// Both ends of the difference are single transforms, and only the destination is indexed.
// Rotations are normalized after each call, so repeated additions do not let their length drift.
void AddWeightedTransformDifference(const TransformIndices& indices, const TransformValue& a, const TransformValue& b,
                                    const ValueArrayMask& mask, ValueArray& destination, float weight)
{
    for (int k = 0; k < 3; ++k)
    {
        const VectorKind& kind = kVectorKinds[k];
        const uint32_t i = TransformIndex(indices, k);
        if (i != kNoIndex && Has(mask.*kind.mask, i) && i < (destination.*kind.values).size())
            (destination.*kind.values)[i] = AddDifference(kind, TransformPart(a, k), TransformPart(b, k),
                                                          (destination.*kind.values)[i], weight);
    }
}
} // namespace movrel
