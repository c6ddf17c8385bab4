// Per-frame lighting work against its obvious baselines, on the calling thread:
// - culling 1,000 point lights (half of them in view) into a camera's records, screen rectangles included, against
//   a plain loop of the sphere-against-six-planes test over the same spheres, and against the same work (test,
//   rectangles, records, order) done by one plain loop;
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
// Position and forward are not set here and keep the values the type gives them; the depth sums in
// the plain culling loop read both.
LightCullingCamera ViewCamera()
{
    LightCullingCamera camera;
    Matrix4x4f projection, view;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 200.0f);
    // The projection looks down negative z, so flipping z makes the camera look along positive
    // world z, where the larger part of the lights' depth range of -40 to 150 lies.
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    camera.worldToClip = projection * view;
    ExtractProjectionPlanes(camera.worldToClip, camera.planes);
    camera.nearDistance = 0.3f;
    camera.farDistance = 200.0f;
    return camera;
}

// Owns the lights for one benchmark: data keeps the reference that each Create gave, and the
// destructor returns it. Entry i of input.local and entry i of input.spheres describe the same
// light, which the plain loops rely on.
struct Lights
{
    std::vector<SharedLightData*> data;
    LightCullingInput input;
    explicit Lights(int count)
    {
        // The fixed seed gives every benchmark in the run the same lights, so their times and
        // counters can be compared.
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
            // The inverse of a pure translation is the opposite translation, so no matrix has to
            // be inverted.
            worldToLocal.SetTranslation(-p);
            light->UpdateMatrices(localToWorld, worldToLocal);
            light->Precalc();
            data.push_back(light);
            input.local.push_back(light);
            // The radius repeats settings.range; the two must be changed together, or the sphere
            // test and the light's own data would disagree.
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
        // Clearing is part of the timed work, as is the releasing of old records in the plain
        // version below.
        out.Clear();
        CullLocalLights(camera, lights.input, out);
        benchmark::DoNotOptimize(out.lights.data());
    }
    // The input does not change between passes, so the counters of the last pass hold for each of
    // them.
    state.counters["visible"] = double(out.visiblePointCount);
    state.counters["records"] = double(out.lights.size());
}
BENCHMARK(BM_CullPointLights);

// Keeps only the indices of the lights in view. The plane loop stops at the first plane that
// rejects a sphere, so a light outside usually costs fewer than six tests.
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
            // A sphere is rejected once it lies wholly behind a plane: with radius 3, a centre 2
            // behind passes, as -2 > -3, and one 4 behind fails.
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

// The culling's whole work done the plain way, in the same run: one loop over the lights with the same frustum test,
// the same screen rectangle of each light in view, a whole record (its reference taken) for every light in view or
// near it, then the records put in the camera's order (visible spots, visible points, outside spots, outside points)
// by a stable partition.
void BM_PlainCullingOfTheSameWork(benchmark::State& state)
{
    Lights lights(1000);
    const LightCullingCamera camera = ViewCamera();
    std::vector<ActiveLight> records;
    records.reserve(1000);
    for (auto _ : state)
    {
        // Each record holds a reference taken with AddRef in the previous pass. It has to be given
        // back before clear drops the pointers, or the counts would grow with every pass.
        for (ActiveLight& record : records)
            record.shared->Release();
        records.clear();
        for (size_t i = 0; i < lights.input.local.size(); ++i)
        {
            const Vector4f& s = lights.input.spheres[i];
            const Vector3f centre(s.x, s.y, s.z);
            const float outside = SphereOutsideDistance(camera.planes, 6, centre);
            // Lights up to two radii outside are kept for fading. With radius 3, a distance below
            // 3 can be in view, 3 to just under 6 is kept as off screen, and 6 or more is skipped.
            if (outside >= 2.0f * s.w)
                continue;
            SharedLightData& light = *lights.input.local[i];
            ActiveLight record;
            record.shared = &light;
            record.type = light.settings.type;
            record.cullingMask = light.settings.cullingMask;
            record.renderMode = light.settings.renderMode;
            record.cookie = light.cookieSnapshot;
            record.luminance = light.settings.intensity;
            record.boundingSphere = s;
            record.boundsCentre = centre;
            record.boundsExtents = Vector3f(s.w, s.w, s.w);
            // The order of the two conditions matters for cost: the screen rectangle is worked out
            // only for spheres that reach the frustum. A light without a rectangle counts as off
            // screen too and gets a zero one.
            record.visible = outside < s.w && ComputeLightScreenRect(camera, light, record.screenRect);
            if (!record.visible)
                record.screenRect = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
            record.offScreen = !record.visible;
            // The fade falls from 1 at one radius to 0 at two. With radius 3, a distance of 4.5
            // gives 1 - 1.5 / 3 = 0.5; the skip above keeps it from going negative.
            record.fade = outside < s.w ? 1.0f : 1.0f - (outside - s.w) / s.w;
            const float depth = Dot(camera.forward, centre - camera.position);
            // The enlarged radius and the slack both lean towards reporting a crossing. With
            // radius 3 and the near plane at 0.3, a depth up to 0.3003 + 3.81, about 4.11, counts
            // as crossing.
            record.crossesNearPlane = depth - 1.27f * s.w <= camera.nearDistance * 1.001f;
            record.crossesFarPlane = depth + 1.27f * s.w >= camera.farDistance * 0.999f;
            light.AddRef();
            records.push_back(record);
        }
        // Yields 0 for visible spots, 1 for visible points, 2 for outside spots and 3 for outside
        // points. The lights here are all points, so only 1 and 3 occur. The stable sort keeps the
        // input order within a group.
        auto group = [](const ActiveLight& r) { return (r.visible ? 0 : 2) + (r.type == kLightSpot ? 0 : 1); };
        std::stable_sort(records.begin(), records.end(), [&](const ActiveLight& a, const ActiveLight& b) { return group(a) < group(b); });
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = double(records.size());
    // The records of the last pass still hold their references, which no later pass will release.
    for (ActiveLight& record : records)
        record.shared->Release();
}
BENCHMARK(BM_PlainCullingOfTheSameWork);

// Eight lights and 10,000 boxes for the light list benchmarks. The range of 1000 far exceeds the
// spread of 50 either way, so every point light reaches every node.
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
            // The first two lights are directional and the other six are points; the counts set by
            // hand after the loop must agree with this split and order.
            light->settings.type = i < 2 ? kLightDirectional : kLightPoint;
            light->settings.range = 1000.0f;
            light->Precalc();
            data.push_back(light);
            ActiveLight record;
            record.shared = light;
            record.type = light->settings.type;
            record.cullingMask = ~0u;
            // Luminance runs from 1 to 8, so no two lights are equally bright.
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
        // The records go first, while the references in data still keep the lights alive.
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
        // Clearing keeps the capacity, so later passes refill both vectors without allocating.
        pairs.clear();
        offsets.clear();
        for (const RenderNode& node : scene.queue.nodes)
        {
            const size_t first = pairs.size();
            offsets.push_back(uint32_t(first));
            for (int32_t i = 0; i < 8; ++i)
                pairs.push_back(LightImportance{i, LightImportanceForBox(scene.lights, i, node.worldBounds)});
            // Sorting starts at this node's first pair, so earlier nodes keep their order. Each
            // node adds eight pairs: node 2 owns pairs 16 to 23, and all nodes together give
            // 80,000.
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
