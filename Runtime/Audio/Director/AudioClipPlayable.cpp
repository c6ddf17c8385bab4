/*
 * Plays an audio clip as a node of a playable graph, with its start and end set on the mixer's
 * sample clock and not by the frame. Seeks, speed changes and new delays only leave marks, which
 * the next OnApply reads and clears. When something has changed, OnApply calls Start, which makes
 * a channel or schedules the present one again. AdvanceTime meanwhile counts the same delays down
 * in graph time. The channel is reached through GetChannel, which answers null once the kit it
 * came from is gone.
 */
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include <cmath>
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/Director/AudioClipPlayable";
// A macro and not a function, so that __LINE__ names the line of the failing call.
#define CLIP_PLAYABLE_CHECK(call, text) CheckAudioKitResult((call), kSourceFile, __LINE__, (text))

// The kit takes the 64-bit clock as two 32-bit halves, the high one first: tick 4294967298 is
// passed as 1 and 2.
void SetClockDelay(SoundChannelInstance& channel, AudioKit::DelayType type, uint64_t tick)
{
    CLIP_PLAYABLE_CHECK(channel.setDelay(static_cast<int>(type), static_cast<uint32_t>(tick >> 32), static_cast<uint32_t>(tick)),
                        "m_Channel->setDelay(type, hi, lo)");
}

// Adding 0.5 rounds to the nearest tick: 0.0333 s at 44100 Hz is 1468.53 and gives 1469. This
// holds for positive times, and the callers pass no others.
uint64_t TicksFor(int32_t sampleRate, double seconds)
{
    return static_cast<uint64_t>(static_cast<double>(sampleRate) * seconds + 0.5);
}
}  // namespace

AudioClipPlayable::AudioClipPlayable() = default;

AudioClipPlayable::~AudioClipPlayable()
{
    StopChannel();
}

AudioClipPlayable* AudioClipPlayable::Create(PlayableGraph& graph, AudioClip* clip, bool looped)
{
    AudioClipPlayable* playable = VELMO_NEW(AudioClipPlayable, kMemDirector)();
    PlayableGraph::AddPlayable(graph, *playable);
    playable->SetClip(clip);
    playable->SetLooped(looped);
    return playable;
}

SoundChannelInstance* AudioClipPlayable::GetChannel() const
{
    // A channel of a kit that has since been restarted (or shut down) ended with it.
    return AudioPlayableKit() != nullptr && m_ChannelGeneration == AudioPlayableKitGeneration() ? m_Channel.Get() : nullptr;
}

void AudioClipPlayable::StopChannel()
{
    if (SoundChannelInstance* channel = GetChannel())
        channel->Stop();
    // Runs even when GetChannel answered null, so a handle from an earlier kit is dropped too.
    m_Channel.Reset();
}

ScriptClass AudioClipPlayable::GetScriptClass() const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host == nullptr)
        return nullptr;
    // A managed instance may be of a class of its own, so it is asked first. The core class serves
    // nodes without one.
    return HasManagedInstance() ? host->ClassOf(GetManagedInstance()) : host->CoreClass(kCoreClassAudioClipPlayable);
}

void AudioClipPlayable::PrepareFrame(PlayableVisit& visit)
{
    const float speed = visit.info != nullptr ? visit.info->effectiveSpeed : 1.0f;
    // The tolerance keeps rounding noise from counting as a new speed: a step from 1.0 to
    // 1.0000001 is ignored, while one to 1.5 makes the next OnApply call Start.
    if (std::fabs(m_LastSpeed - speed) > 0.000001f)
    {
        m_LastSpeed = speed;
        m_Changed = true;
    }
    Playable::PrepareFrame(visit);
}

void AudioClipPlayable::SetTime(double time)
{
    // OnApply answers this mark by stopping the channel, as Start sets a position only on a
    // channel it has just made.
    m_SeekPending = true;
    Playable::SetTime(time);
}

void AudioClipPlayable::OnApplicationPause(bool paused)
{
    if (!paused)
        return;
    StopChannel();
    // With this cleared, the next active OnApply starts the clip again from the node's current
    // time, so nothing needs doing on resume.
    m_IsPlaying = false;
}

void AudioClipPlayable::OnPlayStateChanged(int32_t state)
{
    if (state != kPlayStatePaused || !m_IsPlaying)
        return;
    StopChannel();
    m_IsPlaying = false;
}

void AudioClipPlayable::Destroy()
{
    StopChannel();
    AudioPlayable::Destroy();
}

void AudioClipPlayable::AdvanceTime(double dt)
{
    // A time that was just set is kept as it is for this step, and the delays are not counted down
    // either.
    if (HasFlag(kPlayableTimeSet))
    {
        SetFlag(kPlayableTimeSet, false);
        return;
    }
    bool pauseAfter = false;
    // Both delays run from the same moment, so the pause cuts dt before the start delay takes its
    // share. With dt 0.033, a pause delay of 0.02 and a start delay of 0.01, the time moves by
    // 0.01 and the node then pauses.
    if (m_PauseDelay > 0.0)
    {
        if (m_PauseDelay - dt <= 0.0)
        {
            // Time runs up to the pause and no further.
            dt = m_PauseDelay;
            m_PauseDelay = 0.0;
            pauseAfter = true;
        }
        else
            m_PauseDelay -= dt;
    }
    if (m_StartDelay > 0.0)
    {
        if (m_StartDelay - dt < 0.0)
        {
            dt -= m_StartDelay;
            m_StartDelay = 0.0;
        }
        else
        {
            m_StartDelay -= dt;
            dt = 0.0;
        }
    }
    Playable::AdvanceTime(dt);
    // Comes after the advance, so that the last stretch before the pause still counts.
    if (pauseAfter)
        SetPlayState(kPlayStatePaused);
    SetFlag(kPlayableTimeSet, false);
}

void AudioClipPlayable::OnGroupRefresh(AudioKit::System&)
{
    SoundChannelInstance* channel = GetChannel();
    if (channel == nullptr)
        return;
    CLIP_PLAYABLE_CHECK(channel->setChannelGroup(GetChannelGroup()), "m_Channel->setChannelGroup(m_ChannelGroup)");
    // This only ever pauses. Lifting the pause is left to Start.
    if (GetPlayState() != kPlayStatePlaying)
    {
        channel->m_Paused = true;
        channel->UpdatePauseState();
    }
}

void AudioClipPlayable::DetachFromGroup(AudioKit::System& system)
{
    SoundChannelInstance* channel = GetChannel();
    if (channel == nullptr)
        return;
    // Paused before the move, so the clip is not heard on the master group after leaving its own.
    channel->m_Paused = true;
    channel->UpdatePauseState();
    AudioKit::ChannelGroup* master = nullptr;
    if (CLIP_PLAYABLE_CHECK(system.getMasterChannelGroup(&master), "system->getMasterChannelGroup(&master)"))
        CLIP_PLAYABLE_CHECK(channel->setChannelGroup(master), "m_Channel->setChannelGroup(master)");
}

void AudioClipPlayable::ApplyWeight(float weight)
{
    SoundChannelInstance* channel = GetChannel();
    if (channel == nullptr)
        return;
    // The weight is the channel's own scale, so a target source's volume and the weight both apply.
    channel->m_OneShotVolume = weight;
    // The flag goes with the value above, and both must be set before UpdateVolume works out the
    // result.
    channel->m_Flags = static_cast<uint8_t>(channel->m_Flags | SoundChannelInstance::kFlagOneShotScale);
    channel->UpdateVolume();
}

void AudioClipPlayable::OnApply(AudioKit::System&, AudioSource* source, bool active, uint64_t samplePosition, int32_t sampleRate)
{
    // A restarted kit ended the channel with the old one: the node starts again as if it had not played.
    if (m_IsPlaying && m_ChannelGeneration != AudioPlayableKitGeneration())
        m_IsPlaying = false;
    if (!active)
    {
        // The channel is not cut off at once but given an end on the clock, so it stops at the
        // sample where this block begins.
        if (m_IsPlaying)
            if (SoundChannelInstance* channel = GetChannel())
                SetClockDelay(*channel, AudioKit::DelayType::kDspClockEnd, samplePosition);
    }
    else if (!m_IsPlaying || m_Changed || m_SeekPending)
    {
        if (m_SeekPending)
            StopChannel();
        Start(samplePosition, sampleRate);
    }
    // Set even when Start gave up, for instance on a null clip. It is then not tried again on each
    // pass, but only after a change, a seek or an inactive pass.
    m_IsPlaying = active;
    m_SeekPending = false;
    m_Changed = false;
    SoundChannelInstance* channel = GetChannel();
    if (channel == nullptr)
        return;
    if (source != nullptr)
    {
        source->AddPlayableChannel(m_Channel);
        return;
    }
    // Without a source the clip plays flat and dry.
    CLIP_PLAYABLE_CHECK(channel->set3DPanLevel(0.0f), "m_Channel->set3DPanLevel(0.0f)");
    CLIP_PLAYABLE_CHECK(channel->setPan(0.0f), "m_Channel->setPan(0.0f)");
    // The present properties are read first, so that only the room level changes.
    AudioKit::ReverbChannelProperties reverb;
    CLIP_PLAYABLE_CHECK(channel->getReverbProperties(&reverb), "m_Channel->getReverbProperties(&reverbProperties)");
    reverb.room = -10000;
    CLIP_PLAYABLE_CHECK(channel->setReverbProperties(&reverb), "m_Channel->setReverbProperties(&reverbProperties)");
}

void AudioClipPlayable::Start(uint64_t samplePosition, int32_t sampleRate)
{
    AudioClip* clip = m_Clip;
    // Without an output rate no latency or delay can be worked out: nothing starts.
    if (clip == nullptr || sampleRate <= 0)
        return;
    double start = m_StartDelay;
    double pause = m_PauseDelay;
    const double speed = m_LastSpeed;
    // The delays are in the node's time and the clock runs in real time: at speed 2, a delay of 1
    // s is 0.5 s on the clock. A speed near zero is left out, as the division would blow up.
    if (speed > 0.00001 && std::fabs(speed - 1.0) > 0.000001)
    {
        start /= speed;
        pause /= speed;
    }
    if (GetChannel() == nullptr)
    {
        const double latency = kAudioPlayableLatencySamples / static_cast<double>(sampleRate);
        const double frequency = static_cast<double>(clip->GetFrequency());
        // A negative time plays from the clip's start.
        const double time = std::max(0.0, GetTime());
        uint64_t position = static_cast<uint64_t>(frequency * time);
        // A start sooner than the latency cannot be met, so it is moved back and the clip skips
        // what would have been played by then. With a latency of 0.02 s, say, and a delay of 0.005
        // s, a 44100 Hz clip skips 661 frames.
        if (start < latency)
        {
            position += static_cast<uint64_t>((latency - start) * frequency);
            start = latency;
        }
        const uint64_t length = clip->GetSampleFrameCount();
        if (position > length)
        {
            // Past its end a clip that does not loop stays silent, while a looped one wraps: frame
            // 250000 of 100000 becomes 50000. The test for zero length guards the remainder below.
            if (length == 0 || !m_Looped)
                return;
            position %= length;
        }
        m_Channel = clip->CreateChannel(nullptr, true);
        // Must follow at once, because GetChannel compares this number and would otherwise hide
        // the new channel.
        m_ChannelGeneration = AudioPlayableKitGeneration();
        SoundChannelInstance* channel = GetChannel();
        if (channel == nullptr)
            return;
        channel->m_Pitch = static_cast<float>(speed);
        channel->UpdatePitch();
        CLIP_PLAYABLE_CHECK(channel->SetPositionPCM(static_cast<uint32_t>(position)), "m_Channel.SetPositionPCM(totalSeekPCM)");
        CLIP_PLAYABLE_CHECK(channel->setChannelGroup(GetChannelGroup()), "m_Channel.setChannelGroup(m_ChannelGroup)");
        CLIP_PLAYABLE_CHECK(channel->SetLoop(m_Looped), "m_Channel.SetLoop(m_Looped)");
    }
    SoundChannelInstance* channel = GetChannel();
    // At 48000 Hz, a start of 0.5 s from position 96000 falls on tick 120000. A zero delay sets
    // nothing on the clock.
    if (start > 0.0)
        SetClockDelay(*channel, AudioKit::DelayType::kDspClockStart, samplePosition + TicksFor(sampleRate, start));
    if (pause > 0.0)
        SetClockDelay(*channel, AudioKit::DelayType::kDspClockEnd, samplePosition + TicksFor(sampleRate, pause));
    // The pause is lifted last, when the position, group, loop and clock times are already in
    // place.
    channel->m_Paused = false;
    channel->UpdatePauseState();
}

void AudioClipPlayable::SetClip(AudioClip* clip)
{
    // The channel plays the clip it was made from, so it cannot be carried over to another.
    StopChannel();
    m_Clip = clip;
}

void AudioClipPlayable::SetLooped(bool looped)
{
    // Kept for channels made later, and passed on to the present one so that a playing clip
    // follows at once.
    m_Looped = looped;
    if (SoundChannelInstance* channel = GetChannel())
        CLIP_PLAYABLE_CHECK(channel->SetLoop(looped), "m_Channel.SetLoop(m_Looped)");
}

bool AudioClipPlayable::IsChannelPlaying() const
{
    SoundChannelInstance* channel = GetChannel();
    bool playing = false;
    // A kit call that fails counts as not playing.
    return channel != nullptr && channel->isPlaying(&playing) == AudioKit::kOk && playing;
}

void AudioClipPlayable::SetStartDelay(double delay)
{
    // An equal value leaves no mark, so setting the same delay every frame does not schedule the
    // channel again. A mark already there is kept until OnApply clears it.
    m_Changed = m_Changed || delay != m_StartDelay;
    m_StartDelay = delay;
}

void AudioClipPlayable::SetPauseDelay(double delay)
{
    m_Changed = m_Changed || delay != m_PauseDelay;
    m_PauseDelay = delay;
}
