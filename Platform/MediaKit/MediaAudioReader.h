// Decodes one audio track of an asset into planar 32-bit float slices at the track's own rate, with the channel count
// its description declares (at most kMediaAudioMaxChannels: a track of more is down-mixed), so every consumer of the
// slices (taps, feeds, the direct output) takes the count the asset told the loader.
#pragma once
#include <string>
#include <vector>
#include "Platform/MediaKit/MediaAsset.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace MediaKit
{
class MediaAudioReader
{
public:
    MediaAudioReader() = default;
    ~MediaAudioReader();
    MediaAudioReader(const MediaAudioReader&) = delete;
    MediaAudioReader& operator=(const MediaAudioReader&) = delete;

    bool Open(const MediaAsset& asset, const MediaAssetTrack& track, std::string* error);
    void Close();
    bool IsOpen() const { return m_Codec != nullptr; }
    // The channels Read writes, at most kMediaAudioMaxChannels; SourceChannels is what the decoder gives.
    int Channels() const { return m_Channels; }
    int SourceChannels() const { return m_SourceChannels; }
    int SampleRate() const { return m_SampleRate; }
    // Starts again from the frame at this time.
    void SeekTo(double seconds);
    // Up to `frames` frames into one buffer per channel (each of at least `frames` floats); answers the frames
    // written, fewer only at the end of the track.
    int Read(float* const* channels, int frames);

private:
    bool DecodeMore();

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwrContext* m_Resampler = nullptr;
    int m_Stream = -1;
    int m_Channels = 0;
    int m_SourceChannels = 0;
    int m_SampleFormat = -1;  // the decoder's, which the resampler was set up for
    int m_SampleRate = 0;
    bool m_EndOfStream = false;
    double m_SkipSeconds = 0;  // after a seek, decoded samples before the target are dropped
    double m_TimeBase = 0;
    std::vector<std::vector<float>> m_Pending;  // decoded, not yet read
    std::vector<std::vector<float>> m_Decoded;  // one frame at the source's channel count, when that differs
    size_t m_PendingStart = 0;
};
}  // namespace MediaKit
