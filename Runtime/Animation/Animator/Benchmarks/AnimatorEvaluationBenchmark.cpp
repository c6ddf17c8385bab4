// 100 Animators each playing one clip of a child's position through their passes, per frame, against a loop that
// samples the same curves and writes the same Transforms directly; "allocations" counts the engine allocations a
// frame of the passes.
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/AnimatorJobGroups.h"
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/SampledClipConstant.h"
#include "Runtime/Animation/Records/ClipMotionEvaluation.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"

#include <benchmark/benchmark.h>

namespace
{
// The passes and the direct loop both handle this many Animators per iteration, so their times
// compare directly.
constexpr int kAnimators = 100;

// A clip with one position binding over three sampled curves. It owns its constant, which the
// direct loop samples as well.
class SlidingClip final : public AnimationClipObject
{
public:
    SlidingClip()
    {
        const float samples[] = {0, 0, 0, 1, 2, 0, 4, 0, 0};
        m_Constant = BuildSampledClipConstant(samples, 9, 3, 1.0f, true, m_Allocator);
        // Must match the name Scene gives each Animator's child, or the curves find no Transform
        // to move.
        m_Binding.pathHash = TransformPathHash("Tile");
        m_Binding.attribute = kCurvePosition;
    }
    ~SlidingClip() { m_Allocator.Deallocate(m_Constant); }
    double GetLength() const override { return 2.0; }
    bool IsLooping() const override { return true; }
    const movrel::ClipConstant* GetClipConstant() const override { return m_Constant; }
    const ClipCurveBinding* GetCurveBindings(int32_t& count) const override
    {
        // One binding covers all three curves, since a position takes x, y and z together.
        count = 1;
        return &m_Binding;
    }

private:
    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    movrel::ClipConstant* m_Constant = nullptr;
    ClipCurveBinding m_Binding;
};

// The world all the benchmarks share. The clip is a member, so it outlives the objects destroyed
// in the destructor's body and the playables that were given its address.
struct Scene
{
    SlidingClip clip;
    std::vector<GameObject*> objects;
    std::vector<Transform*> tiles;
    std::vector<AnimationClipPlayable*> playables;
    dynamic_array<PlayableOutput*> outputs{kMemTempAlloc};

    Scene()
    {
        EnsureNativeClassesRegistered();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
        DirectorManager::Create();
        // Without jobs the write pass runs its steps inline on the calling thread, makes one row
        // and skips the grouping, which is why BM_GroupWriteJobs measures that cost by itself.
        DirectorManager::Instance()->SetUseJobs(false);
        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject* go = CreateGameObject("Animated", "Transform", nullptr);
            objects.push_back(go);
            auto* animator = static_cast<Animator*>(AddComponents(*go, Animator::GetTypeRecordStatic(), nullptr, nullptr));
            GameObject* child = CreateGameObject("Tile", "Transform", nullptr);
            auto* tile = static_cast<Transform*>(child->GetTransformComponent());
            tile->SetParent(static_cast<Transform*>(go->GetTransformComponent()), Transform::kLocalPositionStays);
            tiles.push_back(tile);
            auto& graph = *static_cast<PlayableGraph*>(animator->GetGraphHandle().Target());
            // Each Animator gets a playable of its own over the one shared clip, so no two jobs
            // have a playable in common.
            AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(graph);
            playable->SetClip(&clip);
            playables.push_back(playable);
            auto* output = static_cast<AnimationPlayableOutput*>(animator->GetOutputHandle().Target());
            output->SetSourcePlayable(playable);
            outputs.push_back(output);
        }
        DirectorManager::Instance()->ProcessPendingRequests();
    }
    ~Scene()
    {
        // The objects go while the director and the dispatchers still exist; those then follow in
        // the reverse of their creation order.
        for (GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        DirectorManager::Destroy();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }
};

Scene& TheScene()
{
    // Built by whichever benchmark runs first and kept until the program exits, so clip times and
    // tile positions carry over from one benchmark to the next.
    static Scene scene;
    return scene;
}

void BM_AnimatorClipPasses(benchmark::State& state)
{
    Scene& scene = TheScene();
    // One frame runs before the count starts, which keeps first-use allocations out of the figure.
    AnimatorPreparePass(scene.outputs);
    AnimatorWritePass(scene.outputs);
    double t = 0.0;
    const uint64_t before = EngineAllocationCount();
    for (auto _ : state)
    {
        // Every iteration samples a new time. At 0.01 a step the 2.0 length is passed after 200
        // iterations, and the looping clip plays on.
        t += 0.01;
        for (AnimationClipPlayable* playable : scene.playables)
            playable->SetTime(t);
        AnimatorPreparePass(scene.outputs);
        AnimatorWritePass(scene.outputs);
    }
    // An average over the iterations: 500 allocations in 1000 frames show as 0.5, so a small
    // fraction points to rare growth, not to a cost in each frame.
    state.counters["allocations"] = double(EngineAllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_AnimatorClipPasses);

// What finding the jobs that share a playable costs a write pass on workers: the 100 jobs' trees stamped (none
// shares, so nothing is allocated or reordered), to set against a frame of the passes above.
void BM_GroupWriteJobs(benchmark::State& state)
{
    Scene& scene = TheScene();
    dynamic_array<AnimatorJob> jobs(kMemTempAlloc);
    CollectAnimatorJobs(scene.outputs, false, jobs);
    AnimatorJobGroups groups;
    // The groups hold pointers into jobs, so that array must not grow or go away while they are in
    // use.
    for (AnimatorJob& job : jobs)
        groups.jobs.push_back(&job);
    const uint64_t before = EngineAllocationCount();
    for (auto _ : state)
    {
        GroupAnimatorJobs(groups);
        // Using the result keeps the compiler from dropping the work being timed.
        benchmark::DoNotOptimize(groups.GroupCount());
    }
    state.counters["allocations"] = double(EngineAllocationCount() - before) / double(state.iterations());
    // With no shared playables this should equal the number of jobs; a lower figure means some
    // trees were joined.
    state.counters["groups"] = double(groups.GroupCount());
}
BENCHMARK(BM_GroupWriteJobs);

// The same curves sampled and written by hand: one clip memory and output per Animator, the position written silently
// and the root's subtree committed.
void BM_DirectSampleAndWrite(benchmark::State& state)
{
    Scene& scene = TheScene();
    movrel::memory::MovrelAllocator allocator(kMemAnimation);
    const movrel::ClipConstant& constant = *scene.clip.GetClipConstant();
    std::vector<movrel::ClipMemory*> memories;
    std::vector<movrel::ClipOutput*> outputs;
    for (int i = 0; i < kAnimators; ++i)
    {
        // Memories and outputs are made once, outside the timed loop, so the loop measures
        // sampling and writing alone. The 3 is the clip's curve count.
        memories.push_back(movrel::CreateClipMemory(*constant.curves, 3, allocator));
        outputs.push_back(movrel::CreateClipOutput(*constant.curves, allocator));
    }
    double t = 0.0;
    for (auto _ : state)
    {
        t += 0.01;
        for (int i = 0; i < kAnimators; ++i)
        {
            movrel::ClipSampleInput input;
            // The time as a fraction of the clip's length: 0.5 becomes 0.25. The 2.0 has to change
            // together with GetLength.
            input.time = float(t / 2.0);
            movrel::SampleClipAtTime(constant, input, *memories[size_t(i)], *outputs[size_t(i)], input.time);
            const float* v = outputs[size_t(i)]->values;
            scene.tiles[size_t(i)]->WriteLocalPositionSilently(Vector3f(v[0], v[1], v[2]));
            // FinishWrites makes the same call on each Animator's root, so both loops pay for the
            // change messages.
            static_cast<Transform*>(scene.objects[size_t(i)]->GetTransformComponent())->FlushPendingChanges();
        }
    }
    for (int i = 0; i < kAnimators; ++i)
    {
        // Returned by hand while the local allocator they came from still exists.
        movrel::DestroyClipMemory(memories[size_t(i)], allocator);
        movrel::DestroyClipOutput(outputs[size_t(i)], allocator);
    }
}
BENCHMARK(BM_DirectSampleAndWrite);
}  // namespace

BENCHMARK_MAIN();
