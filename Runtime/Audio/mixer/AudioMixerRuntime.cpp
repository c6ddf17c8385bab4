#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include <limits>
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
constexpr float kNotSet = -std::numeric_limits<float>::infinity();

#define MIXER_KIT_CHECK(call)                           \
    do                                                  \
    {                                                   \
        const AudioKit::Result mixerResult = (call);    \
        if (mixerResult != AudioKit::kOk)               \
            PrintMixerKitError(mixerResult, __LINE__);  \
    } while (false)

bool IsReceivingEffect(int32_t type)
{
    // Ducking and receive take a side-chain slice; plug-ins would when their definition says so, and none is
    // registered here.
    return type == -5 || type == -4;
}
}  // namespace

void PrintMixerKitError(AudioKit::Result result, int line)
{
    ConsolePrintf("FMOD error in %s line %d: code=%s (%d)\n", "Runtime/Audio/mixer/audiomixerruntime", line, AudioKit::ErrorString(result),
                  static_cast<int>(result));
}

AudioMixerMemory* CreateMixerRuntime(const AudioMixerConstant& constant, AudioKit::System* system, int startSnapshot, bool enableSuspend)
{
    (void)enableSuspend;
    if (system == nullptr || constant.snapshots.empty() || constant.groups.empty())
        return nullptr;
    AudioMixerMemory* memory = new AudioMixerMemory();
    memory->constant = &constant;
    const int last = static_cast<int>(constant.snapshots.size()) - 1;
    memory->targetSnapshot = static_cast<uint32_t>(startSnapshot < 0 ? 0 : startSnapshot > last ? last : startSnapshot);
    const size_t groups = constant.groups.size();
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
    const size_t slice = static_cast<size_t>(frames) * AudioKit::kMixChannels;
    memory->sideChainBuffers.resize_initialized(slice * constant.numSideChainBuffers, 0.0f);
    memory->effectSideChain.resize_initialized(constant.effects.size(), nullptr);
    size_t nextSlice = 0;
    for (size_t e = 0; e < constant.effects.size(); ++e)
        if (IsReceivingEffect(constant.effects[e].type) && nextSlice < constant.numSideChainBuffers)
            memory->effectSideChain[e] = memory->sideChainBuffers.data() + slice * nextSlice++;
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const MixerEffectConstant& effect = constant.effects[e];
        if (effect.type == -3 && effect.sendTargetEffectIndex != kMixerNoIndex)
            memory->effectSideChain[e] = memory->effectSideChain[effect.sendTargetEffectIndex];
        // The group's embedded fader is the channel group's own volume. Every other effect needs a DSP unit, and the
        // kit mixes without units: a send without a target and a plug-in without a definition say nothing.
        if (effect.type == -2 || (effect.type == -3 && memory->effectSideChain[e] == nullptr))
            continue;
        if (effect.type == 0 || effect.type >= 1000)
        {
            VELMO_LOG_ERROR_FORMAT(
                "Audio effect %s could not be found. Check that the project contains the correct native audio plugin libraries and that the importer "
                "settings are set up correctly.",
                constant.PluginEffectName(effect.type));
            continue;
        }
        if (effect.type >= 1)
            VELMO_LOG_ERROR("Could not initialise internal audio effect");
        VELMO_LOG_ERROR_FORMAT("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n",
                               effect.type >= 1 && effect.type <= 999 ? effect.type : effect.type < 0 ? 1 : 0);
    }

    const size_t values = constant.ValueCount();
    memory->startValues = constant.snapshots[0].values;
    memory->currentValues.resize_initialized(values, 0.0f);
    memory->appliedValues.resize_initialized(values, kNotSet);
    memory->changed.resize_initialized(values, 0);
    memory->exposedOverrides.resize_initialized(constant.exposedParameterNames.size(), kNotSet);
    memory->transitionProgress = 1.0f;
    memory->transitionDuration = 0.0f;
    // Progress 1 gives every kind its target: the start snapshot's values reach the kit now.
    UpdateMixerRuntime(*memory, 0.0f);
    return memory;
}

void DestroyMixerRuntime(AudioMixerMemory* memory, AudioKit::System* system)
{
    if (memory == nullptr)
        return;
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
        memory.startValues = memory.currentValues;
        memory.transitionProgress = 0.0f;
        memory.targetSnapshot = snapshot;
    }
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

void UpdateMixerRuntime(AudioMixerMemory& memory, float deltaTime)
{
    const AudioMixerConstant& constant = *memory.constant;
    if (memory.transitionDuration <= 0.0f)
        memory.transitionProgress = 1.0f;
    else
    {
        const float progress = memory.transitionProgress + deltaTime / memory.transitionDuration;
        memory.transitionProgress = progress < 1.0f ? progress : 1.0f;
    }
    const float p = memory.transitionProgress;
    const MixerSnapshotConstant& target = constant.snapshots[memory.targetSnapshot];
    const size_t values = memory.currentValues.size();
    for (size_t i = 0; i < values; ++i)
        memory.currentValues[i] = AudioMixerMath::Interpolate(target.defaultTransitionKind, memory.startValues[i], target.values[i], p);
    for (size_t j = 0; j < target.transitionIndices.size(); ++j)
    {
        const uint32_t i = target.transitionIndices[j];
        memory.currentValues[i] = AudioMixerMath::Interpolate(static_cast<int>(target.transitionTypes[j]), memory.startValues[i], target.values[i], p);
    }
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
    memory.appliedValues = memory.currentValues;
}

bool IsAnyChannelPlaying(AudioKit::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int channels = 0;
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
    if (memory.groupChannelGroups.empty() || memory.suspended == suspend)
        return;
    memory.suspended = suspend;
    MIXER_KIT_CHECK(memory.groupChannelGroups[0]->setPaused(suspend));
}
