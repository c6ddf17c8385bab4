/*
 * Merges the curve bindings of a set of clips into one list of distinct values and records, for
 * each clip, which of its curves drives which value. A first walk over the clips finds the
 * distinct bindings and whether they stay constant; these are then sorted and numbered within
 * their kind. A second walk uses the numbers to fill each clip's tables, and the value constant is
 * laid out from the same sorted list. Both walks must skip the same clips and count curves alike,
 * or the tables would name the wrong curves.
 */
#include "Runtime/Animation/Playables/AnimationSetBindings.h"

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// What the walk over every clip learns of one distinct binding.
enum ConstantState : int32_t { kUnseen = 0, kConstant = 2, kVarying = 3 };
// The kinds index the counts array in BuildAnimationSetBindings, so its size must exceed the
// largest one. The three transform kinds are also written as value types into the value constant,
// so their numbers can't be changed freely.
enum BindingKind : int32_t { kKindFloat = 1, kKindReference = 3, kKindPosition = 6, kKindRotation = 7, kKindScale = 8, kKindNone = 10 };

// The binding is the one from the first clip that named it. The index counts within the kind, not
// over the whole list, and stays -1 for a kind that drives no value.
struct DistinctBinding
{
    ClipCurveBinding binding;
    int32_t state = kUnseen;
    float values[4] = {0, 0, 0, 0};
    int32_t kind = kKindNone;
    int32_t index = -1;
};

bool IsTransform(const ClipCurveBinding& b) { return b.classID == kTransformCurveClassID; }
// Rotation and Euler angles drive one value.
uint32_t SameAttribute(const ClipCurveBinding& b) { return IsTransform(b) && b.attribute == kCurveEuler ? kCurveRotation : b.attribute; }

// customType is left out, so rotations that differ only there share one entry; the second walk
// reads customType from each clip's own binding instead.
bool SameBinding(const ClipCurveBinding& a, const ClipCurveBinding& b)
{
    return a.pathHash == b.pathHash && SameAttribute(a) == SameAttribute(b) && a.classID == b.classID &&
           a.isReference == b.isReference && a.script == b.script;
}

// Bindings that SameBinding calls equal must hash alike, hence the merged attribute. Class, script
// and the reference flag are not hashed; bindings differing only in those collide and are told
// apart while probing.
uint32_t HashOf(const ClipCurveBinding& b)
{
    const uint32_t attribute = SameAttribute(b);
    return b.pathHash ^ (attribute == kCurveRotation ? 0x20002u : attribute * 65537u);
}

// Transforms come first, grouped by attribute and then by path. This order decides each value's
// index and which constant transforms end up together at the end of the list.
bool SortsBefore(const DistinctBinding& x, const DistinctBinding& y)
{
    const ClipCurveBinding& a = x.binding;
    const ClipCurveBinding& b = y.binding;
    if (IsTransform(a) != IsTransform(b))
        return IsTransform(a);
    if (IsTransform(a))
    {
        if (SameAttribute(a) != SameAttribute(b))
            return SameAttribute(a) < SameAttribute(b);
        return a.pathHash < b.pathHash;
    }
    if (a.classID != b.classID)
        return a.classID < b.classID;
    if (a.isReference != b.isReference)
        return a.isReference < b.isReference;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.pathHash != b.pathHash)
        return a.pathHash < b.pathHash;
    if (a.script != b.script)
        return a.script < b.script;
    return SameAttribute(a) < SameAttribute(b);
}

// Open addressing over indices into the distinct list, from 32 buckets, grown when half full.
class DistinctSet
{
public:
    // Returns the entry of a binding and adds it when it is new. Adding may move the entries, so a
    // returned reference must not be kept across a call that can add.
    DistinctBinding& Find(const ClipCurveBinding& binding)
    {
        // Growing first leaves empty buckets, without which the probe for a new binding would
        // never end. With 32 buckets and 16 entries, 17 * 2 exceeds 32 and the buckets double to
        // 64. Sizes stay powers of two, as the mask needs.
        if ((m_Entries.size() + 1) * 2 > m_Buckets.size())
            Grow();
        const uint32_t mask = uint32_t(m_Buckets.size() - 1);
        for (uint32_t slot = HashOf(binding) & mask;; slot = (slot + 1) & mask)
        {
            const int32_t at = m_Buckets[slot];
            if (at < 0)
            {
                m_Buckets[slot] = int32_t(m_Entries.size());
                DistinctBinding entry;
                entry.binding = binding;
                m_Entries.push_back(entry);
                return m_Entries.back();
            }
            if (SameBinding(m_Entries[size_t(at)].binding, binding))
                return m_Entries[size_t(at)];
        }
    }
    dynamic_array<DistinctBinding>& Entries() { return m_Entries; }

private:
    void Grow()
    {
        const size_t size = m_Buckets.empty() ? 32 : m_Buckets.size() * 2;
        m_Buckets.resize_initialized(size, -1);
        std::fill(m_Buckets.begin(), m_Buckets.end(), -1);
        const uint32_t mask = uint32_t(size - 1);
        // Entries are distinct already, so each takes the first free bucket without being
        // compared. They don't move here; only the buckets are rebuilt.
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            uint32_t slot = HashOf(m_Entries[i].binding) & mask;
            while (m_Buckets[slot] >= 0)
                slot = (slot + 1) & mask;
            m_Buckets[slot] = int32_t(i);
        }
    }
    dynamic_array<int32_t> m_Buckets{kMemTempAlloc};
    dynamic_array<DistinctBinding> m_Entries{kMemTempAlloc};
};

const movrel::ClipConstant* CompiledConstant(const AnimationClipObject* clip)
{
    const movrel::ClipConstant* constant = clip != nullptr ? clip->GetClipConstant() : nullptr;
    return constant != nullptr && !constant->curves.IsNull() ? constant : nullptr;
}

// The curve index of each binding in the clip's curve order; false when the bindings ask for more curves than the
// clip holds (a damaged clip then contributes nothing).
bool BindingsFitCurves(const movrel::ClipConstant& constant, const ClipCurveBinding* bindings, int32_t count)
{
    uint64_t curves = 0;
    for (int32_t i = 0; i < count; ++i)
        curves += CurveCountOf(bindings[i]);
    // Curve indices are stored as int16_t with -1 for none, so a clip may hold at most 0x7FFF
    // curves. The 64-bit sum can't wrap around before this test.
    return curves <= constant.curves->CurveCount() && curves <= 0x7FFF;
}

// One slot per value of the whole set, where -1 means the clip has no curve for it. Null stands
// for both an empty table and a failed allocation, so check before writing.
int16_t* NewTable(uint32_t count, movrel::memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    auto* table = static_cast<int16_t*>(allocator.Allocate(sizeof(int16_t) * count, 2));
    if (table != nullptr)
        std::fill(table, table + count, int16_t(-1));
    return table;
}
}  // namespace

// The width by which the walks advance through a clip's curves. A wrong width for one binding
// would shift the curve index of each binding after it.
uint32_t CurveCountOf(const ClipCurveBinding& binding)
{
    if (!IsTransform(binding))
        return 1;
    if (binding.attribute == kCurveRotation)
        return 4;
    return binding.attribute == kCurvePosition || binding.attribute == kCurveScale || binding.attribute == kCurveEuler ? 3 : 1;
}

// Returns null when the clip set or the result itself can't be allocated. The result must be
// released through ReleaseAnimationSetBindings with the same allocator. Entry c of the clip set
// belongs to clips[c].
AnimationSetBindings* BuildAnimationSetBindings(const dynamic_array<const AnimationClipObject*>& clips,
                                                movrel::memory::Allocator& allocator)
{
    movrel::ClipBindingSet* clipSet = movrel::CreateClipBindingSet(uint32_t(clips.size()), allocator);
    if (clipSet == nullptr)
        return nullptr;
    clipSet->secondIndex = 4;

    DistinctSet distinct;
    for (size_t c = 0; c < clips.size(); ++c)
    {
        // Stored before the clip can be skipped, so FindClipEntry also finds a clip that
        // contributes no curves.
        clipSet->entries[c].clip = const_cast<AnimationClipObject*>(clips[c]);
        const movrel::ClipConstant* constant = CompiledConstant(clips[c]);
        int32_t count = 0;
        const ClipCurveBinding* bindings = constant != nullptr ? clips[c]->GetCurveBindings(count) : nullptr;
        // A clip of root curves alone names no binding and still moves the root.
        if (constant == nullptr || (bindings == nullptr && count != 0) || !BindingsFitCurves(*constant, bindings, count))
            continue;
        if (movrel::HasRootCurves(*constant) || movrel::HasMotionCurves(*constant))
            clipSet->further |= 1u;
        const movrel::ClipCurveData& curves = *constant->curves;
        // A clip's curves are numbered with the streamed and dense ones first and the constant
        // ones after them. With 6 streamed and 4 dense curves, curve 10 is constantValues[0].
        const uint32_t sampled = curves.streamedCurveCount + curves.denseCurveCount;
        uint32_t h = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const ClipCurveBinding& binding = bindings[i];
            DistinctBinding& entry = distinct.Find(binding);
            const uint32_t width = CurveCountOf(binding);
            // A value counts as constant only if it is a transform whose curves are constant in
            // each clip naming it, within 1e-6 of the first clip's values. Once varying, an entry
            // never goes back.
            if (h < sampled || !IsTransform(binding))
                entry.state = kVarying;
            else
            {
                const float* values = curves.constantValues.Get() + (h - sampled);
                if (entry.state == kUnseen)
                {
                    entry.state = kConstant;
                    std::copy(values, values + width, entry.values);
                }
                else if (entry.state == kConstant)
                    for (uint32_t k = 0; k < width; ++k)
                        if (std::fabs(values[k] - entry.values[k]) > 1e-6f)
                            entry.state = kVarying;
            }
            h += width;
        }
    }

    // The sort works on pointers: the set's buckets keep naming the entries where they are.
    dynamic_array<DistinctBinding*> sorted(kMemTempAlloc);
    for (DistinctBinding& entry : distinct.Entries())
        sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](const DistinctBinding* a, const DistinctBinding* b) { return SortsBefore(*a, *b); });
    // Numbers the values per kind in sorted order, so the first position and the first float both
    // get index 0. A transform attribute without a kind gets no index, though its curve still
    // counts in the clip's numbering.
    int32_t counts[11] = {};
    for (DistinctBinding* entry : sorted)
    {
        const ClipCurveBinding& b = entry->binding;
        if (IsTransform(b))
            entry->kind = b.attribute == kCurvePosition ? kKindPosition
                          : (b.attribute == kCurveRotation || b.attribute == kCurveEuler) ? kKindRotation
                          : b.attribute == kCurveScale ? kKindScale : kKindNone;
        else
            entry->kind = b.isReference != 0 ? kKindReference : kKindFloat;
        if (entry->kind != kKindNone)
            entry->index = counts[entry->kind]++;
    }

    void* block = allocator.Allocate(sizeof(AnimationSetBindings), 8);
    if (block == nullptr)
    {
        // Nothing else refers to the clip set yet, so it has to be released here.
        movrel::DestroyClipBindingSet(clipSet, allocator);
        return nullptr;
    }
    auto* set = new (block) AnimationSetBindings();
    set->clipSet = clipSet;
    for (const DistinctBinding* sortedEntry : sorted)
    {
        const DistinctBinding& entry = *sortedEntry;
        if (entry.kind == kKindFloat)
        {
            set->floatBindings.push_back(entry.binding);
            set->animatesParameters = set->animatesParameters || IsAnimatorParameterBinding(entry.binding);
        }
        else if (entry.kind == kKindReference)
            set->referenceBindings.push_back(entry.binding);
        else if (entry.kind != kKindNone)
        {
            set->transformBindings.push_back(SetTransformBinding{entry.binding.pathHash, SameAttribute(entry.binding)});
            if (entry.state == kVarying)
            {
                // Keeps only the unbroken run of constants at the end. For constant, varying,
                // constant, constant the start becomes 2 and the values are those of the last two;
                // if the last transform varies, the start equals the count and no values remain.
                set->constantStart = int32_t(set->transformBindings.size());
                set->constantValues.clear_elements();
            }
            else
                for (uint32_t k = 0; k < CurveCountOf(entry.binding); ++k)
                    set->constantValues.push_back(entry.values[k]);
        }
    }
    // Per clip, each value's curve.
    for (size_t c = 0; c < clips.size(); ++c)
    {
        const movrel::ClipConstant* constant = CompiledConstant(clips[c]);
        int32_t count = 0;
        const ClipCurveBinding* bindings = constant != nullptr ? clips[c]->GetCurveBindings(count) : nullptr;
        // The same test as in the first walk. Bindings of a clip skipped there were never entered,
        // and looking them up now could add entries and move those the sorted pointers refer to.
        if (constant == nullptr || (bindings == nullptr && count != 0) || !BindingsFitCurves(*constant, bindings, count))
            continue;
        movrel::ClipBindingTable& table = clipSet->entries[c].table;
        table.positions = NewTable(uint32_t(counts[kKindPosition]), allocator);
        // A clip may drive a rotation by quaternion or by Euler angles, so both tables cover all
        // rotations and a binding fills the one that fits it.
        table.quaternions = NewTable(uint32_t(counts[kKindRotation]), allocator);
        table.eulers = NewTable(uint32_t(counts[kKindRotation]), allocator);
        table.rotationOrders = NewTable(uint32_t(counts[kKindRotation]), allocator);
        table.scales = NewTable(uint32_t(counts[kKindScale]), allocator);
        table.floats = NewTable(uint32_t(counts[kKindFloat]), allocator);
        table.ints = NewTable(uint32_t(counts[kKindReference]), allocator);
        uint32_t referenceCount = 0;
        const int32_t* references = clips[c]->GetObjectReferences(referenceCount);
        // An empty table is none: a reference curve then keeps the default instead of reading past it.
        table.intTable = referenceCount != 0 ? reinterpret_cast<const uint8_t*>(references) : nullptr;
        table.intTableCount = table.intTable != nullptr ? referenceCount : 0;
        uint32_t h = 0;
        uint32_t toSample = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const DistinctBinding& entry = distinct.Find(bindings[i]);
            const uint32_t width = CurveCountOf(bindings[i]);
            // The cast can't cut anything off, since BindingsFitCurves has bounded the clip's
            // curve count.
            const int16_t curve = int16_t(h);
            int16_t* target = nullptr;
            switch (entry.kind)
            {
            case kKindPosition: target = table.positions; break;
            case kKindScale: target = table.scales; break;
            case kKindFloat: target = table.floats; break;
            case kKindReference: target = table.ints; break;
            case kKindRotation:
                if (bindings[i].attribute == kCurveEuler)
                {
                    target = table.eulers;
                    // A customType of 14 is stored as 4; 10 or less becomes 0.
                    if (table.rotationOrders != nullptr)
                        table.rotationOrders[entry.index] = int16_t(std::max(0, int32_t(bindings[i].customType) - 10));
                }
                else
                    target = table.quaternions;
                break;
            default: break;
            }
            if (target != nullptr && entry.index >= 0)
                target[entry.index] = curve;
            // Ends one past the last curve whose value varies over the set, even if it is constant
            // in this clip. A varying position at curves 0 to 2, a constant rotation at 3 to 6 and
            // a float at 7 give 8; a human index of 9 raises that to 10.
            if (entry.state == kVarying)
                toSample = h + width;
            h += width;
        }
        for (int32_t index : constant->humanIndices)
            if (index >= 0)
                toSample = std::max(toSample, uint32_t(index) + 1);
        clipSet->entries[c].field = toSample;
    }

    // The value constant: floats, references, then transforms.
    const uint32_t valueCount = uint32_t(set->floatBindings.size() + set->referenceBindings.size() + set->transformBindings.size());
    clipSet->constant = movrel::CreateValueArrayConstantOfType(movrel::kUnsetType, valueCount, allocator);
    if (clipSet->constant != nullptr && clipSet->constant->values.size() == valueCount)
    {
        // With 2 floats, 1 reference and 3 transforms, slots 0 and 1 are floats, 2 is the
        // reference and 3 to 5 are transforms. Floats and references are identified by attribute,
        // transforms by path hash, and the last member is the index within the kind.
        movrel::ValueConstant* values = clipSet->constant->values.begin();
        uint32_t v = 0;
        for (const DistinctBinding* entry : sorted)
            if (entry->kind == kKindFloat)
                values[v++] = movrel::ValueConstant{entry->binding.attribute, movrel::kFloatType, uint32_t(entry->index)};
        for (const DistinctBinding* entry : sorted)
            if (entry->kind == kKindReference)
                values[v++] = movrel::ValueConstant{entry->binding.attribute, movrel::kIntType, uint32_t(entry->index)};
        for (const DistinctBinding* entry : sorted)
            if (entry->kind == kKindPosition || entry->kind == kKindRotation || entry->kind == kKindScale)
                values[v++] = movrel::ValueConstant{entry->binding.pathHash, uint32_t(entry->kind), uint32_t(entry->index)};
    }
    clipSet->firstIndex = -1;
    const uint32_t gravity = movrel::GetBindingNameId(43);
    for (const ClipCurveBinding& binding : set->floatBindings)
        if (binding.attribute == gravity)
        {
            // The position in floatBindings equals the entry's index among the floats, since both
            // follow the sorted order. Without a match firstIndex stays -1.
            clipSet->firstIndex = int32_t(&binding - set->floatBindings.begin());
            break;
        }
    return set;
}

void ReleaseAnimationSetBindings(AnimationSetBindings* set, movrel::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The clip set goes first, while the object holding its pointer is still alive. The object was
    // built by placement new in allocator memory, so its destructor is called by hand before the
    // memory is returned.
    movrel::DestroyClipBindingSet(set->clipSet, allocator);
    set->~AnimationSetBindings();
    allocator.Deallocate(set);
}

// Compares clips by address and returns the first match, or null. The entry belongs to the set and
// must not be used after its release.
const movrel::ClipBindingEntry* FindClipEntry(const AnimationSetBindings& set, const AnimationClipObject* clip)
{
    if (set.clipSet == nullptr || clip == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < set.clipSet->clipCount; ++i)
        if (set.clipSet->entries[i].clip == clip)
            return &set.clipSet->entries[i];
    return nullptr;
}
