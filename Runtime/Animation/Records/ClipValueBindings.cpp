/*
 * Moves animation data between a clip's flat curve output, value arrays grouped by kind, and
 * skeleton poses. A binding table links the first two: for a value it holds the index of its first
 * curve, or -1 for none, and a null index array binds nothing of that kind. The CopyClipOutput
 * functions fall back to defaults and record what they wrote, while the start/stop functions read
 * the clip's end values through the same tables. The skeleton functions carry whole poses or
 * single chains between value arrays and poses.
 */
#include "Runtime/Animation/Records/ClipValueBindings.h"

#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace movrel
{
using namespace math;

namespace
{
// Signs for the eight products that the six rotation orders share: a applies to the first four, b
// to the other four. Row 0 gives x = sx*cy*cz - cx*sy*sz, while row 1 adds the same two products.
struct EulerSigns
{
    float4 a;
    float4 b;
};
const EulerSigns kEulerSigns[6] = {
    {F4(1, 1, 1, 1), F4(-1, 1, -1, 1)}, {F4(1, 1, 1, 1), F4(1, 1, -1, -1)}, {F4(1, -1, 1, 1), F4(-1, 1, 1, 1)},
    {F4(1, 1, 1, 1), F4(-1, 1, 1, -1)}, {F4(1, -1, 1, 1), F4(1, 1, -1, 1)}, {F4(1, -1, 1, 1), F4(1, 1, 1, -1)},
};

// Four separate curve values need not form a unit quaternion, so they are normalised. A length too
// close to zero has no direction to keep and gives identity.
float4 QuaternionFromCurves(const float* v)
{
    const float4 q = F4(v[0], v[1], v[2], v[3]);
    const float lengthSquared = Dot4(q, q);
    return lengthSquared > 1e-30f ? q * (1.0f / std::sqrt(lengthSquared)) : QuatIdentity();
}

float4 Vector3FromCurves(const float* v) { return F4(v[0], v[1], v[2], 0); }

// The member pointer kind picks one array of the mask, so one function serves all kinds. No mask
// at all means everything is driven, whereas an index past the end of a given mask is not.
bool Driven(const ValueArrayMask* driven, OffsetArray<uint8_t> ValueArrayMask::*kind, uint32_t i)
{
    return driven == nullptr || (i < (driven->*kind).size() && (driven->*kind)[i] != 0);
}

// An index past the mask's end is ignored, so a mask may be shorter than the values it describes.
void SetWritten(ValueArrayMask& written, OffsetArray<uint8_t> ValueArrayMask::*kind, uint32_t i, uint8_t value)
{
    if (i < (written.*kind).size())
        (written.*kind)[i] = value;
}

// Quaternion curves win when a value has both quaternion and Euler curves. The caller must look at
// bound before storing the result: with false, the identity returned says nothing about the clip,
// and the caller's own default applies.
float4 RotationFromCurves(const ClipBindingTable& table, const float* v, uint32_t i, bool& bound)
{
    const int16_t q = table.quaternions != nullptr ? table.quaternions[i] : -1;
    const int16_t e = table.eulers != nullptr ? table.eulers[i] : -1;
    bound = q != -1 || e != -1;
    if (q != -1)
        return QuaternionFromCurves(v + q);
    if (e != -1)
        return EulerToQuaternionOfOrder(Vector3FromCurves(v + e), table.rotationOrders ? table.rotationOrders[i] : 0);
    return QuatIdentity();
}

// Fills positions or scales. An undriven value keeps both its content and its mask entry. An
// unbound one takes the default and is marked with writtenForDefaults, so the caller decides
// whether defaults count as written; a bound one is marked 1. When curves is given, it needs an
// entry for each destination value.
void CopyVectors(const OffsetArray<float4>& defaults, const float* v, const int16_t* curves,
                 OffsetArray<float4>& destination, ValueArrayMask& written, OffsetArray<uint8_t> ValueArrayMask::*kind,
                 uint8_t writtenForDefaults, const ValueArrayMask* driven)
{
    for (uint32_t i = 0; i < destination.size(); ++i)
    {
        if (!Driven(driven, kind, i))
            continue;
        const int16_t j = curves != nullptr ? curves[i] : -1;
        if (j == -1)
        {
            // Past the end of the defaults the value stays as it was, though its mask entry is
            // still set.
            if (i < defaults.size())
                destination[i] = defaults[i];
            SetWritten(written, kind, i, writtenForDefaults);
        }
        else
        {
            destination[i] = Vector3FromCurves(v + j);
            SetWritten(written, kind, i, 1);
        }
    }
}

// Follows the rules of CopyVectors, but j names a single curve here, where a vector reads j to j +
// 2.
void CopyFloats(const ValueArray& defaults, const float* v, const ClipBindingTable& table, ValueArray& destination,
                ValueArrayMask& written, uint8_t writtenForDefaults, const ValueArrayMask* driven)
{
    for (uint32_t i = 0; i < destination.floats.size(); ++i)
    {
        if (!Driven(driven, &ValueArrayMask::floats, i))
            continue;
        const int16_t j = table.floats != nullptr ? table.floats[i] : -1;
        if (j == -1)
        {
            if (i < defaults.floats.size())
                destination.floats[i] = defaults.floats[i];
            SetWritten(written, &ValueArrayMask::floats, i, writtenForDefaults);
        }
        else
        {
            destination.floats[i] = v[j];
            SetWritten(written, &ValueArrayMask::floats, i, 1);
        }
    }
}

// The table entry an int curve's value names: its integer part, clamped into the table (NaN reads entry 0).
uint32_t IntTableIndex(float value, uint32_t tableCount)
{
    // The comparison is negated because NaN fails value > 0 and so ends up here too.
    if (tableCount == 0 || !(value > 0.0f))
        return 0;
    // The limit is tested as a float before the cast, since converting a float too large for
    // uint32_t is undefined. With 4 entries, 2.7 gives 2 and 9.0 gives 3.
    const float last = static_cast<float>(tableCount - 1);
    return value >= last ? tableCount - 1 : static_cast<uint32_t>(value);
}

xform DefaultTransform() { return IdentityTransform(); }
} // namespace

// The factor 0.017453292 is pi / 180. An order outside 0 to 5 takes the nearest row, so 9 uses row
// 5.
float4 EulerToQuaternionOfOrder(const float4& degrees, int order)
{
    const EulerSigns& signs = kEulerSigns[std::clamp(order, 0, 5)];
    float sx, cx, sy, cy, sz, cz;
    PolySinCosHalf(degrees.x * 0.017453292f, sx, cx);
    PolySinCosHalf(degrees.y * 0.017453292f, sy, cy);
    PolySinCosHalf(degrees.z * 0.017453292f, sz, cz);
    return signs.a * F4(sx * cy * cz, sx * cy * sz, cx * cy * sz, cx * cy * cz) +
           signs.b * F4(cx * sy * sz, cx * sy * cz, sx * sy * cz, sx * sy * sz);
}

// Returns null when either allocation fails. If the second one fails, the first block is released,
// so a caller never receives a set without its entries.
ClipBindingSet* CreateClipBindingSet(uint32_t clipCount, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipBindingSet), 8);
    if (block == nullptr)
        return nullptr;
    auto* set = new (block) ClipBindingSet();
    if (clipCount != 0)
    {
        void* entries = allocator.Allocate(sizeof(ClipBindingEntry) * clipCount, 8);
        if (entries == nullptr)
        {
            allocator.Deallocate(set);
            return nullptr;
        }
        set->entries = static_cast<ClipBindingEntry*>(entries);
        for (uint32_t i = 0; i < clipCount; ++i)
            new (&set->entries[i]) ClipBindingEntry();
        // Set once the entries are constructed, because DestroyClipBindingSet walks this many of
        // them.
        set->clipCount = clipCount;
    }
    return set;
}

// Needs the allocator that the set and its table arrays came from. The arrays go first because
// their pointers live in the entries, and the set goes last because it holds everything else. No
// destructors run for the set or its entries, so a new member that owns memory has to be released
// here by hand.
void DestroyClipBindingSet(ClipBindingSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->clipCount; ++i)
    {
        ClipBindingTable& t = set->entries[i].table;
        for (int16_t* array : {t.floats, t.ints, t.positions, t.quaternions, t.scales, t.eulers, t.rotationOrders})
            allocator.Deallocate(array);
    }
    allocator.Deallocate(set->entries);
    DestroyValueArrayConstant(set->constant, allocator);
    allocator.Deallocate(set);
}

// The driven mask limits positions, quaternions, scales and floats. Values are addressed by their
// index in destination, whose array sizes set how many are visited.
void CopyClipOutputToValues(const ValueArray& defaults, const ClipOutput& output, const ClipBindingTable& table,
                            uint32_t intTableStride, ValueArray& destination, ValueArrayMask& written,
                            uint8_t writtenForDefaults, const ValueArrayMask* driven)
{
    const float* v = output.values;
    CopyVectors(defaults.positions, v, table.positions, destination.positions, written, &ValueArrayMask::positions,
                writtenForDefaults, driven);
    for (uint32_t i = 0; i < destination.quaternions.size(); ++i)
    {
        if (!Driven(driven, &ValueArrayMask::quaternions, i))
            continue;
        bool bound = false;
        const float4 q = RotationFromCurves(table, v, i, bound);
        if (bound)
            destination.quaternions[i] = q;
        else if (i < defaults.quaternions.size())
            destination.quaternions[i] = defaults.quaternions[i];
        SetWritten(written, &ValueArrayMask::quaternions, i, bound ? 1 : writtenForDefaults);
    }
    CopyVectors(defaults.scales, v, table.scales, destination.scales, written, &ValueArrayMask::scales,
                writtenForDefaults, driven);
    for (uint32_t i = 0; i < destination.ints.size(); ++i)
    {
        const int16_t j = table.ints != nullptr ? table.ints[i] : -1;
        // An int takes two steps: its curve picks a table entry, and the entry holds the value.
        // Without a table the curve's number has nothing to pick from, so the value is treated as
        // unbound.
        if (j == -1 || table.intTable == nullptr)
        {
            if (i < defaults.ints.size())
                destination.ints[i] = defaults.ints[i];
            SetWritten(written, &ValueArrayMask::ints, i, writtenForDefaults);
            continue;
        }
        uint32_t word;
        // With a stride of 8 and 4 entries, a curve value of 2.7 picks entry 2 and reads at offset
        // 16. size_t keeps the product from wrapping at 32 bits, and memcpy works for entries of
        // any alignment.
        std::memcpy(&word, table.intTable + size_t(intTableStride) * IntTableIndex(v[j], table.intTableCount), 4);
        destination.ints[i] = static_cast<int32_t>(word);
        SetWritten(written, &ValueArrayMask::ints, i, 1);
    }
    CopyFloats(defaults, v, table, destination, written, writtenForDefaults, driven);
}

// Touches floats alone; the other kinds and their mask entries stay as they are.
void CopyClipOutputToFloats(const ValueArray& defaults, const ClipOutput& output, const ClipBindingTable& table,
                            ValueArray& destination, ValueArrayMask& written, uint8_t writtenForDefaults,
                            const ValueArrayMask* driven)
{
    CopyFloats(defaults, output.values, table, destination, written, writtenForDefaults, driven);
}

// Applies the same copy to the three values of one transform. A part whose index is kNoIndex or
// lies past the destination is skipped, and its mask entry is left alone. There is no driven mask
// here, so the caller decides whether the transform should be written.
void CopyClipOutputToTransform(const TransformIndices& indices, const ValueArray& defaults, const ClipOutput& output,
                               const ClipBindingTable& table, ValueArray& destination, ValueArrayMask& written,
                               uint8_t writtenForDefaults)
{
    const float* v = output.values;
    // Member pointers let one lambda handle position and scale. Rotation is done apart because it
    // may come from quaternion or Euler curves.
    auto vector = [&](uint32_t i, const int16_t* curves, OffsetArray<float4> ValueArray::*kind,
                      OffsetArray<uint8_t> ValueArrayMask::*mask) {
        if (i == kNoIndex || i >= (destination.*kind).size())
            return;
        const int16_t j = curves != nullptr ? curves[i] : -1;
        if (j == -1)
        {
            if (i < (defaults.*kind).size())
                (destination.*kind)[i] = (defaults.*kind)[i];
            SetWritten(written, mask, i, writtenForDefaults);
            return;
        }
        (destination.*kind)[i] = Vector3FromCurves(v + j);
        SetWritten(written, mask, i, 1);
    };
    vector(indices.position, table.positions, &ValueArray::positions, &ValueArrayMask::positions);
    vector(indices.scale, table.scales, &ValueArray::scales, &ValueArrayMask::scales);
    const uint32_t i = indices.quaternion;
    if (i != kNoIndex && i < destination.quaternions.size())
    {
        bool bound = false;
        const float4 q = RotationFromCurves(table, v, i, bound);
        if (bound)
            destination.quaternions[i] = q;
        else if (i < defaults.quaternions.size())
            destination.quaternions[i] = defaults.quaternions[i];
        SetWritten(written, &ValueArrayMask::quaternions, i, bound ? 1 : writtenForDefaults);
    }
}

namespace
{
// Start, stop and reference of one curve j (the reference is the start without reference values).
struct CurveEnds
{
    // Two floats per curve, start then stop: curve 3 has its start at 6 and its stop at 7. It has
    // to be present whenever a value is bound.
    const float* pairs;
    // One float per curve, so it is indexed by j itself and not by 2 * j.
    const float* reference;
    float Start(int j) const { return pairs[2 * j]; }
    float Stop(int j) const { return pairs[2 * j + 1]; }
    float Reference(int j) const { return reference != nullptr ? reference[j] : Start(j); }
    float4 Start3(int j) const { return F4(Start(j), Start(j + 1), Start(j + 2), 0); }
    float4 Stop3(int j) const { return F4(Stop(j), Stop(j + 1), Stop(j + 2), 0); }
    float4 Reference3(int j) const { return F4(Reference(j), Reference(j + 1), Reference(j + 2), 0); }
    float4 Start4(int j) const { return F4(Start(j), Start(j + 1), Start(j + 2), Start(j + 3)); }
    float4 Stop4(int j) const { return F4(Stop(j), Stop(j + 1), Stop(j + 2), Stop(j + 3)); }
    float4 Reference4(int j) const
    {
        return F4(Reference(j), Reference(j + 1), Reference(j + 2), Reference(j + 3));
    }
};

// The three ends of a rotation value; false when it has no curve.
bool RotationEnds(const CurveEnds& ends, const ClipBindingTable& table, uint32_t i, float4& start, float4& stop,
                  float4& reference)
{
    const int16_t q = table.quaternions != nullptr ? table.quaternions[i] : -1;
    const int16_t e = table.eulers != nullptr ? table.eulers[i] : -1;
    if (q != -1)
    {
        start = ends.Start4(q);
        stop = ends.Stop4(q);
        reference = ends.Reference4(q);
        return true;
    }
    // The outputs are untouched on this path, which leaves the caller free to keep its values or
    // to set identity.
    if (e == -1)
        return false;
    const int order = table.rotationOrders != nullptr ? table.rotationOrders[i] : 0;
    start = EulerToQuaternionOfOrder(ends.Start3(e), order);
    stop = EulerToQuaternionOfOrder(ends.Stop3(e), order);
    reference = EulerToQuaternionOfOrder(ends.Reference3(e), order);
    return true;
}
} // namespace

// Unbound or undriven values keep what the caller had in start, stop and reference, so those
// arrays should hold sensible values beforehand. Ints are not handled. Floats are left to
// ComputeClipStartStopFloats, which can also be called by itself.
void ComputeClipStartStopValues(const ClipConstant& clip, const ClipBindingTable& table, const ValueArrayMask* driven,
                                ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    const CurveEnds ends{clip.startStopValues.Get(), clip.referenceValues.Get()};
    auto vectors = [&](const int16_t* curves, OffsetArray<float4> ValueArray::*kind,
                       OffsetArray<uint8_t> ValueArrayMask::*mask) {
        // The shortest of the three arrays sets the count, which keeps each index valid in all of
        // them.
        const uint32_t n = static_cast<uint32_t>(
            std::min({(start.*kind).size(), (stop.*kind).size(), (reference.*kind).size()}));
        for (uint32_t i = 0; i < n; ++i)
        {
            const int16_t j = curves != nullptr ? curves[i] : -1;
            if (j == -1 || !Driven(driven, mask, i))
                continue;
            (start.*kind)[i] = ends.Start3(j);
            (stop.*kind)[i] = ends.Stop3(j);
            (reference.*kind)[i] = ends.Reference3(j);
        }
    };
    vectors(table.positions, &ValueArray::positions, &ValueArrayMask::positions);
    vectors(table.scales, &ValueArray::scales, &ValueArrayMask::scales);
    const uint32_t n = static_cast<uint32_t>(
        std::min({start.quaternions.size(), stop.quaternions.size(), reference.quaternions.size()}));
    for (uint32_t i = 0; i < n; ++i)
        if (Driven(driven, &ValueArrayMask::quaternions, i))
            RotationEnds(ends, table, i, start.quaternions[i], stop.quaternions[i], reference.quaternions[i]);
    ComputeClipStartStopFloats(clip, table, driven, start, stop, reference);
}

void ComputeClipStartStopFloats(const ClipConstant& clip, const ClipBindingTable& table, const ValueArrayMask* driven,
                                ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    const CurveEnds ends{clip.startStopValues.Get(), clip.referenceValues.Get()};
    const uint32_t n =
        static_cast<uint32_t>(std::min({start.floats.size(), stop.floats.size(), reference.floats.size()}));
    for (uint32_t i = 0; i < n; ++i)
    {
        const int16_t j = table.floats != nullptr ? table.floats[i] : -1;
        if (j == -1 || !Driven(driven, &ValueArrayMask::floats, i))
            continue;
        start.floats[i] = ends.Start(j);
        stop.floats[i] = ends.Stop(j);
        reference.floats[i] = ends.Reference(j);
    }
}

// A part that has no index, is not driven or has no curve becomes identity in all three
// transforms, so the outputs are fully set on return. ComputeClipStartStopValues instead keeps the
// old values in such cases.
void ComputeTransformStartStop(const TransformIndices& indices, const ClipConstant& clip,
                               const ClipBindingTable& table, const ValueArrayMask* driven, xform& start, xform& stop,
                               xform& reference)
{
    const CurveEnds ends{clip.startStopValues.Get(), clip.referenceValues.Get()};
    const xform identity = DefaultTransform();
    auto vector = [&](uint32_t i, const int16_t* curves, OffsetArray<uint8_t> ValueArrayMask::*mask,
                      float4 xform::*part) {
        // kNoIndex is no valid subscript, so it is ruled out before curves[i] is read.
        const int16_t j = i != kNoIndex && curves != nullptr ? curves[i] : -1;
        if (i == kNoIndex || !Driven(driven, mask, i) || j == -1)
        {
            start.*part = stop.*part = reference.*part = identity.*part;
            return;
        }
        start.*part = ends.Start3(j);
        stop.*part = ends.Stop3(j);
        reference.*part = ends.Reference3(j);
    };
    vector(indices.position, table.positions, &ValueArrayMask::positions, &xform::t);
    vector(indices.scale, table.scales, &ValueArrayMask::scales, &xform::s);
    const uint32_t i = indices.quaternion;
    // The order of the tests matters: i is checked before it indexes the mask or the table.
    // RotationEnds comes last because it fills the three rotations itself when it returns true.
    if (i == kNoIndex || !Driven(driven, &ValueArrayMask::quaternions, i) ||
        !RotationEnds(ends, table, i, start.q, stop.q, reference.q))
        start.q = stop.q = reference.q = identity.q;
}

namespace
{
// Each part falls back on its own, so a node with just a rotation slot still gets its default
// position and scale.
void TransformFromValues(const ValueArray& values, const TransformIndices& triple, const xform& defaults, xform& out)
{
    out.t = triple.position != kNoIndex && triple.position < values.positions.size() ? values.positions[triple.position]
                                                                                      : defaults.t;
    out.q = triple.quaternion != kNoIndex && triple.quaternion < values.quaternions.size()
                ? values.quaternions[triple.quaternion]
                : defaults.q;
    out.s = triple.scale != kNoIndex && triple.scale < values.scales.size() ? values.scales[triple.scale] : defaults.s;
}

// A part without a slot in values is dropped, so the write may be partial.
void TransformToValues(const xform& x, const TransformIndices& triple, ValueArray& values)
{
    if (triple.position != kNoIndex && triple.position < values.positions.size())
        values.positions[triple.position] = x.t;
    if (triple.quaternion != kNoIndex && triple.quaternion < values.quaternions.size())
        values.quaternions[triple.quaternion] = x.q;
    if (triple.scale != kNoIndex && triple.scale < values.scales.size())
        values.scales[triple.scale] = x.s;
}

// The chain from a up to, not including, b (ending past the root), parents first; its length.
uint32_t ChainDown(const Skeleton& skeleton, int32_t a, int32_t b, int32_t* chain)
{
    // With parents 3 to 2 to 1 to 0, a = 3 and b = 0 collect 3, 2, 1, which the reversal turns
    // into 1, 2, 3 with length 3. If b is not above a, the walk goes on through the root. The
    // NodeCount limit keeps n within the caller's buffer.
    uint32_t n = 0;
    for (int32_t at = a; at >= 0 && at != b && n < skeleton.NodeCount(); at = skeleton.nodes[at].parentId)
        chain[n++] = at;
    std::reverse(chain, chain + n);
    return n;
}
} // namespace

// A node is copied when exclusions is null or holds -1 for it; any other entry leaves its output
// transform alone. Nodes before firstNode are left alone too. Here triples, defaults and output
// share one numbering.
void CopyValuesToSkeletonPose(uint32_t nodeCount, const SkeletonPose& defaults, const ValueArray& values,
                              const TransformIndices* triples, SkeletonPose& output, const int32_t* exclusions,
                              uint32_t firstNode)
{
    const uint32_t n = std::min({nodeCount, static_cast<uint32_t>(defaults.transforms.size()),
                                 static_cast<uint32_t>(output.transforms.size())});
    for (uint32_t i = firstNode; i < n; ++i)
        if (exclusions == nullptr || exclusions[i] == -1)
            TransformFromValues(values, triples[i], defaults.transforms[i], output.transforms[i]);
}

// The output is indexed by skeleton node, while triples and defaults use the numbering that map
// leads to. With map[5] = 2, node 5 is filled through triples[2] and falls back to
// defaults.transforms[2].
void CopyValuesToSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values,
                                   const TransformIndices* triples, const int32_t* map, SkeletonPose& output,
                                   int32_t a, int32_t b)
{
    // Either case gives an empty chain, so it returns before taking temporary memory.
    if (a == -1 || a == b)
        return;
    dynamic_array<int32_t> chain(kMemTempAlloc);
    // Sized for the longest chain possible, all nodes once. It can stay uninitialised because just
    // the n entries written by ChainDown are read.
    chain.resize_uninitialized(skeleton.NodeCount());
    const uint32_t n = ChainDown(skeleton, a, b, chain.data());
    for (uint32_t k = 0; k < n; ++k)
    {
        const int32_t node = chain[k];
        const int32_t c = map[node];
        // A node with no counterpart, or one beyond the defaults, keeps its output transform.
        if (c < 0 || static_cast<size_t>(c) >= defaults.transforms.size())
            continue;
        TransformFromValues(values, triples[c], defaults.transforms[c], output.transforms[node]);
    }
}

// Runs the other way from CopyValuesToSkeletonPose, with node i using triples[i]. Values that no
// triple names keep their content, and no written mask is updated.
void CopySkeletonPoseToValues(uint32_t nodeCount, const SkeletonPose& pose, const TransformIndices* triples,
                              ValueArray& values)
{
    const uint32_t n = std::min(nodeCount, static_cast<uint32_t>(pose.transforms.size()));
    for (uint32_t i = 0; i < n; ++i)
        TransformToValues(pose.transforms[i], triples[i], values);
}

// Stores the poses of one chain back into the values. The pose is read by skeleton node and the
// slots are found through map, so both numberings meet here as in CopyValuesToSkeletonPoseChain.
void CopySkeletonPoseToValuesChain(const Skeleton& skeleton, const SkeletonPose& pose,
                                   const TransformIndices* triples, const int32_t* map, ValueArray& values, int32_t a,
                                   int32_t b)
{
    if (a == -1 || a == b)
        return;
    dynamic_array<int32_t> chain(kMemTempAlloc);
    chain.resize_uninitialized(skeleton.NodeCount());
    const uint32_t n = ChainDown(skeleton, a, b, chain.data());
    for (uint32_t k = 0; k < n; ++k)
    {
        const int32_t c = map[chain[k]];
        // A negative entry means the node has no slots, and its pose is left out of the values.
        if (c >= 0)
            TransformToValues(pose.transforms[chain[k]], triples[c], values);
    }
}
} // namespace movrel
