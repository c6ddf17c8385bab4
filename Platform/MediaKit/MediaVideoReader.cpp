/*
 * Turns a requested time into a picture by running demuxer packets through a decoder and keeping
 * two frames: m_Frame, the one current at the time asked, and m_Pending, decoded ahead of it.
 * HasNewFrameForTime moves the pair forward by swapping them and seeks when the time lies before
 * the current frame; CopyFrameForTime runs it first, then converts the current frame to BGRA. The
 * seconds kept beside the frames decide what is current and what was already shown, and Close
 * resets them together.
 */
#include "Platform/MediaKit/MediaVideoReader.h"
#include <cmath>
#include "Platform/MediaKit/MediaLibraries.h"

namespace MediaKit
{
namespace
{
// Half a millisecond: frame times read back from a container are not exact multiples of the frame length.
constexpr double kTimeSlack = 0.0005;
}

MediaVideoReader::~MediaVideoReader()
{
    Close();
}

bool MediaVideoReader::Open(const MediaAsset& asset, const MediaAssetTrack& track, std::string* error)
{
    Close();
    m_Format = OpenMediaContainer(asset.URL(), asset.ResourceLoaderDelegate(), error);
    if (!m_Format || track.streamIndex < 0 || track.streamIndex >= static_cast<int>(m_Format->nb_streams))
    {
        Close();
        return false;
    }
    m_Stream = track.streamIndex;
    AVStream* stream = m_Format->streams[m_Stream];
    const AVCodec* decoder = MediaCalls().avcodec_find_decoder(stream->codecpar->codec_id);
    m_Codec = decoder ? MediaCalls().avcodec_alloc_context3(decoder) : nullptr;
    if (!m_Codec || MediaCalls().avcodec_parameters_to_context(m_Codec, stream->codecpar) < 0 || MediaCalls().avcodec_open2(m_Codec, decoder, nullptr) < 0)
    {
        if (error)
            *error = "no decoder for the video track";
        Close();
        return false;
    }
    // The demuxer then drops the other streams' packets, so DecodeNext does not read through audio
    // to reach a picture.
    for (unsigned i = 0; i < m_Format->nb_streams; ++i)
        if (static_cast<int>(i) != m_Stream)
            m_Format->streams[i]->discard = AVDISCARD_ALL;
    m_TimeBase = av_q2d(stream->time_base);
    m_Frame = MediaCalls().av_frame_alloc();
    m_Pending = MediaCalls().av_frame_alloc();
    m_Packet = MediaCalls().av_packet_alloc();
    return true;
}

void MediaVideoReader::Close()
{
    // Nothing of FFmpeg's is held before its libraries are loaded.
    if (MediaLibrariesLoaded())
    {
        // These calls take null, so Close also serves an Open that failed halfway and a reader
        // closed twice.
        MediaCalls().sws_freeContext(m_Scaler);
        MediaCalls().av_frame_free(&m_Frame);
        MediaCalls().av_frame_free(&m_Pending);
        MediaCalls().av_packet_free(&m_Packet);
        MediaCalls().avcodec_free_context(&m_Codec);
    }
    m_Scaler = nullptr;
    CloseMediaContainer(m_Format);
    m_Format = nullptr;
    m_Stream = -1;
    m_HasCurrent = m_HasPending = m_EndOfStream = false;
    m_CurrentSeconds = m_PendingSeconds = m_ShownSeconds = -1;
    for (MediaPixelBufferRef& buffer : m_Buffers)
        buffer.reset();
}

bool MediaVideoReader::DecodeNext()
{
    for (;;)
    {
        int got = MediaCalls().avcodec_receive_frame(m_Codec, m_Pending);
        if (got == 0)
        {
            int64_t pts = m_Pending->best_effort_timestamp != AV_NOPTS_VALUE ? m_Pending->best_effort_timestamp : m_Pending->pts;
            // A frame without a timestamp is placed just after the current one, which keeps it in
            // order and distinct from the frame shown.
            m_PendingSeconds = pts == AV_NOPTS_VALUE ? m_CurrentSeconds + kTimeSlack : pts * m_TimeBase;
            // Pictures beyond the largest side are refused like their tracks, whatever a damaged packet claims.
            if (m_Pending->width <= 0 || m_Pending->height <= 0 || m_Pending->width > kMediaMaxPictureSide ||
                m_Pending->height > kMediaMaxPictureSide)
                continue;
            m_HasPending = true;
            return true;
        }
        if (got == AVERROR_EOF)
        {
            m_EndOfStream = true;
            return false;
        }
        // EAGAIN asks for more input; other errors end this call without marking the end of the
        // stream.
        if (got != AVERROR(EAGAIN))
            return false;
        int read = MediaCalls().av_read_frame(m_Format, m_Packet);
        if (read < 0)
        {
            // A null packet starts draining: the decoder gives up the frames it still holds back,
            // then answers AVERROR_EOF, which ends the loop.
            MediaCalls().avcodec_send_packet(m_Codec, nullptr);
            continue;
        }
        if (m_Packet->stream_index == m_Stream)
            MediaCalls().avcodec_send_packet(m_Codec, m_Packet);
        MediaCalls().av_packet_unref(m_Packet);
    }
}

bool MediaVideoReader::SeekTo(double seconds)
{
    int64_t target = static_cast<int64_t>(std::floor(seconds / m_TimeBase));
    if (MediaCalls().av_seek_frame(m_Format, m_Stream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Without the flush, frames from the old position could still come out, and a decoder drained
    // at the end would take no more packets. m_ShownSeconds is left alone, so landing on the frame
    // last returned does not count as new.
    MediaCalls().avcodec_flush_buffers(m_Codec);
    m_HasCurrent = m_HasPending = m_EndOfStream = false;
    m_CurrentSeconds = m_PendingSeconds = -1;
    return true;
}

bool MediaVideoReader::HasNewFrameForTime(MediaTime time)
{
    if (!IsOpen() || !time.IsValid())
        return false;
    double seconds = MediaTimeGetSeconds(time);
    if (m_HasCurrent && seconds + kTimeSlack < m_CurrentSeconds)
        SeekTo(seconds);
    for (;;)
    {
        if (!m_HasPending && !m_EndOfStream && !DecodeNext())
            break;
        // At 30 fps a request for 0.5 s takes frame 15 and leaves frame 16, at 0.533 s, pending
        // for a later call. The slack keeps a frame stamped 0.5001 s from being passed over in
        // favour of frame 14.
        if (!m_HasPending || m_PendingSeconds > seconds + kTimeSlack)
        {
            // The first frame also stands for times before it.
            if (!m_HasCurrent && m_HasPending)
            {
                std::swap(m_Frame, m_Pending);
                m_CurrentSeconds = m_PendingSeconds;
                m_HasCurrent = true;
                m_HasPending = false;
                continue;
            }
            break;
        }
        std::swap(m_Frame, m_Pending);
        m_CurrentSeconds = m_PendingSeconds;
        m_HasCurrent = true;
        m_HasPending = false;
    }
    return m_HasCurrent && m_CurrentSeconds != m_ShownSeconds;
}

MediaPixelBufferRef MediaVideoReader::CopyFrameForTime(MediaTime time)
{
    HasNewFrameForTime(time);
    if (!m_HasCurrent)
        return nullptr;
    m_ShownSeconds = m_CurrentSeconds;
    return Convert(m_Frame);
}

MediaPixelBufferRef MediaVideoReader::Convert(const AVFrame* frame)
{
    // Width and height stay the same, so this only changes the pixel format; the cached context is
    // replaced when a frame's size or format differs.
    m_Scaler = MediaCalls().sws_getCachedContext(m_Scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_Scaler)
        return nullptr;
    // A buffer the caller still holds is left alone; one nobody holds is refilled in place.
    MediaPixelBufferRef* slot = nullptr;
    for (int i = 0; i < 3 && !slot; ++i)
    {
        MediaPixelBufferRef& candidate = m_Buffers[(m_NextBuffer + i) % 3];
        if (!candidate || candidate.use_count() == 1)
            slot = &candidate;
    }
    m_NextBuffer = (m_NextBuffer + 1) % 3;
    // With all three buffers held by callers, a fresh one is made and not kept in the pool.
    MediaPixelBufferRef buffer = slot && *slot ? *slot : std::make_shared<MediaPixelBuffer>();
    if (slot)
        *slot = buffer;
    buffer->width = frame->width;
    buffer->height = frame->height;
    buffer->stride = frame->width * 4;
    buffer->bytes.resize(static_cast<size_t>(buffer->stride) * frame->height);
    uint8_t* planes[1] = {buffer->bytes.data()};
    int strides[1] = {buffer->stride};
    MediaCalls().sws_scale(m_Scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return buffer;
}
}  // namespace MediaKit
