// The main thread's share of a screenshot of a 1024x768 screen (read-back, job hand-off, writer
// wake) against the bare read-back into a buffer. The previous write is awaited outside the timing:
// the encoder runs on the writer thread. Both runs evict the caches between iterations (outside the
// timing), as the encoder does for the capture: otherwise the bare copy would run from a hot cache.
// "waits" and "preempted" count the timed thread's context switches per iteration.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/resource.h>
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

// The calling thread's context switches: waits it made itself, and times the scheduler took it off the processor.
struct Switches
{
    long voluntary = 0, involuntary = 0;
    static Switches Now()
    {
        rusage usage = {};
        getrusage(RUSAGE_THREAD, &usage);
        return Switches{usage.ru_nvcsw, usage.ru_nivcsw};
    }
};

void CountSwitches(benchmark::State& state, const Switches& total)
{
    state.counters["waits"] = benchmark::Counter(double(total.voluntary), benchmark::Counter::kAvgIterations);
    state.counters["preempted"] = benchmark::Counter(double(total.involuntary), benchmark::Counter::kAvgIterations);
}

void EvictCaches()
{
    static std::vector<uint8_t> sweep(64u << 20, 1);
    for (size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<uint8_t>(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep[0]);
}

// Screenshots go to a temporary Documents folder from the in-memory frame above.
class CaptureScope
{
public:
    CaptureScope()
    {
        char pattern[] = "/tmp/velmo-capture-bench-XXXXXX";
        m_Folder = mkdtemp(pattern);
        SetDocumentsDirectory(core::string(m_Folder.c_str()));
        SetScreenCaptureSource(&m_Source);
    }
    ~CaptureScope()
    {
        WaitForScreenshotWrite();
        SetScreenCaptureSource(nullptr);
        unlink((m_Folder + "/bench.png").c_str());
        rmdir(m_Folder.c_str());
    }

private:
    std::string m_Folder;
    const ScreenCaptureSource m_Source = {&ScreenSize, &Readback};
};

// Between timed iterations both runs leave the thread in the same state: it has just slept while
// the writer stored a screenshot (the bare run captures one untimed), and the caches are cold.
// Without the sleep the bare run would keep its processor warm and be preempted less often than
// a thread that waits, which is what the capture's caller is.
template<class Timed>
void RunIterations(benchmark::State& state, bool captureBetween, Timed timed)
{
    Switches total;
    for (auto _ : state)
    {
        const Switches before = Switches::Now();
        timed();
        const Switches after = Switches::Now();
        total.voluntary += after.voluntary - before.voluntary;
        total.involuntary += after.involuntary - before.involuntary;
        state.PauseTiming();
        if (captureBetween)
        {
            RequestScreenshot("bench.png", 0);
            CaptureScreenshotNow();
        }
        WaitForScreenshotWrite();
        EvictCaches();
        state.ResumeTiming();
    }
    CountSwitches(state, total);
}

void BM_BareReadback(benchmark::State& state)
{
    CaptureScope scope;
    std::vector<uint8_t> pixels(Frame().size());
    RunIterations(state, true, [&] {
        Readback(0, 0, kWidth, kHeight, pixels.data());
        benchmark::DoNotOptimize(pixels[0]);
    });
}

void BM_CaptureScreenshotNow(benchmark::State& state)
{
    CaptureScope scope;
    g_ReadbackSeconds = 0;
    RunIterations(state, false, [] {
        RequestScreenshot("bench.png", 0);
        CaptureScreenshotNow();
    });
    state.counters["readback_us"] = g_ReadbackSeconds * 1e6 / static_cast<double>(state.iterations());
    g_ReadbackSeconds = 0;
}
}  // namespace

BENCHMARK(BM_BareReadback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureScreenshotNow)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
