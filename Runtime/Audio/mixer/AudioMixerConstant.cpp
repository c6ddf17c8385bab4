/*
 * Packs a mixer's source lists into one contiguous record, unpacks them again, checks a record and
 * looks entries up in it. CreateMixerConstant takes an upper size from BlockBound, allocates once,
 * then places the lists behind the record through CopyList and MakeList, which draw on one shared
 * InPlaceAllocator. SourceOf copies a record's lists back into arrays that own their memory. The
 * lookups scan from the front and give a position or -1. Validate is what ties the stored indices
 * to the list lengths, so it belongs before the use of those indices as subscripts.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include <cstring>
#include <new>
#include <utility>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

namespace
{
using movrel::OffsetArray;
using movrel::memory::InPlaceAllocator;

constexpr size_t kWordAlignment = 4;
// AudioMixerConstant starts with a 64-bit blockSize, hence 8. MakeList places effects and
// snapshots with this same value, and BlockBound has to count them with it too, or the bound could
// fall short.
constexpr size_t kRecordAlignment = 8;
constexpr size_t kCharAlignment = 1;

// Room for every list of the source, each with the most padding its alignment can need, so the block is never too
// small whatever order the lists are laid out in; false for a list too long to count in 32 bits.
bool BlockBound(const MixerConstantSource& source, size_t& bytes)
{
    bool fits = true;
    bytes = sizeof(AudioMixerConstant);
    // A list costs its bytes plus the largest gap that can precede it: three floats at alignment 4
    // count 3 * 4 + 3 = 15. An empty list adds nothing, as it takes no room in the block. One
    // count above UINT32_MAX turns `fits` false for good, since the list lengths are later cast to
    // 32 bits.
    const auto add = [&](size_t count, size_t elementSize, size_t alignment) {
        fits = fits && count <= UINT32_MAX;
        if (count > 0)
            bytes += count * elementSize + alignment - 1;
    };
    add(source.groups.size(), sizeof(MixerGroupConstant), kWordAlignment);
    add(source.groupGUIDs.size(), sizeof(MixerGUID), kWordAlignment);
    add(source.effects.size(), sizeof(MixerEffectConstant), kRecordAlignment);
    // The parameter lists are separate allocations in the block, so each brings its own padding
    // allowance.
    for (const MixerEffectSource& effect : source.effects)
        add(effect.parameterIndices.size(), sizeof(uint32_t), kWordAlignment);
    add(source.effectGUIDs.size(), sizeof(MixerGUID), kWordAlignment);
    add(source.snapshots.size(), sizeof(MixerSnapshotConstant), kRecordAlignment);
    for (const MixerSnapshotSource& snapshot : source.snapshots)
    {
        add(snapshot.values.size(), sizeof(float), kWordAlignment);
        add(snapshot.transitionTypes.size(), sizeof(uint32_t), kWordAlignment);
        add(snapshot.transitionIndices.size(), sizeof(uint32_t), kWordAlignment);
    }
    add(source.snapshotGUIDs.size(), sizeof(MixerGUID), kWordAlignment);
    add(source.groupNameBuffer.size(), 1, kCharAlignment);
    add(source.snapshotNameBuffer.size(), 1, kCharAlignment);
    add(source.pluginEffectNameBuffer.size(), 1, kCharAlignment);
    add(source.exposedParameterNames.size(), sizeof(uint32_t), kWordAlignment);
    add(source.exposedParameterIndices.size(), sizeof(uint32_t), kWordAlignment);
    return fits;
}

// A list of plain values copied into the block.
template <class T>
bool CopyList(InPlaceAllocator& block, OffsetArray<T>& to, const dynamic_array<T>& from, size_t alignment)
{
    if (!movrel::memory::AllocateArray(block, to, static_cast<uint32_t>(from.size()), alignment))
        return false;
    // An empty list has a null pointer, which memcpy must not be given even for zero bytes.
    if (!from.empty())
        std::memcpy(static_cast<void*>(to.begin()), from.data(), from.size() * sizeof(T));
    return true;
}

// A list of records made in the block, each filled from its source element by `fill`.
template <class T, class Source, class Fill>
bool MakeList(InPlaceAllocator& block, OffsetArray<T>& to, const dynamic_array<Source>& from, Fill fill)
{
    // The whole array of records is reserved before `fill` runs, so the lists that `fill`
    // allocates land behind it and the records stay adjacent.
    if (!movrel::memory::AllocateArray(block, to, static_cast<uint32_t>(from.size()), kRecordAlignment))
        return false;
    bool made = true;
    // Each record is constructed in the raw block before `fill` assigns to it. The loop ends at
    // the first failure and leaves later elements unconstructed, so the caller must discard the
    // block on false.
    for (size_t i = 0; i < from.size() && made; ++i)
        made = fill(*new (&to[i]) T(), from[i]);
    return made;
}

template <class T>
void CopyOut(const OffsetArray<T>& from, dynamic_array<T>& to)
{
    // Earlier contents are dropped, so the result equals the record's list rather than extending
    // it.
    to.clear();
    for (const T& value : from)
        to.push_back(value);
}
} // namespace

AudioMixerConstant* CreateMixerConstant(const MixerConstantSource& source, movrel::memory::Allocator& allocator)
{
    size_t bound = 0;
    // A list too long for a 32-bit count takes the same path as a failed allocation: nothing is
    // allocated, and the caller gets null.
    void* memory = BlockBound(source, bound) ? allocator.Allocate(bound, kRecordAlignment) : nullptr;
    if (memory == nullptr)
    {
        VELMO_LOG_ERROR("The audio mixer's constant could not be allocated");
        return nullptr;
    }
    InPlaceAllocator block(memory, bound);
    // The record is the first allocation, so it sits at the start of the block.
    // DestroyMixerConstant relies on this: it hands the record's address to Deallocate as the
    // block's address.
    auto* constant = new (block.Allocate(sizeof(AudioMixerConstant), kRecordAlignment)) AudioMixerConstant();
    constant->numSideChainBuffers = source.numSideChainBuffers;
    const auto effect = [&block](MixerEffectConstant& to, const MixerEffectSource& from) {
        // The cast narrows the assignment to the shared fields. The index list differs in type
        // between the two forms and is copied into the block separately.
        static_cast<MixerEffectFields&>(to) = from;
        return CopyList(block, to.parameterIndices, from.parameterIndices, kWordAlignment);
    };
    const auto snapshot = [&block](MixerSnapshotConstant& to, const MixerSnapshotSource& from) {
        to.nameHash = from.nameHash;
        return CopyList(block, to.values, from.values, kWordAlignment) && CopyList(block, to.transitionTypes, from.transitionTypes, kWordAlignment) &&
               CopyList(block, to.transitionIndices, from.transitionIndices, kWordAlignment);
    };
    // The chain fixes the layout order and stops at the first list that fails. A list added to the
    // record needs a line here, one in BlockBound and one in SourceOf.
    const bool made = CopyList(block, constant->groups, source.groups, kWordAlignment) &&
                      CopyList(block, constant->groupGUIDs, source.groupGUIDs, kWordAlignment) && MakeList(block, constant->effects, source.effects, effect) &&
                      CopyList(block, constant->effectGUIDs, source.effectGUIDs, kWordAlignment) &&
                      MakeList(block, constant->snapshots, source.snapshots, snapshot) &&
                      CopyList(block, constant->snapshotGUIDs, source.snapshotGUIDs, kWordAlignment) &&
                      CopyList(block, constant->groupNameBuffer, source.groupNameBuffer, kCharAlignment) &&
                      CopyList(block, constant->snapshotNameBuffer, source.snapshotNameBuffer, kCharAlignment) &&
                      CopyList(block, constant->pluginEffectNameBuffer, source.pluginEffectNameBuffer, kCharAlignment) &&
                      CopyList(block, constant->exposedParameterNames, source.exposedParameterNames, kWordAlignment) &&
                      CopyList(block, constant->exposedParameterIndices, source.exposedParameterIndices, kWordAlignment);
    if (!made)
    {
        // The bound leaves room for every list: this is a fault of the layout, not of the data.
        VELMO_LOG_ERROR("The audio mixer's constant did not fit its block");
        allocator.Deallocate(memory);
        return nullptr;
    }
    // The bytes really used, not the bound, which also counts padding that may not have been
    // needed.
    constant->blockSize = block.Used();
    return constant;
}

void DestroyMixerConstant(AudioMixerConstant* constant, movrel::memory::Allocator& allocator)
{
    // Every list lies in the record's own block.
    allocator.Deallocate(constant);
}

// Gives deep copies, so the result does not depend on the record's lifetime. blockSize and
// defaultTransitionKind have no place in the source form and are not carried over.
MixerConstantSource SourceOf(const AudioMixerConstant& constant)
{
    MixerConstantSource source;
    CopyOut(constant.groups, source.groups);
    CopyOut(constant.groupGUIDs, source.groupGUIDs);
    for (const MixerEffectConstant& effect : constant.effects)
    {
        MixerEffectSource to;
        static_cast<MixerEffectFields&>(to) = effect;
        CopyOut(effect.parameterIndices, to.parameterIndices);
        source.effects.push_back(std::move(to));
    }
    CopyOut(constant.effectGUIDs, source.effectGUIDs);
    source.numSideChainBuffers = constant.numSideChainBuffers;
    for (const MixerSnapshotConstant& snapshot : constant.snapshots)
    {
        MixerSnapshotSource to;
        to.nameHash = snapshot.nameHash;
        CopyOut(snapshot.values, to.values);
        CopyOut(snapshot.transitionTypes, to.transitionTypes);
        CopyOut(snapshot.transitionIndices, to.transitionIndices);
        source.snapshots.push_back(std::move(to));
    }
    CopyOut(constant.snapshotGUIDs, source.snapshotGUIDs);
    CopyOut(constant.groupNameBuffer, source.groupNameBuffer);
    CopyOut(constant.snapshotNameBuffer, source.snapshotNameBuffer);
    CopyOut(constant.pluginEffectNameBuffer, source.pluginEffectNameBuffer);
    CopyOut(constant.exposedParameterNames, source.exposedParameterNames);
    CopyOut(constant.exposedParameterIndices, source.exposedParameterIndices);
    return source;
}

// m_Allocator is declared before m_Constant and so is constructed first; swapping the two members
// would pass an unconstructed allocator to CreateMixerConstant. After a failed creation get()
// returns null.
MixerConstantBlock::MixerConstantBlock(const MixerConstantSource& source) : m_Allocator(kMemAudio), m_Constant(CreateMixerConstant(source, m_Allocator)) {}

MixerConstantBlock::~MixerConstantBlock() { DestroyMixerConstant(m_Constant, m_Allocator); }

uint32_t MixerNameHash(const char* name)
{
    return name != nullptr ? CRC32Table::Of(name, std::strlen(name)) : 0u;
}

// Each loop runs only while no fault is set, and the inner loops test it again before they write,
// so the reason reported is the first one found.
bool AudioMixerConstant::Validate(const char** reason) const
{
    const char* fault = nullptr;
    // Snapshot 0 sets the count that value indices are measured against; the snapshot loop then
    // requires the same count of the others, so an index valid for one is valid for all.
    const size_t values = ValueCount();
    const auto below = [](uint32_t index, size_t count) { return index < count; };
    // kMixerNoIndex means "none" and passes. It is for optional links: send target, wet level and
    // previous effect. An effect's group has no such choice and goes through `below`.
    const auto noneOrBelow = [](uint32_t index, size_t count) { return index == kMixerNoIndex || index < count; };
    if (snapshots.empty())
        fault = "no snapshot";
    else if (groups.empty())
        fault = "no group";
    else if (groups.size() != groupGUIDs.size() || effects.size() != effectGUIDs.size() || snapshots.size() != snapshotGUIDs.size() ||
             exposedParameterNames.size() != exposedParameterIndices.size())
        fault = "lists of a pair differ in length";
    else if (numSideChainBuffers > effects.size())
        // Each buffer is a receiving effect's slice: more than the effects would be memory no effect reads.
        fault = "more side-chain buffers than effects";
    for (size_t g = 0; fault == nullptr && g < groups.size(); ++g)
    {
        // Group 3, for example, may have parent 0, 1 or 2, but not 3 or 4. One forward pass over
        // the groups therefore meets a parent before its children.
        const MixerGroupConstant& group = groups[g];
        // The master has no parent; every other group's parent comes before it, so the tree has no cycle.
        const bool parentOk = g == 0 ? group.parentConstantIndex == -1 : group.parentConstantIndex >= 0 && static_cast<size_t>(group.parentConstantIndex) < g;
        if (!parentOk)
            fault = "a group's parent index is out of order";
        else if (!below(group.volumeIndex, values) || !below(group.pitchIndex, values))
            fault = "a group's value index is out of range";
    }
    for (size_t e = 0; fault == nullptr && e < effects.size(); ++e)
    {
        const MixerEffectConstant& effect = effects[e];
        if (!below(effect.groupConstantIndex, groups.size()) || !noneOrBelow(effect.sendTargetEffectIndex, effects.size()) ||
            !noneOrBelow(effect.wetMixLevelIndex, values) || !noneOrBelow(effect.prevEffectIndex, effects.size()))
            fault = "an effect's index is out of range";
        for (uint32_t index : effect.parameterIndices)
            if (fault == nullptr && !below(index, values))
                fault = "an effect parameter's value index is out of range";
    }
    for (size_t s = 0; fault == nullptr && s < snapshots.size(); ++s)
    {
        const MixerSnapshotConstant& snapshot = snapshots[s];
        if (snapshot.values.size() != values)
            fault = "snapshots hold different value counts";
        else if (snapshot.transitionTypes.size() != snapshot.transitionIndices.size())
            fault = "a snapshot's transition lists differ in length";
        for (uint32_t index : snapshot.transitionIndices)
            if (fault == nullptr && !below(index, values))
                fault = "a transition's value index is out of range";
    }
    for (size_t k = 0; fault == nullptr && k < exposedParameterIndices.size(); ++k)
        if (!below(exposedParameterIndices[k], values))
            fault = "an exposed parameter's value index is out of range";
    // On success the reason is set to null, so a caller's earlier text does not linger. The
    // pointer itself may be null when no reason is wanted.
    if (reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}

// With equal hashes the lowest position wins. Names are not compared, only their hashes.
int AudioMixerConstant::FindSnapshotByHash(uint32_t hash) const
{
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

int AudioMixerConstant::FindSnapshot(const char* name) const
{
    return FindSnapshotByHash(MixerNameHash(name));
}

// The result is a position in the exposed lists, not a value index: exposedParameterIndices at
// that position gives the value.
int AudioMixerConstant::FindExposedParameter(const char* name) const
{
    const uint32_t hash = MixerNameHash(name);
    for (size_t i = 0; i < exposedParameterNames.size(); ++i)
        if (exposedParameterNames[i] == hash)
            return static_cast<int>(i);
    return -1;
}

int AudioMixerConstant::FindGroup(const MixerGUID& guid) const
{
    for (size_t i = 0; i < groupGUIDs.size(); ++i)
        if (SameMixerGUID(groupGUIDs[i], guid))
            return static_cast<int>(i);
    return -1;
}

// Skips `index` terminated names, then checks the one it stands on. With the five chars A, 0, B,
// C, 0, index 1 moves `at` to 2 and returns "BC"; index 2 moves it to 5, the end, and returns "".
// The pointer leads into the buffer and lives no longer than it.
const char* AudioMixerConstant::NameAt(const OffsetArray<char>& buffer, size_t index)
{
    const size_t size = buffer.size();
    const char* chars = buffer.begin();
    size_t at = 0;
    for (size_t i = 0; i < index && at < size; ++i)
    {
        while (at < size && chars[at] != '\0')
            ++at;
        // Steps over the terminator. After an unterminated last name this leaves `at` one beyond
        // `size`, which is why `at >= size` is tested below before `size - at` is computed.
        ++at;
    }
    // A buffer whose last name lacks its terminator gives no name rather than reading past its end.
    if (at >= size || std::memchr(chars + at, '\0', size - at) == nullptr)
        return "";
    return chars + at;
}
