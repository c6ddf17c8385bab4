// The Update pass of 1,000 script behaviours through the update list and the method table, against a loop of the
// runtime's invoke over the same instances and method; GetComponent by engine type (the fast path) against by
// script type on a game object of 10 components; and a coroutine's MoveNext through SetupCoroutine.InvokeMoveNext,
// as the coroutine step calls it, against a call of the enumerator's own MoveNext.
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Builds an engine object from T's own type record, which is what makes the unchecked cast hold.
// Nothing in these benchmarks destroys the result, so the fixtures stay for the whole process.
template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

// Each fixture calls this before it makes an object or looks up a managed class; Script, Node and
// Attach do not call it themselves, so a new fixture must.
void StartOnce()
{
    // The initializer of a function static runs on the first call alone, so benchmarks can share
    // the runtime in whatever order or selection they are run.
    static const bool s_Started = [] {
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            exit(1);
        }
        // The order counts: the object model is set up before the first Make, and the manager has
        // its assembly names before PostLoad runs.
        InitializeObjectModel();
        MonoManager* manager = Make<MonoManager>();
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        names.push_back(core::string(""));
        names.push_back(core::string("ScriptingTests.dll"));
        manager->SetAssemblyNames(names);
        manager->PostLoad(0);
        return true;
    }();
    (void)s_Started;
}

// Each call makes a new script object, even for a class asked for before, so a fixture with many
// behaviours of one class calls this once and shares the result.
MonoScript* Script(const char* className)
{
    MonoScript* script = Make<MonoScript>();
    script->Init(core::string(""), className, "ScriptingTests", "ScriptingTests.dll", false);
    script->PostLoad(0);
    return script;
}

// The Transform goes in first and so has component index 0. The object is left for the caller to
// activate, after its scripts are attached.
GameObject* Node()
{
    GameObject* go = Make<GameObject>();
    go->AttachComponentQuiet(Make<Transform>());
    return go;
}

// The behaviour joins its game object before it gets its script, so it already has an owner when
// the script is assigned.
ZiviDozavadod* Attach(GameObject& go, MonoScript* script)
{
    ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
    go.AddComponentInternal(behaviour);
    behaviour->SetScript(PPtr<MonoScript>(script));
    return behaviour;
}

// 1,000 active counters, made once.
const std::vector<ZiviDozavadod*>& Counters()
{
    // Built on first use and then shared, so the update list and both invoke loops run over the
    // same 1,000 instances.
    static std::vector<ZiviDozavadod*> s_Counters = [] {
        StartOnce();
        MonoScript* script = Script("Counter");
        std::vector<ZiviDozavadod*> counters;
        for (int i = 0; i < 1000; ++i)
        {
            GameObject* go = Node();
            counters.push_back(Attach(*go, script));
            // Activation comes last, when the behaviour already has its script.
            go->Activate();
        }
        return counters;
    }();
    return s_Counters;
}

void UpdateListPass(benchmark::State& state)
{
    // Called for its effect alone: the first call makes and activates the behaviours the pass is
    // to run.
    Counters();
    BehaviourManager& updates = GetBehaviourManager();
    for (auto _ : state)
        updates.RunPass();
    // One iteration counts as 1,000 items, so 500 iterations report 500,000 and the rate reads per
    // Update call, comparable with the invoke loops.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(UpdateListPass);

// Instances and method are read before the timed loop, which leaves little but the invoke itself
// to measure; RuntimeInvokeOverBehaviours puts those reads back inside.
void RuntimeInvokeLoop(benchmark::State& state)
{
    const std::vector<ZiviDozavadod*>& counters = Counters();
    std::vector<ScriptingObjectPtr> instances;
    for (ZiviDozavadod* counter : counters)
        instances.push_back(counter->Instance());
    // The first counter's method serves all of them, because they share one script and so one
    // class.
    ScriptingMethodPtr update = counters[0]->Method(kSlotUpdate);
    for (auto _ : state)
    {
        for (ScriptingObjectPtr instance : instances)
        {
            CorvanObject* exception = nullptr;
            benchmark::DoNotOptimize(EmbedApiRuntimeInvoke(update, instance, nullptr, &exception));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(RuntimeInvokeLoop);

// The same invokes, with each behaviour's instance and method read from the behaviour as the pass reads them.
void RuntimeInvokeOverBehaviours(benchmark::State& state)
{
    const std::vector<ZiviDozavadod*>& counters = Counters();
    for (auto _ : state)
    {
        for (ZiviDozavadod* counter : counters)
        {
            CorvanObject* exception = nullptr;
            benchmark::DoNotOptimize(EmbedApiRuntimeInvoke(counter->Method(kSlotUpdate), counter->Instance(), nullptr, &exception));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(RuntimeInvokeOverBehaviours);

// Transform, 8 receivers, a counter last.
GameObject* TenComponents()
{
    // The order decides what the searches cost: Transform at index 0, receivers at 1 to 8,
    // StartOnlyScript at 9. Attaching a component in between changes what the First and Last
    // benchmarks measure.
    static GameObject* s_Object = [] {
        StartOnce();
        GameObject* go = Node();
        MonoScript* receiver = Script("Receiver");
        for (int i = 0; i < 8; ++i)
            Attach(*go, receiver);
        Attach(*go, Script("StartOnlyScript"));
        go->Activate();
        return go;
    }();
    return s_Object;
}

void GetComponentEngineTypeFastPath(benchmark::State& state)
{
    GameObject* go = TenComponents();
    // The reflection type is looked up outside the loop, so only the query is timed.
    ScriptingObjectPtr type = ScriptingClassToReflectionType(FindClassInAssembly("VelmoEngine", "VelmoEngine", "Transform"));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetComponentFastPath(*go, type));
}
BENCHMARK(GetComponentEngineTypeFastPath);

// The search stops at index 1, the second component tested, after the Transform has failed the
// type record test.
void GetComponentScriptTypeFirst(benchmark::State& state)
{
    GameObject* go = TenComponents();
    ScriptingObjectPtr type = ScriptingClassToReflectionType(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Receiver"));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetComponentFastPath(*go, type));
}
BENCHMARK(GetComponentScriptTypeFirst);

// All ten components are tested before the match. After the first iteration the class comparisons
// are normally answered from the per-thread table in ComponentQueries.cpp, so this times the walk
// and not ten class searches.
void GetComponentScriptTypeLast(benchmark::State& state)
{
    GameObject* go = TenComponents();
    ScriptingObjectPtr type =
        ScriptingClassToReflectionType(FindClassInAssembly("ScriptingTests", "ScriptingTests", "StartOnlyScript"));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetComponentFastPath(*go, type));
}
BENCHMARK(GetComponentScriptTypeLast);

// A never-ending enumerator; the benchmark's frame keeps it alive.
ScriptingObjectPtr NewTicker()
{
    // Every call gives a new enumerator, so the two coroutine benchmarks do not advance the same
    // one.
    StartOnce();
    return ScriptingObjectNew(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Ticker"));
}

void CoroutineMoveNextThroughSetupCoroutine(benchmark::State& state)
{
    ScriptingObjectPtr ticker = NewTicker();
    ScriptingMethodPtr invokeMoveNext = GetCoreScriptingClasses().setupCoroutine_InvokeMoveNext.method;
    for (auto _ : state)
    {
        // The answer comes back through the address given as the second argument, not as a return
        // value, so this byte must stay in place until Invoke is done.
        uint8_t moved = 0;
        ScriptingMethodCall call(invokeMoveNext);
        call.AddObject(ticker);
        call.AddIntPtr(&moved);
        ScriptingObjectPtr exception = nullptr;
        call.Invoke(&exception);
        benchmark::DoNotOptimize(moved);
    }
}
BENCHMARK(CoroutineMoveNextThroughSetupCoroutine);

// The enumerator's own MoveNext through a call, as the step called it before it went through SetupCoroutine.
void CoroutineMoveNextOnTheEnumerator(benchmark::State& state)
{
    ScriptingObjectPtr ticker = NewTicker();
    // The common method is resolved to the ticker's own implementation once, before the loop, so
    // the cost of that lookup is not in the figure.
    ScriptingMethodPtr moveNext =
        ScriptingObjectVirtualMethod(ticker, ScriptingManagerInstance()->CommonClasses().moveNextMethod.method);
    for (auto _ : state)
    {
        // The ticker is bound as the call's target here, so no argument is added, unlike the
        // static-style call above that passes it first.
        ScriptingMethodCall call = ScriptingMethodCall::OnObject(ticker, moveNext);
        benchmark::DoNotOptimize(call.InvokeReturningBool(nullptr));
    }
}
BENCHMARK(CoroutineMoveNextOnTheEnumerator);
} // namespace
