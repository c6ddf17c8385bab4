// A pipeline-cache hit against making the pipeline (what a miss costs), in one run.
#include <benchmark/benchmark.h>
#include <cstring>
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalPipelineCache.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
// Holds what both benchmarks build their pipeline key from. Without a device the constructor stops
// early, leaving both programs null and the format set unfilled, so a caller must test device
// before it uses Key.
struct Scene
{
    MTKDevice* device = nullptr;
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    VertexChannelLayout layout;
    MetalRenderPassFormatSet set;

    Scene()
    {
        device = MTKDevice::CreateSystemDefaultDevice();
        if (device == nullptr)
            return;
        const std::string vertexText = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
        const std::string fragmentText = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
        vertex = GpuProgramMetal::CreateFromSource(device, 1, vertexText.data(), vertexText.size(), "main0");
        fragment = GpuProgramMetal::CreateFromSource(device, 2, fragmentText.data(), fragmentText.size(), "main0");
        // CreateFromSource is given no vertex-input locations, so they are set by hand: channel 0
        // is read at location 0 and channel 2 at location 1, the same two channels the layout
        // below fills.
        vertex->channelLocations[0] = 0;
        vertex->channelLocations[2] = 1;
        layout.channels[0] = ChannelInfo{0, 0, 0, 2};
        layout.channels[2] = ChannelInfo{0, 8, 0, 4};
        memset(&set, 0, sizeof(set));
        set.color[0] = kMTKPixelFormatBGRA8Unorm;
        set.sampleCount = 1;
        set.colorCount = 1;
    }
    ~Scene()
    {
        // The programs were made on this device, so they go before the scene's reference to it.
        VELMO_DELETE(vertex, kMemShader);
        VELMO_DELETE(fragment, kMemShader);
        MTKReleaseAndClear(device);
    }
    MetalRenderPipelineKey Key(uint32_t formatSet) const
    {
        MetalRenderPipelineKey key;
        memset(&key, 0, sizeof(key));
        key.vertexProgram = vertex->Serial();
        key.fragmentProgram = fragment->Serial();
        // The key points at this scene's layout rather than copying it, so the scene must outlive
        // the key.
        key.layout = &layout;
        key.packed = (1u << 1) | (0x5u << 6);
        key.formatSet = formatSet;
        key.strides[0] = 24;
        return key;
    }
};

void BM_PipelineCacheHit(benchmark::State& state)
{
    Scene scene;
    if (scene.device == nullptr)
    {
        state.SkipWithError("no Vulkan device");
        return;
    }
    MetalPipelineCache cache;
    const MetalRenderPipelineKey key = scene.Key(cache.FormatSetIndex(scene.set));
    // This untimed call makes the pipeline, so the timed calls with the same key find it already
    // there.
    if (cache.Get(scene.device, key, scene.vertex, scene.fragment) == nullptr)
    {
        state.SkipWithError("the pipeline could not be made");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.Get(scene.device, key, scene.vertex, scene.fragment));
}
BENCHMARK(BM_PipelineCacheHit);

void BM_PipelineCreate(benchmark::State& state)
{
    Scene scene;
    if (scene.device == nullptr)
    {
        state.SkipWithError("no Vulkan device");
        return;
    }
    for (auto _ : state)
    {
        // A new cache in each iteration forces the pipeline to be made. The format-set index comes
        // from that cache, so it is asked for again, and the cache's own construction and
        // destruction are timed too.
        MetalPipelineCache cache;
        benchmark::DoNotOptimize(cache.Get(scene.device, scene.Key(cache.FormatSetIndex(scene.set)), scene.vertex, scene.fragment));
    }
}
BENCHMARK(BM_PipelineCreate)->Unit(benchmark::kMicrosecond);
}
