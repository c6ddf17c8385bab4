// A video's audio track played through an audio source: a sample ring the video side fills and a "Video Audio"
// unit played on a channel of the source's dry group that drains it from the mixer thread, so the source's volume,
// spatialization, effects, pause and mute apply to the video's sound.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Audio/VideoSampleRing.h"
#include "Runtime/Audio/sound/SoundChannel.h"

namespace AudioKit
{
class DSP;
}

struct AudioSourceVideoFeed
{
    AudioKit::DSP* unit = nullptr;
    SoundChannel channel;
    VideoSampleRing ring;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    // Set when the source let go of the feed; writes are refused from then on.
    std::atomic<bool> released{false};
    // Scratch for a block whose channel count differs from the mixer's, sized at creation.
    float* scratch = nullptr;
    uint32_t scratchFrames = 0;
    // The kit the unit was made in; a restarted kit has freed it.
    uint32_t kitGeneration = 0;
    // The source holds one reference and the video side one; the last one frees the feed.
    std::atomic<int32_t> references{1};

    void Retain() { references.fetch_add(1); }
    void Release();
};

// The unit's read callback: the ring's samples, then silence for the rest of the block.
AudioKit::Result VideoFeedReadCallback(AudioKit::DSPState* state, const float* in, float* out, uint32_t length,
                                       int inChannels, int outChannels);
// Up to length frames from the feed's ring into a block of outChannels, silence after them.
void ReadVideoFeedBlock(AudioSourceVideoFeed& feed, float* out, uint32_t length, int outChannels);

// A feed of a video's own sound, which no audio source plays (a track the platform renders itself): played on the
// audio manager's "Video_Direct" group beside the master, without effects or listener volume and not muted by the
// player's pause, as the platform's sound would be. Null when audio is not
// started or the unit cannot be made. The caller holds the only reference and gives it back with ReleaseVideoFeed.
AudioSourceVideoFeed* CreateDirectVideoFeed(int32_t channels, int32_t sampleRate);
// Main thread: stops the feed's sound, frees its unit, marks it released (later writes are refused) and gives back
// one reference.
void ReleaseVideoFeed(AudioSourceVideoFeed* feed);
