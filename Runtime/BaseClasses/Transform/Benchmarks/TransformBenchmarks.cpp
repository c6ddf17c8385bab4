// Bulk local writes with the change gather, and world-matrix reads over a deep hierarchy, each
// next to a plain-array baseline that does the same arithmetic without any bookkeeping.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
// Lets unique_ptr free a Transform through the object system's own call instead of plain delete,
// to match the VELMO_NEW allocation in Scene::Add.
struct TransformDeleter
{
    void operator()(Transform* t) const { DestroyAndFreeObject(t); }
};

// Owns the transforms of one benchmark. The transforms vector holds ownership, while roots and the
// parent and child links are plain pointers into it.
struct Scene
{
    std::vector<std::unique_ptr<Transform, TransformDeleter>> transforms;
    std::vector<Transform*> roots;

    Transform* Add(Transform* father)
    {
        transforms.emplace_back(VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::DeferRegistration));
        Transform* t = transforms.back().get();
        if (father != nullptr)
        {
            // The link is stored on both sides by hand, and the two must agree. Add does not ask
            // for a hierarchy, so the caller runs EnsureHierarchy on the root once its tree is
            // complete.
            father->GetChildrenInternal().push_back(t);
            t->SetParentInternal(father);
        }
        else
        {
            roots.push_back(t);
        }
        return t;
    }

    ~Scene()
    {
        // The destructor body runs before the members are destroyed, so each hierarchy is released
        // while the transforms in it are still alive.
        for (Transform* root : roots)
            root->ReleaseHierarchy();
    }
};

void SetUpDispatch(bool jobs)
{
    // The dispatchers come before the Transform class setup and the job workers last.
    // TearDownDispatch undoes this in reverse, so it must get the same jobs value.
    TransformChangeDispatch::CreateInstance();
    TransformHierarchyChangeDispatch::CreateInstance();
    Transform::InitializeClass();
    if (jobs)
        InitializeJobSystem();
}

void TearDownDispatch(bool jobs)
{
    if (jobs)
        CleanupJobSystem();
    Transform::CleanupClass();
    TransformHierarchyChangeDispatch::DestroyInstance();
    TransformChangeDispatch::DestroyInstance();
}

// 10,000 transforms in 100 trees of 100 (a root and 99 children), all tracked by one system:
// write every local position, then gather the changes. Arguments: 1 with job workers; 0 to
// leave out the gather (the writes alone).
void BM_SetLocalPositionAndGather(benchmark::State& state)
{
    const bool jobs = state.range(0) != 0;
    const bool gather = state.range(1) != 0;
    SetUpDispatch(jobs);
    {
        // The inner block makes the scene and the change list go out of scope before
        // TearDownDispatch destroys the dispatchers.
        TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
        TransformChangeDispatch::SystemHandle system = dispatch->RegisterSystem(kTransformChangePosition);
        Scene scene;
        std::vector<Transform*> all;
        for (int tree = 0; tree < 100; ++tree)
        {
            Transform* root = scene.Add(nullptr);
            root->GetChildrenInternal().reserve(99);
            all.push_back(root);
            for (int i = 0; i < 99; ++i)
                all.push_back(scene.Add(root));
            root->EnsureHierarchy();
            // Interest is set per node of the hierarchy, so EnsureHierarchy has to come first.
            // Indices 0 to 99 cover the root and its 99 children.
            for (int32_t node = 0; node < 100; ++node)
                TransformChangeDispatch::SetNodeInterest(*root->GetHierarchy(), node, system, true);
        }
        // Declared outside the timed loop, so one list serves all passes and its last contents can
        // be checked afterwards.
        dynamic_array<TransformAccess> changed;
        float value = 0.0f;
        for (auto _ : state)
        {
            // A new value on each pass makes the writes real changes, which the gather then has to
            // report.
            value += 1.0f;
            for (Transform* t : all)
                t->WriteLocalPosition(Vector3f(value, 0.0f, 0.0f));
            if (gather)
                dispatch->GetChangedTransforms(system, changed);
            benchmark::DoNotOptimize(changed.data());
        }
        // Only the last pass is checked: 100 trees of 100 nodes must give 10,000 entries. Without
        // the gather the list stays empty, so the check is left out.
        if (gather && changed.size() != all.size())
            state.SkipWithError("the gather missed changes");
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
        dispatch->UnregisterSystem(system);
    }
    TearDownDispatch(jobs);
}
// In each pair the first number is jobs and the second gather. Comparing {0, 1} with {0, 0} shows
// what the serial gather adds to the writes.
BENCHMARK(BM_SetLocalPositionAndGather)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->ArgNames({"jobs", "gather"})
    ->Unit(benchmark::kMicrosecond);

// The gather alone over 100,000 tracked nodes (100 trees of 1,000): one root write per tree
// flags its whole tree. Argument: 1 with job workers.
void BM_GatherLargeChangeSet(benchmark::State& state)
{
    const bool jobs = state.range(0) != 0;
    SetUpDispatch(jobs);
    {
        TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
        TransformChangeDispatch::SystemHandle system = dispatch->RegisterSystem(kTransformChangePosition);
        Scene scene;
        for (int tree = 0; tree < 100; ++tree)
        {
            Transform* root = scene.Add(nullptr);
            root->GetChildrenInternal().reserve(999);
            for (int i = 0; i < 999; ++i)
                scene.Add(root);
            root->EnsureHierarchy();
            for (int32_t node = 0; node < 1000; ++node)
                TransformChangeDispatch::SetNodeInterest(*root->GetHierarchy(), node, system, true);
        }
        dynamic_array<TransformAccess> changed;
        float value = 0.0f;
        for (auto _ : state)
        {
            value += 1.0f;
            // Just 100 writes per pass, yet each moves the 999 children below the root in world
            // space, so the gather has 100,000 nodes to report.
            for (Transform* root : scene.roots)
                root->WriteLocalPosition(Vector3f(value, 0.0f, 0.0f));
            dispatch->GetChangedTransforms(system, changed);
            benchmark::DoNotOptimize(changed.data());
        }
        if (changed.size() != 100000)
            state.SkipWithError("the gather missed changes");
        // Items are the gathered nodes, not the 100 root writes.
        state.SetItemsProcessed(state.iterations() * 100000);
        dispatch->UnregisterSystem(system);
    }
    TearDownDispatch(jobs);
}
BENCHMARK(BM_GatherLargeChangeSet)->Arg(0)->Arg(1)->ArgNames({"jobs"})->Unit(benchmark::kMicrosecond);

// Baseline: the same writes into a plain array with a changed flag, and a serial collection.
void BM_SetLocalPositionAndGatherBaseline(benchmark::State& state)
{
    const size_t count = 10000;
    std::vector<Vector3f> positions(count);
    std::vector<uint8_t> changedFlags(count, 0);
    std::vector<int32_t> changed;
    // Room for all entries is taken up front and clear() keeps it, so the timed loop does not
    // allocate.
    changed.reserve(count);
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f p(value, 0.0f, 0.0f);
            // The value grows on each pass, so the comparison finds a change and the collection
            // below normally lists all 10,000 indices.
            if (positions[i] != p)
            {
                positions[i] = p;
                changedFlags[i] = 1;
            }
        }
        changed.clear();
        for (size_t i = 0; i < count; ++i)
            if (changedFlags[i])
            {
                // The flag is reset as it is collected, so the next pass reports only its own
                // writes.
                changedFlags[i] = 0;
                changed.push_back(static_cast<int32_t>(i));
            }
        benchmark::DoNotOptimize(changed.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_SetLocalPositionAndGatherBaseline)->Unit(benchmark::kMicrosecond);

// A 1,000-node tree: node i's father is node (i - 1) / 3 (depth about 6), with rotations and scales.
void BuildDeepTree(Scene& scene)
{
    std::vector<Transform*> nodes;
    for (int i = 0; i < 1000; ++i)
    {
        // A father's index is always lower than its child's, so it is already in nodes. Nodes 1 to
        // 3 hang under node 0, node 4 under node 1, and node 999 under node 998 / 3 = 332.
        Transform* t = scene.Add(i == 0 ? nullptr : nodes[(i - 1) / 3]);
        // The remainders vary the values without random numbers, so both matrix benchmarks read
        // the same tree. Node 999 gets position (0.5, 0.8, 0.3) and an x scale of 1.03.
        t->m_LocalPosition = Vector3f(0.1f * (i % 7), 0.2f * (i % 5), 0.3f);
        // With w fixed at 1, a nonzero x or y makes the quaternion longer than 1, so it is
        // normalized before use as a rotation.
        t->m_LocalRotation = Normalize(Quaternionf(0.01f * (i % 11), 0.02f * (i % 3), 0.0f, 1.0f));
        t->m_LocalScale = Vector3f(1.0f + 0.01f * (i % 4), 1.0f, 1.0f);
        nodes.push_back(t);
    }
    // Comes last, when all 1,000 nodes are linked and have their values. The benchmarks read the
    // hierarchy, not the nodes.
    nodes[0]->EnsureHierarchy();
}

void BM_WorldMatrixReads(benchmark::State& state)
{
    SetUpDispatch(false);
    {
        Scene scene;
        BuildDeepTree(scene);
        const TransformHierarchy& h = *scene.roots[0]->GetHierarchy();
        for (auto _ : state)
        {
            // Each matrix is requested by node index alone, and no result is handed from one node
            // to the next, unlike in the cached baseline.
            for (int32_t node = 0; node < 1000; ++node)
            {
                Matrix4x4f m = ComputeLocalToWorldMatrix(h, node);
                benchmark::DoNotOptimize(m.m_Data);
            }
        }
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    TearDownDispatch(false);
}
BENCHMARK(BM_WorldMatrixReads)->Unit(benchmark::kMicrosecond);

// Baseline: one top-down pass in depth-first order that reuses each parent's finished matrix
// (what a per-node cache would cost to refresh), with the foundation's affine product.
void BM_WorldMatrixReadsCachedBaseline(benchmark::State& state)
{
    SetUpDispatch(false);
    {
        Scene scene;
        BuildDeepTree(scene);
        const TransformHierarchy& h = *scene.roots[0]->GetHierarchy();
        std::vector<Matrix4x4f> world(1000);
        for (auto _ : state)
        {
            // Depth-first order reaches a parent before its children, so world[parent] is already
            // finished when a child multiplies by it. The index -1 ends the walk.
            for (int32_t node = 0; node != -1; node = h.nextIndices[node])
            {
                Matrix4x4f local;
                local.SetTranslationRotationScale(h.localTRS[node].position, h.localTRS[node].rotation, h.localTRS[node].scale);
                const int32_t parent = h.parentIndices[node];
                // The root has no parent matrix to multiply by, so its local matrix is its world
                // matrix.
                if (parent == -1)
                    world[node] = local;
                else
                    MultiplyAffine(world[parent], local, world[node]);
            }
            benchmark::DoNotOptimize(world.data());
        }
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    TearDownDispatch(false);
}
BENCHMARK(BM_WorldMatrixReadsCachedBaseline)->Unit(benchmark::kMicrosecond);
}
