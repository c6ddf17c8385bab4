// AudioMixerConstant: the compiled, read-only description of one audio mixer, stored under the mixer's
// "m_MixerConstant": its groups (group 0 the master) with their tree, effects, snapshots holding one value for every
// mixer parameter, the names of groups and snapshots, and the parameters scripts may set by name. Every parameter
// (a group's volume in dB or pitch, an effect's wet level or parameter) is an index into a snapshot's values.
//
// Two forms: the source lists (`MixerConstantSource`, what the stored form reads into and the content builder
// fills) and the record the run time reads, made from them in one block through a record allocator with offset
// arrays for every list, so the whole block may be copied or moved as bytes and stays valid.
#pragma once
#include <cstdint>
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TransferField.h"

// The stored "GUID": four words, compared word by word.
using MixerGUID = StoredGUID;
inline bool SameMixerGUID(const MixerGUID& a, const MixerGUID& b)
{
    return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
}

constexpr uint32_t kMixerNoIndex = 0xFFFFFFFFu;

// One group, the same in both forms.
struct MixerGroupConstant
{
    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = 0;
    uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    static const char* GetTypeString() { return "GroupConstant"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// An effect's own values, the same in both forms: its type (-5 ducking, -4 receive, -3 send, -2 the group's embedded
// fader, 1..999 a built-in kit effect, 0 or 1000 and above a plug-in effect), its group and routing, its bypass.
struct MixerEffectFields
{
    int32_t type = -1;
    uint32_t groupConstantIndex = kMixerNoIndex;
    uint32_t sendTargetEffectIndex = kMixerNoIndex;
    uint32_t wetMixLevelIndex = kMixerNoIndex;
    uint32_t prevEffectIndex = kMixerNoIndex;
    bool bypass = false;
};

struct MixerEffectSource : MixerEffectFields
{
    dynamic_array<uint32_t> parameterIndices;
    static const char* GetTypeString() { return "EffectConstant"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MixerSnapshotSource
{
    uint32_t nameHash = 0;
    dynamic_array<float> values;
    dynamic_array<uint32_t> transitionTypes;
    dynamic_array<uint32_t> transitionIndices;
    static const char* GetTypeString() { return "SnapshotConstant"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The stored form: every list a "vector"; the name buffers aligned after.
struct MixerConstantSource
{
    dynamic_array<MixerGroupConstant> groups;
    dynamic_array<MixerGUID> groupGUIDs;
    dynamic_array<MixerEffectSource> effects;
    dynamic_array<MixerGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    dynamic_array<MixerSnapshotSource> snapshots;
    dynamic_array<MixerGUID> snapshotGUIDs;
    dynamic_array<char> groupNameBuffer;
    dynamic_array<char> snapshotNameBuffer;
    dynamic_array<char> pluginEffectNameBuffer;
    dynamic_array<uint32_t> exposedParameterNames;
    dynamic_array<uint32_t> exposedParameterIndices;

    static const char* GetTypeString() { return "AudioMixerConstant"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MixerEffectConstant : MixerEffectFields
{
    movrel::OffsetArray<uint32_t> parameterIndices;
};

struct MixerSnapshotConstant
{
    uint32_t nameHash = 0;
    movrel::OffsetArray<float> values;
    // Not stored: every value the transition lists do not name moves linearly.
    int32_t defaultTransitionKind = 0;
    movrel::OffsetArray<uint32_t> transitionTypes;
    movrel::OffsetArray<uint32_t> transitionIndices;
};

// Each list keeps its own count, also where two lists form a pair, so a stored pair of unequal lengths is refused by
// Validate rather than read past the shorter list.
struct AudioMixerConstant
{
    // The whole block's bytes, this record first: what a copy of the constant takes.
    uint64_t blockSize = 0;
    movrel::OffsetArray<MixerGroupConstant> groups;
    movrel::OffsetArray<MixerGUID> groupGUIDs;
    movrel::OffsetArray<MixerEffectConstant> effects;
    movrel::OffsetArray<MixerGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    movrel::OffsetArray<MixerSnapshotConstant> snapshots;
    movrel::OffsetArray<MixerGUID> snapshotGUIDs;
    movrel::OffsetArray<char> groupNameBuffer;
    movrel::OffsetArray<char> snapshotNameBuffer;
    movrel::OffsetArray<char> pluginEffectNameBuffer;
    movrel::OffsetArray<uint32_t> exposedParameterNames;
    movrel::OffsetArray<uint32_t> exposedParameterIndices;

    // The mixer's parameter count: snapshot 0's value count (0 without snapshots).
    uint32_t ValueCount() const { return snapshots.empty() ? 0u : snapshots[0].values.count; }
    // True when the run time can be built from it: pairs of lists equally long, every index below its count, every
    // group's parent before it, no more side-chain buffers than effects, equal value counts in every snapshot and at
    // least one snapshot. Otherwise false with the first fault in `reason`.
    bool Validate(const char** reason) const;

    // The first snapshot whose hash is the CRC-32 of the name's bytes; -1 when none.
    int FindSnapshot(const char* name) const;
    int FindSnapshotByHash(uint32_t hash) const;
    // The exposed parameter's position by the CRC-32 of its name; -1 when none.
    int FindExposedParameter(const char* name) const;
    // The first group whose GUID equals it word by word; -1 when none.
    int FindGroup(const MixerGUID& guid) const;
    // The index-th zero-terminated name of a name buffer; "" past its end.
    static const char* NameAt(const movrel::OffsetArray<char>& buffer, size_t index);
    const char* GroupName(size_t group) const { return NameAt(groupNameBuffer, group); }
    // The plug-in effect of type t (1000 and above) is the (t - 1000)-th name.
    const char* PluginEffectName(int32_t type) const { return type >= 1000 ? NameAt(pluginEffectNameBuffer, static_cast<size_t>(type - 1000)) : ""; }
};

// The record of the source in one block of `allocator` (alignment 8); null, logged, when the block cannot be had.
// Lists are laid out with alignment 4 for groups, GUIDs, words and floats, 8 for effects and snapshots, 1 for
// chars; an empty list allocates nothing and leaves its pointer null.
AudioMixerConstant* CreateMixerConstant(const MixerConstantSource& source, movrel::memory::Allocator& allocator);
// Frees a record made by CreateMixerConstant through the same allocator; null does nothing.
void DestroyMixerConstant(AudioMixerConstant* constant, movrel::memory::Allocator& allocator);
// The lists of a record, for writing it or building another from it.
MixerConstantSource SourceOf(const AudioMixerConstant& constant);

// A record in its own block of the audio heap, freed with it (tests and tools that build one from lists).
class MixerConstantBlock
{
public:
    explicit MixerConstantBlock(const MixerConstantSource& source);
    ~MixerConstantBlock();
    MixerConstantBlock(const MixerConstantBlock&) = delete;
    MixerConstantBlock& operator=(const MixerConstantBlock&) = delete;
    const AudioMixerConstant* get() const { return m_Constant; }
    const AudioMixerConstant& operator*() const { return *m_Constant; }
    const AudioMixerConstant* operator->() const { return m_Constant; }

private:
    movrel::memory::MovrelAllocator m_Allocator;
    AudioMixerConstant* m_Constant;
};

uint32_t MixerNameHash(const char* name);

template<class TransferFunction>
inline void MixerGroupConstant::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "parentConstantIndex", parentConstantIndex);
    TransferField(transfer, "volumeIndex", volumeIndex);
    TransferField(transfer, "pitchIndex", pitchIndex);
    TransferField(transfer, "mute", mute);
    TransferField(transfer, "solo", solo);
    TransferField(transfer, "bypassEffects", bypassEffects);
    transfer.Align();
}

template<class TransferFunction>
inline void MixerEffectSource::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "type", type);
    TransferField(transfer, "groupConstantIndex", groupConstantIndex);
    TransferField(transfer, "sendTargetEffectIndex", sendTargetEffectIndex);
    TransferField(transfer, "wetMixLevelIndex", wetMixLevelIndex);
    TransferField(transfer, "prevEffectIndex", prevEffectIndex);
    TransferField(transfer, "bypass", bypass);
    transfer.Align();
    TransferField(transfer, "parameterIndices", parameterIndices);
}

template<class TransferFunction>
inline void MixerSnapshotSource::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "nameHash", nameHash);
    TransferField(transfer, "values", values);
    TransferField(transfer, "transitionTypes", transitionTypes);
    TransferField(transfer, "transitionIndices", transitionIndices);
}

template<class TransferFunction>
inline void MixerConstantSource::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "groups", groups);
    TransferField(transfer, "groupGUIDs", groupGUIDs);
    TransferField(transfer, "effects", effects);
    TransferField(transfer, "effectGUIDs", effectGUIDs);
    TransferField(transfer, "numSideChainBuffers", numSideChainBuffers);
    TransferField(transfer, "snapshots", snapshots);
    TransferField(transfer, "snapshotGUIDs", snapshotGUIDs);
    TransferField(transfer, "groupNameBuffer", groupNameBuffer);
    transfer.Align();
    TransferField(transfer, "snapshotNameBuffer", snapshotNameBuffer);
    transfer.Align();
    TransferField(transfer, "pluginEffectNameBuffer", pluginEffectNameBuffer);
    transfer.Align();
    TransferField(transfer, "exposedParameterNames", exposedParameterNames);
    TransferField(transfer, "exposedParameterIndices", exposedParameterIndices);
}
