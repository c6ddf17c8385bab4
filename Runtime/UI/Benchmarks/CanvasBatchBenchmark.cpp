// Canvas batching against its baselines: a whole canvas of 5,000 or 16,384 quads rebuilt on the job workers with
// 8 workers against 1 (and, for 5,000, split into jobs of 256 elements instead of the default share), and the
// records' depths through the depth grid against a loop that compares every pair of records.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"

using namespace UI;

namespace
{
constexpr int kElements = 16384;

SharedMeshData* Quad()
{
    static SharedMeshData* quad = UI::testing::MakeQuadMesh(1);
    return quad;
}

// Rows of 128 6 x 6 quads 8 units apart (a 128 x 128 grid when whole), of four materials and two textures picked at
// random.
dynamic_array<CanvasElement> GridElements(int count = kElements)
{
    std::mt19937 random(11);
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        elements.push_back(UI::testing::MakeElement(Quad(), 10 + int32_t(random() % 4), 1 + int32_t(random() % 2), float(i % 128) * 8.0f,
                                                    float(i / 128) * 8.0f, 6.0f, 6.0f));
    return elements;
}

void BM_RebuildCanvasOnWorkers(benchmark::State& state)
{
    const int count = int(state.range(1));
    const dynamic_array<CanvasElement> elements = GridElements(count);
    InitializeJobSystem(int(state.range(0)));
    SetCanvasElementsPerJobForTesting(int(state.range(2)));
    CanvasBatchParameters parameters;
    parameters.canvasCellSize = CanvasCellSizeFromRect(1024.0f, 1024.0f, parameters.bucketSize);
    for (auto _ : state)
    {
        CanvasBatchData data;
        ScheduleCanvasBatchBuild(data, elements.data(), count, int64_t(count) * 4, int64_t(count) * 6, parameters, 1.0f);
        WaitCanvasBatchBuild(data);
        benchmark::DoNotOptimize(data.vertices.data());
        DropCanvasBatchData(data);
    }
    SetCanvasElementsPerJobForTesting(0);
    CleanupJobSystem();
}
BENCHMARK(BM_RebuildCanvasOnWorkers)
    ->ArgNames({"workers", "elements", "perjob"})
    ->Args({1, 5000, kCanvasElementsPerJob})
    ->Args({8, 5000, kCanvasElementsPerJob})
    ->Args({8, 5000, 256})
    ->Args({1, kElements, kCanvasElementsPerJob})
    ->Args({8, kElements, kCanvasElementsPerJob})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Records
{
    dynamic_array<CanvasRenderRecord> records{kMemTempAlloc};
    dynamic_array<const CanvasRenderRecord*> order{kMemTempAlloc};
    CanvasRecordTotals totals;
    explicit Records(int count)
    {
        dynamic_array<CanvasElement> elements = GridElements();
        CollectCanvasRecords(elements.data(), 0, count, CanvasBatchParameters(), records, totals);
        for (size_t i = 0; i < records.size(); ++i)
        {
            records[i].recordIndex = int32_t(i);
            order.push_back(&records[i]);
        }
    }
    ~Records() { ReleaseCanvasRecords(records); }
};

void BM_DepthsThroughTheGrid(benchmark::State& state)
{
    Records made(int(state.range(0)));
    CanvasBatchParameters parameters;
    const int32_t cell = CanvasBuildCellSize(CanvasCellSizeFromRect(1024.0f, 1024.0f, parameters.bucketSize), parameters.bucketSize, made.totals.bounds);
    dynamic_array<const CanvasRenderRecord*> sorted(kMemTempAlloc);
    dynamic_array<int32_t> depths(kMemTempAlloc);
    for (auto _ : state)
    {
        SortCanvasRecords(made.order.data(), int(made.order.size()), cell, sorted, &depths);
        benchmark::DoNotOptimize(depths.data());
        sorted.clear();
    }
}
BENCHMARK(BM_DepthsThroughTheGrid)->Arg(4096)->Unit(benchmark::kMillisecond);

bool Overlap(const CanvasBox& a, const CanvasBox& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The baseline: every record against every earlier one, then the same sort.
void BM_DepthsByAllPairs(benchmark::State& state)
{
    Records made(int(state.range(0)));
    std::vector<int32_t> depths(made.records.size());
    std::vector<int32_t> order(made.records.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < made.records.size(); ++i)
        {
            int32_t depth = 0;
            for (size_t j = 0; j < i; ++j)
                if (Overlap(made.records[j].canvasBounds, made.records[i].canvasBounds))
                    depth = std::max(depth, depths[j] + (CanCanvasRecordsBatch(made.records[j], made.records[i]) ? 0 : 1));
            depths[i] = depth;
            order[i] = int32_t(i);
        }
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            if (depths[size_t(a)] != depths[size_t(b)])
                return depths[size_t(a)] < depths[size_t(b)];
            return made.records[size_t(a)].material < made.records[size_t(b)].material;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_DepthsByAllPairs)->Arg(4096)->Unit(benchmark::kMillisecond);
}  // namespace
