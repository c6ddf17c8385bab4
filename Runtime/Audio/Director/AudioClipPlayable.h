// A clip in a playable graph: one AudioClip on a channel of its own, started on the DSP clock at the traversal's
// sample position plus its start delay (never sooner than the output's latency of 2048 samples), stopped at its
// pause delay, and restarted at its time after a seek.
#pragma once
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/Director/AudioPlayable.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"

// What the output adds to the start delay: a channel asked for now is heard from this many output samples on.
inline constexpr double kAudioPlayableLatencySamples = 2048.0;

class AudioClipPlayable final : public AudioPlayable
{
public:
    AudioClipPlayable();
    ~AudioClipPlayable() override;
    static AudioClipPlayable* Create(PlayableGraph& graph, AudioClip* clip, bool looped);

    void PrepareFrame(PlayableVisit& visit) override;
    void SetTime(double time) override;
    ScriptClass GetScriptClass() const override;
    void OnApplicationPause(bool paused) override;
    void OnPlayStateChanged(int32_t state) override;
    void Destroy() override;
    void AdvanceTime(double dt) override;
    bool SetInputConnection(Playable*, int32_t) override { return false; }

    void OnGroupRefresh(AudioKit::System& system) override;
    void OnApply(AudioKit::System& system, AudioSource* source, bool active, uint64_t samplePosition, int32_t sampleRate) override;
    void DetachFromGroup(AudioKit::System& system) override;
    void ApplyWeight(float weight) override;

    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const { return m_Clip; }
    void SetLooped(bool looped);
    bool GetLooped() const { return m_Looped; }
    bool IsChannelPlaying() const;
    void SetStartDelay(double delay);
    double GetStartDelay() const { return m_StartDelay; }
    void SetPauseDelay(double delay);
    double GetPauseDelay() const { return m_PauseDelay; }
    // The channel while it lives (waiting or playing), else null.
    SoundChannelInstance* GetChannel() const;
    bool IsNodePlaying() const { return m_IsPlaying; }

private:
    void Start(uint64_t samplePosition, int32_t sampleRate);
    void StopChannel();

    PPtr<AudioClip> m_Clip;
    bool m_Looped = false;
    bool m_IsPlaying = false;
    double m_StartDelay = 0.0;
    double m_PauseDelay = 0.0;
    bool m_SeekPending = false;
    bool m_Changed = false;
    float m_LastSpeed = 1.0f;
    SoundChannel m_Channel;
    uint32_t m_ChannelGeneration = 0;
};
