// Two sides of a benchmark timed by turns in one loop: each side by the thread's CPU clock, every repetition from a
// collected heap, so that their ratio is taken under one load, heap and cache state.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <ctime>

namespace game_benchmarks
{
// The collections the managed heap ran, counted from the collector's end-of-collection event.
inline std::atomic<int64_t> g_Collections{0};

// Each repetition starts from a collected heap, so that neither side inherits the other's garbage and a collection
// lands in a loop only by that loop's own allocations; the collections met are reported per repetition.
class SteadyHeap
{
public:
    SteadyHeap()
    {
        static const bool s_Counting = [] {
            corvan::gc::SetCollectionEventCallback([](corvan::gc::CollectionEvent event) {
                if (event == corvan::gc::CollectionEvent::End)
                    g_Collections.fetch_add(1, std::memory_order_relaxed);
            });
            return true;
        }();
        (void)s_Counting;
        corvan::gc::Collect();
        m_Start = g_Collections.load(std::memory_order_relaxed);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["collections"] = static_cast<double>(g_Collections.load(std::memory_order_relaxed) - m_Start);
    }

private:
    int64_t m_Start = 0;
};

inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Two sides in one loop, by turns (which goes first alternates), each timed alone by the thread's CPU clock, with
// `between` (untimed) after each: the ratio of the two sums ("ratio", ours over the baseline) is taken under one load,
// heap and cache state, where two benchmarks run seconds apart on a shared machine are not. The sums are reported per
// iteration, divided by `perIteration` and in `unit` seconds. The loop's own time includes both sides.
template <typename Ours, typename Baseline, typename Between>
void RunByTurns(benchmark::State& state, Ours ours, Baseline baseline, Between between, double perIteration, double unit,
                const char* oursName, const char* baselineName)
{
    const SteadyHeap heap;
    double oursSum = 0;
    double baselineSum = 0;
    bool oursFirst = false;
    auto timed = [&](double& sum, auto side) {
        const double start = ThreadCpuSeconds();
        side();
        sum += ThreadCpuSeconds() - start;
        between();
    };
    for (auto _ : state)
    {
        if (oursFirst)
            timed(oursSum, ours);
        timed(baselineSum, baseline);
        if (!oursFirst)
            timed(oursSum, ours);
        oursFirst = !oursFirst;
    }
    heap.Report(state);
    const double scale = 1.0 / (static_cast<double>(state.iterations()) * perIteration * unit);
    state.counters[oursName] = oursSum * scale;
    state.counters[baselineName] = baselineSum * scale;
    state.counters["ratio"] = baselineSum > 0 ? oursSum / baselineSum : 0;
}
} // namespace game_benchmarks
