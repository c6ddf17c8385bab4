/*
 * Turns a mixer's stored constant into a run time and lets transitions, exposed parameters, group
 * lookups and the frame step act on it. A constant comes in through Transfer or SetConstant, is
 * validated in ReplaceConstant, and becomes a run time in EnsureRuntime when first needed. The run
 * time is released before the constant it was built from is replaced. A kit generation number
 * tells whether a run time still belongs to the running kit. A mixer can play into a group of
 * another mixer, so building, waking and releasing also follow these output links.
 */
#include "Runtime/Audio/AudioMixer.h"
#include <algorithm>
#include <cstdio>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/GUID.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AudioMixer, 240, &ProduceNativeObject<AudioMixer>, nullptr, nullptr, nullptr)
VELMO_DEFINE_NATIVE_CLASS(AudioMixerGroup, 273, &ProduceNativeObject<AudioMixerGroup>, nullptr, nullptr, nullptr)
VELMO_DEFINE_NATIVE_CLASS(AudioMixerSnapshot, 272, &ProduceNativeObject<AudioMixerSnapshot>, nullptr, nullptr, nullptr)

namespace
{
// The object was made at run time (not loaded): its identifier must be its own.
constexpr int kModeMadeAtRuntime = 4;

// Copies the four words of a freshly generated GUID into the mixer's own identifier type, which is
// a separate struct.
MixerGUID NewMixerGUID()
{
    GUID guid;
    guid.Generate();
    MixerGUID made;
    for (int i = 0; i < 4; ++i)
        made.data[i] = guid.data[i];
    return made;
}
}  // namespace

AudioMixerGroup::AudioMixerGroup(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_AudioMixer", m_AudioMixer);
    TransferField(transfer, "m_GroupID", m_GroupID);
    TransferField(transfer, "m_Children", m_Children);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioMixerGroup)

void AudioMixerGroup::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    // The mode is tested as a bit mask: 5 (4 + 1) contains the bit and gives a new identifier, 3
    // (2 + 1) does not and keeps the loaded one. An identifier given by Set() before such a
    // PostLoad is overwritten.
    if ((mode & kModeMadeAtRuntime) != 0)
        m_GroupID = NewMixerGUID();
}

AudioMixerSnapshot::AudioMixerSnapshot(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_AudioMixer", m_AudioMixer);
    TransferField(transfer, "m_SnapshotID", m_SnapshotID);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioMixerSnapshot)

void AudioMixerSnapshot::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    if ((mode & kModeMadeAtRuntime) != 0)
        m_SnapshotID = NewMixerGUID();
}

// True means that the request was handed to the mixer, not that a glide began:
// StartSnapshotTransition returns nothing, and it gives up quietly when audio is disabled.
bool AudioMixerSnapshot::TransitionTo(float timeToReach)
{
    AudioMixer* mixer = m_AudioMixer;
    if (mixer == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("The audio mixer snapshot %s belongs to no mixer.", GetName().c_str());
        return false;
    }
    mixer->StartSnapshotTransition(this, timeToReach);
    return true;
}

AudioMixer::AudioMixer(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioMixer::~AudioMixer()
{
    // The run time goes before the constant it was built from. After ReleaseBeforeDestroy both are
    // already gone and m_Listed is false, so the mixer is not unregistered a second time.
    ReleaseRuntimeOnly();
    DestroyMixerConstant(m_Constant, m_ConstantAllocator);
    if (m_Listed)
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->UnregisterMixer(this);
}

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    // Reading and writing run through this one body, so the order of the fields and the places of
    // the Align calls must keep matching the data already stored.
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_OutputGroup", m_OutputGroup);
    TransferField(transfer, "m_MasterGroup", m_MasterGroup);
    TransferField(transfer, "m_Snapshots", m_Snapshots);
    transfer.Align();
    TransferField(transfer, "m_StartSnapshot", m_StartSnapshot);
    TransferField(transfer, "m_SuspendThreshold", m_SuspendThreshold);
    TransferField(transfer, "m_EnableSuspend", m_EnableSuspend);
    transfer.Align();
    TransferField(transfer, "m_UpdateMode", m_UpdateMode);
    transfer.Align();
    // A pass that remaps references skips the constant altogether, so the record and the run time
    // stay untouched by it.
    if constexpr (!TransferFunction::kRemapsReferences)
    {
        // The stored form is the constant's lists; the mixer holds the record made from them.
        MixerConstantSource source;
        if constexpr (TransferFunction::kIsReading)
        {
            // A constant read anew replaces the old one, and the run time built from that one.
            ReleaseRuntimeOnly();
            TransferField(transfer, "m_MixerConstant", source);
            ReplaceConstant(CreateMixerConstant(source, m_ConstantAllocator));
        }
        else
        {
            // Writing goes the other way round: the lists are recovered from the compiled record.
            // Without a record the source stays default-made and is still written, so the fields
            // after it keep their place.
            if (m_Constant != nullptr)
                source = SourceOf(*m_Constant);
            // No constant can be generated in a player: an empty one is written (a type tree only describes it).
            else if constexpr (!TransferFunction::kGeneratesTypeTree)
                VELMO_LOG_ERROR_FORMAT("Unable to generate valid runtime data for serialization of AudioMixer: %s.", GetName().c_str());
            TransferField(transfer, "m_MixerConstant", source);
        }
        transfer.Align();
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioMixer)

void AudioMixer::RestoreDefaults()
{
    NamedObject::RestoreDefaults();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
}

void AudioMixer::CheckConsistency()
{
    NamedObject::CheckConsistency();
    // A start snapshot that is unset or no longer resolves falls back to the first in the list.
    // With an empty list it stays null, and FindSnapshotIndex then gives index 0.
    if (m_StartSnapshot.Get() == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots[0];
    // A corrupt constant never reaches the run time: its indices would point past its arrays.
    m_ConstantFault = nullptr;
    // The fault is cleared beforehand because EnsureRuntime reads a non-null fault as a refusal: a
    // reason left from an earlier constant would block a good one.
    if (m_Constant != nullptr && !m_Constant->Validate(&m_ConstantFault))
        VELMO_LOG_ERROR_FORMAT("The constant of the audio mixer %s is corrupt: %s.", GetName().c_str(), m_ConstantFault);
}

void AudioMixer::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    AudioManager* manager = GetAudioManagerIfExists();
    // PostLoad can run more than once on the same object; m_Listed keeps the mixer from being
    // registered twice. Without a manager it stays unlisted, and a later PostLoad can still
    // register it.
    if (manager != nullptr && !m_Listed)
    {
        manager->RegisterMixer(this);
        m_Listed = true;
    }
}

void AudioMixer::ReleaseBeforeDestroy()
{
    // The mixer is released while it is still listed, then unregistered. Clearing m_Listed
    // afterwards tells the destructor that nothing is left to unregister.
    ReleaseMixerRuntime();
    if (m_Listed)
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->UnregisterMixer(this);
    m_Listed = false;
    NamedObject::ReleaseBeforeDestroy();
}

void AudioMixer::SetConstant(const MixerConstantSource& source)
{
    ReleaseRuntimeOnly();
    ReplaceConstant(CreateMixerConstant(source, m_ConstantAllocator));
}

// Checked as it arrives, so no constant reaches the run time unchecked, whether or not a consistency check follows.
void AudioMixer::ReplaceConstant(AudioMixerConstant* constant)
{
    // The old record is freed here, so a run time made from it must be gone by now: the callers
    // run ReleaseRuntimeOnly first. Null is accepted and leaves the mixer without a constant. The
    // result of Validate is dropped because m_ConstantFault carries the verdict.
    DestroyMixerConstant(m_Constant, m_ConstantAllocator);
    m_Constant = constant;
    m_ConstantFault = nullptr;
    if (m_Constant != nullptr)
        m_Constant->Validate(&m_ConstantFault);
}

// A false result also guarantees that the manager exists and its audio is started. EnsureRuntime
// and ConnectOutput rely on this when they use the manager without a null check.
bool AudioMixer::AudioDisabled() const
{
    AudioManager* manager = GetAudioManagerIfExists();
    return manager == nullptr || manager->Settings().disableAudio || !manager->IsAudioStarted();
}

// Gives the run time without building one, after dropping a stale one. A kit that was stopped and
// started again looks started, so the generation is compared too: a run time built in generation 1
// is dropped once the kit reports 2. Read m_Runtime only after this call or EnsureRuntime, or it
// may still point to a run time of the old kit.
AudioMixerMemory* AudioMixer::Runtime()
{
    AudioManager* manager = GetAudioManagerIfExists();
    // A run time of a kit that has since been shut down went with its groups.
    if (m_Runtime != nullptr && (manager == nullptr || !manager->IsAudioStarted() || manager->GetKitGeneration() != m_RuntimeGeneration))
    {
        delete m_Runtime;
        m_Runtime = nullptr;
    }
    return m_Runtime;
}

bool AudioMixer::EnsureRuntime()
{
    if (AudioDisabled())
        return false;
    if (Runtime() != nullptr)
        return true;
    // A missing or faulty constant fails quietly here; the callers decide whether that deserves an
    // error.
    if (m_Constant == nullptr || m_ConstantFault != nullptr)
        return false;
    AudioManager* manager = GetAudioManagerIfExists();
    m_Runtime = CreateMixerRuntime(*m_Constant, manager->GetKitSystem(), GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    // The generation must be stored before ApplyMuteSolo, which goes on to build the output mixer.
    // If that mixer plays back into this one, its EnsureRuntime call here must find a current run
    // time; with the old generation, Runtime() would delete the one just made.
    m_RuntimeGeneration = manager->GetKitGeneration();
    ApplyMuteSolo();
    return true;
}

void AudioMixer::ApplyMuteSolo()
{
    const AudioMixerConstant& constant = *m_Constant;
    bool anySolo = false;
    // One soloed group switches the rule for the whole mixer: from then on the solo flags decide
    // and the mute flags are not read.
    for (const MixerGroupConstant& group : constant.groups)
        anySolo = anySolo || group.solo;
    // The walk goes from the group up through its parents until a flag is found or the parent
    // index is negative. Say group 2 is a child of group 1 and group 1 is muted: the walk from 2
    // finds the flag at 1, so both are muted. With group 1 soloed instead, group 2 is marked at 1
    // and stays audible, while a group 3 with no soloed ancestor is muted.
    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        // A group is heard when it or an ancestor is soloed (when anything is), and muted when it or an ancestor is.
        bool marked = false;
        for (int at = static_cast<int>(g); at >= 0 && !marked; at = constant.groups[static_cast<size_t>(at)].parentConstantIndex)
            marked = anySolo ? constant.groups[static_cast<size_t>(at)].solo : constant.groups[static_cast<size_t>(at)].mute;
        SetGroupMuted(*m_Runtime, g, anySolo ? !marked : marked);
    }
    ConnectOutputChain();
}

void AudioMixer::ConnectOutputChain()
{
    if (AudioDisabled())
        return;
    AudioMixerGroup* output = m_OutputGroup;
    // The output mixer is built before this one is attached to it. Its own EnsureRuntime does the
    // same for its output, so the chain is built to its end, and a loop stops at a mixer that
    // already has a run time.
    if (output != nullptr && output->GetAudioMixer() != nullptr && output->GetAudioMixer() != this)
        output->GetAudioMixer()->EnsureRuntime();
    ConnectOutput();
}

// Needs a run time and an existing manager, which ConnectOutputChain and EnsureRuntime see to.
// Without an output group the mixer plays into the manager's channel group, and no error is
// logged.
void AudioMixer::ConnectOutput()
{
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::ChannelGroup* target = manager->GetChannelGroupFXUseVolume();
    AudioMixerGroup* output = m_OutputGroup;
    if (output != nullptr)
    {
        AudioMixer* other = output->GetAudioMixer();
        // An output is refused when its group has no mixer, belongs to this same mixer, or has an
        // identifier the other mixer cannot resolve.
        AudioKit::ChannelGroup* group = other != nullptr && other != this ? other->GetGroupChannelGroup(output->GetGroupID()) : nullptr;
        if (group != nullptr)
            target = group;
        else
            VELMO_LOG_ERROR_FORMAT("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName().c_str());
    }
    AttachMixerToOutput(*m_Runtime, target);
}

void AudioMixer::UpdateMixer(float deltaTime)
{
    // The frame step builds the run time too, so a mixer starts to run even before a source or a
    // snapshot asks for it.
    if (AudioDisabled() || !EnsureRuntime())
        return;
    // The threshold in dB as the mean square the master's meter keeps; 0 never suspends.
    const float threshold = m_EnableSuspend ? AudioMixerMath::FastPow2(AudioMixerMath::kLog2Of10 * 0.1f * m_SuspendThreshold) : 0.0f;
    // As an example of the conversion, -80 dB gives an exponent of about 3.32 * 0.1 * -80 = -26.6,
    // and 2 to that power is about 1e-8, the same as 10 to the power of -80 / 10.
    UpdateMixerRuntime(*m_Runtime, deltaTime, threshold);
}

void AudioMixer::StartSnapshotTransition(AudioMixerSnapshot* snapshot, float timeToReach)
{
    // With audio disabled there is no run time to move and nothing is wrong: no "not initialized" error.
    if (AudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        VELMO_LOG_ERROR("Mixer is not initialized");
        return;
    }
    // A null snapshot still causes the run time to be built, but starts no transition.
    if (snapshot == nullptr)
        return;
    BeginSnapshotTransition(*m_Runtime, static_cast<uint32_t>(FindSnapshotIndex(snapshot)), timeToReach);
}

int AudioMixer::FindSnapshotIndex(const AudioMixerSnapshot* snapshot)
{
    // Index 0 doubles as the fallback, so the result is not negative and callers can cast it to
    // unsigned. A null snapshot or a missing constant gives 0 without a log.
    if (m_Constant == nullptr || snapshot == nullptr)
        return 0;
    const int index = m_Constant->FindSnapshot(snapshot->GetName().c_str());
    if (index < 0)
    {
        VELMO_LOG_ERROR_FORMAT("Snapshot name does not exist: %s", snapshot->GetName().c_str());
        return 0;
    }
    return index;
}

int AudioMixer::GetStartSnapshotIndex()
{
    return FindSnapshotIndex(m_StartSnapshot);
}

int AudioMixer::FindExposedPosition(const char* name)
{
    // The lookup needs the run time as well as the constant, since the callers apply the position
    // to m_Runtime straight away.
    if (!EnsureRuntime())
    {
        VELMO_LOG_ERROR("Mixer is not initialized");
        return -1;
    }
    const int position = m_Constant->FindExposedParameter(name);
    if (position < 0)
    {
        char message[256];
        // Cuts a long name: the buffer holds 255 characters and the closing zero.
        std::snprintf(message, sizeof(message), "Exposed name does not exist: %s", name != nullptr ? name : "");
        VELMO_LOG_WARNING_OBJECT(message, GetInstanceID());
    }
    return position;
}

bool AudioMixer::SetExposedParameter(const char* name, float value)
{
    // Tested before the lookup, because FindExposedPosition would log "not initialized" for audio
    // that is merely disabled.
    if (AudioDisabled())
        return false;
    const int position = FindExposedPosition(name);
    if (position < 0)
        return false;
    SetExposedValue(*m_Runtime, static_cast<size_t>(position), value);
    return true;
}

bool AudioMixer::ClearExposedParameter(const char* name)
{
    if (AudioDisabled())
        return false;
    const int position = FindExposedPosition(name);
    if (position < 0)
        return false;
    ClearExposedValue(*m_Runtime, static_cast<size_t>(position));
    return true;
}

void AudioMixer::ClearAllExposedParameters()
{
    // Does not build a run time just to clear it: a new one has no values set through this mixer
    // yet.
    if (Runtime() != nullptr)
        ClearExposedValues(*m_Runtime);
}

void AudioMixer::ResetToStartSnapshot()
{
    // Values set by name are dropped before the jump, so they do not outlast the reset. The
    // transition time of 0 asks for no glide.
    ClearAllExposedParameters();
    if (!EnsureRuntime())
    {
        VELMO_LOG_ERROR("Mixer is not initialized");
        return;
    }
    BeginSnapshotTransition(*m_Runtime, static_cast<uint32_t>(GetStartSnapshotIndex()), 0.0f);
}

AudioKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const MixerGUID& group)
{
    if (AudioDisabled())
        return nullptr;
    if (!EnsureRuntime())
    {
        VELMO_LOG_ERROR("Mixer is not initialized");
        return nullptr;
    }
    return GetGroupOutputChannelGroup(*m_Runtime, group);
}

void AudioMixer::WakeOutputChain()
{
    // Each mixer is visited once, so a chain whose outputs loop back cannot spin.
    AudioMixer* visited[16] = {};
    size_t count = 0;
    // The count also caps the walk at sixteen mixers, the size of the visited array.
    for (AudioMixer* mixer = this; mixer != nullptr && !AudioDisabled() && count < 16; ++count)
    {
        if (std::find(visited, visited + count, mixer) != visited + count)
            break;
        visited[count] = mixer;
        if (!mixer->EnsureRuntime())
        {
            VELMO_LOG_ERROR("Mixer is not initialized");
            return;
        }
        // EnsureRuntime has just succeeded for this mixer, so its m_Runtime is current. An output
        // group without a mixer ends the walk, as does a missing output.
        SetMixerSuspended(*mixer->m_Runtime, false);
        AudioMixerGroup* output = mixer->m_OutputGroup;
        mixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    }
}

void AudioMixer::ReleaseRuntimeOnly()
{
    AudioManager* manager = GetAudioManagerIfExists();
    // Runtime() deletes a stale run time itself, so what reaches DestroyMixerRuntime is null or
    // belongs to the running kit. Without a manager it is null, which matches the null system
    // passed along.
    AudioMixerMemory* runtime = Runtime();
    DestroyMixerRuntime(runtime, manager != nullptr ? manager->GetKitSystem() : nullptr);
    m_Runtime = nullptr;
}

void AudioMixer::ReleaseMixerRuntime()
{
    ReleaseRuntimeOnly();
    ReplaceConstant(nullptr);
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr)
        return;
    // Mixers that play into this one lose their run time only: their constants are their own and stay, so they
    // build again (into the device output) on their next use.
    for (AudioMixer* other : manager->GetMixers())
    {
        // This mixer can still be in the list, because ReleaseBeforeDestroy unregisters it after
        // this call.
        if (other == this)
            continue;
        AudioMixerGroup* output = other->m_OutputGroup;
        if (output != nullptr && output->GetAudioMixer() == this)
            other->ReleaseRuntimeOnly();
    }
}
