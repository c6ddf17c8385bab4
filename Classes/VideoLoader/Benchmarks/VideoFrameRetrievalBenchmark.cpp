// Frame retrieval of a 1280 x 720 clip through the media loader (clip time -> the frame shown then, in BGRA)
// against decoding and converting the same frames straight with FFmpeg, in the same run. Neither side uploads:
// both end at the BGRA picture in memory.
#include <benchmark/benchmark.h>
#include <string>
#include "Classes/VideoLoader/AVFoundationMediaLoader.h"
#include "Platform/Host/HostRunLoop.h"
#include "Tools/MediaWriter/TestClipWriter.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace
{
constexpr int kFrames = 60;

const std::string& ClipPath()
{
    static std::string path;
    if (path.empty())
    {
        path = "/tmp/velmo-benchmark-720p.mp4";
        MediaWriter::ClipOptions options;
        options.width = 1280;
        options.height = 720;
        options.frameCount = kFrames;
        options.withAudio = false;
        MediaWriter::WriteTestClip(path, options, nullptr);
    }
    return path;
}

void BM_LoaderFrameRetrieval(benchmark::State& state)
{
    HostRunLoop::Reset();
    HostRunLoop::ConfigureClock(30, false);
    PlayerPriv priv;
    AVFoundationMediaLoader loader(&priv, false);
    loader.OpenWithURL(core::string(ClipPath().c_str()));
    for (int i = 0; i < 20 && !loader.IsReady(); ++i)
        HostRunLoop::RunOnce();
    if (!loader.IsReady())
    {
        state.SkipWithError("the loader did not become ready");
        return;
    }
    int frame = 0;
    for (auto _ : state)
    {
        // Half a frame in, so each time falls on the next frame.
        MediaKit::MediaPixelBufferRef picture =
            loader.CopyPixelBufferForItemTime(MediaKit::MediaTimeMakeWithSeconds((frame + 0.5) / 30.0, 600000));
        benchmark::DoNotOptimize(picture);
        frame = (frame + 1) % kFrames;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectFFmpegFrames(benchmark::State& state)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, ClipPath().c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0)
    {
        state.SkipWithError("no clip");
        return;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> bgra(1280 * 720 * 4);
    for (auto _ : state)
    {
        bool got = false;
        while (!got)
        {
            int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
            {
                got = true;
                break;
            }
            if (received == AVERROR_EOF)
            {
                av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(codec);
                continue;
            }
            if (av_read_frame(format, packet) < 0)
            {
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                      frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t* planes[1] = {bgra.data()};
        int strides[1] = {frame->width * 4};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        benchmark::DoNotOptimize(bgra.data());
    }
    state.SetItemsProcessed(state.iterations());
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}
}  // namespace

BENCHMARK(BM_LoaderFrameRetrieval)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFFmpegFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
