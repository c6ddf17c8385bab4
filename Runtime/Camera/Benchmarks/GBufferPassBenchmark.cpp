// The G-buffer pass of 1,000 opaque meshes (one material, no lights) against the forward opaque pass of the same
// records in the same run: the deferred loop's record split and its draws with their stencil references, and the
// forward loop's draw entries and jobs. Both draw through the draw batcher into the shader tests' recording device.
#include <benchmark/benchmark.h>
#include <random>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DeferredRecordOrder.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
const int kMeshes = 1000;

int64_t s_Draws = 0;
void CountDraw(GfxDevice&, const RenderNodeQueue&, int, int)
{
    ++s_Draws;
}

std::string Pass(const char* lightMode)
{
    return std::string("{\"glsl\":\"#version 300 es\\nP\\n\",\"name\":\"\",\"tags\":{\"LightMode\":\"") + lightMode + "\"}}";
}

// The shader world of the shader tests, kept for the whole run; the device keeps deferred passes.
class World : public ShaderRuntimeTest
{
public:
    World()
    {
        SetUp();
        GraphicsCapsInstance().hasDeferredShading = true;
        Material* material = MakeMaterial(MakeShader("{\"name\":\"Bench/Lit\",\"fallback\":\"\",\"subshaders\":[{\"passes\":[" +
                                                     Pass("ForwardBase") + "," + Pass("Deferred") + "]}]}"));
        std::mt19937 random(11);
        std::uniform_real_distribution<float> distance(1.0f, 100.0f);
        for (int i = 0; i < kMeshes; ++i)
        {
            RenderNode node;
            node.drawCallback = &CountDraw;
            node.worldBounds = AABB(Vector3f(0, 0, distance(random)), Vector3f(0.5f, 0.5f, 0.5f));
            results.nodes.nodes.push_back(node);
            VisibleDrawRecord record{};
            record.nodeIndex = i;
            record.material = material;
            record.queue = 2000;
            record.distance = record.centre.z = node.worldBounds.GetCenter().z;
            record.sequence = uint32_t(i);
            results.records.push_back(record);
        }
        AssignLightLayerStencilBits(layers, 0);
    }
    ~World() override { TearDown(); }
    GfxDevice& Device() { return *device; }
    void TestBody() override {}
    CullResults results;
    LightLayerStencilTable layers;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_ForwardOpaquePass(benchmark::State& state)
{
    World& world = TheWorld();
    s_Draws = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawForwardRecordRange(world.Device(), world.results, 0, kMeshes, 1));
    state.counters["draws/frame"] = double(s_Draws) / double(state.iterations());
}
BENCHMARK(BM_ForwardOpaquePass);

// The G-buffer pass: the split, then the records drawn on this thread, or in the device's jobs (each with its copy of
// the pass state) as the loop runs them.
void RunGBufferPass(benchmark::State& state, bool inJobs)
{
    World& world = TheWorld();
    DeferredObjectSplit split;
    s_Draws = 0;
    for (auto _ : state)
    {
        SplitDeferredObjects(world.results, 0, kMeshes, 15.0f, 0, false, split);
        benchmark::DoNotOptimize(inJobs ? DrawGBufferRecordsInJobs(world.Device(), world.results, 0, kMeshes, split, world.layers)
                                        : DrawGBufferRecords(world.Device(), world.results, 0, kMeshes, split, world.layers, *gPassShaderState));
    }
    state.counters["draws/frame"] = double(s_Draws) / double(state.iterations());
}
void BM_GBufferPass(benchmark::State& state)
{
    RunGBufferPass(state, false);
}
BENCHMARK(BM_GBufferPass);
void BM_GBufferPassInJobs(benchmark::State& state)
{
    RunGBufferPass(state, true);
}
BENCHMARK(BM_GBufferPassInJobs);

// The deferred order over the same records (the forward pass's own sort is not part of its figure either), from
// the culling order each time.
void BM_DeferredRecordSort(benchmark::State& state)
{
    World& world = TheWorld();
    dynamic_array<VisibleDrawRecord> records(kMemTempAlloc);
    for (auto _ : state)
    {
        state.PauseTiming();
        records = world.results.records;
        state.ResumeTiming();
        SortDeferredRecords(records.begin(), records.end(), true, false);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_DeferredRecordSort);
}  // namespace
