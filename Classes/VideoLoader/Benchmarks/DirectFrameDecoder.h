// What the video benchmarks share: the writer's 1280 x 720 clip (written once per process), the media loader opened
// on it until ready, and what they measure the loader against: the clip decoded frame after frame straight with
// FFmpeg and converted to BGRA, looping at its end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Classes/VideoLoader/AVFoundationMediaLoader.h"
#include "Platform/Host/HostRunLoop.h"
#include "Tools/MediaWriter/TestClipWriter.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace video_benchmarks
{
constexpr int kClipFrames = 60;
constexpr int kClipWidth = 1280;
constexpr int kClipHeight = 720;

inline const std::string& Clip720p()
{
    static std::string path;
    if (path.empty())
    {
        path = "/tmp/velmo-benchmark-720p.mp4";
        MediaWriter::ClipOptions options;
        options.width = kClipWidth;
        options.height = kClipHeight;
        options.frameCount = kClipFrames;
        options.withAudio = false;
        MediaWriter::WriteTestClip(path, options, nullptr);
    }
    return path;
}

// The loader on the clip, its keys loaded on a fixed 30 fps main queue; false when it did not become ready.
inline bool OpenClipUntilReady(AVFoundationMediaLoader& loader)
{
    HostRunLoop::Reset();
    HostRunLoop::ConfigureClock(30, false);
    loader.OpenWithURL(core::string(Clip720p().c_str()));
    for (int i = 0; i < 20 && !loader.IsReady(); ++i)
        HostRunLoop::RunOnce();
    return loader.IsReady();
}

class DirectFrameDecoder
{
public:
    DirectFrameDecoder() : m_Bgra(static_cast<size_t>(kClipWidth) * kClipHeight * 4) {}
    ~DirectFrameDecoder()
    {
        sws_freeContext(m_Scaler);
        av_frame_free(&m_Frame);
        av_packet_free(&m_Packet);
        avcodec_free_context(&m_Codec);
        avformat_close_input(&m_Format);
    }
    DirectFrameDecoder(const DirectFrameDecoder&) = delete;
    DirectFrameDecoder& operator=(const DirectFrameDecoder&) = delete;

    bool Open(const std::string& path)
    {
        if (avformat_open_input(&m_Format, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(m_Format, nullptr) < 0)
            return false;
        m_Stream = av_find_best_stream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_Stream < 0)
            return false;
        const AVCodec* decoder = avcodec_find_decoder(m_Format->streams[m_Stream]->codecpar->codec_id);
        m_Codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(m_Codec, m_Format->streams[m_Stream]->codecpar);
        m_Packet = av_packet_alloc();
        m_Frame = av_frame_alloc();
        return avcodec_open2(m_Codec, decoder, nullptr) == 0;
    }

    // The next frame (the first again after the last) in BGRA, kClipWidth x kClipHeight, rows of width x 4 bytes.
    const uint8_t* NextBgra()
    {
        for (;;)
        {
            const int received = avcodec_receive_frame(m_Codec, m_Frame);
            if (received == 0)
                break;
            if (received == AVERROR_EOF)
            {
                av_seek_frame(m_Format, m_Stream, 0, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(m_Codec);
                continue;
            }
            if (av_read_frame(m_Format, m_Packet) < 0)
            {
                avcodec_send_packet(m_Codec, nullptr);
                continue;
            }
            if (m_Packet->stream_index == m_Stream)
                avcodec_send_packet(m_Codec, m_Packet);
            av_packet_unref(m_Packet);
        }
        m_Scaler = sws_getCachedContext(m_Scaler, m_Frame->width, m_Frame->height, static_cast<AVPixelFormat>(m_Frame->format), m_Frame->width,
                                        m_Frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t* planes[1] = {m_Bgra.data()};
        int strides[1] = {m_Frame->width * 4};
        sws_scale(m_Scaler, m_Frame->data, m_Frame->linesize, 0, m_Frame->height, planes, strides);
        return m_Bgra.data();
    }

private:
    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVPacket* m_Packet = nullptr;
    AVFrame* m_Frame = nullptr;
    SwsContext* m_Scaler = nullptr;
    int m_Stream = -1;
    std::vector<uint8_t> m_Bgra;
};
}  // namespace video_benchmarks
