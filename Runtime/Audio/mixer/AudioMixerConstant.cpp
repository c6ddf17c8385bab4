#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include <cstring>
#include "Runtime/Foundation/Utilities/CRC32Table.h"


uint32_t MixerNameHash(const char* name)
{
    return name != nullptr ? CRC32Table::Of(name, std::strlen(name)) : 0u;
}

bool AudioMixerConstant::Validate(const char** reason) const
{
    const char* fault = nullptr;
    const size_t values = ValueCount();
    const auto below = [](uint32_t index, size_t count) { return index < count; };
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
    if (reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}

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

const char* AudioMixerConstant::NameAt(const dynamic_array<char>& buffer, size_t index)
{
    size_t at = 0;
    for (size_t i = 0; i < index && at < buffer.size(); ++i)
    {
        while (at < buffer.size() && buffer[at] != '\0')
            ++at;
        ++at;
    }
    // A buffer whose last name lacks its terminator gives no name rather than reading past its end.
    if (at >= buffer.size() || std::memchr(buffer.data() + at, '\0', buffer.size() - at) == nullptr)
        return "";
    return buffer.data() + at;
}
