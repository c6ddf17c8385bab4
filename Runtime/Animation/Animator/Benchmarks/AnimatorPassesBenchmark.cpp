// The prepare and write passes of 500 Animators without sources, per frame, against two baselines: a loop calling
// their bound check directly (less work: no outputs, no marks), and the same work the passes do for idle Animators
// written as plain loops (each output's target, its pass mark, the join decision and its count, the source check);
// the counter "allocations" is the engine allocations per frame of the passes (0 once the target list grew).
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kAnimators = 500;

struct Scene
{
    std::vector<GameObject*> objects;
    std::vector<Animator*> animators;
    dynamic_array<PlayableOutput*> outputs{kMemTempAlloc};

    Scene()
    {
        EnsureNativeClassesRegistered();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
        DirectorManager::Create();
        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject* go = CreateGameObject("Animated", "Transform", nullptr);
            objects.push_back(go);
            Animator* animator = static_cast<Animator*>(AddComponents(*go, Animator::GetTypeRecordStatic(), nullptr, nullptr));
            animators.push_back(animator);
            outputs.push_back(static_cast<PlayableOutput*>(animator->GetOutputHandle().Target()));
        }
        DirectorManager::Instance()->ProcessPendingRequests();
    }
    ~Scene()
    {
        for (GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        DirectorManager::Destroy();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_AnimatorPasses(benchmark::State& state)
{
    Scene& scene = TheScene();
    AnimatorPreparePass(scene.outputs);
    AnimatorWritePass(scene.outputs);
    const uint64_t before = EngineAllocationCount();
    for (auto _ : state)
    {
        AnimatorPreparePass(scene.outputs);
        AnimatorWritePass(scene.outputs);
    }
    state.counters["allocations"] = double(EngineAllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_AnimatorPasses);

void BM_BoundCheckLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        int bound = 0;
        for (Animator* animator : scene.animators)
            bound += animator->EnsureBound() ? 1 : 0;
        for (Animator* animator : scene.animators)
            bound += animator->IsBound() ? 1 : 0;
        benchmark::DoNotOptimize(bound);
    }
}
BENCHMARK(BM_BoundCheckLoop);

// What the two passes do for an Animator with no source, in two plain loops over the outputs. The marks use serials
// of their own, far from the passes', so neither takes the other's mark for its own.
void BM_SameWorkLoops(benchmark::State& state)
{
    Scene& scene = TheScene();
    uint32_t serial = 1u << 30;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FrameTimeStep(scene.outputs));
        for (const bool prepare : {true, false})
        {
            ++serial;
            int evaluated = 0;
            for (PlayableOutput* output : scene.outputs)
            {
                Animator* target = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
                if (target == nullptr || !target->IsAddedToManager())
                    continue;
                if (target->PassMark() != serial)
                {
                    target->PassMark() = serial;
                    target->PassJob() = -1;
                    target->PassJoined() = prepare ? AnimatorTakesPreparePass(*target) : AnimatorTakesWritePass(*target);
                    if (target->PassJoined())
                        ++(prepare ? target->Counts().prepares : target->Counts().writes);
                }
                if (target->PassJoined() && output->GetSourceHandle().IsValid())
                    ++evaluated;
            }
            benchmark::DoNotOptimize(evaluated);
        }
    }
}
BENCHMARK(BM_SameWorkLoops);
}  // namespace

BENCHMARK_MAIN();
