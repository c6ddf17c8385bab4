// The transparent pass over 1,000 quads of one material at random distances: the sort of their draw
// records against std::sort of one 64-bit key per quad (the same shuffled input each time), and the
// whole pass (sort, draw entries, jobs through the draw batcher) with the passes applied per batch
// and the general-heap allocations of a frame after the first.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
const int kQuads = 1000;

int64_t s_BatchedNodes = 0;
void CountRun(GfxDevice&, const RenderNodeQueue&, const int32_t*, int count, uint32_t, const InstancingLayout*)
{
    s_BatchedNodes += count;
}

// The shader world of the shader tests, kept for the whole run.
class World : public ShaderRuntimeTest
{
public:
    World()
    {
        SetUp();
        Material* material = MakeMaterial(MakeShader(
            "{\"name\":\"Bench/Quad\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"Queue\":\"Transparent\"},\"passes\":[{\"glsl\":\"#version 300 "
            "es\\nP\\n\",\"name\":\"\"}]}]}"));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> distance(1.0f, 100.0f);
        for (int i = 0; i < kQuads; ++i)
        {
            RenderNode node;
            node.drawRunCallback = &CountRun;
            results.nodes.nodes.push_back(node);
            VisibleDrawRecord record{};
            record.nodeIndex = i;
            record.material = material;
            record.queue = 3000;
            record.distance = distance(random);
            record.sequence = uint32_t(i);
            shuffled.push_back(record);
            keys.push_back(uint64_t(random()) << 32 | random());
        }
        results.records.reserve(kQuads);
    }
    ~World() override { TearDown(); }
    GfxDevice& Device() { return *device; }
    void TestBody() override {}
    void Reset()
    {
        results.records.resize_uninitialized(kQuads);
        std::copy(shuffled.begin(), shuffled.end(), results.records.begin());
    }
    CullResults results;
    std::vector<VisibleDrawRecord> shuffled;
    std::vector<uint64_t> keys;
};

World& TheWorld()
{
    static World world;
    return world;
}

uint64_t GeneralHeapAllocationCount()
{
    MemorySystem* memory = GetMemorySystem();
    const BaseAllocator* temp = MemorySystem::GetAllocator(kMemTempAlloc);
    uint64_t count = 0;
    for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
        if (memory->GetRegisteredAllocator(i) != temp)
            count += memory->GetRegisteredAllocator(i)->AllocationCount();
    if (memory->GetFallbackAllocator() != nullptr && memory->GetFallbackAllocator() != temp)
    {
        bool registered = false;
        for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
            registered = registered || memory->GetRegisteredAllocator(i) == memory->GetFallbackAllocator();
        if (!registered)
            count += memory->GetFallbackAllocator()->AllocationCount();
    }
    return count;
}

void BM_SortTransparentRecords(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        world.Reset();
        SortDrawRecords(world.results.records);
        benchmark::DoNotOptimize(world.results.records.data());
    }
}
BENCHMARK(BM_SortTransparentRecords);

void BM_StdSortOf64BitKeys(benchmark::State& state)
{
    World& world = TheWorld();
    std::vector<uint64_t> keys(world.keys.size());
    // The same copy of the input as the records' sort makes.
    std::vector<VisibleDrawRecord> copy(world.shuffled.size());
    for (auto _ : state)
    {
        std::copy(world.shuffled.begin(), world.shuffled.end(), copy.begin());
        std::copy(world.keys.begin(), world.keys.end(), keys.begin());
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdSortOf64BitKeys);

void BM_TransparentPass(benchmark::State& state)
{
    World& world = TheWorld();
    // The first frame sizes what later frames reuse.
    world.Reset();
    SortDrawRecords(world.results.records);
    DrawForwardRecordRange(world.Device(), world.results, 0, kQuads, int(state.range(0)));
    const uint64_t before = GeneralHeapAllocationCount();
    int passes = 0;
    s_BatchedNodes = 0;
    for (auto _ : state)
    {
        world.Reset();
        SortDrawRecords(world.results.records);
        passes += DrawForwardRecordRange(world.Device(), world.results, 0, kQuads, int(state.range(0)));
    }
    const double frames = double(state.iterations());
    state.counters["passes/frame"] = double(passes) / frames;
    state.counters["nodes/frame"] = double(s_BatchedNodes) / frames;
    state.counters["heap allocs/frame"] = double(GeneralHeapAllocationCount() - before) / frames;
}
BENCHMARK(BM_TransparentPass)->Arg(1)->Arg(4);
}  // namespace

BENCHMARK_MAIN();
