// Object-model passes at scale: a behaviour pass against a plain loop over the same behaviours, a
// delayed-call pass with 100 due records in a queue of 100,000 against a queue of only those 100,
// and destroying a 10,000-object hierarchy in delete batches against DeleteObjectNow on each.
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Driven without the object registry: registration is deferred, and the empty EnterUpdateLists and
// LeaveUpdateLists leave it to the benchmark to place the node in a manager. Update does nearly
// nothing, so what gets measured is the cost of reaching each behaviour.
class CountingBehaviour : public Behaviour
{
public:
    // The node stores the element's own address, so an element must not move after construction.
    // The benchmarks keep to this by building their vectors at full size and not growing them.
    CountingBehaviour() : Behaviour(kMemBaseObject, ObjectCreationMode::DeferRegistration) { node.owner = this; }
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}
    void Update() override { ++updates; }
    BehaviourListNode node;
    int64_t updates = 0;
};

const int kBehaviourCount = 10000;

void BM_BehaviourPass(benchmark::State& state)
{
    EnsureNativeClassesRegistered();
    std::vector<CountingBehaviour> behaviours(kBehaviourCount);
    BehaviourManager manager;
    for (CountingBehaviour& behaviour : behaviours)
        manager.Insert(behaviour.node, 0);
    // One iteration is a whole pass over 10,000 behaviours, hence the multiplication by
    // kBehaviourCount below, which turns the result into a per-behaviour rate comparable with the
    // vector loop.
    for (auto _ : state)
        manager.RunPass();
    benchmark::DoNotOptimize(behaviours[0].updates);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourPass);

// The baseline for BM_BehaviourPass: the same objects and the same virtual Update, reached through
// a plain pointer array instead of the manager's list.
void BM_BehaviourVectorLoop(benchmark::State& state)
{
    EnsureNativeClassesRegistered();
    std::vector<CountingBehaviour> behaviours(kBehaviourCount);
    std::vector<Behaviour*> members;
    for (CountingBehaviour& behaviour : behaviours)
        members.push_back(&behaviour);
    for (auto _ : state)
        for (Behaviour* behaviour : members)
        {
            // Makes the pointer opaque to the optimizer, so it cannot work out the concrete class
            // and inline Update; the virtual call stays in the measurement.
            benchmark::DoNotOptimize(behaviour);
            behaviour->Update();
        }
    benchmark::DoNotOptimize(behaviours[0].updates);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourVectorLoop);

// The simulated time behind all three clock hooks. It sits at namespace scope because the hook
// lambda captures nothing and can therefore only reach static storage.
double s_Now = 0.0;

int32_t CountCall(Object*, void* userData)
{
    ++*static_cast<int64_t*>(userData);
    return 0;
}

// 100 repeating records due every pass; range(0) records in all, the rest due far in the future.
void BM_DelayedCallPass(benchmark::State& state)
{
    EnsureNativeClassesRegistered();
    EngineClockHooks hooks = {};
    hooks.activeTime = hooks.frameTime = hooks.fixedTime = [] { return s_Now; };
    SetEngineClockHooks(&hooks);
    s_Now = 0.0;
    DelayedCallManager* manager = static_cast<DelayedCallManager*>(
        Object::Produce(FindTypeByName("DelayedCallManager"), 0, kMemBaseObject, ObjectCreationMode::Register));
    TestObject* target = MakeTestObject();
    int64_t calls = 0;
    // Records 0 to 99 start with delay 0 and repeat every 1.0; later ones wait 1.0e9 with no
    // repeat. With an argument of 100 there are no waiting records, with 100000 there are 99,900,
    // so the two results differ by the cost of the waiting ones.
    for (int64_t i = 0; i < state.range(0); ++i)
        manager->Schedule(&CountCall, target->GetInstanceID(), &calls, nullptr, kRunInFrame,
                          i < 100 ? 0.0f : 1.0e9f, i < 100 ? 1.0f : 0.0f);
    for (auto _ : state)
    {
        // The step equals the repeat interval, so the 100 repeating records fall due again for
        // every pass.
        s_Now += 1.0;
        manager->RunPass(kRunInFrame);
    }
    // Counts the calls really made, not the records queued, which keeps the rates for both queue
    // sizes comparable.
    state.SetItemsProcessed(calls);
    // The records hold the address of the local counter, so the manager goes before this function
    // returns.
    DeleteObjectNow(manager);
    DeleteObjectNow(target);
    SetEngineClockHooks(nullptr);
}
BENCHMARK(BM_DelayedCallPass)->Arg(100)->Arg(100000);

// A root with 4,999 children, each a game object with a Transform: 10,000 objects.
GameObject* MakeHierarchy(std::vector<Object*>* all)
{
    auto node = [&](Transform* parent) {
        GameObject* gameObject = VELMO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(gameObject);
        gameObject->RestoreDefaults();
        Transform* transform = VELMO_NEW(Transform, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(transform);
        gameObject->AddComponentAtFront(transform);
        transform->EnsureHierarchy();
        if (parent != nullptr)
            transform->SetParent(parent);
        // Each transform is listed before its game object and the root pair before its children.
        // The reverse walk in BM_DestroyHierarchyEachNow depends on this order.
        if (all != nullptr)
        {
            all->push_back(transform);
            all->push_back(gameObject);
        }
        return gameObject;
    };
    // One root plus 4,999 children makes 5,000 nodes of two objects each, which is where the 10000
    // in the item counts comes from.
    GameObject* root = node(nullptr);
    Transform* rootTransform = static_cast<Transform*>(root->GetTransformComponent());
    for (int i = 0; i < 4999; ++i)
        node(rootTransform);
    return root;
}

// Scoped setup of the transform class. The dispatch instances exist before InitializeClass runs
// and are torn down after CleanupClass, in reverse order of creation.
struct TransformSetup
{
    TransformSetup()
    {
        EnsureNativeClassesRegistered();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        Transform::InitializeClass();
    }
    ~TransformSetup()
    {
        Transform::CleanupClass();
        TransformHierarchyChangeDispatch::DestroyInstance();
        TransformChangeDispatch::DestroyInstance();
    }
};

void BM_DestroyHierarchyInBatches(benchmark::State& state)
{
    TransformSetup setup;
    StartBatchDeleteThread();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Lets the deletion left over from the previous iteration finish while the timer is
        // stopped, so it neither competes with the timed call nor overlaps the building of the
        // next hierarchy.
        WaitForBatchDeleteIdle();
        GameObject* root = MakeHierarchy(nullptr);
        state.ResumeTiming();
        // Only the root is passed in. The timer covers what this thread does in the call, not a
        // wait for the delete thread to finish.
        DestroyObjectChecked(root, false);
    }
    StopBatchDeleteThread();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DestroyHierarchyInBatches)->Unit(benchmark::kMillisecond);

void BM_DestroyHierarchyEachNow(benchmark::State& state)
{
    TransformSetup setup;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<Object*> all;
        MakeHierarchy(&all);
        state.ResumeTiming();
        // Children first, the root last, each object deleted on this thread.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            DeleteObjectNow(*it);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DestroyHierarchyEachNow)->Unit(benchmark::kMillisecond);
}
