// AudioSource: the component that plays clips in a scene: one main channel for its clip, any number of one-shot
// channels, and two groups of its own ("ASrcDryGroup" feeding "ASrcWetGroup") through which they reach the audio
// manager's "FX_UseVol" group (or "NoFX_UseVol" when bypassing listener effects).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEffectPluginInterface.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class AudioManager;
class AudioMixerGroup;
struct AudioSourceVideoFeed;

// What a source works out each frame from its settings, its place and the active listener, and hands its channels.
struct AudioSourceParameterCache
{
    Vector3f position;
    Vector3f velocity;
    float distance = 0.0f;
    Vector3f relativeVelocity;
    Vector3f direction{0.0f, 0.0f, 1.0f};
    float spatialBlendLevel = 0.0f;
    float spread = 0.0f;  // degrees
    float stereoPan = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int32_t reverbRoomLevel = 0;
    float dopplerPitch = 1.0f;
    float attenuation = 1.0f;
    float volume = 1.0f;
};

class AudioSource : public Behaviour
{
    VELMO_NATIVE_CLASS(AudioSource)
public:
    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    // Registers the "OnDidAddComponent" handler: a script filter added while the source plays joins its chain.
    static void InitializeClass();
    // The game object's script filters on the wet group in component order (the first hears the source first); a
    // filter a listener took stays with the listener.
    void RebuildEffectChain();
    void CheckConsistency() override;
    void RestoreDefaults() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    // Restarts the main channel on the clip (one-shots play on); a paused main channel resumes instead. The
    // delay, in seconds, is counted from now on the DSP clock. Without a clip the game object's first script
    // filter is played as the source's sound (the kit's playDSP), at the output rate.
    void Play(double delaySeconds);
    // A fire-and-forget channel on the clip at the source's volume times the scale.
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // The audio manager's pause and the source's own, applied to every channel. A pause that ends before a
    // scheduled start moves the start by the time paused.
    void UpdatePauseState();
    // After the audio manager reset the kit: the settings worked out again for the new one.
    void ApplyAfterReset();
    // The audio manager's scheduling: the main channel starts at this DSP tick.
    void SetScheduledStart(uint64_t dspTick);
    bool HasScheduledStart() const { return m_HasScheduledStart; }

    void SetClip(AudioClip* clip) { m_AudioClip = clip; }
    AudioClip* GetClip() const { return m_AudioClip; }
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    // Non-finite pitches are logged and dropped.
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPanStereo(float pan);
    float GetPanStereo() const { return m_StereoPan; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    int32_t GetPriority() const { return m_Priority; }
    size_t GetOneShotCount() const;
    // The main channel's instance while it lives (waiting or playing), else null.
    SoundChannelInstance* GetMainChannel() const { return m_Main.Get(); }
    // The version the data was read from (4 when written by this engine).
    bool WasConvertedFromOlderData() const { return m_ConvertedFromOlderData; }
    // 0 logarithmic, 1 linear, 2 custom (a curve).
    int32_t GetRolloffMode() const { return m_RolloffMode; }
    static constexpr int32_t kCustomRolloff = 2;

    // The four distance curves, over the distance divided by the max distance.
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetSpatialBlendCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }
    AnimationCurve& GetReverbZoneMixCurve() { return m_ReverbZoneMixCustomCurve; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    void SetMinMaxDistance(float minDistance, float maxDistance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }

    // The frame step (the audio manager's): the cache from the transform and the listener, then every channel.
    void UpdateParameters();
    const AudioSourceParameterCache& GetParameterCache() const { return m_Cache; }
    // The kit's 3D rolloff: a channel of a source answers the attenuation its source worked out; any other 1.
    static float RolloffCallback(AudioKit::Channel* channel, float distance);

    AudioKit::ChannelGroup* GetOutputChannelGroup() const { return m_DryGroup; }
    // The dry group, made first when missing (null without a running kit): where a playable output plays the
    // source's tree.
    AudioKit::ChannelGroup* PrepareOutputGroup();
    // A channel a clip playable plays through this source: each frame step gives it the source's place, blend,
    // distances, pitch and volume as it gives its own channels; its pause and its weight stay the playable's.
    void AddPlayableChannel(SoundChannel channel);
    size_t GetPlayableChannelCount() const;
    // Spatialize: the audio settings' spatializer plug-in gets a unit of this source (made or released at once while
    // the groups exist), which places the sound instead of the kit's 3D panning.
    void SetSpatialize(bool spatialize);
    bool GetSpatialize() const { return m_Spatialize; }
    // The spatializer's unit while the kit it belongs to runs, else null; its SpatializerData.
    AudioKit::DSP* SpatializerUnit() const;
    const SpatializerData* GetSpatializerData() const { return SpatializerUnit() != nullptr ? m_SpatializerData : nullptr; }
    // The source plays this unit as its sound (no clip).
    bool PlaysFilterUnit(const AudioKit::DSP* dsp) const { return dsp != nullptr && dsp == PlayingFilterUnit(); }
    // The mixer group the source plays into; null for the audio manager's groups.
    AudioMixerGroup* GetOutputMixerGroup() const;
    void SetOutputMixerGroup(AudioMixerGroup* group);

    // A video's audio track through this source (both values non-zero): a new feed holding a reference for the
    // caller, or null when its unit or channel cannot be made (nothing of it stays with the source).
    AudioSourceVideoFeed* AddVideoFeed(int32_t channels, int32_t sampleRate);
    // Stops and lets go of every feed (each is marked released; the video side frees its reference).
    void ReleaseVideoFeeds();
    size_t GetVideoFeedCount() const { return m_VideoFeeds.size(); }

private:
    bool CanPlay() const;
    void SetupGroups();
    void WakeOutputMixers();
    template<class TransferFunction>
    void TransferVersion1Rest(TransferFunction& transfer);
    void ReleaseGroups();
    // The filters this source held are free for another user (their units left with the wet group).
    void DetachEffectFilters();
    // A channel on the clip (waiting while its sound loads), kept as the main channel or a one-shot.
    SoundChannelInstance* StartChannel(AudioClip& clip, bool oneShot, float volumeScale);
    SoundChannelInstance* AdoptChannel(SoundChannel channel, bool oneShot, float volumeScale);
    // The game object's first script filter on a channel of its own, paused; null (with the reason logged) when
    // there is none to play or no channel.
    SoundChannelInstance* StartFilterChannel(AudioManager& manager);
    // The played unit while the kit it belongs to runs, else null.
    AudioKit::DSP* PlayingFilterUnit() const;
    // Takes the played unit back: off any chain, its filter free for another user.
    void ForgetPlayingFilterUnit();
    // The spatializer unit made or released by the spatialize flag (with the warnings), then placed on the chain.
    void SetupSpatializer(AudioManager& manager);
    void PlaceSpatializer();
    void ReleaseSpatializer();
    // With every channel virtual (and the settings' virtualize-effects on) the spatializer goes inactive.
    void SetEffectsActive(bool active);
    // The cache's share when a spatializer places the sound: its attenuation through the plug-in's callback, then
    // the volume or the unit's input mix. Returns the dry group's audibility factor: the spatialized gain when the
    // gain is applied past the volume (by the plug-in or the unit's input), else 1.
    float ApplySpatializerToCache();
    // True when the channel is virtual.
    bool ApplyProperties(SoundChannelInstance& channel, bool oneShot);
    void ApplyPropertiesToAll();
    void DropEndedChannels();
    // advanceVelocity: a frame step (the velocity comes from the move since the last one); a play between steps
    // only refreshes the rest.
    void UpdateCache(bool advanceVelocity);

    PPtr<Object> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_StereoPan = 0.0f;
    int32_t m_RolloffMode = 0;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;
    AudioSourceParameterCache m_Cache;
    bool m_Listed = false;

    bool m_Paused = true;
    bool m_HasScheduledStart = false;
    // The DSP clock when a pause began; a flag of its own, so a pause from tick 0 counts too.
    uint64_t m_PauseStartDSPClock = 0;
    bool m_PauseRecorded = false;
    bool m_ConvertedFromOlderData = false;
    // Weak: the kit's end of a channel empties it, so a channel slot the kit reuses is never touched again.
    SoundChannel m_Main;
    std::vector<SoundChannel> m_OneShots;
    std::vector<SoundChannel> m_PlayableChannels;
    AudioKit::ChannelGroup* m_DryGroup = nullptr;
    AudioKit::ChannelGroup* m_WetGroup = nullptr;
    uint32_t m_GroupGeneration = 0;
    AudioKit::DSP* m_PlayingDSP = nullptr;
    uint32_t m_PlayingDSPGeneration = 0;
    AudioKit::DSP* m_SpatializerDSP = nullptr;
    SpatializerData* m_SpatializerData = nullptr;  // the bridge's, freed with the unit
    uint32_t m_SpatializerGeneration = 0;
    bool m_EffectsInactive = false;
    int32_t m_SpatializerRevision = 0;
    std::vector<AudioSourceVideoFeed*> m_VideoFeeds;
};
