/*
 * Owns the audio kit from start to shutdown and steps it once per frame. InitializeAudio closes
 * whatever runs, StartAudioSystem opens the output and builds the groups, and a failed start goes
 * back through ShutdownAudio and leaves audio disabled. Update moves mixers, scheduled sources,
 * listeners and active sources forward before the kit's own update, then handles the resets and
 * notifications that the kit's device callback only flagged. Listeners, sources and mixers are
 * held by plain pointer and must be taken out before they die. The configuration in force is kept
 * apart from the settings, so PostLoad can tell when a reset is needed.
 */
#include "Runtime/Audio/AudioManager.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEffectPlugins.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioPlayerRun.h"
#include "Runtime/Audio/ScriptSampleBuffers.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AudioManager, 11, &ProduceNativeObject<AudioManager>, &AudioManager::InitializeClass, nullptr, &AudioManager::CleanupClass)

namespace
{
template<class T>
T ClampValue(T value, T low, T high)
{
    // Written as a negated test so that NaN, which fails every ordered comparison, lands on the
    // low end: a NaN volume becomes 0.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

bool IsZeroGuid(const AudioKit::DriverGuid* id)
{
    // A null id and one of all zero words both ask for the default device, which
    // SelectOutputDevice takes as driver 0.
    return id == nullptr || (id->words[0] == 0 && id->words[1] == 0 && id->words[2] == 0 && id->words[3] == 0);
}

bool SameGuid(const AudioKit::DriverGuid& a, const AudioKit::DriverGuid& b)
{
    return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] && a.words[3] == b.words[3];
}
}  // namespace

void AudioManagerSettings::Clamp()
{
    volume = ClampValue(volume, 0.0f, 1.0f);
    rolloffScale = ClampValue(rolloffScale, 0.0f, 10.0f);
    dopplerFactor = ClampValue(dopplerFactor, 0.0f, 10.0f);
    defaultSpeakerMode = ClampValue(defaultSpeakerMode, 1, 7);
    // Zero stays a valid sample rate and buffer size: OpenOutput reads it as the kit's own choice.
    // A rate of 200000 is cut to 96000.
    sampleRate = ClampValue(sampleRate, 0, 96000);
    dspBufferSize = ClampValue(dspBufferSize, 0, 8192);
    virtualVoiceCount = ClampValue(virtualVoiceCount, 1, 4095);
    realVoiceCount = ClampValue(realVoiceCount, 1, 255);
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

AudioManager::~AudioManager()
{
    // The kit closes first, so anything that runs during shutdown can still reach the sample
    // buffers.
    ShutdownAudio();
    delete m_ScriptSampleBuffers;
}

ScriptSampleBuffers* AudioManager::GetScriptSampleBuffers()
{
    // Made at the first request with a running kit, because the block length comes from it. Until
    // then callers get null.
    if (m_ScriptSampleBuffers == nullptr && m_System != nullptr && !m_Settings.disableAudio)
        m_ScriptSampleBuffers = new ScriptSampleBuffers(m_System->BlockFrames(), AudioKit::kMixChannels, AudioKit::kMixChannels);
    return m_ScriptSampleBuffers;
}

void AudioManager::InitializeClass()
{
    InstallAudioModule();
}

void AudioManager::CleanupClass()
{
    UninstallAudioModule();
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    // Reading and writing share this one function, so names and order are the stored format:
    // changing either breaks data already saved.
    GlobalGameManager::Transfer(transfer);
    AudioManagerSettings& s = m_Settings;
    TransferField(transfer, "m_Volume", s.volume);
    TransferField(transfer, "Rolloff Scale", s.rolloffScale);
    TransferField(transfer, "Doppler Factor", s.dopplerFactor);
    TransferField(transfer, "Default Speaker Mode", s.defaultSpeakerMode);
    TransferField(transfer, "m_SampleRate", s.sampleRate);
    TransferField(transfer, "m_DSPBufferSize", s.dspBufferSize);
    TransferField(transfer, "m_VirtualVoiceCount", s.virtualVoiceCount);
    TransferField(transfer, "m_RealVoiceCount", s.realVoiceCount);
    TransferField(transfer, "m_SpatializerPlugin", s.spatializerPlugin);
    transfer.Align();
    TransferField(transfer, "m_AmbisonicDecoderPlugin", s.ambisonicDecoderPlugin);
    transfer.Align();
    TransferField(transfer, "m_DisableAudio", s.disableAudio);
    TransferField(transfer, "m_VirtualizeEffects", s.virtualizeEffects);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioManager)

void AudioManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    m_Settings.Clamp();
}

void AudioManager::PostLoad(int mode)
{
    GlobalGameManager::PostLoad(mode);
    // The player starts the kit once its settings are in; programs that only read the settings start nothing.
    if (IsAudioPlayerRunConfigured() && !IsAudioStarted())
        InitializeAudio(AudioPlayerRunOutput());
    else if (IsAudioStarted())
    {
        // Settings that changed since the kit opened reach it through a reset.
        m_Settings.Clamp();
        // The clamp comes first because the active configuration was recorded from clamped values:
        // an unclamped 200000 would never equal the 96000 in force and would cause a needless
        // reset.
        const AudioActiveConfiguration requested{m_Settings.defaultSpeakerMode, m_Settings.sampleRate, m_Settings.dspBufferSize, m_Settings.virtualVoiceCount,
                                                 m_Settings.realVoiceCount};
        if (!(requested == m_ActiveConfiguration))
            ResetAudioSystem();
    }
}

void AudioManager::RestoreDefaults()
{
    GlobalGameManager::RestoreDefaults();
    m_Settings = AudioManagerSettings();
    m_OutputDeviceId = AudioKit::DriverGuid{};
    m_StoredOutputDeviceId = AudioKit::DriverGuid{};
}

// Allocation, reallocation and free each derive the label from the type they are handed, so a
// block must be freed under the type it was allocated with. Unlisted types share the general
// label.
MemoryLabel AudioKitMemoryLabel(uint32_t type)
{
    switch (type)
    {
        case AudioKit::kMemoryStreamFile:
        case AudioKit::kMemoryStreamDecode: return kMemFMODStream;
        case AudioKit::kMemorySample: return kMemFMODSample;
        case AudioKit::kMemoryDSPBuffer: return kMemFMODExtraDSP;
        default: return kMemFMOD;
    }
}

namespace
{
// The kit's blocks go through the engine's allocator under the label of their type, aligned to 16.
void* KitAllocate(uint32_t size, uint32_t type, const char*)
{
    return AllocateWithLabel(size, 16, AudioKitMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* KitReallocate(void* block, uint32_t size, uint32_t type, const char*)
{
    return ReallocateWithLabel(block, size, 16, AudioKitMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void KitFree(void* block, uint32_t type, const char*)
{
    FreeWithLabel(block, AudioKitMemoryLabel(type));
}
}  // namespace

EffectPluginRef* AudioManager::FindSpatializer() const
{
    if (!IsSpatializerSelected())
        return nullptr;
    dynamic_array<EffectPluginRef*> spatializers(kMemTempAlloc);
    GetEffectPluginsWithFlags(spatializers, EffectPluginDefinition::kSpatializer);
    // Each entry in this list has a definition, since the flag query skips entries without one.
    // The result stays owned by the plug-in list and may vanish at a later refresh.
    for (EffectPluginRef* plugin : spatializers)
        if (std::strncmp(plugin->Definition()->name, m_Settings.spatializerPlugin.c_str(), kEffectPluginNameBytes) == 0)
            return plugin;
    return nullptr;
}

AudioClockRecord& GetAudioClockRecord()
{
    // One record for the whole process: every state made by CreateEffectDSP points at it, so it
    // has to outlive any kit.
    static AudioClockRecord record;
    return record;
}

namespace
{
// The master group's unit: it counts the blocks the mixer runs into the clock record and passes the mix on.
int MasterDSPProcess(EffectPluginState* state, float* in, float* out, uint32_t length, int inChannels, int)
{
    // The tick counts frames, not samples: a block of 1024 frames in 2 channels moves it by 1024
    // while 2048 floats are copied. The output must have room for as many channels as the input.
    state->clockRecord->dspTick += length;
    std::copy(in, in + static_cast<size_t>(length) * static_cast<size_t>(inChannels), out);
    return 0;
}

// Made through the plug-in bridge like every other unit, from a definition of the manager's own.
EffectPluginRef& MasterDSPPlugin()
{
    // Static and outside the plug-in list, so a list refresh or ClearEffectPlugins cannot drop it
    // and every later kit reuses the same wrapper. The entry copies the definition, so the local
    // one may go.
    static EffectPluginRef plugin([] {
        EffectPluginDefinition definition{};
        definition.structSize = sizeof(EffectPluginDefinition);
        definition.parameterStructSize = sizeof(EffectPluginParameterDefinition);
        std::strncpy(definition.name, "MasterDSP", sizeof(definition.name) - 1);
        definition.process = &MasterDSPProcess;
        return definition;
    }());
    return plugin;
}

// Output channels of a speaker mode.
int SpeakerModeChannels(int mode)
{
    static const int kChannels[] = {2, 1, 2, 4, 5, 6, 8};
    // Mode 5 gives 6 channels and mode 6 gives 8. Mode 7 and values out of range fall back to 2,
    // and the entry for 0 is never read.
    return mode >= 1 && mode <= 6 ? kChannels[mode] : 2;
}

constexpr const char* kFailedToInitialize = "FMOD failed to initialize ... ";
constexpr const char* kFailedChannelGroups = "FMOD failed to setup channel groups ... ";
constexpr const char* kFailedDriverCaps = "FMOD failed to get driver capabilities ... ";
}  // namespace

void AudioManager::RecordKitError(AudioKit::Result result)
{
    m_LastErrorString = AudioKit::ErrorString(result);
    m_LastErrorResult = result;
}

bool AudioManager::CheckStartupResult(AudioKit::Result result, const char* message)
{
    if (result == AudioKit::kOk)
        return true;
    RecordKitError(result);
    VELMO_LOG_ERROR_FORMAT("%s%s", message, AudioKit::ErrorString(result));
    return false;
}

bool AudioManager::InitializeAudio(AudioKit::OutputType output)
{
    // Also serves as the restart: a running kit is closed first, even when audio then turns out to
    // be disabled. The requested output is stored before that test so ResetAudioSystem can ask for
    // it again.
    ShutdownAudio();
    m_RequestedOutput = output;
    if (m_Settings.disableAudio)
        return false;
    if (!StartAudioSystem(output))
    {
        // A half-started kit is worse than none: shut it down and play nothing.
        VELMO_LOG_ERROR("Audio could not be started; audio is disabled.");
        ShutdownAudio();
        // Later starts stop at the test above until something clears this flag, and
        // GetEffectPlugins returns an empty list meanwhile.
        m_Settings.disableAudio = true;
        return false;
    }
    return true;
}

// A false return can leave the kit half built with m_System set; the caller must run
// ShutdownAudio, as InitializeAudio does.
bool AudioManager::StartAudioSystem(AudioKit::OutputType output)
{
    // Before the kit has a block of its own; a second kit finds the same callbacks in place.
    AudioKit::Memory_Initialize(&KitAllocate, &KitReallocate, &KitFree);
    AudioKit::System* system = nullptr;
    if (!CheckStartupResult(AudioKit::System::Create(&system), kFailedToInitialize))
        return false;
    m_System = system;
    // Counted across managers too: a manager made after another one was deleted must not reuse its numbers.
    static uint32_t s_LastKitGeneration = 0;
    m_KitGeneration = ++s_LastKitGeneration;
    if (!CheckStartupResult(system->setCallback(&AudioManager::AudioSystemCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    // 3D gains reach the kit through the sources' own rolloff.
    if (!CheckStartupResult(system->set3DRolloffCallback(&AudioSource::RolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;
    if (!OpenOutput(output))
        return false;
    if (!CheckStartupResult(system->getMasterChannelGroup(&m_Master), kFailedChannelGroups))
        return false;
    // Read after OpenOutput, which may have changed rate and block length, and before the master
    // unit is made, since its state points at this record.
    AudioClockRecord& clock = GetAudioClockRecord();
    int rate = 0;
    uint32_t block = 0;
    uint64_t tick = 0;
    system->getSoftwareFormat(&rate);
    system->getDSPBufferSize(&block, nullptr);
    system->getDSPClock(&tick);
    clock.sampleRate = static_cast<uint32_t>(rate);
    clock.bufferLength = block;
    clock.dspTick = tick;
    m_MasterDSP = CreateEffectDSP(MasterDSPPlugin(), system, nullptr, nullptr, nullptr);
    // A missing master unit does not fail the start: the kit goes on, but MasterDSPProcess does
    // not advance the tick.
    if (m_MasterDSP != nullptr)
        CheckAudioKitResult(m_Master->addDSP(m_MasterDSP, 0), "Runtime/Audio/AudioManager", __LINE__, "m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL)");
    if (!CreateGroups())
        return false;
    RerouteKitReverb();
    // Records the settings as asked, after clamping, not what the driver allowed, so that PostLoad
    // compares like with like.
    m_ActiveConfiguration = AudioActiveConfiguration{m_Settings.defaultSpeakerMode, m_Settings.sampleRate, m_Settings.dspBufferSize, m_Settings.virtualVoiceCount,
                                                     m_Settings.realVoiceCount};
    m_SoundManager = new SoundManager(*system, &ReadAudioResource);
    SoundManager::SetCurrent(m_SoundManager);
    // The groups exist only from CreateGroups on, so the stored volume is put on them here.
    SetVolume(m_Settings.volume);
    // Listeners that outlived a kit get their filters back on the new one.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->ApplyFilters();
    return true;
}

bool AudioManager::OpenOutput(AudioKit::OutputType output)
{
    // Everything below is set before init opens the output, in the order output, speakers, block,
    // rate, voices.
    m_Settings.Clamp();
    AudioKit::System* system = m_System;
    int drivers = 0;
    // Without a driver the kit still runs, on the no-sound output.
    const bool noDriver = !CheckStartupResult(system->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... ") || drivers == 0;
    if (!CheckStartupResult(system->setOutput(noDriver ? AudioKit::OutputType::kNoSound : output),
                            noDriver ? "FMOD failed to initialize nosound device ... " : kFailedToInitialize))
        return false;
    int driver = 0;
    system->getDriver(&driver);
    if (!CheckStartupResult(system->getDriverCaps(driver, &m_DriverCaps, &m_DriverSpeakerMode), kFailedDriverCaps))
        return false;
    // The kit gets no more speakers than the driver has (mode 7 passes as asked); the setting stays as asked.
    int speakerMode = m_Settings.defaultSpeakerMode;
    // With driver mode 2, an asked mode 6 becomes 2 while an asked mode 1 stays 1.
    if (m_DriverSpeakerMode < speakerMode && speakerMode != 7)
        speakerMode = m_DriverSpeakerMode;
    AudioKit::Result result = system->setSpeakerMode(speakerMode);
    if (result != AudioKit::kOk)
    {
        VELMO_LOG_WARNING("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        result = system->setSpeakerMode(2);
    }
    if (!CheckStartupResult(result, "FMOD failed to set speaker mode ... "))
        return false;
    uint32_t length = 0;
    int count = 0;
    // Taken once, before the first setDSPBufferSize, and kept over restarts, so a setting of 0
    // keeps finding the kit's own length.
    if (m_DefaultDSPBufferLength == 0 && system->getDSPBufferSize(&length, nullptr) == AudioKit::kOk)
        m_DefaultDSPBufferLength = static_cast<int>(length);
    if (!CheckStartupResult(system->getDSPBufferSize(nullptr, &count), "FMOD failed to get number of DSP buffers"))
        return false;
    // A non-zero setting has a floor of 64 here: 20 becomes 64, 1024 stays, 0 takes the default.
    const int blockLength = m_Settings.dspBufferSize != 0 ? ClampValue(m_Settings.dspBufferSize, 64, 8192) : m_DefaultDSPBufferLength;
    if (!CheckStartupResult(system->setDSPBufferSize(static_cast<uint32_t>(blockLength), count), "FMOD failed to set DSP Buffer size ... "))
        return false;
    int kitRate = 0;
    if (!CheckStartupResult(system->getSoftwareFormat(&kitRate), kFailedDriverCaps))
        return false;
    result = system->setSoftwareFormat(m_Settings.sampleRate != 0 ? m_Settings.sampleRate : kitRate);
    // A rate the kit refuses gives way to its own.
    if (result == AudioKit::kErrInvalidParam)
        result = system->setSoftwareFormat(kitRate);
    if (!CheckStartupResult(result, kFailedDriverCaps))
        return false;
    if (!CheckStartupResult(system->setSoftwareChannels(m_Settings.realVoiceCount), "FMOD failed to set software channel count ... "))
        return false;
    result = system->init(m_Settings.virtualVoiceCount);
    if (result != AudioKit::kOk)
    {
        VELMO_LOG_ERROR("FMOD failed to initialize the output device, attempting to initialize the null output.");
        system->setOutput(AudioKit::OutputType::kNoSound);
        result = system->init(m_Settings.virtualVoiceCount);
    }
    return CheckStartupResult(result, kFailedToInitialize);
}

int AudioManager::GetSpeakerChannelCount() const
{
    // Uses the mode recorded at start, so a setting changed since then does not show until a
    // reset.
    return m_System != nullptr ? SpeakerModeChannels(m_ActiveConfiguration.speakerMode) : 2;
}

void AudioManager::ResetAudioSystem()
{
    if (m_System == nullptr)
        return;
    // On false the kit is already shut down and audio is disabled, so there is nothing to rebuild
    // or announce.
    if (!InitializeAudio(m_RequestedOutput))
        return;
    // Clips that preload make their sounds again; sources work out their settings for the new kit.
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(AudioClip::GetTypeRecordStatic(), objects, true);
    for (Object* object : objects)
        static_cast<AudioClip*>(object)->PostLoad(0);
    objects.clear();
    CollectObjectsOfType(AudioSource::GetTypeRecordStatic(), objects, true);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->ApplyAfterReset();
    m_ConfigurationChangePending = true;
    m_DeviceWasChanged = false;
    DispatchConfigurationChanged();
}

void AudioManager::DispatchConfigurationChanged()
{
    if (!m_ConfigurationChangePending)
        return;
    // Both flags are copied and cleared before the call, so a handler that resets audio again can
    // raise them for its own nested dispatch without them being lost or repeated.
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_ConfigurationChangePending = false;
    m_DeviceWasChanged = false;
    // This is the depth before the call: 0 and 1 reach the handlers, while 2, a reset from within
    // a nested handler, is only logged. The decrement below must run on both paths, or later
    // changes would stay blocked.
    const int depth = m_ConfigurationChangeDepth++;
    if (depth < 2)
        GetEngineCallbacks().audioConfigurationChanged.Invoke(deviceWasChanged);
    else
        VELMO_LOG_ERROR("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two "
                        "recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.");
    --m_ConfigurationChangeDepth;
}

AudioKit::Result AudioManager::AudioSystemCallback(AudioKit::System* system, int type, void* data1, void* data2)
{
    (void)data1;
    (void)data2;
    // Type 0 is acted on; other types are answered with kOk and ignored.
    if (type != 0 || system == nullptr)
        return AudioKit::kOk;
    int drivers = 0;
    const AudioKit::Result result = system->getNumDrivers(&drivers);
    if (result != AudioKit::kOk)
        return result;
    AudioManager* manager = GetAudioManagerIfExists();
    if (drivers == 0 || manager == nullptr)
        return AudioKit::kOk;
    // Only the choice of device happens here; a kit that cannot take it is reset in the next frame step, outside
    // the kit's own update.
    manager->m_LastSelectResult = AudioKit::kOk;
    if (manager->SelectOutputDevice(&manager->m_OutputDeviceId))
    {
        manager->m_ConfigurationChangePending = true;
        manager->m_DeviceWasChanged = true;
    }
    else
    {
        VELMO_LOG_WARNING_FORMAT("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.",
                                 AudioKit::ErrorString(manager->m_LastSelectResult));
        manager->m_ResetRequested = true;
    }
    return AudioKit::kOk;
}

// Moves the kit's reverb units from beside the master group to beneath it. The master head's
// output 0 gives the shared parent; two steps down the first inputs give the target. A reverb
// found among the parent's inputs is unhooked and added to the target, so its sound passes through
// the master head like the rest of the mix.
void AudioManager::RerouteKitReverb()
{
    if (m_System == nullptr)
        return;
    constexpr const char* kFile = "Runtime/Audio/AudioManager";
    m_System->update();
    AudioKit::DSP* dspMaster = nullptr;
    AudioKit::DSP* dspMasterParent = nullptr;
    AudioKit::DSP* dspTarget = nullptr;
    if (m_Master != nullptr)
        CheckAudioKitResult(m_Master->getDSPHead(&dspMaster), kFile, __LINE__, "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)");
    if (dspMaster == nullptr)
        return;
    CheckAudioKitResult(dspMaster->getOutput(0, &dspMasterParent, nullptr), kFile, __LINE__, "dspMaster->getOutput(0, &dspMasterParent, NULL)");
    CheckAudioKitResult(dspMaster->getInput(0, &dspTarget, nullptr), kFile, __LINE__, "dspMaster->getInput(0, &dspTarget, NULL)");
    if (dspTarget != nullptr)
    {
        AudioKit::DSP* below = nullptr;
        CheckAudioKitResult(dspTarget->getInput(0, &below, nullptr), kFile, __LINE__, "dspTarget->getInput(0, &dspTarget, NULL)");
        dspTarget = below;
    }
    if (dspMasterParent == nullptr || dspTarget == nullptr)
        return;
    int numInputs = 0;
    CheckAudioKitResult(dspMasterParent->getNumInputs(&numInputs), kFile, __LINE__, "dspMasterParent->getNumInputs(&numInputs)");
    for (int n = 0; n < numInputs; ++n)
    {
        AudioKit::DSP* dspToBeRerouted = nullptr;
        CheckAudioKitResult(dspMasterParent->getInput(n, &dspToBeRerouted, nullptr), kFile, __LINE__,
                            "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)");
        if (dspToBeRerouted == nullptr)
            continue;
        char namebuf[AudioKit::kDSPNameBytes] = {};
        CheckAudioKitResult(dspToBeRerouted->getName(namebuf, sizeof(namebuf)), kFile, __LINE__, "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)");
        // The name is the only mark used to tell the reverb from the master head itself, which is
        // also an input of this parent.
        if (std::strcmp(namebuf, "SFX Reverb") != 0)
            continue;
        CheckAudioKitResult(dspToBeRerouted->disconnectAll(false, true), kFile, __LINE__, "dspToBeRerouted->disconnectAll(false, true)");
        CheckAudioKitResult(dspTarget->addInput(dspToBeRerouted, nullptr), kFile, __LINE__, "dspTarget->addInput(dspToBeRerouted, NULL)");
    }
}

bool AudioManager::CreateGroups()
{
    // SetVolume touches the two UseVol groups alone. Since these sit inside the IgnoreVol groups,
    // the global volume scales just what plays through them, while an effect on the outer group
    // still reaches both kinds.
    AudioKit::ChannelGroup** groups[] = {&m_GroupFXIgnoreVolume, &m_GroupFXUseVolume, &m_GroupNoFXIgnoreVolume, &m_GroupNoFXUseVolume};
    const char* names[] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    for (int i = 0; i < 4; ++i)
        if (!CheckStartupResult(m_System->createChannelGroup(names[i], groups[i]), kFailedChannelGroups))
            return false;
    if (!CheckStartupResult(m_System->createOutputGroup("Video_Direct", &m_GroupVideoDirect), kFailedChannelGroups))
        return false;
    // The volume groups play through their effect groups, so a listener's script filters on "FX_IgnoreVol" hear
    // every source that does not bypass listener effects.
    return CheckStartupResult(m_GroupFXIgnoreVolume->addGroup(m_GroupFXUseVolume), kFailedChannelGroups) &&
           CheckStartupResult(m_GroupNoFXIgnoreVolume->addGroup(m_GroupNoFXUseVolume), kFailedChannelGroups);
}

void AudioManager::ShutdownAudio()
{
    // Makes a second call harmless, as from the destructor after a failed start.
    if (m_System == nullptr)
        return;
    // Script filters release their units before the kit goes; the next listener set-up makes new ones.
    for (AudioListener* listener : m_Listeners)
        listener->ReleaseFilters();
    // The mixers' kit groups go with the kit; their constants stay, so they build again on the next start.
    for (AudioMixer* mixer : m_Mixers)
        mixer->ReleaseRuntimeOnly();
    // Every sound goes before its kit: handles and channels held elsewhere read as empty from here on.
    if (m_SoundManager != nullptr)
    {
        // Made current for the delete, so sounds dropped on the way find their own manager, even
        // if another one had been made current.
        SoundManager::SetCurrent(m_SoundManager);
        delete m_SoundManager;
        m_SoundManager = nullptr;
        SoundManager::SetCurrent(nullptr);
    }
    // The groups and the master unit belong to the kit and go with it; the pointers are cleared so
    // that the null tests elsewhere hold.
    m_System->release();
    m_System = nullptr;
    m_Master = nullptr;
    m_MasterDSP = nullptr;
    m_GroupFXIgnoreVolume = m_GroupFXUseVolume = m_GroupNoFXIgnoreVolume = m_GroupNoFXUseVolume = m_GroupVideoDirect = nullptr;
    // Cleared to match an unmuted new kit: with the flag left set, the next
    // SetPausedByPlayer(true) would see no change and mute nothing.
    m_PausedByPlayer = false;
    m_ListenerPaused = false;
    // The pause-free clock counts on one kit's clock; the next kit's starts at 0.
    m_PauseClockRunning = false;
    m_PauseStartDSPClock = 0;
    m_PausedDSPTicks = 0;
}

void AudioManager::SetVolume(float volume)
{
    // The value is stored even without a kit, and StartAudioSystem applies it later. A request for
    // 1.5 is kept as 1.
    m_Settings.volume = ClampValue(volume, 0.0f, 1.0f);
    if (m_GroupFXUseVolume != nullptr)
        AUDIOKIT_CHECK(m_GroupFXUseVolume->setVolume(m_Settings.volume));
    if (m_GroupNoFXUseVolume != nullptr)
        AUDIOKIT_CHECK(m_GroupNoFXUseVolume->setVolume(m_Settings.volume));
}

void AudioManager::SetPausedByPlayer(bool paused)
{
    if (paused == m_PausedByPlayer)
        return;
    m_PausedByPlayer = paused;
    // The player's pause silences everything at the master as well, unlike the listener pause,
    // which goes only through the sources.
    if (m_Master != nullptr)
        AUDIOKIT_CHECK(m_Master->setMute(paused));
    ApplyPauseState();
}

void AudioManager::SetListenerPause(bool paused)
{
    if (paused == m_ListenerPaused)
        return;
    m_ListenerPaused = paused;
    ApplyPauseState();
}

void AudioManager::ApplyPauseState()
{
    if (m_System == nullptr)
        return;
    const uint64_t now = GetDSPClock();
    // Two pause reasons share one clock. Player pause at tick 1000, listener pause at 2000, player
    // resume at 3000, listener resume at 5000: the start is 1000, the end 5000, and 4000 ticks are
    // added once.
    const bool paused = m_PausedByPlayer || m_ListenerPaused;
    // A flag of its own rather than a start clock of 0 as "not paused": a pause that starts at tick 0 counts too.
    if (paused && !m_PauseClockRunning)
    {
        m_PauseClockRunning = true;
        m_PauseStartDSPClock = now;
    }
    else if (!paused && m_PauseClockRunning)
    {
        m_PauseClockRunning = false;
        m_PausedDSPTicks += now - m_PauseStartDSPClock;
    }
    for (size_t i = 0; i < m_Sources.size(); ++i)
        m_Sources[i]->UpdatePauseState();
}

int AudioManager::GetDSPBufferLength() const
{
    uint32_t frames = 0;
    if (m_System == nullptr || !AUDIOKIT_CHECK(m_System->getDSPBufferSize(&frames, nullptr)))
        return 0;
    return static_cast<int>(frames);
}

int AudioManager::GetOutputDeviceCount() const
{
    int count = 0;
    if (m_System == nullptr || !AUDIOKIT_CHECK(m_System->getNumDrivers(&count)))
        return 0;
    return count;
}

bool AudioManager::SelectOutputDevice(const AudioKit::DriverGuid* id)
{
    if (m_System == nullptr)
        return false;
    // The zero test comes before the member is overwritten, since id may point at that very
    // member.
    if (IsZeroGuid(id))
    {
        m_OutputDeviceId = AudioKit::DriverGuid{};
        m_LastSelectResult = m_System->setDriver(0);
        return m_LastSelectResult == AudioKit::kOk;
    }
    int count = 0;
    int current = -1;
    if (m_System->getNumDrivers(&count) != AudioKit::kOk || m_System->getDriver(&current) != AudioKit::kOk)
        return false;
    char name[64];
    AudioKit::DriverGuid guid{};
    if (m_System->getDriverInfo(current, name, sizeof(name), &guid) == AudioKit::kOk && SameGuid(guid, *id))
        return true;
    for (int driver = 0; driver < count; ++driver)
    {
        if (m_System->getDriverInfo(driver, name, sizeof(name), &guid) != AudioKit::kOk || !SameGuid(guid, *id))
            continue;
        const AudioKit::Result result = m_System->setDriver(driver);
        m_LastSelectResult = result;
        if (result == AudioKit::kOk)
        {
            m_OutputDeviceId = *id;
            return true;
        }
        // The device was found but would not open, so the former driver is put back. Other errors
        // let the search go on.
        if (result == AudioKit::kErrOutputInit)
        {
            m_System->setDriver(current);
            return false;
        }
    }
    return false;
}

void AudioManager::SetOutputDeviceId(const AudioKit::DriverGuid* id)
{
    // Only remembers the id; switching the device is SelectOutputDevice's work.
    m_StoredOutputDeviceId = id != nullptr ? *id : AudioKit::DriverGuid{};
}

uint64_t AudioManager::GetDSPClock() const
{
    // Without a kit the clock reads 0. Ticks taken from two different kits must not be compared.
    uint64_t clock = 0;
    if (m_System != nullptr)
        m_System->getDSPClock(&clock);
    return clock;
}

int AudioManager::GetOutputSampleRate() const
{
    return m_System != nullptr ? m_System->SampleRate() : 0;
}

void AudioManager::Update()
{
    if (m_System == nullptr)
        return;
    const TimeManager* time = TimeManagerInstance();
    const float scaled = time != nullptr ? time->GetActiveTime().deltaTime : 0.0f;
    const float unscaled = time != nullptr ? time->GetActiveTime().unscaledDeltaTime : 0.0f;
    // A copy: a mixer's update may load or release another.
    const std::vector<AudioMixer*> mixers = m_Mixers;
    for (AudioMixer* mixer : mixers)
        mixer->UpdateMixer(mixer->UsesUnscaledTime() ? unscaled : scaled);
    // Before the source loop, so a source activated here has its parameters set before the kit's
    // update runs.
    ProcessScheduledSources();
    // Listeners first, so the sources measure their distance from where the listener is this frame.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->AudioUpdate();
    for (size_t i = 0; i < m_Sources.size(); ++i)
        m_Sources[i]->UpdateParameters();
    AudioClockRecord& clock = GetAudioClockRecord();
    clock.sampleRate = static_cast<uint32_t>(GetOutputSampleRate());
    // Bit 0 is set on every step and bit 1 follows the player's pause: flags of 3 become 1 when
    // not paused and 3 again when paused. A listener pause does not show here.
    clock.flags = (clock.flags | 1u) & ~2u;
    if (m_PausedByPlayer)
        clock.flags |= 2u;
    AUDIOKIT_CHECK(m_System->update());
    // The kit's device callback can ask for this during update; the kit is destroyed only after
    // update has returned.
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        ResetAudioSystem();
        // The reset may have failed and closed the kit, sound manager included.
        if (m_System == nullptr)
            return;
    }
    DispatchConfigurationChanged();
    // Loads finished by the kit's update start the channels that waited for them this same frame.
    if (m_SoundManager != nullptr)
        m_SoundManager->Update();
}

void AudioManager::AddListener(AudioListener* listener)
{
    if (listener != nullptr && std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void AudioManager::RemoveListener(AudioListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void AudioManager::AddActiveSource(AudioSource* source)
{
    if (source != nullptr && std::find(m_Sources.begin(), m_Sources.end(), source) == m_Sources.end())
        m_Sources.push_back(source);
}

void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    if (source == nullptr)
        return;
    // A newer request replaces the older one, so each source has at most one entry and starts
    // once.
    m_ScheduledSources.erase(std::remove_if(m_ScheduledSources.begin(), m_ScheduledSources.end(),
                                            [source](const ScheduledSource& s) { return s.source == source; }),
                             m_ScheduledSources.end());
    m_ScheduledSources.push_back(ScheduledSource{source, time});
}

bool AudioManager::IsScheduled(const AudioSource* source) const
{
    return std::any_of(m_ScheduledSources.begin(), m_ScheduledSources.end(), [source](const ScheduledSource& s) { return s.source == source; });
}

void AudioManager::ProcessScheduledSources()
{
    if (m_System == nullptr)
        return;
    // Read once for the batch, so sources with equal delays begin on the same tick.
    const uint64_t now = GetDSPClock();
    // Taken whole first: a source's pause update may schedule again.
    std::vector<ScheduledSource> scheduled;
    scheduled.swap(m_ScheduledSources);
    for (const ScheduledSource& entry : scheduled)
    {
        const double time = entry.time;
        // A time of 0, infinity or NaN sets no start tick, but the source still becomes active
        // below.
        if (time != 0.0 && std::isfinite(time))
        {
            int rate = 0;
            AUDIOKIT_CHECK(m_System->getSoftwareFormat(&rate));
            // A positive time is on the pause-free clock; a negative one is a delay from now.
            const uint64_t start = time > 0.0 ? static_cast<uint64_t>(time * rate) + m_PausedDSPTicks : now + static_cast<uint64_t>(-time * rate);
            // At 48000 Hz with 4800 ticks spent paused, a time of 2.0 gives 96000 + 4800 = 100800,
            // and a time of -0.5 gives now + 24000.
            entry.source->SetScheduledStart(start);
        }
        // The start tick is set first because the pause update may let the source begin at once.
        AddActiveSource(entry.source);
        entry.source->UpdatePauseState();
    }
}

void AudioManager::RemoveActiveSource(AudioSource* source)
{
    // The pending entry goes too; left behind, it would bring the source back into the active list
    // at the next step, perhaps after its deletion.
    m_ScheduledSources.erase(std::remove_if(m_ScheduledSources.begin(), m_ScheduledSources.end(),
                                            [source](const ScheduledSource& s) { return s.source == source; }),
                             m_ScheduledSources.end());
    m_Sources.erase(std::remove(m_Sources.begin(), m_Sources.end(), source), m_Sources.end());
}

void AudioManager::RegisterMixer(AudioMixer* mixer)
{
    // ShutdownAudio calls each mixer listed here but keeps the list, so mixers stay registered
    // over a restart.
    if (mixer != nullptr && std::find(m_Mixers.begin(), m_Mixers.end(), mixer) == m_Mixers.end())
        m_Mixers.push_back(mixer);
}

void AudioManager::UnregisterMixer(AudioMixer* mixer)
{
    m_Mixers.erase(std::remove(m_Mixers.begin(), m_Mixers.end(), mixer), m_Mixers.end());
}

bool AudioManager::RenderFrames(float* out, uint32_t frameCount)
{
    if (m_System == nullptr)
        return false;
    if (m_System->ActiveOutput() == AudioKit::OutputType::kLoopback)
        return AUDIOKIT_CHECK(m_System->renderOutput(out, frameCount));
    return AUDIOKIT_CHECK(m_System->mixFrames(out, frameCount));
}

AudioManager* GetAudioManagerIfExists()
{
    // The cast of an empty slot gives null, as does an object of another type, so callers must
    // test the result.
    return dynamic_cast<AudioManager*>(GameManagerInSlotIfLoaded(kAudioManagerSlot));
}
