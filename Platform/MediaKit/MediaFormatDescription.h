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

struct MediaFormatDescription
{
    uint32_t mediaSubType = 0;  // four-character code, first character in the high byte
    bool hasDepthExtension = false;
    int depth = 0;
    int channelsPerFrame = 0;  // audio
    double sampleRate = 0;     // audio
};
}  // namespace MediaKit
