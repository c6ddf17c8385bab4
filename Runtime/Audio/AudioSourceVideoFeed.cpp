/*
 * Plays a video's sound through the mixer, which pulls samples from a ring buffer and hears
 * silence when the ring runs short. A feed is built in two steps, first its memory and then its
 * unit and channel, and is handed out only when both succeeded. A feed added to a source is held
 * by the source and the caller, a direct one by the caller alone. Teardown stops the channel and
 * releases the unit before it drops a reference, because the read callback works on the feed's own
 * memory.
 */
#include "Runtime/Audio/AudioSourceVideoFeed.h"
#include <algorithm>
#include <cstring>
#include "Platform/AudioKit/AudioKitChannel.h"
#include "Platform/AudioKit/AudioKitDSP.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
constexpr const char* kFeedFile = "Runtime/Audio/AudioSourceVideoFeed";
// This is a chunk size and not a limit on the mixer's block: 2500 frames are converted as 1024,
// 1024 and 452.
constexpr uint32_t kScratchFrames = 1024;

// Either buffer may be missing, since MakeFeed also calls this for a half-built feed. The unit and
// channel are not touched here, so they must be gone already. Each buffer is freed under the
// memory label it was allocated with.
void FreeFeed(AudioSourceVideoFeed* feed)
{
    if (feed->ring.buffer != nullptr)
        VELMO_FREE(kMemAudio, feed->ring.buffer);
    if (feed->scratch != nullptr)
        VELMO_FREE(kMemVideo, feed->scratch);
    VELMO_DELETE(feed, kMemVideo);
}

// The unit and its channel; false (with the kit's error logged) when either cannot be made.
bool CreateVideoAudioUnit(AudioKit::System& system, AudioKit::ChannelGroup* group, AudioSourceVideoFeed& feed)
{
    AudioKit::DSPDescription description = {};
    // One byte less than the field is copied, so the zeroed description keeps its terminator.
    std::strncpy(description.name, "Video Audio", sizeof description.name - 1);
    description.read = VideoFeedReadCallback;
    // The callback gets the feed back from this pointer, so the feed must stay at its address for
    // as long as the unit can run.
    description.userData = &feed;
    AudioKit::DSP* unit = nullptr;
    if (!CheckAudioKitResult(system.createDSP(&description, &unit), kFeedFile, __LINE__,
                             "system->createDSP(&dspDesc, &customdsp)") ||
        unit == nullptr)
        return false;
    AudioKit::Channel* channel = nullptr;
    // Started paused, so that the mode and the frequency are set before anything is heard.
    if (!CheckAudioKitResult(system.playDSP(unit, group, true, &channel), kFeedFile, __LINE__,
                             "system->playDSP(FMOD_CHANNEL_FREE, customdsp, true, &customchannel)") ||
        channel == nullptr)
    {
        // The feed does not know the unit yet, so nobody else would release it.
        unit->release();
        return false;
    }
    CheckAudioKitResult(channel->setMode(AudioKit::kModeSoftware | AudioKit::kMode3D | AudioKit::kModeLoopNormal),
                        kFeedFile, __LINE__, "customchannel->setMode(mode)");
    // The ring holds samples at the track's own rate. Another frequency here would shift the pitch
    // and drain the ring too fast or too slowly.
    CheckAudioKitResult(channel->setFrequency(static_cast<float>(feed.sampleRate)), kFeedFile, __LINE__,
                        "customchannel->setFrequency(sampleRate)");
    feed.unit = unit;
    // Remembered so that ReleaseVideoFeed can tell whether this unit still exists.
    if (const AudioManager* manager = GetAudioManagerIfExists())
        feed.kitGeneration = manager->GetKitGeneration();
    feed.channel = SoundChannel::Create(SoundHandle(), true);
    feed.channel->SetFMODChannel(channel);
    // Once the pause is lifted the mixer thread may call the read callback, which is why the ring
    // and the scratch are made before the unit.
    feed.channel->m_Paused = false;
    feed.channel->UpdatePauseState();
    return true;
}

// Null, with the reason logged, for a layout no feed takes or when the ring or the scratch cannot be had: the
// track is then not heard, and nothing else changes.
AudioSourceVideoFeed* MakeFeed(int32_t channels, int32_t sampleRate)
{
    if (channels <= 0 || sampleRate <= 0 || static_cast<uint32_t>(channels) > kVideoFeedMaxChannels)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Video audio feed refused: %d channels at %d Hz (a feed takes 1 to %u channels).", channels,
                               sampleRate, kVideoFeedMaxChannels);
        return nullptr;
    }
    AudioSourceVideoFeed* feed = VELMO_NEW(AudioSourceVideoFeed, kMemVideo)();
    feed->channels = channels;
    feed->sampleRate = sampleRate;
    // The capacity is set first because the allocation below takes its size from it.
    feed->ring.capacity = VideoSampleRingCapacity(static_cast<uint32_t>(channels), static_cast<uint32_t>(sampleRate));
    feed->ring.buffer = static_cast<uint8_t*>(VELMO_MALLOC_NULL(kMemAudio, feed->ring.capacity));
    feed->scratchFrames = kScratchFrames;
    feed->scratch = static_cast<float*>(VELMO_MALLOC_NULL(kMemVideo, sizeof(float) * kScratchFrames * static_cast<size_t>(channels)));
    if (feed->ring.buffer == nullptr || feed->scratch == nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Video audio feed refused: its %u-byte sample ring could not be allocated.", feed->ring.capacity);
        FreeFeed(feed);
        return nullptr;
    }
    return feed;
}
}  // namespace

// The subtraction answers the count before it, so just the call that finds 1 frees the feed, even
// when both holders let go at once. A caller must not touch the feed afterwards.
void AudioSourceVideoFeed::Release()
{
    if (references.fetch_sub(1) == 1)
        FreeFeed(this);
}

void ReadVideoFeedBlock(AudioSourceVideoFeed& feed, float* out, uint32_t length, int outChannels)
{
    // Lengths come in frames while the ring counts single samples: 512 frames for a stereo mixer
    // are 1024 samples.
    const uint32_t samples = length * static_cast<uint32_t>(outChannels);
    const uint32_t channels = static_cast<uint32_t>(feed.channels);
    uint32_t filled = 0;
    if (channels == static_cast<uint32_t>(outChannels))
        filled = VideoSampleRingRead(feed.ring, out, samples, channels);
    else if (feed.scratch != nullptr)
    {
        // Other layouts go through the scratch a block at a time: mono to both sides, more channels cut to the
        // mixer's.
        uint32_t frame = 0;
        while (frame < length)
        {
            uint32_t want = std::min(length - frame, feed.scratchFrames);
            // The ring is asked for samples and the answer is turned back into frames: 1536
            // samples of a 6-channel track are 256 frames.
            uint32_t got = VideoSampleRingRead(feed.ring, feed.scratch, want * channels, channels) / channels;
            for (uint32_t f = 0; f < got; ++f)
                for (int c = 0; c < outChannels; ++c)
                    out[(frame + f) * outChannels + c] =
                        feed.scratch[f * channels + std::min(static_cast<uint32_t>(c), channels - 1)];
            frame += got;
            // A short read means the ring has run dry. The mixer is not kept waiting, and the rest
            // of the block becomes silence below.
            if (got < want)
                break;
        }
        filled = frame * static_cast<uint32_t>(outChannels);
    }
    std::fill(out + filled, out + samples, 0.0f);
}

AudioKit::Result VideoFeedReadCallback(AudioKit::DSPState* state, const float*, float* out, uint32_t length, int,
                                       int outChannels)
{
    void* data = nullptr;
    if (state != nullptr && state->instance != nullptr)
        CheckAudioKitResult(state->instance->getUserData(&data), kFeedFile, __LINE__, "dsp->getUserData((void**)&data)");
    // The block is written in full on either path, so the mixer never plays what was left in the
    // buffer.
    if (data == nullptr)
        std::fill(out, out + length * static_cast<uint32_t>(outChannels), 0.0f);
    else
        ReadVideoFeedBlock(*static_cast<AudioSourceVideoFeed*>(data), out, length, outChannels);
    return AudioKit::kOk;
}

AudioSourceVideoFeed* AudioSource::AddVideoFeed(int32_t channels, int32_t sampleRate)
{
    if (channels <= 0 || sampleRate <= 0)
        return nullptr;
    // Comes before the test of m_DryGroup, the group the unit is played on.
    SetupGroups();
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || !manager->IsAudioStarted() || m_DryGroup == nullptr)
        return nullptr;
    AudioSourceVideoFeed* feed = MakeFeed(channels, sampleRate);
    if (feed == nullptr)
        return nullptr;
    if (!CreateVideoAudioUnit(*manager->GetKitSystem(), m_DryGroup, *feed))
    {
        // Freeing the memory is enough, as a failed CreateVideoAudioUnit leaves no unit or channel
        // in the feed.
        FreeFeed(feed);
        return nullptr;
    }
    // The list takes over the reference the feed was born with, and Retain raises the count to 2.
    m_VideoFeeds.push_back(feed);
    feed->Retain();  // the caller's reference
    RebuildEffectChain();
    UpdateCache(false);
    // So far the channel has only its mode, frequency and pause state, so the source's settings
    // are applied to it now.
    if (SoundChannelInstance* instance = feed->channel.Get())
        ApplyProperties(*instance, false);
    UpdatePauseState();
    if (!m_Listed)
    {
        manager->AddActiveSource(this);
        m_Listed = true;
    }
    return feed;
}

void AudioSource::ReleaseVideoFeeds()
{
    // The member list is emptied before the first release, so nothing finds a feed in it that is
    // already being torn down.
    std::vector<AudioSourceVideoFeed*> feeds;
    feeds.swap(m_VideoFeeds);
    for (AudioSourceVideoFeed* feed : feeds)
        ReleaseVideoFeed(feed);
}

AudioSourceVideoFeed* CreateDirectVideoFeed(int32_t channels, int32_t sampleRate)
{
    if (channels <= 0 || sampleRate <= 0)
        return nullptr;
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || !manager->IsAudioStarted() || manager->GetChannelGroupVideoDirect() == nullptr)
        return nullptr;
    AudioSourceVideoFeed* feed = MakeFeed(channels, sampleRate);
    if (feed == nullptr)
        return nullptr;
    if (!CreateVideoAudioUnit(*manager->GetKitSystem(), manager->GetChannelGroupVideoDirect(), *feed))
    {
        FreeFeed(feed);
        return nullptr;
    }
    return feed;
}

void ReleaseVideoFeed(AudioSourceVideoFeed* feed)
{
    if (feed == nullptr)
        return;
    const AudioManager* manager = GetAudioManagerIfExists();
    // After a restart of the kit the unit and its channel went with the old kit: nothing is left to stop.
    if (manager != nullptr && manager->IsAudioStarted() && manager->GetKitGeneration() == feed->kitGeneration)
    {
        // The channel stops before the unit it plays is released.
        if (SoundChannelInstance* instance = feed->channel.Get())
            instance->Stop();
        if (feed->unit != nullptr)
            CheckAudioKitResult(feed->unit->release(), kFeedFile, __LINE__, "dsp->release()");
    }
    feed->channel.Reset();
    feed->unit = nullptr;
    // Set before the reference is given back, as Release may free the feed. The other holder, if
    // there is one, sees the flag and keeps valid memory.
    feed->released.store(true);
    feed->Release();
}
