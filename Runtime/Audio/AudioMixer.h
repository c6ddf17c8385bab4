// The audio mixer assets: AudioMixer (class 240) mixes through a tree of groups whose volumes and pitches its
// snapshots set, gliding from one snapshot to another; AudioMixerGroup (273) names one group, where sources play;
// AudioMixerSnapshot (272) names one snapshot. The mixer holds its compiled constant (mixer/AudioMixerConstant.h) and
// builds its run time (mixer/AudioMixerRuntime.h) on first use, on the audio manager's kit.
#pragma once
#include <cstdint>
#include <memory>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class AudioMixer;

class AudioMixerGroup : public NamedObject
{
    VELMO_NATIVE_CLASS(AudioMixerGroup)
public:
    AudioMixerGroup(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override;

    AudioMixer* GetAudioMixer() const { return m_AudioMixer; }
    const MixerGUID& GetGroupID() const { return m_GroupID; }
    // The content builder's set-up.
    void Set(AudioMixer* mixer, const MixerGUID& id)
    {
        m_AudioMixer = mixer;
        m_GroupID = id;
    }
    void AddChild(AudioMixerGroup* child) { m_Children.push_back(PPtr<AudioMixerGroup>(child)); }

private:
    PPtr<AudioMixer> m_AudioMixer;
    MixerGUID m_GroupID;
    dynamic_array<PPtr<AudioMixerGroup>> m_Children;
};

class AudioMixerSnapshot : public NamedObject
{
    VELMO_NATIVE_CLASS(AudioMixerSnapshot)
public:
    AudioMixerSnapshot(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override;

    AudioMixer* GetAudioMixer() const { return m_AudioMixer; }
    // The managed TransitionTo: the snapshot's mixer glides to it; false (logged) without a mixer.
    bool TransitionTo(float timeToReach);
    void Set(AudioMixer* mixer, const MixerGUID& id)
    {
        m_AudioMixer = mixer;
        m_SnapshotID = id;
    }

private:
    PPtr<AudioMixer> m_AudioMixer;
    MixerGUID m_SnapshotID;
};

class AudioMixer : public NamedObject
{
    VELMO_NATIVE_CLASS(AudioMixer)
public:
    AudioMixer(MemoryLabel label, ObjectCreationMode mode);
    ~AudioMixer() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override;
    void ReleaseBeforeDestroy() override;
    void CheckConsistency() override;
    void RestoreDefaults() override;

    // The run time exists or is built now; false while audio is disabled or the constant cannot give one.
    bool EnsureRuntime();
    // The frame step (the audio manager calls it for every mixer it knows).
    void UpdateMixer(float deltaTime);
    void StartSnapshotTransition(AudioMixerSnapshot* snapshot, float timeToReach);
    bool SetExposedParameter(const char* name, float value);
    bool ClearExposedParameter(const char* name);
    void ClearAllExposedParameters();
    void ResetToStartSnapshot();
    int GetStartSnapshotIndex();
    // The snapshot's index in the constant by the CRC-32 of its name; 0 (logged) when not there.
    int FindSnapshotIndex(const AudioMixerSnapshot* snapshot);
    // Where a source routed to the group plays; null while audio is disabled or for a group the mixer lacks.
    AudioKit::ChannelGroup* GetGroupChannelGroup(const MixerGUID& group);
    // Ends the suspension of this mixer and of every mixer it plays into.
    void WakeOutputChain();
    // Frees the run time and the constant, and those of every mixer that plays into this one.
    void ReleaseMixerRuntime();
    // The audio manager's shutdown: the run time only; the constant stays for the next start.
    void ReleaseRuntimeOnly();
    // False when the mixer follows scaled game time (update mode 0).
    bool UsesUnscaledTime() const { return m_UpdateMode != 0; }

    // The content builder's set-up: the constant made from the lists in the mixer's own block.
    void SetConstant(const MixerConstantSource& source);
    void SetMasterGroup(AudioMixerGroup* group) { m_MasterGroup = group; }
    void SetOutputGroup(AudioMixerGroup* group) { m_OutputGroup = group; }
    void AddSnapshot(AudioMixerSnapshot* snapshot) { m_Snapshots.push_back(PPtr<AudioMixerSnapshot>(snapshot)); }
    void SetStartSnapshot(AudioMixerSnapshot* snapshot) { m_StartSnapshot = snapshot; }
    const AudioMixerConstant* GetConstant() const { return m_Constant; }
    const AudioMixerMemory* GetRuntime() const { return m_Runtime; }
    AudioMixerSnapshot* GetStartSnapshot() const { return m_StartSnapshot; }
    AudioMixerGroup* GetOutputGroup() const { return m_OutputGroup; }

private:
    bool AudioDisabled() const;
    // The exposed parameter's position; -1, logged, without a run time or a parameter of that name.
    int FindExposedPosition(const char* name);
    AudioMixerMemory* Runtime();
    void ApplyMuteSolo();
    void ConnectOutputChain();
    void ConnectOutput();
    // Frees the constant held (through the mixer's allocator) and holds this one, checked (the fault set when it fails).
    void ReplaceConstant(AudioMixerConstant* constant);

    PPtr<AudioMixerGroup> m_OutputGroup;
    PPtr<AudioMixerGroup> m_MasterGroup;
    dynamic_array<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
    int32_t m_UpdateMode = 0;
    // The constant in one block of the audio heap, made and freed through the mixer's record allocator.
    movrel::memory::MovrelAllocator m_ConstantAllocator{kMemAudio};
    AudioMixerConstant* m_Constant = nullptr;
    // Set after reading when the constant fails its checks: the run time is then never built.
    const char* m_ConstantFault = nullptr;
    AudioMixerMemory* m_Runtime = nullptr;
    uint32_t m_RuntimeGeneration = 0;
    bool m_Listed = false;
};
