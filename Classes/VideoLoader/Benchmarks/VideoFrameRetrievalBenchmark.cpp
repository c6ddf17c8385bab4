// Frame retrieval of a 1280 x 720 clip through the media loader (clip time -> the frame shown then, in BGRA)
// against decoding and converting the same frames straight with FFmpeg, in the same run. Neither side uploads:
// both end at the BGRA picture in memory (the shell's VideoTextureFrameBenchmark adds the GL upload).
#include <benchmark/benchmark.h>
#include <string>
#include "Classes/VideoLoader/Benchmarks/DirectFrameDecoder.h"

namespace
{
using video_benchmarks::kClipFrames;

void BM_LoaderFrameRetrieval(benchmark::State& state)
{
    PlayerPriv priv;
    AVFoundationMediaLoader loader(&priv, false);
    if (!video_benchmarks::OpenClipUntilReady(loader))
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
        frame = (frame + 1) % kClipFrames;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectFFmpegFrames(benchmark::State& state)
{
    video_benchmarks::DirectFrameDecoder decoder;
    if (!decoder.Open(video_benchmarks::Clip720p()))
    {
        state.SkipWithError("no clip");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.NextBgra());
    state.SetItemsProcessed(state.iterations());
}
}  // namespace

BENCHMARK(BM_LoaderFrameRetrieval)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFFmpegFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
