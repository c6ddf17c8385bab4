// The main thread's share of a screenshot of a 1024x768 screen (read-back, job hand-off, writer
// start) against the bare read-back into a buffer. The previous write is awaited outside the timing:
// the encoder runs on the writer thread. Both runs evict the caches between iterations (outside the
// timing), as the encoder does for the capture: otherwise the bare copy would run from a hot cache.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"

namespace
{
const int32_t kWidth = 1024, kHeight = 768;

std::vector<uint8_t>& Frame()
{
    static std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight * 4, 0x5A);
    return frame;
}

void ScreenSize(int32_t& w, int32_t& h)
{
    w = kWidth;
    h = kHeight;
}

// Time spent inside the read-back, so that the capture's own overhead shows apart from it.
double g_ReadbackSeconds = 0;
bool Readback(int32_t, int32_t, int32_t w, int32_t h, uint8_t* rgba)
{
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(rgba, Frame().data(), static_cast<size_t>(w) * h * 4);
    g_ReadbackSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

void EvictCaches()
{
    static std::vector<uint8_t> sweep(64u << 20, 1);
    for (size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<uint8_t>(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep[0]);
}

void BM_BareReadback(benchmark::State& state)
{
    std::vector<uint8_t> pixels(Frame().size());
    for (auto _ : state)
    {
        Readback(0, 0, kWidth, kHeight, pixels.data());
        benchmark::DoNotOptimize(pixels[0]);
        state.PauseTiming();
        EvictCaches();
        state.ResumeTiming();
    }
}

void BM_CaptureScreenshotNow(benchmark::State& state)
{
    char pattern[] = "/tmp/velmo-capture-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    SetDocumentsDirectory(core::string(folder.c_str()));
    const ScreenCaptureSource source = {&ScreenSize, &Readback};
    SetScreenCaptureSource(&source);
    g_ReadbackSeconds = 0;  // the bare run's read-backs are not this run's
    for (auto _ : state)
    {
        RequestScreenshot("bench.png", 0);
        CaptureScreenshotNow();
        state.PauseTiming();
        WaitForScreenshotWrite();
        EvictCaches();
        state.ResumeTiming();
    }
    SetScreenCaptureSource(nullptr);
    state.counters["readback_us"] = g_ReadbackSeconds * 1e6 / static_cast<double>(state.iterations());
    g_ReadbackSeconds = 0;
    unlink((folder + "/bench.png").c_str());
    rmdir(folder.c_str());
}
}  // namespace

BENCHMARK(BM_BareReadback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureScreenshotNow)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
