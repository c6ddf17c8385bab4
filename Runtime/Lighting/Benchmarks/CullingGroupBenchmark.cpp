// One camera pass over a culling group of 10,000 spheres (about half of them in view) against a plain loop of the
// sphere-against-six-planes test over the same spheres writing the same state bytes, on the calling thread; then the
// same pass split into jobs over the job system's workers (wall time).
#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Lighting/CullingGroup.h"

namespace
{
constexpr int kSpheres = 10000;
constexpr int32_t kCamera = 1;

struct View
{
    Plane planes[6];
    std::vector<Vector4f> spheres;
    View()
    {
        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 200.0f);
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        ExtractProjectionPlanes(projection * view, planes);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-60.0f, 60.0f), depth(-40.0f, 150.0f);
        for (int i = 0; i < kSpheres; ++i)
            spheres.push_back(Vector4f(across(random), across(random) * 0.5f, depth(random), 1.0f));
    }
};

const View& TheView()
{
    static const View view;
    return view;
}

void BM_PlainSphereLoop(benchmark::State& state)
{
    const View& view = TheView();
    std::vector<uint8_t> states(kSpheres, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < kSpheres; ++i)
        {
            const Vector4f& s = view.spheres[size_t(i)];
            bool visible = true;
            for (int p = 0; p < 6 && visible; ++p)
                visible = view.planes[p].GetDistanceToPoint(Vector3f(s.x, s.y, s.z)) >= -s.w;
            states[size_t(i)] = uint8_t(visible ? states[size_t(i)] | 0x80 : states[size_t(i)] & 0x7F);
        }
        benchmark::DoNotOptimize(states.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainSphereLoop);

// The whole pass: the job split, the states and the changed-state scan of the target camera's group.
void CullingGroupPass(benchmark::State& state)
{
    const View& view = TheView();
    CullingGroup group;
    group.SetSpheres(view.spheres.data(), kSpheres);
    group.SetTargetCamera(kCamera);
    group.SetEnabled(true);
    for (auto _ : state)
    {
        CullCullingGroups(kCamera, view.planes, 6);
        benchmark::ClobberMemory();
    }
    state.counters["jobs"] = double(CullingGroupJobCount(kSpheres));
}

void BM_CullingGroupOneThread(benchmark::State& state)
{
    CullingGroupPass(state);
}
BENCHMARK(BM_CullingGroupOneThread);

void BM_CullingGroupJobs(benchmark::State& state)
{
    InitializeJobSystem(int(state.range(0)));
    CullingGroupPass(state);
    CleanupJobSystem();
}
BENCHMARK(BM_CullingGroupJobs)->Arg(3)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
