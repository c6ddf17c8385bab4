// Writes the test clips from the pattern of TestClipPattern.h with FFmpeg's encoders: H.264 + AAC in MP4 (or MOV),
// ProRes 4444 with alpha in MOV, PCM for tracks of more than two channels. The
// sample entry's declared depth can be set, so the alpha test meets 24 and 32.
#pragma once
#include <cstdint>
#include <string>

namespace MediaWriter
{
enum class VideoCodec
{
    kH264,
    kProRes4444,
};

struct ClipOptions
{
    VideoCodec codec = VideoCodec::kH264;
    bool quickTimeContainer = false;  // MOV; ProRes is always written as MOV
    int width = 320;
    int height = 180;
    int framesPerSecond = 30;
    int frameCount = 60;
    bool withAudio = true;
    int audioTrackCount = 1;  // with audio: this many copies of the tone, each a track of its own
    // Channels of each audio track, each with its own tone (TestClipPattern.h). Above 2 the tracks are 16-bit PCM
    // and the clip is MOV, the container that carries such tracks: AAC holds at most 8 channels and cuts the tone of
    // a 5.1 or 7.1 layout's low-frequency channel.
    int audioChannels = 2;
    int declaredDepth = 0;  // 0: as the muxer writes it; else stored in the video sample entry
};

// False with a message when an encoder is missing or a write fails.
bool WriteTestClip(const std::string& path, const ClipOptions& options, std::string* error);
// Sets the depth field of the first video sample entry of the given type; false when there is none.
bool SetSampleEntryDepth(const std::string& path, const char fourCC[4], int depth);
}  // namespace MediaWriter
