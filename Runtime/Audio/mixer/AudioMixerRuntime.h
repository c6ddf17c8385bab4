// The run time of one audio mixer: a kit channel group per mixer group (group 0 under the "MuteGroup" until the
// mixer is attached to its output), the parameter values of this frame and of the snapshot transition, the script
// overrides of exposed parameters and the groups' mute state. The per-frame update moves the values towards the
// target snapshot and pushes only changed ones into the kit. Built, updated and torn down on the main thread.
#pragma once
#include <cstdint>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/AudioEffectPlugins.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct AudioMixerMemory
{
    dynamic_array<AudioKit::ChannelGroup*> groupChannelGroups;
    dynamic_array<float> startValues;    // when the current transition began
    dynamic_array<float> currentValues;  // this frame's
    dynamic_array<float> appliedValues;  // last pushed to the kit; -infinity at creation
    dynamic_array<uint8_t> changed;
    dynamic_array<float> exposedOverrides;  // -infinity: not set
    float transitionProgress = 1.0f;
    float transitionDuration = 0.0f;
    uint32_t targetSnapshot = 0;
    dynamic_array<uint8_t> groupMuted;
    AudioKit::ChannelGroup* muteGroup = nullptr;
    // One slice of buffer length x output channels floats per receiving effect, and each effect's slice (a send
    // points at its target's).
    dynamic_array<float> sideChainBuffers;
    dynamic_array<float*> effectSideChain;
    bool suspended = false;
    const AudioMixerConstant* constant = nullptr;
    // Units and their data: sized once at creation and never moved, since the kit's units point into them.
    dynamic_array<VUFaderData> groupFaderStates;
    dynamic_array<AudioKit::DSP*> groupFaderUnits;
    dynamic_array<AudioKit::DSP*> effectUnits;
    dynamic_array<float> effectLevels;  // linear wet level: 1 with a unit until a value says otherwise, else 0
    dynamic_array<SendRecord> sends;
    int sampleRate = AudioKit::kDefaultSampleRate;
};

// Null (logged) when the kit cannot give the groups. The start snapshot index is clamped to the snapshots (negative
// to 0); the start snapshot's values reach the kit at once.
AudioMixerMemory* CreateMixerRuntime(const AudioMixerConstant& constant, AudioKit::System* system, int startSnapshot, bool enableSuspend);
// Releases the kit groups and frees the memory; null does nothing.
void DestroyMixerRuntime(AudioMixerMemory* memory, AudioKit::System* system);

void SetGroupMuted(AudioMixerMemory& memory, size_t group, bool muted);
// The channel group a source routed to the group of that GUID plays into: the mute group when the group is muted;
// null for a GUID no group has.
AudioKit::ChannelGroup* GetGroupOutputChannelGroup(const AudioMixerMemory& memory, const MixerGUID& guid);
// Moves group 0 from the mute group (or a former target) under the target.
void AttachMixerToOutput(AudioMixerMemory& memory, AudioKit::ChannelGroup* target);

// The frame step: progress, interpolation, overrides, then the changed values into the kit; last, a mixer with
// nothing playing whose master meter (with suspension on) stays below the threshold (a mean square) suspends.
void UpdateMixerRuntime(AudioMixerMemory& memory, float deltaTime, float suspendThreshold = 0.0f);
// The bypass of every effect with a unit by its level, its group's and its own bypass flag.
void ApplyAllEffectBypass(AudioMixerMemory& memory);
// A new target starts from the current values at progress 0; the same target keeps its progress and takes only
// the new duration.
void BeginSnapshotTransition(AudioMixerMemory& memory, uint32_t snapshot, float duration);
void SetExposedValue(AudioMixerMemory& memory, size_t position, float value);
void ClearExposedValue(AudioMixerMemory& memory, size_t position);
void ClearExposedValues(AudioMixerMemory& memory);
// Any channel of the group or of a group below it plays.
bool IsAnyChannelPlaying(AudioKit::ChannelGroup* group);
// A suspended mixer's master head is inactive, so its subtree costs the mixer nothing. Waking a suspended mixer
// gives it a second of frames before quiet may suspend it again.
void SetMixerSuspended(AudioMixerMemory& memory, bool suspend);

// The effect list's entry a plug-in effect type (1000 and above) names by the constant's effect-name list; null when
// none has exactly that name.
EffectPluginRef* FindEffectDefinitionByName(const AudioMixerConstant& constant, int32_t type);

// Kit failures of the mixer's run time go to the console (not the log) as "FMOD error in %s line %d: code=%s (%d)".
void PrintMixerKitError(AudioKit::Result result, int line);
