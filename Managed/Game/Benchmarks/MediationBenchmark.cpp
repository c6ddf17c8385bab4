// A board builds its views at every level start. Mediating 30 views, each bound to one mediator with four injected
// services (the map's awake trigger: the view's subtree searched, the mediator added, injected with the view and its
// services, notified), against adding the same mediator with AddComponent and assigning its properties directly;
// and the typed binding steps through the framework's interfaces against the non-generic calls; one application
// context's start with thirty bindings against making the same bindings on bare maps. The mediation and its baseline
// also run by turns in one loop, each side timed by the thread's CPU clock, so that their ratio is taken under the
// same load and heap; every repetition of the three starts after a collection, and reports the collections its loop
// met.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include "Game.gen.h"
#include "GameTests.gen.h"

#include "Managed/Game/Benchmarks/ByTurns.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
constexpr int kViews = 30;

template <class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

VmClassRecord* ClassIn(const char* assembly, const char* namespaze, const char* name)
{
    VmClassRecord* klass = EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), assembly)), namespaze, name);
    corvan::vm::EnsureClassInitialized(klass);
    return klass;
}

CorvanObject* TypeOf(const char* assembly, const char* namespaze, const char* name)
{
    return corvan::vm::GetReflectionTypeObject(ClassIn(assembly, namespaze, name)->byval_arg);
}

void StartOnce()
{
    static const bool s_Started = [] {
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            exit(1);
        }
        dynamic_array<core::string> assemblies(kMemScriptManager);
        for (const char* name : {"VelmoEngine.dll", "", "VelmoEngine.UI", "Game", "GameTests"})
            assemblies.push_back(core::string(name));
        LoadScriptingAssemblies(assemblies);
        InitializeObjectModel();
        MonoManager* manager = Make<MonoManager>();
        dynamic_array<core::string> images(kMemScriptManager);
        for (const char* name : {"VelmoEngine.dll", "", "VelmoEngine.UI.dll", "Game.dll", "GameTests.dll"})
            images.push_back(core::string(name));
        manager->SetAssemblyNames(images);
        manager->PostLoad(0);
        return true;
    }();
    (void)s_Started;
}

Game_BindingRegistry* Registry(void* registry)
{
    return reinterpret_cast<Game_BindingRegistry*>(registry);
}

CorvanObject* New(const char* namespaze, const char* name)
{
    return System_Activator_CreateInstance(reinterpret_cast<System_Type*>(TypeOf("GameTests", namespaze, name)), nullptr);
}

// 30 active views, one game object each, under an active board; the four services; a mediation map over an
// injection map binding them and the board as the root object, the view class bound to the mediator. The collector
// does not scan native data, so the map (and through it the injection map and its bindings) and the services are held
// by handles for the whole run; the views and the board are the engine's, which holds their managed objects itself.
struct Board
{
    GameObject* root = nullptr;
    std::vector<GameObject*> holders;
    std::vector<CorvanObject*> views;
    CorvanObject* services[4] = {};
    Game_MediationMap* map = nullptr;
    CorvanObject* mediatorType = nullptr;
};

Board& TheBoard()
{
    static Board board = [] {
        StartOnce();
        Board made;
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), "BenchView", "GameTests.Scenes", "GameTests.dll", false);
        script->PostLoad(0);
        made.root = Make<GameObject>();
        made.root->AttachComponentQuiet(Make<Transform>());
        for (int i = 0; i < kViews; ++i)
        {
            GameObject* holder = Make<GameObject>();
            Transform* transform = Make<Transform>();
            holder->AttachComponentQuiet(transform);
            transform->SetParent(static_cast<Transform*>(made.root->GetTransformComponent()));
            ZiviDozavadod* view = Make<ZiviDozavadod>();
            holder->AddComponentInternal(view);
            view->SetScript(PPtr<MonoScript>(script));
            holder->Activate();
            made.holders.push_back(holder);
            made.views.push_back(view->Instance());
        }
        made.root->Activate();
        auto* injection = corvan::vm::NewObject<Game_InjectionMap>(ClassIn("Game", "Game", "InjectionMap"));
        Game_InjectionMap_ctor(injection, nullptr);
        const char* serviceClasses[4][2] = {{"GameTests.Wiring", "Leaf"}, {"GameTests.Wiring", "Service"}, {"GameTests.Scenes", "Gate"},
                                            {"GameTests.Wiring", "Unbound"}};
        for (int i = 0; i < 4; ++i)
        {
            made.services[i] = New(serviceClasses[i][0], serviceClasses[i][1]);
            auto* binding = reinterpret_cast<Game_InjectionBinding*>(
                Game_BindingRegistry_Bind_Virtual(Registry(injection), TypeOf("GameTests", serviceClasses[i][0], serviceClasses[i][1])));
            Game_InjectionBinding_ToValue(binding, made.services[i], nullptr);
        }
        Game_ContextKey key = Game_ContextKey_RootObject;
        auto* rootBinding = reinterpret_cast<Game_InjectionBinding*>(
            Game_BindingRegistry_Bind_Virtual(Registry(injection), TypeOf("VelmoEngine", "VelmoEngine", "GameObject")));
        Game_Binding_ToName(corvan::vm::AsBase<Game_Binding>(Game_InjectionBinding_ToValue(rootBinding, ScriptingWrapperForObject(made.root), nullptr)),
                            corvan::vm::BoxValue(ClassIn("Game", "Game", "ContextKey"), &key), nullptr);
        made.map = corvan::vm::NewObject<Game_MediationMap>(ClassIn("Game", "Game", "MediationMap"));
        Game_MediationMap_ctor(made.map, nullptr);
        (void)corvan::gc::GCHandleNew(&made.map->object, false);
        for (CorvanObject* service : made.services)
            (void)corvan::gc::GCHandleNew(service, false);
        made.map->m_injectionMap = injection;
        made.mediatorType = TypeOf("GameTests", "GameTests.Scenes", "BenchMediator");
        Game_Binding_To(Game_BindingRegistry_Bind_Virtual(Registry(made.map), TypeOf("GameTests", "GameTests.Scenes", "BenchView")),
                        made.mediatorType, nullptr);
        return made;
    }();
    return board;
}

// Takes the mediators off again: both sides add the same components.
void RemoveMediatorsFrom(Board& board)
{
    for (GameObject* holder : board.holders)
        while (holder->GetComponentCount() > 2)
            DestroyObjectChecked(holder->GetComponentAtIndex(2), false);
}

// The same, outside the timing.
void RemoveMediators(benchmark::State& state, Board& board)
{
    state.PauseTiming();
    RemoveMediatorsFrom(board);
    state.ResumeTiming();
}

// The 30 views mediated: each view marked unregistered and triggered awake.
void MediateViews(Board& board)
{
    for (CorvanObject* view : board.views)
    {
        reinterpret_cast<Game_View*>(view)->m_registeredWithContext = false;
        Game_MediationMap_Trigger(board.map, Game_ViewEvent_Awake, view, nullptr);
    }
}

// The baseline: AddComponent and the six properties (the mediator's view and root object, its four services) set by
// hand.
void AddAndAssignMediators(Board& board)
{
    for (size_t i = 0; i < board.views.size(); ++i)
    {
        auto* holder = reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(board.holders[i]));
        auto* mediator = reinterpret_cast<GameTests_Scenes_BenchMediator*>(
            VelmoEngine_GameObject_AddComponent(holder, reinterpret_cast<System_Type*>(board.mediatorType), nullptr));
        mediator->m_view = reinterpret_cast<GameTests_Scenes_BenchView*>(board.views[i]);
        mediator->m_rootObject = reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(board.root));
        GameTests_Scenes_BenchMediator_set_first(mediator, reinterpret_cast<GameTests_Wiring_Leaf*>(board.services[0]), nullptr);
        GameTests_Scenes_BenchMediator_set_second(mediator, reinterpret_cast<GameTests_Wiring_Service*>(board.services[1]), nullptr);
        GameTests_Scenes_BenchMediator_set_third(mediator, reinterpret_cast<GameTests_Scenes_Gate*>(board.services[2]), nullptr);
        GameTests_Scenes_BenchMediator_set_fourth(mediator, reinterpret_cast<GameTests_Wiring_Unbound*>(board.services[3]), nullptr);
    }
}

void MediateThirtyViews(benchmark::State& state)
{
    Board& board = TheBoard();
    const game_benchmarks::SteadyHeap heap;
    for (auto _ : state)
    {
        MediateViews(board);
        RemoveMediators(state, board);
    }
    heap.Report(state);
    state.SetItemsProcessed(state.iterations() * kViews);
}
// The same number of iterations on both sides: the same allocations, so the same collections, per repetition.
constexpr int kMediationIterations = 2000;
BENCHMARK(MediateThirtyViews)->Iterations(kMediationIterations);

void AddAndAssignThirtyMediators(benchmark::State& state)
{
    Board& board = TheBoard();
    const game_benchmarks::SteadyHeap heap;
    for (auto _ : state)
    {
        AddAndAssignMediators(board);
        RemoveMediators(state, board);
    }
    heap.Report(state);
    state.SetItemsProcessed(state.iterations() * kViews);
}
BENCHMARK(AddAndAssignThirtyMediators)->Iterations(kMediationIterations);

// The mediation against its baseline by turns.
void MediationAgainstAddAndAssign(benchmark::State& state)
{
    Board& board = TheBoard();
    game_benchmarks::RunByTurns(
        state, [&] { MediateViews(board); }, [&] { AddAndAssignMediators(board); }, [&] { RemoveMediatorsFrom(board); }, 1, 1e-6,
        "mediation_us", "baseline_us");
}
BENCHMARK(MediationAgainstAddAndAssign)->Iterations(kMediationIterations / 2);

// map.Bind<SampleView>().To<SampleMediator>() through the interfaces, on a fresh map.
void TypedBindOnce(VmClassRecord* mapClass)
{
    auto* map = corvan::vm::NewObject<Game_MediationMap>(mapClass);
    Game_MediationMap_ctor(map, nullptr);
    benchmark::DoNotOptimize(GameTests_Scenes_TypedWiring_BindSampleMediation(&map->object, nullptr));
}

// The same binding by the non-generic calls with the type objects.
void UntypedBindOnce(VmClassRecord* mapClass, CorvanObject* view, CorvanObject* mediator)
{
    auto* map = corvan::vm::NewObject<Game_MediationMap>(mapClass);
    Game_MediationMap_ctor(map, nullptr);
    benchmark::DoNotOptimize(Game_Binding_To(Game_BindingRegistry_Bind_Virtual(Registry(map), view), mediator, nullptr));
}

void TypedBindThroughTheInterfaces(benchmark::State& state)
{
    StartOnce();
    VmClassRecord* mapClass = ClassIn("Game", "Game", "MediationMap");
    for (auto _ : state)
        TypedBindOnce(mapClass);
}
BENCHMARK(TypedBindThroughTheInterfaces);

void UntypedBind(benchmark::State& state)
{
    StartOnce();
    VmClassRecord* mapClass = ClassIn("Game", "Game", "MediationMap");
    CorvanObject* view = TypeOf("GameTests", "GameTests.Scenes", "SampleView");
    CorvanObject* mediator = TypeOf("GameTests", "GameTests.Scenes", "SampleMediator");
    for (auto _ : state)
        UntypedBindOnce(mapClass, view, mediator);
}
BENCHMARK(UntypedBind);

// The two by turns, 64 bindings a turn (a single one is too short for the clock's read).
void TypedBindAgainstUntyped(benchmark::State& state)
{
    StartOnce();
    constexpr int kBindsPerTurn = 64;
    VmClassRecord* mapClass = ClassIn("Game", "Game", "MediationMap");
    CorvanObject* view = TypeOf("GameTests", "GameTests.Scenes", "SampleView");
    CorvanObject* mediator = TypeOf("GameTests", "GameTests.Scenes", "SampleMediator");
    game_benchmarks::RunByTurns(
        state,
        [&] {
            for (int i = 0; i < kBindsPerTurn; ++i)
                TypedBindOnce(mapClass);
        },
        [&] {
            for (int i = 0; i < kBindsPerTurn; ++i)
                UntypedBindOnce(mapClass, view, mediator);
        },
        [] {}, kBindsPerTurn, 1e-9, "typed_ns", "untyped_ns");
}
BENCHMARK(TypedBindAgainstUntyped)->Iterations(2000);

// The root component a context is made over, on an active game object of its own.
CorvanObject* ContextRootComponent()
{
    static CorvanObject* s_Root = [] {
        StartOnce();
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), "ContextRoot", "Game", "Game.dll", false);
        script->PostLoad(0);
        GameObject* holder = Make<GameObject>();
        holder->AttachComponentQuiet(Make<Transform>());
        ZiviDozavadod* root = Make<ZiviDozavadod>();
        holder->AddComponentInternal(root);
        root->SetScript(PPtr<MonoScript>(script));
        holder->Activate();
        return root->Instance();
    }();
    return s_Root;
}

// One application context made and started (its core parts bound, made and connected, thirty bindings mapped, the
// early views and the root mediated, the launch dispatched), as the first context of the process each time.
void StartAnApplicationContextWithThirtyBindings(benchmark::State& state)
{
    CorvanObject* root = ContextRootComponent();
    VmClassRecord* contextClass = ClassIn("GameTests", "GameTests.Contexts", "ThirtyBindingContext");
    for (auto _ : state)
    {
        Game_ContextStatics_Reset(nullptr);
        auto* context = corvan::vm::NewObject<GameTests_Contexts_ThirtyBindingContext>(contextClass);
        GameTests_Contexts_ThirtyBindingContext_ctor(context, root, Game_ContextStartFlags_Automatic, nullptr);
        benchmark::DoNotOptimize(context);
    }
    Game_ContextStatics_Reset(nullptr);
}
BENCHMARK(StartAnApplicationContextWithThirtyBindings)->Unit(benchmark::kMicrosecond);

// The baseline: the same thirty bindings on a fresh injection map, command map and mediation map, without a context.
void MakeThirtyBindingsOnBareMaps(benchmark::State& state)
{
    StartOnce();
    VmClassRecord* injectionClass = ClassIn("Game", "Game", "InjectionMap");
    VmClassRecord* commandClass = ClassIn("Game", "Game", "EventCommandMap");
    VmClassRecord* mediationClass = ClassIn("Game", "Game", "MediationMap");
    for (auto _ : state)
    {
        auto* injection = corvan::vm::NewObject<Game_InjectionMap>(injectionClass);
        Game_InjectionMap_ctor(injection, nullptr);
        auto* commands = corvan::vm::NewObject<Game_EventCommandMap>(commandClass);
        Game_EventCommandMap_ctor(commands, nullptr);
        auto* mediation = corvan::vm::NewObject<Game_MediationMap>(mediationClass);
        Game_MediationMap_ctor(mediation, nullptr);
        GameTests_Contexts_ThirtyBindingContext_BindThirty(injection, Registry(commands), Registry(mediation), nullptr);
        benchmark::DoNotOptimize(mediation);
    }
}
BENCHMARK(MakeThirtyBindingsOnBareMaps)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
