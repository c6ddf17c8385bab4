// Culling 10,000 mesh renderers (half of them outside the view, one layer in eight masked out): the
// scene pass over the renderer registry (moved renderers brought up to date, then the visible node
// list) on the calling thread and on 4 job workers, and the whole camera step that also emits render
// nodes and draw records, against a plain loop of the frustum test and the layer test over the same
// world bounds. The scene passes and the plain loop are all timed by the wall clock: CPU time would
// leave out the time the calling thread waits for the workers (and the time it lost to other
// processes), which only the pass on workers has. Run them with
// --benchmark_enable_random_interleaving and repetitions to compare them under the same load.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
const int kRenderers = 10000;

struct Fixture
{
    RecordingGfxDevice device;
    Matrix4x4f view;
    Matrix4x4f worldToClip;
    std::vector<AABB> bounds;
    std::vector<uint32_t> layers;
    Fixture()
    {
        EnsureMeshTestWorld();
        if (TransformChangeDispatch::Get() == nullptr)
            TransformChangeDispatch::CreateInstance();
        // The renderers join the scene as they load, as in the player.
        EnsureRendererScene();
        CreateMeshIDGenerator();
        SetGfxDevice(&device);
        Mesh* quad = MakeUnitQuadMesh();
        for (int i = 0; i < kRenderers; ++i)
        {
            GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            go->SetLayer(uint32_t(i % 8));
            const float x = float(i % 100) * 0.2f - 10.0f + (i % 2 == 0 ? 0.0f : 100.0f);
            static_cast<Transform*>(go->GetTransformComponent())
                ->SetLocalTRS(Vector3f(x, float(i / 100) * 0.1f - 5.0f, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            go->FindComponent<MeshFilter>()->SetSharedMesh(quad->GetInstanceID());
            MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
            renderer->SetMaterialCount(1);
            renderer->PostLoad(0);
            renderer->BoundsChanged();
            bounds.push_back(renderer->GetWorldAABB());
            layers.push_back(go->GetLayer());
        }
        Matrix4x4f projection;
        projection.SetOrthographic(-12, 12, -6, 6, 0.3f, 1000);
        view.SetIdentity();
        view.m_Data[14] = -10.0f;
        Matrix4x4Product(projection, view, worldToClip);
    }
};

Fixture& World()
{
    static Fixture fixture;
    return fixture;
}

const uint32_t kMask = ~(1u << 7);

void BM_CullRenderers(benchmark::State& state)
{
    Fixture& world = World();
    for (auto _ : state)
    {
        CullResults results;
        CullRenderers(world.worldToClip, world.view, kMask, results);
        benchmark::DoNotOptimize(results.records.size());
    }
}
BENCHMARK(BM_CullRenderers);

void CullSceneOnce(Fixture& world, CullResults& results)
{
    CullingParameters parameters;
    InitCullingParametersFromMatrix(world.worldToClip, kMask, parameters);
    benchmark::DoNotOptimize(CullVisibleSceneNodes(parameters, results));
}

void BM_CullSceneNodes(benchmark::State& state)
{
    Fixture& world = World();
    CullResults results;
    for (auto _ : state)
        CullSceneOnce(world, results);
}
BENCHMARK(BM_CullSceneNodes)->UseRealTime();

void BM_CullSceneNodes4Workers(benchmark::State& state)
{
    Fixture& world = World();
    InitializeJobSystem(4);
    CullResults results;
    for (auto _ : state)
        CullSceneOnce(world, results);
    CleanupJobSystem();
}
BENCHMARK(BM_CullSceneNodes4Workers)->UseRealTime();

// The scene pass followed by the main-thread walk that found the receivers of "OnWillRenderObject" before the
// culling jobs gathered them from their nodes' flags: each visible renderer's game object asked whether it handles
// the message. BM_CullSceneNodes is the same pass with the gathering in its jobs.
void BM_CullSceneNodesThenAskEveryVisibleGameObject(benchmark::State& state)
{
    Fixture& world = World();
    CullResults results;
    dynamic_array<int32_t> receivers(kMemTempAlloc);
    for (auto _ : state)
    {
        CullSceneOnce(world, results);
        receivers.clear_elements();
        const SceneNode* nodes = GetRendererRegistry().GetDynamicNodes();
        for (int32_t index : results.visibleDynamic)
        {
            GameObject* go = nodes[index].renderer != nullptr ? nodes[index].renderer->GetGameObject() : nullptr;
            if (go != nullptr && go->CanHandleMessage(kOnWillRenderObject))
                receivers.push_back(go->GetInstanceID());
        }
        benchmark::DoNotOptimize(receivers.data());
    }
}
BENCHMARK(BM_CullSceneNodesThenAskEveryVisibleGameObject)->UseRealTime();

// Out of line, so that instruction counts can be taken per pass.
__attribute__((noinline)) void PlainFrustumAndLayerLoop(const Fixture& world, const Plane planes[6], std::vector<int>& visible)
{
    visible.clear();
    for (int i = 0; i < kRenderers; ++i)
        if ((kMask & (1u << world.layers[size_t(i)])) != 0 && AABBIntersectsFrustumPlanes(world.bounds[size_t(i)], planes))
            visible.push_back(i);
}

void BM_PlainFrustumAndLayerLoop(benchmark::State& state)
{
    Fixture& world = World();
    Plane planes[6];
    ExtractProjectionPlanes(world.worldToClip, planes);
    std::vector<int> visible;
    visible.reserve(kRenderers);
    for (auto _ : state)
    {
        PlainFrustumAndLayerLoop(world, planes, visible);
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_PlainFrustumAndLayerLoop)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
