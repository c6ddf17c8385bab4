// A 1280 x 720 clip's frames into a GL texture, frame after frame by clip time, through the media loader and the
// video texture cache, against decoding and converting the same frames straight with FFmpeg and uploading them
// into one texture with GL, in the same run on surfaceless Mesa. glFinish ends each frame, so the upload counts.
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include "Classes/Velmo/CVTextureCache.h"
#include "Classes/VideoLoader/Benchmarks/DirectFrameDecoder.h"
#include "Platform/EGL/EaglContext.h"

namespace
{
using video_benchmarks::kClipFrames;
using video_benchmarks::kClipHeight;
using video_benchmarks::kClipWidth;

// One ES 3 context for the whole run, current on the benchmark thread.
bool ContextCurrent()
{
    static const bool current = [] {
        if (!EaglContext::OpenDisplay(false))
            return false;
        EaglContext* context = EaglContext::Create(3, nullptr);
        return context != nullptr && EaglContext::SetCurrentContext(context);
    }();
    return current;
}

void BM_LoaderThroughTextureCache(benchmark::State& state)
{
    if (!ContextCurrent())
    {
        state.SkipWithError("no GL context");
        return;
    }
    PlayerPriv priv;
    AVFoundationMediaLoader loader(&priv, false);
    const bool ready = video_benchmarks::OpenClipUntilReady(loader);
    VideoTextureCache* cache = CreateVideoTextureCache();
    if (!ready || cache == nullptr)
    {
        state.SkipWithError("the loader did not become ready or the cache was not made");
        return;
    }
    VideoCacheTexture* shown = nullptr;
    int frame = 0;
    for (auto _ : state)
    {
        // Half a frame in, so each time falls on the next frame; the texture shown before goes back to the cache.
        MediaKit::MediaPixelBufferRef picture =
            loader.CopyPixelBufferForItemTime(MediaKit::MediaTimeMakeWithSeconds((frame + 0.5) / 30.0, 600000));
        if (picture)
        {
            VideoCacheTexture* texture = CreateTextureFromVideoImage(cache, picture.get(), picture->width, picture->height);
            ReleaseVideoCacheTexture(shown);
            shown = texture;
        }
        glFinish();
        frame = (frame + 1) % kClipFrames;
    }
    ReleaseVideoCacheTexture(shown);
    ReleaseVideoTextureCache(cache);
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectFFmpegAndGLUpload(benchmark::State& state)
{
    video_benchmarks::DirectFrameDecoder decoder;
    if (!ContextCurrent() || !decoder.Open(video_benchmarks::Clip720p()))
    {
        state.SkipWithError("no GL context or no clip");
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, kClipWidth, kClipHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    for (auto _ : state)
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kClipWidth, kClipHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, decoder.NextBgra());
        glFinish();
    }
    glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations());
}
}  // namespace

BENCHMARK(BM_LoaderThroughTextureCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFFmpegAndGLUpload)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
