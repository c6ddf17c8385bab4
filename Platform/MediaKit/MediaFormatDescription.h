// What an asset track declares about its samples: the media subtype, the picture's declared depth, the audio format.
#pragma once
#include <cstdint>

namespace MediaKit
{
constexpr uint32_t MediaFourCC(char a, char b, char c, char d)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

// Audio the player hands on: at most this many channels a track (taps, direct output and feeds all take this count);
// a track of more is down-mixed to it.
constexpr int kMediaAudioMaxChannels = 8;
// Tracks beyond these are refused as damaged input: no mixer takes more channels, and no clip is sampled faster.
constexpr int kMediaAudioMaxSourceChannels = 64;
constexpr int kMediaAudioMaxSampleRate = 384000;

struct MediaFormatDescription
{
    uint32_t mediaSubType = 0;  // four-character code, first character in the high byte
    bool hasDepthExtension = false;
    int depth = 0;
    int channelsPerFrame = 0;        // audio: the channels the track plays with, at most kMediaAudioMaxChannels
    int sourceChannelsPerFrame = 0;  // audio: the channels the container holds (more when down-mixed)
    double sampleRate = 0;     // audio
};
}  // namespace MediaKit
