#include "Runtime/Audio/AudioManager.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioPlayerRun.h"
#include "Runtime/Audio/ScriptSampleBuffers.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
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
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

bool IsZeroGuid(const AudioKit::DriverGuid* id)
{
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
    sampleRate = ClampValue(sampleRate, 0, 96000);
    dspBufferSize = ClampValue(dspBufferSize, 0, 8192);
    virtualVoiceCount = ClampValue(virtualVoiceCount, 1, 4095);
    realVoiceCount = ClampValue(realVoiceCount, 1, 255);
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

AudioManager::~AudioManager()
{
    ShutdownAudio();
    delete m_ScriptSampleBuffers;
}

ScriptSampleBuffers* AudioManager::GetScriptSampleBuffers()
{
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
}

void AudioManager::RestoreDefaults()
{
    GlobalGameManager::RestoreDefaults();
    m_Settings = AudioManagerSettings();
    m_OutputDeviceId = AudioKit::DriverGuid{};
    m_StoredOutputDeviceId = AudioKit::DriverGuid{};
}

bool AudioManager::InitializeAudio(AudioKit::OutputType output)
{
    ShutdownAudio();
    if (m_Settings.disableAudio)
        return false;
    m_Settings.Clamp();
    AudioKit::System* system = nullptr;
    if (!AUDIOKIT_CHECK(AudioKit::System::Create(&system)))
        return false;
    m_System = system;
    // Counted across managers too: a manager made after another one was deleted must not reuse its numbers.
    static uint32_t s_LastKitGeneration = 0;
    m_KitGeneration = ++s_LastKitGeneration;
    bool started = AUDIOKIT_CHECK(system->setOutput(output));
    if (started && m_Settings.sampleRate != 0)
        started = AUDIOKIT_CHECK(system->setSoftwareFormat(m_Settings.sampleRate));
    if (started && m_Settings.dspBufferSize != 0)
        started = AUDIOKIT_CHECK(system->setDSPBufferSize(static_cast<uint32_t>(ClampValue(m_Settings.dspBufferSize, 64, 8192)), 4));
    started = started && AUDIOKIT_CHECK(system->setSoftwareChannels(m_Settings.realVoiceCount));
    started = started && AUDIOKIT_CHECK(system->init(m_Settings.virtualVoiceCount));
    started = started && AUDIOKIT_CHECK(system->getMasterChannelGroup(&m_Master));
    if (started)
        CreateGroups();
    started = started && m_GroupNoFXUseVolume != nullptr;
    if (!started)
    {
        // A half-started kit is worse than none: shut it down and play nothing.
        VELMO_LOG_ERROR("Audio could not be started; audio is disabled.");
        ShutdownAudio();
        m_Settings.disableAudio = true;
        return false;
    }
    m_SoundManager = new SoundManager(*system, &ReadAudioResource);
    SoundManager::SetCurrent(m_SoundManager);
    // 3D gains reach the kit through the sources' own rolloff.
    AUDIOKIT_CHECK(system->set3DRolloffCallback(&AudioSource::RolloffCallback));
    SetVolume(m_Settings.volume);
    // Listeners that outlived a kit get their filters back on the new one.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->ApplyFilters();
    return true;
}

void AudioManager::CreateGroups()
{
    AudioKit::ChannelGroup** groups[] = {&m_GroupFXIgnoreVolume, &m_GroupFXUseVolume, &m_GroupNoFXIgnoreVolume, &m_GroupNoFXUseVolume};
    const char* names[] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    for (int i = 0; i < 4; ++i)
        if (!AUDIOKIT_CHECK(m_System->createChannelGroup(names[i], groups[i])))
        {
            m_GroupNoFXUseVolume = nullptr;
            return;
        }
    // The volume groups play through their effect groups, so a listener's script filters on "FX_IgnoreVol" hear
    // every source that does not bypass listener effects.
    if (!AUDIOKIT_CHECK(m_GroupFXIgnoreVolume->addGroup(m_GroupFXUseVolume)) ||
        !AUDIOKIT_CHECK(m_GroupNoFXIgnoreVolume->addGroup(m_GroupNoFXUseVolume)))
        m_GroupNoFXUseVolume = nullptr;
}

void AudioManager::ShutdownAudio()
{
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
        SoundManager::SetCurrent(m_SoundManager);
        delete m_SoundManager;
        m_SoundManager = nullptr;
        SoundManager::SetCurrent(nullptr);
    }
    m_System->release();
    m_System = nullptr;
    m_Master = nullptr;
    m_GroupFXIgnoreVolume = m_GroupFXUseVolume = m_GroupNoFXIgnoreVolume = m_GroupNoFXUseVolume = nullptr;
    m_PausedByPlayer = false;
    m_ListenerPaused = false;
    // The pause-free clock counts on one kit's clock; the next kit's starts at 0.
    m_PauseClockRunning = false;
    m_PauseStartDSPClock = 0;
    m_PausedDSPTicks = 0;
}

void AudioManager::SetVolume(float volume)
{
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
    if (IsZeroGuid(id))
    {
        m_OutputDeviceId = AudioKit::DriverGuid{};
        return m_System->setDriver(0) == AudioKit::kOk;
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
        if (result == AudioKit::kOk)
        {
            m_OutputDeviceId = *id;
            return true;
        }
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
    m_StoredOutputDeviceId = id != nullptr ? *id : AudioKit::DriverGuid{};
}

uint64_t AudioManager::GetDSPClock() const
{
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
    ProcessScheduledSources();
    // Listeners first, so the sources measure their distance from where the listener is this frame.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->AudioUpdate();
    for (size_t i = 0; i < m_Sources.size(); ++i)
        m_Sources[i]->UpdateParameters();
    AUDIOKIT_CHECK(m_System->update());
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
    const uint64_t now = GetDSPClock();
    // Taken whole first: a source's pause update may schedule again.
    std::vector<ScheduledSource> scheduled;
    scheduled.swap(m_ScheduledSources);
    for (const ScheduledSource& entry : scheduled)
    {
        const double time = entry.time;
        if (time != 0.0 && std::isfinite(time))
        {
            int rate = 0;
            AUDIOKIT_CHECK(m_System->getSoftwareFormat(&rate));
            // A positive time is on the pause-free clock; a negative one is a delay from now.
            const uint64_t start = time > 0.0 ? static_cast<uint64_t>(time * rate) + m_PausedDSPTicks : now + static_cast<uint64_t>(-time * rate);
            entry.source->SetScheduledStart(start);
        }
        AddActiveSource(entry.source);
        entry.source->UpdatePauseState();
    }
}

void AudioManager::RemoveActiveSource(AudioSource* source)
{
    m_ScheduledSources.erase(std::remove_if(m_ScheduledSources.begin(), m_ScheduledSources.end(),
                                            [source](const ScheduledSource& s) { return s.source == source; }),
                             m_ScheduledSources.end());
    m_Sources.erase(std::remove(m_Sources.begin(), m_Sources.end(), source), m_Sources.end());
}

void AudioManager::RegisterMixer(AudioMixer* mixer)
{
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
    return dynamic_cast<AudioManager*>(GameManagerInSlotIfLoaded(kAudioManagerSlot));
}
