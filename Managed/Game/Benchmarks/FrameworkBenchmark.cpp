// The framework's hot paths through the runtime, each against its obvious baseline in the same run: a typed signal's
// dispatch against the multicast callback over the same targets (also with a signal command map listening), the
// bus's dispatch against calling its listeners from a list, and a pooled trigger against an unpooled one. The
// collector bytes one operation takes in the steady state are reported beside the times ("bytes/op").
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include "Game.gen.h"
#include "GameTests.gen.h"
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"
#include "Managed/Game/Framework/CommandSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using namespace game::framework;
using corvan::vm::AsBase;

// No console writer is installed: the bus's hold lines are dropped, as standard output discarded.
void StartRuntime() { game_benchmarks::StartRuntime("FrameworkBenchmark"); }
using game_benchmarks::BytesPerCall;
using game_benchmarks::ClassIn;
using game_benchmarks::TypeOf;

// Compares names alone and returns the first match in the class's own order, so a name with
// overloads gives whichever is listed first. A missing name ends the process, so callers never see
// null.
const VmMethodRecord* MethodNamed(VmClassRecord* klass, const char* name)
{
    void* iterator = nullptr;
    while (const VmMethodRecord* method = EmbedApiClassGetMethods(klass, &iterator))
        if (std::strcmp(method->name, name) == 0)
            return method;
    std::abort();
}

// The class record decides what is made; T is just the layout the result is read through and must
// fit that class. The constructor is looked up as ".ctor" and invoked with no arguments, so the
// one found must take none, and an exception from it ends the process.
template <typename T>
T* Make(VmClassRecord* klass)
{
    auto* made = reinterpret_cast<T*>(corvan::vm::AllocateManagedObject(klass));
    CorvanObject* error = nullptr;
    EmbedApiRuntimeInvoke(MethodNamed(klass, ".ctor"), made, nullptr, &error);
    if (error != nullptr)
        std::abort();
    return made;
}

// The method is looked up on the target's own class and handed over as its method record, not as a
// code address. Nothing here checks that its signature fits delegateClass; the caller must pair
// them.
CorvanObject* NewCallback(VmClassRecord* delegateClass, CorvanObject* target, const char* method)
{
    CorvanObject* made = corvan::vm::AllocateManagedObject(delegateClass);
    corvan::vm::ConstructDelegate(made, target, reinterpret_cast<intptr_t>(MethodNamed(target->klass, method)));
    return made;
}

// N probes listening: on a NumberSignal, and as one multicast callback over the same targets and function.
struct Listeners
{
    Game_Signal1_1_Int32* signal;
    System_Action_1_Int32* multicast = nullptr;
    // Has n + 1 slots: the callbacks in 0 to n - 1 and the finished multicast in n, so for n = 8
    // the last index is 8.
    ManagedArrayHeader* keep;
};

Listeners MakeListeners(int n, bool commandMapToo)
{
    // Runs at each setup, and the benchmark library may enter a benchmark more than once while
    // settling its iteration count, so the start must bear being repeated.
    StartRuntime();
    Listeners made{};
    made.signal = Make<Game_Signal1_1_Int32>(ClassIn("GameTests", "GameTests.Signals", "NumberSignal"));
    made.keep = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, n + 1);
    VmClassRecord* probeClass = ClassIn("GameTests", "GameTests.Signals", "Probe");
    // Taken from the delegate the new signal already holds, so the callbacks get the very class
    // the signal uses. This needs m_listener to be set once the constructor has run.
    VmClassRecord* actionClass = made.signal->m_listener->object.klass;
    for (int i = 0; i < n; ++i)
    {
        auto* probe = Make<GameTests_Signals_Probe>(probeClass);
        auto* callback = reinterpret_cast<System_Action_1_Int32*>(NewCallback(actionClass, &probe->object, "Accumulate"));
        corvan::vm::StoreArrayReference(made.keep, i, &callback->object);
        Game_Signal1_1_Int32_AddListener(made.signal, callback, nullptr);
        // Combine returns a delegate rather than changing its argument, so the result is assigned
        // back. On the first pass the left side is null and the result is the callback itself;
        // with n = 1 the baseline is therefore a plain single delegate.
        made.multicast = reinterpret_cast<System_Action_1_Int32*>(
            System_Delegate_Combine(reinterpret_cast<System_Delegate*>(made.multicast), reinterpret_cast<System_Delegate*>(callback), nullptr));
    }
    corvan::vm::StoreArrayReference(made.keep, n, &made.multicast->object);
    if (commandMapToo)
    {
        auto* map = corvan::vm::NewObject<Game_InjectionMap>(ClassIn("Game", "Game", "InjectionMap"));
        Game_InjectionMap_ctor(map, nullptr);
        auto* commands = Make<Game_SignalCommandMap>(ClassIn("Game", "Game", "SignalCommandMap"));
        // Set by hand, because the command map is built here without being injected. The two
        // values bound next let the injection map answer requests for those types with these very
        // objects.
        AsBase<Game_CommandMap>(commands)->m_injectionMap = map;
        BindValue(map, TypeOf(ClassIn("Game", "Game", "InjectionMap")), &map->object);
        BindValue(map, TypeOf(ClassIn("Game", "Game", "ICommandMap")), &commands->object);
        // The signal itself is the key and the command's type the value, so a dispatch of this
        // signal triggers Counting as well as the n probes.
        auto* binding = Game_BindingRegistry_Bind_Virtual(AsBase<Game_BindingRegistry>(commands), &made.signal->object);
        Game_Binding_To(binding, TypeOf(ClassIn("GameTests", "GameTests.Commands", "Counting")), nullptr);
        // Held by the signal's base listener from here on.
    }
    return made;
}

void SignalDispatch(benchmark::State& state, bool commandMapToo)
{
    Listeners listeners = MakeListeners(int(state.range(0)), commandMapToo);
    for (auto _ : state)
        Game_Signal1_1_Int32_Dispatch(listeners.signal, 1, nullptr);
    // Measured after the timed loop, so what the first dispatches set up is not counted.
    state.counters["bytes/op"] = BytesPerCall([&] { Game_Signal1_1_Int32_Dispatch(listeners.signal, 1, nullptr); });
}

void SignalOneDispatch(benchmark::State& state) { SignalDispatch(state, false); }
void SignalOneDispatchWithACommandMap(benchmark::State& state) { SignalDispatch(state, true); }

void ActionMulticast(benchmark::State& state)
{
    // The setup also adds the probes to a signal, but this benchmark does not dispatch it; the
    // targets are reached through the multicast alone.
    Listeners listeners = MakeListeners(int(state.range(0)), false);
    for (auto _ : state)
        System_Action_1_Int32_Invoke(listeners.multicast, 1, nullptr);
    state.counters["bytes/op"] = BytesPerCall([&] { System_Action_1_Int32_Invoke(listeners.multicast, 1, nullptr); });
}

BENCHMARK(SignalOneDispatch)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(ActionMulticast)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(SignalOneDispatchWithACommandMap)->Arg(1)->Arg(8)->Arg(32);

// Eight plain listeners under one key of a bus, and the same eight in a managed array.
struct BusListeners
{
    Game_EventBus* bus;
    CorvanObject* key;
    ManagedArrayHeader* list;
};

BusListeners MakeBusListeners()
{
    StartRuntime();
    BusListeners made{};
    made.bus = Make<Game_EventBus>(ClassIn("Game", "Game", "EventBus"));
    made.key = &corvan::vm::NewStringFromUtf8("tap")->object;
    made.list = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 8);
    VmClassRecord* listenerClass = ClassIn("GameTests", "GameTests.Bus", "Listener");
    VmClassRecord* plainClass = ClassIn("Game", "Game", "PlainListener");
    for (int i = 0; i < 8; ++i)
    {
        auto* listener = Make<GameTests_Bus_Listener>(listenerClass);
        auto* plain = reinterpret_cast<Game_PlainListener*>(NewCallback(plainClass, &listener->object, "Tally"));
        corvan::vm::StoreArrayReference(made.list, i, &plain->object);
        Game_EventBus_AddListener_Plain(made.bus, made.key, plain, nullptr);
    }
    return made;
}

void BusDispatch(benchmark::State& state)
{
    BusListeners listeners = MakeBusListeners();
    // The null is the second object argument: the key is sent alone.
    auto dispatch = [&] { Game_EventBus_Dispatch_System_Object_System_Object_Virtual(listeners.bus, listeners.key, nullptr); };
    for (auto _ : state)
        dispatch();
    state.counters["bytes/op"] = BytesPerCall(dispatch);
}

void ListenersFromAList(benchmark::State& state)
{
    BusListeners listeners = MakeBusListeners();
    auto call = [&] {
        // The 8 is also the array's length and the fill loop's bound in MakeBusListeners; the
        // three must change together.
        for (int32_t i = 0; i < 8; ++i)
            Game_PlainListener_Invoke(corvan::vm::LoadArrayElement<Game_PlainListener*>(listeners.list, i), nullptr);
    };
    for (auto _ : state)
        call();
    state.counters["bytes/op"] = BytesPerCall(call);
}

BENCHMARK(BusDispatch);
BENCHMARK(ListenersFromAList);

// A command map with one trigger bound to the counting command, pooled or not.
void Trigger(benchmark::State& state, bool pooled)
{
    StartRuntime();
    auto* map = corvan::vm::NewObject<Game_InjectionMap>(ClassIn("Game", "Game", "InjectionMap"));
    Game_InjectionMap_ctor(map, nullptr);
    auto* commands = Make<Game_CommandMap>(ClassIn("Game", "Game", "CommandMap"));
    commands->m_injectionMap = map;
    BindValue(map, TypeOf(ClassIn("Game", "Game", "InjectionMap")), &map->object);
    BindValue(map, TypeOf(ClassIn("Game", "Game", "ICommandMap")), &commands->object);
    CorvanObject* key = &corvan::vm::NewStringFromUtf8("go")->object;
    // The cast relies on a command map making its bindings as Game_CommandBinding; UsePool below
    // needs that type.
    auto* binding = reinterpret_cast<Game_CommandBinding*>(Game_BindingRegistry_Bind_Virtual(AsBase<Game_BindingRegistry>(commands), key));
    Game_Binding_To(AsBase<Game_Binding>(binding), TypeOf(ClassIn("GameTests", "GameTests.Commands", "Counting")), nullptr);
    // Chosen after the command is bound and before the first trigger, so the timed passes all run
    // in one mode. The rest of the setup is the same for both benchmarks.
    if (pooled)
        Game_CommandBinding_UsePool(binding, nullptr);
    auto trigger = [&] { Game_CommandMap_ReactTo_System_Object_System_Object_Virtual(commands, key, nullptr); };
    for (auto _ : state)
        trigger();
    state.counters["bytes/op"] = BytesPerCall(trigger);
}

void PooledTrigger(benchmark::State& state) { Trigger(state, true); }
void UnpooledTrigger(benchmark::State& state) { Trigger(state, false); }

BENCHMARK(PooledTrigger);
BENCHMARK(UnpooledTrigger);
} // namespace
