/*
 * Builds a tree of kit channel groups from a mixer's constant data, hangs effect units in it and
 * keeps both in step with snapshots. Creation makes the groups first, then the side-chain slices,
 * the units that use them and the value arrays, and ends with one update that pushes the start
 * snapshot. Each later update blends the values, lays script overrides over them and sends the kit
 * only what differs from the last applied state. The setters for snapshots, overrides and mutes
 * just write to the shared memory, so they take effect at the next update or lookup.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include <cstring>
#include <limits>
#include "Runtime/Audio/mixer/AudioMixerBuiltinEffects.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Stands for a missing override and for a value never applied. No finite value equals it, so the
// first update finds each finite value changed and pushes it, and an override set to -infinity
// counts as cleared.
constexpr float kNotSet = -std::numeric_limits<float>::infinity();

// Prints a failure with the line of use and carries on. The do-while makes it one statement, so it
// can be the body of an if without braces.
#define MIXER_KIT_CHECK(call)                           \
    do                                                  \
    {                                                   \
        const AudioKit::Result mixerResult = (call);    \
        if (mixerResult != AudioKit::kOk)               \
            PrintMixerKitError(mixerResult, __LINE__);  \
    } while (false)

bool IsPluginEffect(int32_t type)
{
    return type == 0 || type >= 1000;
}

bool IsReceivingEffect(const AudioMixerConstant& constant, int32_t type)
{
    // Ducking and receive own a side chain by their type; a plug-in does so only when its
    // definition carries the side-chain flag. A send is no receiver: it borrows its target's slice
    // later.
    if (type == -5 || type == -4)
        return true;
    const EffectPluginRef* plugin = IsPluginEffect(type) ? FindEffectDefinitionByName(constant, type) : nullptr;
    return plugin != nullptr && (plugin->Definition()->flags & EffectPluginDefinition::kSideChainTarget) != 0;
}

// Bypassed while made, so no unit processes a half-built graph.
void AddUnit(AudioKit::ChannelGroup* group, AudioKit::DSP* unit)
{
    MIXER_KIT_CHECK(unit->setBypass(true));
    MIXER_KIT_CHECK(group->addDSP(unit, 0));
}

// Needs the channel groups, the side-chain slices and the per-effect arrays in place, since it
// indexes them by effect and gives the send units addresses inside memory.sends. An effect that
// gets no unit keeps a null entry and level 0, and later steps skip it by that null.
void MakeEffectUnits(AudioMixerMemory& memory, AudioKit::System* system)
{
    const AudioMixerConstant& constant = *memory.constant;
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const MixerEffectConstant& effect = constant.effects[e];
        // Receivers had their slices assigned before this loop, so a send may stand before or
        // after its target in the list. If the target got no slice, the pointer stays null and the
        // send is skipped below.
        if (effect.type == -3 && effect.sendTargetEffectIndex != kMixerNoIndex)
            memory.effectSideChain[e] = memory.effectSideChain[effect.sendTargetEffectIndex];
        // The group's embedded fader is the channel group's own volume. A send without a receiving target and a
        // plug-in without a definition make no unit and say nothing more.
        if (effect.type == -2 || (effect.type == -3 && memory.effectSideChain[e] == nullptr))
            continue;
        AudioKit::ChannelGroup* group = memory.groupChannelGroups[effect.groupConstantIndex];
        float* sideChain = memory.effectSideChain[e];
        AudioKit::DSP* unit = nullptr;
        if (effect.type == -5)
            unit = CreateEffectDSP(DuckVolumePlugin(), system, nullptr, sideChain, nullptr);
        else if (effect.type == -4)
            unit = CreateEffectDSP(ReceivePlugin(), system, nullptr, sideChain, nullptr);
        else if (effect.type == -3)
        {
            // The target's slice is the send's to fill, not its own side chain: the bridge would clear it.
            memory.sends[e].buffer = sideChain;
            unit = CreateEffectDSP(SendPlugin(), system, &memory.sends[e], nullptr, nullptr);
        }
        else if (IsPluginEffect(effect.type))
        {
            EffectPluginRef* plugin = FindEffectDefinitionByName(constant, effect.type);
            if (plugin != nullptr)
                unit = CreateEffectDSP(*plugin, system, nullptr, sideChain, nullptr);
            if (unit == nullptr)
            {
                const char* name = plugin != nullptr ? plugin->Definition()->name : constant.PluginEffectName(effect.type);
                // One byte more than strncpy may write, and zero-filled, so the name stays
                // terminated even when it is cut off.
                char shown[kEffectPluginNameBytes + 1] = {};
                std::strncpy(shown, name != nullptr ? name : "", kEffectPluginNameBytes);
                VELMO_LOG_ERROR_FORMAT(
                    "Audio effect %s could not be found. Check that the project contains the correct native audio plugin libraries and that the "
                    "importer settings are set up correctly.",
                    shown);
                continue;
            }
        }
        else
        {
            // The kit has no built-in effects of its own.
            VELMO_LOG_ERROR("Could not initialise internal audio effect");
            VELMO_LOG_ERROR_FORMAT("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n",
                                   effect.type >= 1 && effect.type <= 999 ? effect.type : 1);
            continue;
        }
        if (unit == nullptr)
        {
            VELMO_LOG_ERROR_FORMAT("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n",
                                   effect.type < 0 ? 1 : 0);
            continue;
        }
        AddUnit(group, unit);
        memory.effectUnits[e] = unit;
        memory.effectLevels[e] = 1.0f;
    }
}
}  // namespace

EffectPluginRef* FindEffectDefinitionByName(const AudioMixerConstant& constant, int32_t type)
{
    if (type < 1000)
        return nullptr;
    return FindEffectPluginByName(constant.PluginEffectName(type));
}

void PrintMixerKitError(AudioKit::Result result, int line)
{
    ConsolePrintf("FMOD error in %s line %d: code=%s (%d)\n", "Runtime/Audio/mixer/audiomixerruntime", line, AudioKit::ErrorString(result),
                  static_cast<int>(result));
}

// The result keeps a pointer to the constant, which must outlive it, and belongs to the caller,
// who ends it with DestroyMixerRuntime. It is null without a system, a snapshot or a group, as
// group 0 and snapshot 0 are used below without another check.
AudioMixerMemory* CreateMixerRuntime(const AudioMixerConstant& constant, AudioKit::System* system, int startSnapshot, bool enableSuspend)
{
    if (system == nullptr || constant.snapshots.empty() || constant.groups.empty())
        return nullptr;
    AudioMixerMemory* memory = new AudioMixerMemory();
    memory->constant = &constant;
    const int last = static_cast<int>(constant.snapshots.size()) - 1;
    memory->targetSnapshot = static_cast<uint32_t>(startSnapshot < 0 ? 0 : startSnapshot > last ? last : startSnapshot);
    const size_t groups = constant.groups.size();
    // Null entries let DestroyMixerRuntime take down a half-made mixer: it releases the groups
    // that exist and passes over the rest.
    memory->groupChannelGroups.resize_initialized(groups, nullptr);
    memory->groupMuted.resize_initialized(groups, 0);
    MIXER_KIT_CHECK(system->createChannelGroup("MuteGroup", &memory->muteGroup));
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->setMute(true));
    for (size_t i = 0; i < groups; ++i)
        MIXER_KIT_CHECK(system->createChannelGroup(constant.GroupName(i), &memory->groupChannelGroups[i]));
    for (size_t i = 0; i < groups; ++i)
        if (memory->groupChannelGroups[i] == nullptr)
        {
            DestroyMixerRuntime(memory, system);
            return nullptr;
        }
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->addGroup(memory->groupChannelGroups[0]));
    for (size_t i = 1; i < groups; ++i)
        MIXER_KIT_CHECK(memory->groupChannelGroups[static_cast<size_t>(constant.groups[i].parentConstantIndex)]->addGroup(memory->groupChannelGroups[i]));

    // Side-chain slices: one per receiving effect, a send sharing its target's.
    uint32_t frames = 0;
    int blocks = 0;
    MIXER_KIT_CHECK(system->getDSPBufferSize(&frames, &blocks));
    MIXER_KIT_CHECK(system->getSoftwareFormat(&memory->sampleRate));
    const size_t slice = static_cast<size_t>(frames) * AudioKit::kMixChannels;
    const size_t effects = constant.effects.size();
    memory->sideChainBuffers.resize_initialized(slice * constant.numSideChainBuffers, 0.0f);
    memory->effectSideChain.resize_initialized(effects, nullptr);
    size_t nextSlice = 0;
    // The limit keeps the pointers inside the allocated buffer; a receiver beyond it gets a null
    // side chain. With slices of 2048 floats, the third receiver starts at float 4096.
    for (size_t e = 0; e < effects; ++e)
        if (IsReceivingEffect(constant, constant.effects[e].type) && nextSlice < constant.numSideChainBuffers)
            memory->effectSideChain[e] = memory->sideChainBuffers.data() + slice * nextSlice++;
    memory->effectUnits.resize_initialized(effects, nullptr);
    memory->effectLevels.resize_initialized(effects, 0.0f);
    memory->sends.resize_initialized(effects, SendRecord());
    MakeEffectUnits(*memory, system);

    // The master's fader meters the mix (its channels, and the whole for suspension); gains stay the groups' volumes.
    memory->groupFaderStates.resize_initialized(groups, VUFaderData());
    memory->groupFaderUnits.resize_initialized(groups, nullptr);
    InitFaderState(memory->groupFaderStates[0], static_cast<float>(memory->sampleRate));
    memory->groupFaderStates[0].flags = VUFaderData::kChannelMetering | (enableSuspend ? VUFaderData::kOverallMetering : 0);
    for (size_t g = 0; g < groups; ++g)
    {
        // Flags default to 0 and only group 0 was given any, so this loop makes one fader unit at
        // most, for the master.
        if ((memory->groupFaderStates[g].flags & (VUFaderData::kApplyGain | VUFaderData::kChannelMetering)) == 0)
            continue;
        AudioKit::DSP* unit = CreateEffectDSP(VUFaderPlugin(), system, &memory->groupFaderStates[g], nullptr, nullptr);
        if (unit == nullptr)
            continue;
        AddUnit(memory->groupChannelGroups[g], unit);
        memory->groupFaderUnits[g] = unit;
    }
    // All units are in their groups now, so the bypass that AddUnit set can be lifted. An effect
    // without a wet level then keeps running until ApplyAllEffectBypass looks at its flags.
    for (AudioKit::DSP* unit : memory->effectUnits)
        if (unit != nullptr)
            MIXER_KIT_CHECK(unit->setBypass(false));
    for (AudioKit::DSP* unit : memory->groupFaderUnits)
        if (unit != nullptr)
            MIXER_KIT_CHECK(unit->setBypass(false));

    const size_t values = constant.ValueCount();
    memory->startValues.clear();
    // Snapshot 0 serves only to give the array its length and some content: at progress 1 the
    // known transition kinds land on the target whatever the start was.
    for (float value : constant.snapshots[0].values)
        memory->startValues.push_back(value);
    memory->currentValues.resize_initialized(values, 0.0f);
    memory->appliedValues.resize_initialized(values, kNotSet);
    memory->changed.resize_initialized(values, 0);
    memory->exposedOverrides.resize_initialized(constant.exposedParameterNames.size(), kNotSet);
    memory->transitionProgress = 1.0f;
    // A duration of 0 holds the progress at 1. The update below passes a threshold of 10000, far
    // above a normal mean square, so with suspension on a new mixer starts suspended if its
    // countdown is still 0.
    memory->transitionDuration = 0.0f;
    // Progress 1 gives every kind its target: the start snapshot's values reach the kit now.
    UpdateMixerRuntime(*memory, 0.0f, 10000.0f);
    return memory;
}

void DestroyMixerRuntime(AudioMixerMemory* memory, AudioKit::System* system)
{
    if (memory == nullptr)
        return;
    // Units go before their groups, and the memory itself last, after the kit has had an update,
    // because the fader and send units were given addresses inside it.
    for (AudioKit::DSP* unit : memory->effectUnits)
        if (unit != nullptr)
            MIXER_KIT_CHECK(unit->release());
    for (AudioKit::DSP* unit : memory->groupFaderUnits)
        if (unit != nullptr)
            MIXER_KIT_CHECK(unit->release());
    // Children first, so no group's release moves a released group's channels around.
    for (size_t i = memory->groupChannelGroups.size(); i-- > 0;)
        if (memory->groupChannelGroups[i] != nullptr)
            MIXER_KIT_CHECK(memory->groupChannelGroups[i]->release());
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->release());
    if (system != nullptr)
        MIXER_KIT_CHECK(system->update());
    delete memory;
}

void SetGroupMuted(AudioMixerMemory& memory, size_t group, bool muted)
{
    if (group < memory.groupMuted.size())
        memory.groupMuted[group] = muted ? 1 : 0;
}

AudioKit::ChannelGroup* GetGroupOutputChannelGroup(const AudioMixerMemory& memory, const MixerGUID& guid)
{
    const int group = memory.constant->FindGroup(guid);
    if (group < 0)
        return nullptr;
    if (memory.groupMuted[static_cast<size_t>(group)] != 0)
        return memory.muteGroup;
    return memory.groupChannelGroups[static_cast<size_t>(group)];
}

void AttachMixerToOutput(AudioMixerMemory& memory, AudioKit::ChannelGroup* target)
{
    if (target != nullptr)
        MIXER_KIT_CHECK(target->addGroup(memory.groupChannelGroups[0]));
}

void BeginSnapshotTransition(AudioMixerMemory& memory, uint32_t snapshot, float duration)
{
    if (snapshot != memory.targetSnapshot && snapshot < memory.constant->snapshots.size())
    {
        // The start is where the values stand now, overrides included, so a change in
        // mid-transition does not jump: a value that has got from 0 to -10 dB on its way to -20
        // begins the new transition at -10.
        memory.startValues = memory.currentValues;
        memory.transitionProgress = 0.0f;
        memory.targetSnapshot = snapshot;
    }
    // With the target unchanged, the new duration rules only the rest: at progress 0.5, a duration
    // of 4 s leaves 2 s to go. A snapshot index out of range also changes only this.
    memory.transitionDuration = duration;
}

void SetExposedValue(AudioMixerMemory& memory, size_t position, float value)
{
    if (position < memory.exposedOverrides.size())
        memory.exposedOverrides[position] = value;
}

void ClearExposedValue(AudioMixerMemory& memory, size_t position)
{
    if (position < memory.exposedOverrides.size())
        memory.exposedOverrides[position] = kNotSet;
}

void ClearExposedValues(AudioMixerMemory& memory)
{
    for (float& value : memory.exposedOverrides)
        value = kNotSet;
}

namespace
{
// Off when its level is 0 or its group's or its own bypass says so; only plug-ins, and sends at level 0, bypass:
// ducking, receive and the fader always run.
void ApplyEffectBypass(AudioMixerMemory& memory, size_t e, float level)
{
    AudioKit::DSP* unit = memory.effectUnits[e];
    if (unit == nullptr)
        return;
    const MixerEffectConstant& effect = memory.constant->effects[e];
    const bool off = level == 0.0f || memory.constant->groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
    // A plug-in in a group with bypassEffects is bypassed, while a send there at level 0.5 is off
    // by the group's flag yet keeps running, since its level is not 0.
    const bool bypass = off && (effect.type >= 0 || (effect.type == -3 && level == 0.0f));
    bool current = false;
    MIXER_KIT_CHECK(unit->getBypass(&current));
    if (current != bypass)
        MIXER_KIT_CHECK(unit->setBypass(bypass));
}
}  // namespace

// Updates judge bypass only for an effect whose wet level changed; after a change of a bypass
// flag, this pass is what brings the units into line, using the stored levels.
void ApplyAllEffectBypass(AudioMixerMemory& memory)
{
    for (size_t e = 0; e < memory.effectUnits.size(); ++e)
        ApplyEffectBypass(memory, e, memory.effectLevels[e]);
}

void UpdateMixerRuntime(AudioMixerMemory& memory, float deltaTime, float suspendThreshold)
{
    const AudioMixerConstant& constant = *memory.constant;
    if (memory.transitionDuration <= 0.0f)
        memory.transitionProgress = 1.0f;
    else
    {
        // At 0.016 s a frame and a duration of 0.5 s, each frame adds 0.032. The cap matters
        // because the linear and squared kinds would run past the target beyond 1.
        const float progress = memory.transitionProgress + deltaTime / memory.transitionDuration;
        memory.transitionProgress = progress < 1.0f ? progress : 1.0f;
    }
    const float p = memory.transitionProgress;
    const MixerSnapshotConstant& target = constant.snapshots[memory.targetSnapshot];
    const size_t values = memory.currentValues.size();
    // Every value first moves by the snapshot's default kind; the loop after it recomputes those
    // with a kind of their own from the same start and target, so it must come second. Each
    // snapshot needs a value for every index.
    for (size_t i = 0; i < values; ++i)
        memory.currentValues[i] = AudioMixerMath::Interpolate(target.defaultTransitionKind, memory.startValues[i], target.values[i], p);
    for (size_t j = 0; j < target.transitionIndices.size(); ++j)
    {
        const uint32_t i = target.transitionIndices[j];
        memory.currentValues[i] = AudioMixerMath::Interpolate(static_cast<int>(target.transitionTypes[j]), memory.startValues[i], target.values[i], p);
    }
    // Overrides come after the blending and so win over any snapshot, and before the comparison so
    // that a new one is seen as changed.
    for (size_t k = 0; k < memory.exposedOverrides.size(); ++k)
        if (memory.exposedOverrides[k] != kNotSet)
            memory.currentValues[constant.exposedParameterIndices[k]] = memory.exposedOverrides[k];
    for (size_t i = 0; i < values; ++i)
        memory.changed[i] = memory.currentValues[i] != memory.appliedValues[i] ? 1 : 0;
    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        const MixerGroupConstant& group = constant.groups[g];
        AudioKit::ChannelGroup* channelGroup = memory.groupChannelGroups[g];
        if (memory.changed[group.volumeIndex] != 0)
            MIXER_KIT_CHECK(channelGroup->setVolume(AudioMixerMath::DbToGain(memory.currentValues[group.volumeIndex])));
        if (memory.changed[group.pitchIndex] != 0)
            MIXER_KIT_CHECK(channelGroup->setPitch(memory.currentValues[group.pitchIndex]));
    }
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const MixerEffectConstant& effect = constant.effects[e];
        if (memory.effectUnits[e] == nullptr)
            continue;
        const uint32_t wet = effect.wetMixLevelIndex;
        if (wet != kMixerNoIndex && memory.changed[wet] != 0)
        {
            const float level = AudioMixerMath::DbToGain(memory.currentValues[wet]);
            memory.effectLevels[e] = level;
            memory.sends[e].level = level;
            ApplyEffectBypass(memory, e, level);
        }
        // Only ducking gets its parameters from here. The position in the list is the unit's
        // parameter number, and entries past the seventh are ignored.
        if (effect.type == -5)
            for (size_t j = 0; j < effect.parameterIndices.size() && j < kDuckVolumeParameterCount; ++j)
                if (memory.changed[effect.parameterIndices[j]] != 0)
                    MIXER_KIT_CHECK(memory.effectUnits[e]->setParameterFloat(static_cast<int>(j), memory.currentValues[effect.parameterIndices[j]]));
    }
    // From here on these values count as applied, even one whose kit call failed, so it is sent
    // again only after it changes.
    memory.appliedValues = memory.currentValues;

    // Self-suspension: the meter is written on the mixer's side as whole 32-bit values.
    VUFaderData& master = memory.groupFaderStates[0];
    if (IsAnyChannelPlaying(memory.groupChannelGroups[0]))
        SetMixerSuspended(memory, false);
    else if ((master.flags & VUFaderData::kOverallMetering) != 0 && master.overallLevel < suspendThreshold && master.countdown == 0)
    {
        // Being no longer 0, the countdown keeps this branch from running again on each quiet
        // update.
        master.countdown = -1;
        SetMixerSuspended(memory, true);
    }
}

bool IsAnyChannelPlaying(AudioKit::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int channels = 0;
    // A failed channel count is treated as none and the child groups are still searched, while a
    // failed group count ends the search here with false.
    if (group->getNumChannels(&channels) == AudioKit::kOk && channels > 0)
        return true;
    int groups = 0;
    if (group->getNumGroups(&groups) != AudioKit::kOk)
        return false;
    for (int i = 0; i < groups; ++i)
    {
        AudioKit::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == AudioKit::kOk && IsAnyChannelPlaying(child))
            return true;
    }
    return false;
}

void SetMixerSuspended(AudioMixerMemory& memory, bool suspend)
{
    if (memory.groupChannelGroups.empty() || memory.groupChannelGroups[0] == nullptr)
        return;
    AudioKit::DSP* head = nullptr;
    if (memory.groupChannelGroups[0]->getDSPHead(&head) != AudioKit::kOk || head == nullptr)
        return;
    bool active = false;
    MIXER_KIT_CHECK(head->getActive(&active));
    if (active && !suspend && !memory.groupFaderStates.empty())
        memory.groupFaderStates[0].countdown = memory.sampleRate;
    MIXER_KIT_CHECK(head->setActive(!suspend));
    memory.suspended = suspend;
}
