// SoundChannel: a weak reference to a SoundChannelInstance, one playing of one sound. The instance exists from the
// moment something asks to play, with or without a kit channel: until the kit gives one, every setting is kept in
// its ParameterBuffer and marked pending, and the channel's arrival applies them in a fixed order, then the composed
// volume, pitch and pause. The kit's end callback destroys the instance; its SoundChannels then read as empty.
#pragma once
#include <cstdint>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/SoundList.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Audio/sound/SoundWeakPtr.h"

class SoundChannelInstance;

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    static SoundChannel Create(SoundHandle handle, bool paused);
    // The instance, or null once the channel has ended.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const;
    bool IsNull() const { return Get() == nullptr; }
    void Reset() { m_Shared.Reset(); }

private:
    SoundWeakRef<SoundChannelInstance> m_Shared;
};

// Settings made before the kit channel exists. Mask A: 0 position, 1 velocity, 2 cone orientation, 3-5 cone
// settings, 6 doppler level, 7-8 distances, 9 3D level, 10 spread, 11 callback, 12 group. Mask B: 0-3 delay high
// words by type, 4-7 low words, 8 pan, 9 PCM position, 10 millisecond position, 11 priority, 12 reverb, 13 mute,
// 14 loop, 15 anything pending.
struct ParameterBuffer
{
    AudioKit::Vector3 position;
    AudioKit::Vector3 velocity;
    AudioKit::Vector3 coneOrientation;
    float insideConeAngle;
    float outsideConeAngle;
    float outsideVolume;
    float dopplerLevel;
    float minDistance;
    float maxDistance;
    float panLevel;
    float spread;
    AudioKit::ChannelCallback callback;
    AudioKit::ChannelGroup* group;
    uint32_t delayHigh[4];
    uint32_t delayLow[4];
    float pan;
    uint32_t positionPCM;
    uint32_t positionMS;
    int32_t priority;
    AudioKit::ReverbChannelProperties reverb;
    bool mute;
    bool loop;
    uint16_t pendingA;
    uint16_t pendingB;

    static constexpr uint16_t kAnyPending = 1u << 15;
    // Applies the pending settings in their fixed order, one kit call each, and clears them.
    void Apply(AudioKit::Channel& channel);
};

class SoundChannelInstance
{
public:
    SoundChannelInstance(SoundHandle sound, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    // Setters: buffered while waiting (answer 0), else straight to the kit (its answer, reported when not 0).
    AudioKit::Result set3DAttributes(const AudioKit::Vector3* position, const AudioKit::Vector3* velocity);
    AudioKit::Result set3DDopplerLevel(float level);
    AudioKit::Result set3DMinMaxDistance(float minDistance, float maxDistance);
    AudioKit::Result set3DPanLevel(float level);
    AudioKit::Result set3DSpread(float degrees);
    AudioKit::Result set3DConeOrientation(const AudioKit::Vector3& orientation);
    AudioKit::Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    AudioKit::Result setChannelGroup(AudioKit::ChannelGroup* group);
    AudioKit::Result setCallback(AudioKit::ChannelCallback callback);
    AudioKit::Result setDelay(int delayType, uint32_t high, uint32_t low);
    AudioKit::Result setMute(bool mute);
    AudioKit::Result setPan(float pan);
    AudioKit::Result setPriority(int32_t priority);
    AudioKit::Result setReverbProperties(const AudioKit::ReverbChannelProperties* properties);
    AudioKit::Result SetPositionPCM(uint32_t sample);
    AudioKit::Result SetPositionMS(uint32_t milliseconds);
    AudioKit::Result SetLoop(bool loop);

    // The buffered words of the type, never the kit's.
    AudioKit::Result getDelay(int delayType, uint32_t* high, uint32_t* low) const;
    AudioKit::Result isPlaying(bool* playing) const;
    AudioKit::Result isVirtual(bool* isVirtualVoice) const;
    AudioKit::Result getReverbProperties(AudioKit::ReverbChannelProperties* properties) const;

    // Composed values: the owner writes the factors, then asks for the update (nothing without a kit channel).
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();

    void SetFMODChannel(AudioKit::Channel* channel);
    void ApplyBufferedParameters();
    // Ends the channel: through the kit's end callback with a kit channel, at once without one. The instance is
    // gone afterwards.
    void Stop();
    // Retries positions the kit was not ready for.
    void Update();
    void Refresh3DSettings(int32_t revision);
    // The plug-in unit of the kind the audio manager chose, made through the creator and kept on the channel.
    using PluginCreator = AudioKit::DSP* (*)(int kind, void* spatializerData);
    AudioKit::DSP* CreatePluginDSP(int kind, void* spatializerData, PluginCreator creator);

    static AudioKit::Result FMODChannelCallback(AudioKit::Channel* channel, AudioKit::ChannelCallbackType type, void* userData);
    // The instance whose user data the kit channel carries, or null.
    static SoundChannelInstance* FromKitChannel(AudioKit::Channel* channel);

    AudioKit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    const ParameterBuffer& GetBuffer() const { return m_Buffer; }
    bool IsWaiting() const { return m_FMODChannel == nullptr; }

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    AudioKit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    SoundListNode<SoundChannelInstance> m_InstanceLink{this};
    SoundListNode<SoundChannelInstance> m_PendingLink{this};
    SoundListNode<SoundChannelInstance> m_ManagerLink{this};
    float m_Volume = 1.0f;
    float m_OneShotVolume = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    // Written by the owning source, read by the kit's rolloff callback on the mixer's side (one aligned float).
    float m_CustomRolloffAttenuation = 1.0f;
    int32_t m_3DRevision = 0;
    bool m_Paused = false;
    AudioKit::DSP* m_PluginDSP = nullptr;
    float m_AmbisonicGain = 1.0f;
    enum : uint8_t
    {
        kFlagOneShotScale = 1u,
        kFlagSpatializer = 2u
    };
    uint8_t m_Flags = 0;

private:
    friend class SoundChannel;
    void ReleasePluginDSP();
    SoundWeakShared<SoundChannelInstance>* m_Shared = nullptr;
};

template<>
const char* SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>();
