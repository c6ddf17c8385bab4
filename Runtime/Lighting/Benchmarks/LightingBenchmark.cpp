// Per-frame lighting work against its obvious baselines, on the calling thread:
// - culling 1,000 point lights (half of them in view) into a camera's records, screen rectangles included, against
//   a plain loop of the sphere-against-six-planes test over the same spheres;
// - the renderer light lists of 10,000 nodes under 8 lights, against building the same (light, importance) pairs
//   and a std::sort per node.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/RendererLightLists.h"

namespace
{
LightCullingCamera ViewCamera()
{
    LightCullingCamera camera;
    Matrix4x4f projection, view;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 200.0f);
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    camera.worldToClip = projection * view;
    ExtractProjectionPlanes(camera.worldToClip, camera.planes);
    camera.nearDistance = 0.3f;
    camera.farDistance = 200.0f;
    return camera;
}

struct Lights
{
    std::vector<SharedLightData*> data;
    LightCullingInput input;
    explicit Lights(int count)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-60.0f, 60.0f), depth(-40.0f, 150.0f);
        for (int i = 0; i < count; ++i)
        {
            SharedLightData* light = SharedLightData::Create(kMemRenderer);
            light->settings.type = kLightPoint;
            light->settings.range = 3.0f;
            const Vector3f p(across(random), across(random) * 0.5f, depth(random));
            Matrix4x4f localToWorld, worldToLocal;
            localToWorld.SetTranslation(p);
            worldToLocal.SetTranslation(-p);
            light->UpdateMatrices(localToWorld, worldToLocal);
            light->Precalc();
            data.push_back(light);
            input.local.push_back(light);
            input.spheres.push_back(Vector4f(p.x, p.y, p.z, 3.0f));
        }
    }
    ~Lights()
    {
        for (SharedLightData* light : data)
            light->Release();
    }
};

void BM_CullPointLights(benchmark::State& state)
{
    Lights lights(1000);
    const LightCullingCamera camera = ViewCamera();
    ActiveLights out;
    for (auto _ : state)
    {
        out.Clear();
        CullLocalLights(camera, lights.input, out);
        benchmark::DoNotOptimize(out.lights.data());
    }
    state.counters["visible"] = double(out.visiblePointCount);
}
BENCHMARK(BM_CullPointLights);

void BM_PlainSphereFrustumLoop(benchmark::State& state)
{
    Lights lights(1000);
    const LightCullingCamera camera = ViewCamera();
    std::vector<int32_t> visible;
    visible.reserve(1000);
    for (auto _ : state)
    {
        visible.clear();
        for (size_t i = 0; i < lights.input.spheres.size(); ++i)
        {
            const Vector4f& s = lights.input.spheres[i];
            bool inside = true;
            for (int p = 0; p < 6 && inside; ++p)
                inside = camera.planes[p].GetDistanceToPoint(Vector3f(s.x, s.y, s.z)) > -s.w;
            if (inside)
                visible.push_back(int32_t(i));
        }
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = double(visible.size());
}
BENCHMARK(BM_PlainSphereFrustumLoop);

struct ListScene
{
    std::vector<SharedLightData*> data;
    ActiveLights lights;
    RenderNodeQueue queue;
    ListScene()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spread(-50.0f, 50.0f);
        for (int i = 0; i < 8; ++i)
        {
            SharedLightData* light = SharedLightData::Create(kMemRenderer);
            light->settings.type = i < 2 ? kLightDirectional : kLightPoint;
            light->settings.range = 1000.0f;
            light->Precalc();
            data.push_back(light);
            ActiveLight record;
            record.shared = light;
            record.type = light->settings.type;
            record.cullingMask = ~0u;
            record.luminance = 1.0f + float(i);
            record.boundingSphere = Vector4f(spread(random), 0.0f, spread(random), 1000.0f);
            lights.Append(record);
        }
        lights.directionalCount = 2;
        lights.visiblePointCount = 6;
        queue.nodes.resize(10000);
        for (RenderNode& node : queue.nodes)
            node.worldBounds = AABB(Vector3f(spread(random), spread(random), spread(random)), Vector3f(0.5f, 0.5f, 0.5f));
    }
    ~ListScene()
    {
        lights.Clear();
        for (SharedLightData* light : data)
            light->Release();
    }
};

void BM_ComputeRendererLightLists(benchmark::State& state)
{
    ListScene scene;
    RendererLightLists lists;
    for (auto _ : state)
    {
        ComputeRendererLightLists(scene.queue, scene.lights, lists);
        benchmark::DoNotOptimize(lists.pairs.data());
    }
    state.counters["pairs"] = double(lists.pairs.size());
}
BENCHMARK(BM_ComputeRendererLightLists);

void BM_SortPairsPerNode(benchmark::State& state)
{
    ListScene scene;
    std::vector<LightImportance> pairs;
    std::vector<uint32_t> offsets;
    for (auto _ : state)
    {
        pairs.clear();
        offsets.clear();
        for (const RenderNode& node : scene.queue.nodes)
        {
            const size_t first = pairs.size();
            offsets.push_back(uint32_t(first));
            for (int32_t i = 0; i < 8; ++i)
                pairs.push_back(LightImportance{i, LightImportanceForBox(scene.lights, i, node.worldBounds)});
            std::sort(pairs.begin() + std::ptrdiff_t(first), pairs.end(),
                      [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
        }
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = double(pairs.size());
}
BENCHMARK(BM_SortPairsPerNode);
}  // namespace

BENCHMARK_MAIN();
