// The single-writer single-reader ring of interleaved 32-bit samples between a video's audio track and the audio
// source that plays it. Free-running byte counters; a partial frame at the buffer's end is skipped, never split.
#pragma once
#include <atomic>
#include <cstdint>

struct VideoSampleRing
{
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;  // bytes, a power of two
    std::atomic<uint32_t> read{0};
    std::atomic<uint32_t> written{0};
};

// The most a feed takes: the video side hands on at most 8 channels a track, and no clip is sampled faster than this
// (the media layer refuses such tracks); a container's rate above it must not size a ring of gigabytes.
constexpr uint32_t kVideoFeedMaxChannels = 8;
constexpr uint32_t kVideoFeedMaxSampleRate = 384000;

// The largest power of two not above 8 x channels x rate - 1 bytes (one to two seconds of samples), with the channels
// and the rate bounded by the most a feed takes (so at most 16 MiB); 0 without channels or rate.
uint32_t VideoSampleRingCapacity(uint32_t channels, uint32_t sampleRate);
// Both answer the number of samples copied (whole frames only).
uint32_t VideoSampleRingWrite(VideoSampleRing& ring, const float* samples, uint32_t sampleCount, uint32_t channels);
uint32_t VideoSampleRingRead(VideoSampleRing& ring, float* destination, uint32_t samplesWanted, uint32_t channels);
