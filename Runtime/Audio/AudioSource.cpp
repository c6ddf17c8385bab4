#include "Runtime/Audio/AudioSource.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AudioSource, 82, &ProduceNativeObject<AudioSource>, nullptr, nullptr, nullptr)

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/AudioSource";

float ClampFloat(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

AudioManager* StartedAudioManager()
{
    AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr && manager->IsAudioStarted() ? manager : nullptr;
}
}  // namespace

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

AudioSource::~AudioSource()
{
    Stop(true);
    ReleaseGroups();
}

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    Behaviour::Transfer(transfer);
    bool version1 = false;
    if constexpr (TransferFunction::kReadsByName)
    {
        m_ConvertedFromOlderData = transfer.IsStoredVersionAtMost(3);
        version1 = transfer.IsStoredVersionAtMost(1);
    }
    if (!version1)
        TransferField(transfer, "OutputAudioMixerGroup", m_OutputAudioMixerGroup);
    TransferField(transfer, "m_audioClip", m_AudioClip);
    TransferField(transfer, "m_PlayOnAwake", m_PlayOnAwake);
    transfer.Align();
    TransferField(transfer, "m_Volume", m_Volume);
    TransferField(transfer, "m_Pitch", m_Pitch);
    if (version1)
    {
        TransferVersion1Rest(transfer);
        return;
    }
    TransferField(transfer, "Loop", m_Loop);
    TransferField(transfer, "Mute", m_Mute);
    TransferField(transfer, "Spatialize", m_Spatialize);
    TransferField(transfer, "SpatializePostEffects", m_SpatializePostEffects);
    transfer.Align();
    TransferField(transfer, "Priority", m_Priority);
    TransferField(transfer, "DopplerLevel", m_DopplerLevel);
    TransferField(transfer, "MinDistance", m_MinDistance);
    TransferField(transfer, "MaxDistance", m_MaxDistance);
    TransferField(transfer, "Pan2D", m_StereoPan);
    TransferField(transfer, "rolloffMode", m_RolloffMode);
    TransferField(transfer, "BypassEffects", m_BypassEffects);
    TransferField(transfer, "BypassListenerEffects", m_BypassListenerEffects);
    TransferField(transfer, "BypassReverbZones", m_BypassReverbZones);
    transfer.Align();
}

// After the fields it shares with later forms, the first stored form held only these; its rolloff was a curve made
// from the volume limits and the rolloff factor (curves are not stored yet, so only the mode it gave remains: custom).
template<class TransferFunction>
void AudioSource::TransferVersion1Rest(TransferFunction& transfer)
{
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float rolloffFactor = 1.0f;
    TransferField(transfer, "m_MinVolume", minVolume);
    TransferField(transfer, "m_MaxVolume", maxVolume);
    TransferField(transfer, "m_RolloffFactor", rolloffFactor);
    TransferField(transfer, "Loop", m_Loop);
    m_RolloffMode = kCustomRolloff;
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioSource)

void AudioSource::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Volume = ClampFloat(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = ClampFloat(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = ClampFloat(m_DopplerLevel, 0.0f, 5.0f);
    if (!(m_MinDistance >= 0.0f))
        m_MinDistance = 0.0f;
    if (!(m_MaxDistance >= m_MinDistance + 0.000001f))
        m_MaxDistance = m_MinDistance + 0.000001f;
    m_StereoPan = ClampFloat(m_StereoPan, -1.0f, 1.0f);
}

void AudioSource::RestoreDefaults()
{
    Behaviour::RestoreDefaults();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_StereoPan = 0.0f;
    m_RolloffMode = 0;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    CheckConsistency();
}

void AudioSource::EnterUpdateLists()
{
    if (m_PlayOnAwake && IsPlayingFlag())
        Play(0.0);
}

void AudioSource::LeaveUpdateLists()
{
    Stop(true);
    ReleaseGroups();
}

bool AudioSource::CanPlay() const
{
    const AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || manager->Settings().disableAudio || !manager->IsAudioStarted())
        return false;
    if (!IsAddedToManager())
    {
        VELMO_LOG_WARNING_OBJECT("Can not play a disabled audio source", GetInstanceID());
        return false;
    }
    return true;
}

void AudioSource::SetupGroups()
{
    AudioManager* manager = StartedAudioManager();
    if (manager == nullptr)
        return;
    // Groups of a kit that has since been restarted are gone with it.
    if (m_GroupGeneration != manager->GetKitGeneration())
        m_DryGroup = m_WetGroup = nullptr;
    AudioKit::System* system = manager->GetKitSystem();
    if (m_DryGroup == nullptr)
        CheckAudioKitResult(system->createChannelGroup("ASrcDryGroup", &m_DryGroup), kSourceFile, __LINE__,
                            "system->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (m_WetGroup == nullptr)
        CheckAudioKitResult(system->createChannelGroup("ASrcWetGroup", &m_WetGroup), kSourceFile, __LINE__,
                            "system->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    m_GroupGeneration = manager->GetKitGeneration();
    if (m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    AudioKit::ChannelGroup* target = m_BypassListenerEffects ? manager->GetChannelGroupNoFXUseVolume() : manager->GetChannelGroupFXUseVolume();
    // A source routed to a mixer group plays into that group's channel group (its mixer's mute group while the
    // group is muted); a group whose mixer gives none leaves the source on the manager's group.
    if (AudioMixerGroup* output = GetOutputMixerGroup())
        if (AudioMixer* mixer = output->GetAudioMixer())
            if (AudioKit::ChannelGroup* group = mixer->GetGroupChannelGroup(output->GetGroupID()))
                target = group;
    AudioKit::ChannelGroup* parent = nullptr;
    m_DryGroup->getParentGroup(&parent);
    AudioKit::ChannelGroup* dryTarget = m_BypassEffects ? target : m_WetGroup;
    if (parent != dryTarget)
        AUDIOKIT_CHECK(dryTarget->addGroup(m_DryGroup));
    m_WetGroup->getParentGroup(&parent);
    if (parent != target)
        AUDIOKIT_CHECK(target->addGroup(m_WetGroup));
}

AudioMixerGroup* AudioSource::GetOutputMixerGroup() const
{
    Object* object = m_OutputAudioMixerGroup;
    return object != nullptr && object->Is<AudioMixerGroup>() ? static_cast<AudioMixerGroup*>(object) : nullptr;
}

void AudioSource::SetOutputMixerGroup(AudioMixerGroup* group)
{
    m_OutputAudioMixerGroup = PPtr<Object>(group != nullptr ? group->GetInstanceID() : 0);
}

void AudioSource::WakeOutputMixers()
{
    if (AudioMixerGroup* output = GetOutputMixerGroup())
        if (AudioMixer* mixer = output->GetAudioMixer())
            mixer->WakeOutputChain();
}

void AudioSource::ReleaseGroups()
{
    AudioManager* manager = StartedAudioManager();
    if (manager != nullptr && m_GroupGeneration == manager->GetKitGeneration())
    {
        if (m_DryGroup != nullptr)
            m_DryGroup->release();
        if (m_WetGroup != nullptr)
            m_WetGroup->release();
    }
    m_DryGroup = m_WetGroup = nullptr;
}

AudioKit::Result AudioSource::OnChannelEnd(AudioKit::Channel* channel, AudioKit::ChannelCallbackType type, void* userData)
{
    (void)userData;
    void* data = nullptr;
    channel->getUserData(&data);
    if (type == AudioKit::ChannelCallbackType::kEnd && data != nullptr)
        static_cast<PlayingChannel*>(data)->channel = nullptr;
    return AudioKit::kOk;
}

AudioSource::PlayingChannel* AudioSource::StartChannel(AudioClip& clip, bool oneShot, float volumeScale)
{
    AudioKit::Channel* channel = clip.CreateChannel(m_DryGroup, true);
    if (channel == nullptr)
        return nullptr;
    std::unique_ptr<PlayingChannel> playing(new PlayingChannel());
    playing->owner = this;
    playing->channel = channel;
    playing->oneShot = oneShot;
    playing->volumeScale = volumeScale;
    channel->setUserData(playing.get());
    channel->setCallback(&AudioSource::OnChannelEnd);
    PlayingChannel* made = playing.get();
    if (oneShot)
        m_OneShots.push_back(std::move(playing));
    else
        m_Main = std::move(playing);
    return made;
}

void AudioSource::ApplyProperties(PlayingChannel& playing)
{
    AudioKit::Channel* channel = playing.channel;
    if (channel == nullptr)
        return;
    float frequency = 0.0f;
    if (AudioKit::Sound* kitSound = channel->GetSound())
        kitSound->getDefaults(&frequency, nullptr);
    AUDIOKIT_CHECK(channel->setVolume(m_Volume * playing.volumeScale));
    AUDIOKIT_CHECK(channel->setFrequency(frequency * m_Pitch));
    AUDIOKIT_CHECK(channel->setPan(m_StereoPan));
    AUDIOKIT_CHECK(channel->setMute(m_Mute));
    AUDIOKIT_CHECK(channel->setPriority(m_Priority));
    AUDIOKIT_CHECK(channel->setLoop(playing.oneShot ? false : m_Loop));
}

void AudioSource::ApplyPropertiesToAll()
{
    DropEndedChannels();
    if (m_Main != nullptr)
        ApplyProperties(*m_Main);
    for (std::unique_ptr<PlayingChannel>& oneShot : m_OneShots)
        ApplyProperties(*oneShot);
}

void AudioSource::DropEndedChannels()
{
    if (m_Main != nullptr && m_Main->channel == nullptr)
        m_Main.reset();
    m_OneShots.erase(std::remove_if(m_OneShots.begin(), m_OneShots.end(), [](const std::unique_ptr<PlayingChannel>& p) { return p->channel == nullptr; }),
                     m_OneShots.end());
}

void AudioSource::Play(double delaySeconds)
{
    if (!CanPlay())
        return;
    SetupGroups();
    WakeOutputMixers();
    AudioManager* manager = StartedAudioManager();
    DropEndedChannels();
    if (m_Main != nullptr)
    {
        bool paused = false;
        m_Main->channel->getPaused(&paused);
        if (paused && !m_Paused)
            paused = false;
        if (paused)
        {
            ApplyProperties(*m_Main);
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }
    AudioClip* clip = m_AudioClip;
    if (clip == nullptr)
        return;
    PlayingChannel* playing = StartChannel(*clip, false, 1.0f);
    if (playing == nullptr)
        return;
    ApplyProperties(*playing);
    m_Paused = false;
    // The delay counts from the clock now; a negative or non-finite one starts at once.
    if (delaySeconds > 0.0 && std::isfinite(delaySeconds))
    {
        uint64_t start = manager->GetDSPClock() + static_cast<uint64_t>(delaySeconds * manager->GetOutputSampleRate());
        AUDIOKIT_CHECK(playing->channel->setDelay(AudioKit::DelayType::kDspClockStart, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start)));
    }
    UpdatePauseState();
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!CanPlay())
        return;
    SetupGroups();
    WakeOutputMixers();
    DropEndedChannels();
    PlayingChannel* playing = StartChannel(clip, true, volumeScale);
    if (playing == nullptr)
        return;
    ApplyProperties(*playing);
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    if (m_Main != nullptr && m_Main->channel != nullptr)
        m_Main->channel->stop();
    m_Main.reset();
    if (stopOneShots)
    {
        for (std::unique_ptr<PlayingChannel>& oneShot : m_OneShots)
            if (oneShot->channel != nullptr)
                oneShot->channel->stop();
        m_OneShots.clear();
    }
}

void AudioSource::Pause()
{
    m_Paused = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::UpdatePauseState()
{
    const AudioManager* manager = GetAudioManagerIfExists();
    bool paused = m_Paused || (manager != nullptr && manager->IsPausedByPlayer());
    DropEndedChannels();
    if (m_Main != nullptr)
        AUDIOKIT_CHECK(m_Main->channel->setPaused(paused));
    for (std::unique_ptr<PlayingChannel>& oneShot : m_OneShots)
        AUDIOKIT_CHECK(oneShot->channel->setPaused(paused));
}

bool AudioSource::IsPlaying() const
{
    if (m_Paused)
        return false;
    for (const std::unique_ptr<PlayingChannel>& oneShot : m_OneShots)
        if (oneShot->channel != nullptr)
            return true;
    if (m_Main == nullptr || m_Main->channel == nullptr)
        return false;
    bool playing = false;
    m_Main->channel->isPlaying(&playing);
    return playing;
}

size_t AudioSource::GetOneShotCount() const
{
    size_t count = 0;
    for (const std::unique_ptr<PlayingChannel>& oneShot : m_OneShots)
        count += oneShot->channel != nullptr;
    return count;
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = ClampFloat(volume, 0.0f, 1.0f);
    ApplyPropertiesToAll();
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        VELMO_LOG_WARNING("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        VELMO_LOG_WARNING("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
        return;
    }
    if (pitch < 0.0f)
    {
        AudioClip* clip = m_AudioClip;
        if (clip != nullptr && clip->GetLoadType() != kDecompressOnLoad)
        {
            VELMO_LOG_WARNING("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which "
                              "are stored in an uncompressed format or will be decompressed at load time.");
            return;
        }
    }
    m_Pitch = pitch;
    ApplyPropertiesToAll();
}

void AudioSource::SetPanStereo(float pan)
{
    if (!std::isfinite(pan))
        return;
    m_StereoPan = ClampFloat(pan, -1.0f, 1.0f);
    ApplyPropertiesToAll();
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ApplyPropertiesToAll();
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyPropertiesToAll();
}
