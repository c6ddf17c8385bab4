// Decodes one video track of an asset into BGRA pixel buffers, for a requested time (the frame shown at that time).
#pragma once
#include <string>
#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaPixelBuffer.h"
#include "Platform/MediaKit/MediaTime.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace MediaKit
{
class MediaVideoReader
{
public:
    MediaVideoReader() = default;
    ~MediaVideoReader();
    MediaVideoReader(const MediaVideoReader&) = delete;
    MediaVideoReader& operator=(const MediaVideoReader&) = delete;

    bool Open(const MediaAsset& asset, const MediaAssetTrack& track, std::string* error);
    void Close();
    bool IsOpen() const { return m_Codec != nullptr; }

    // True when the frame shown at `time` differs from the last one returned.
    bool HasNewFrameForTime(MediaTime time);
    // The frame shown at `time` (the last frame at or before it), or null when decoding failed or time is invalid.
    MediaPixelBufferRef CopyFrameForTime(MediaTime time);
    // Presentation time of the last frame returned, in seconds; negative before the first.
    double LastFrameSeconds() const { return m_ShownSeconds; }
    bool ReachedEnd() const { return m_EndOfStream; }

private:
    bool DecodeNext();
    bool SeekTo(double seconds);
    MediaPixelBufferRef Convert(const AVFrame* frame);

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVFrame* m_Pending = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    int m_Stream = -1;
    double m_TimeBase = 0;
    double m_PendingSeconds = -1;  // a decoded frame not yet shown (its time is still ahead)
    double m_CurrentSeconds = -1;  // the decoded frame held in m_Frame
    double m_ShownSeconds = -1;
    bool m_HasCurrent = false;
    bool m_HasPending = false;
    bool m_EndOfStream = false;
    MediaPixelBufferRef m_Buffers[3];
    int m_NextBuffer = 0;
};
}  // namespace MediaKit
