// What the platform media loader needs of its owner: the owner's private record (PlayerPriv) and the four
// audio-track table operations the audio output calls.
#pragma once
#include <cstdint>

class VideoLoaderOwner
{
public:
    virtual ~VideoLoaderOwner() = default;
    virtual bool IsAudioTrackEnabled(uint16_t track) = 0;
    virtual bool HasAudioTrackTarget(uint16_t track) = 0;
    // Always true; channels or rate 0 do nothing.
    virtual bool SetupAudioTrackFeed(uint16_t track, uint16_t channels, uint32_t sampleRate) = 0;
    // Interleaved 32-bit samples; false when the track has no live feed.
    virtual bool WriteAudioTrackSamples(uint16_t track, const float* samples, uint32_t frames) = 0;
};

// The owner's record, which the loader and its audio taps point to; it must outlive the loader's StopOutput.
struct PlayerPriv
{
    VideoLoaderOwner* playback = nullptr;
};
