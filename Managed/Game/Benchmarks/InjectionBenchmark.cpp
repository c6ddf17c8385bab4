// The injection layer's hot paths through the runtime, each against its obvious baseline in the same run:
// GetInstance of a default class binding with K = 1, 4 and 16 injected singleton properties (the singleton made and
// the class description cached before timing) against a body that makes the object and calls its K setters; a
// binding lookup that hits against probing the registry's two dictionaries directly; and a class description built
// for the first time against the cached one. Collector bytes per operation are reported beside the times
// ("bytes/op").
#include "Libraries/libcorvan/vm/ManagedString.h"

#include "Game.gen.h"
#include "GameTests.gen.h"
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"
#include "Managed/Game/Framework/FrameworkSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
using corvan::vm::AsBase;

void StartRuntime() { game_benchmarks::StartRuntime("InjectionBenchmark"); }
using game_benchmarks::BytesPerCall;
using game_benchmarks::ClassIn;
using game_benchmarks::TypeOf;

VmClassRecord* Fixture(const char* name) { return ClassIn("GameTests", "GameTests.Injecting", name); }

Game_InjectionMap* NewMap()
{
    auto* map = corvan::vm::NewObject<Game_InjectionMap>(ClassIn("Game", "Game", "InjectionMap"));
    Game_InjectionMap_ctor(map, nullptr);
    return map;
}

Game_InjectionBinding* BindTo(Game_InjectionMap* map, CorvanObject* key, CorvanObject* value)
{
    Game_Binding* binding = Game_BindingRegistry_Bind_Virtual(AsBase<Game_BindingRegistry>(map), key);
    return reinterpret_cast<Game_InjectionBinding*>(Game_Binding_To(binding, value, nullptr));
}

// Part as a singleton and the class as a default binding; one request made first, so the singleton exists and the
// class's description is cached.
Game_InjectionMap* MapFor(VmClassRecord* requested)
{
    Game_InjectionMap* map = NewMap();
    CorvanObject* part = TypeOf(Fixture("Part"));
    Game_InjectionBinding_ToSingleton(BindTo(map, part, part), nullptr);
    BindTo(map, TypeOf(requested), TypeOf(requested));
    if (Game_InjectionMap_GetInstance(map, TypeOf(requested), nullptr) == nullptr)
        std::abort();
    return map;
}

const char* NameFor(int64_t k) { return k == 1 ? "One" : k == 4 ? "Four" : "Sixteen"; }

void GetInstanceOfADefaultBinding(benchmark::State& state)
{
    StartRuntime();
    VmClassRecord* requested = Fixture(NameFor(state.range(0)));
    Game_InjectionMap* map = MapFor(requested);
    CorvanObject* key = TypeOf(requested);
    for (auto _ : state)
        benchmark::DoNotOptimize(Game_InjectionMap_GetInstance(map, key, nullptr));
    state.counters["bytes/op"] = BytesPerCall([&] { Game_InjectionMap_GetInstance(map, key, nullptr); });
}

void MakeAndSetDirectly(benchmark::State& state)
{
    StartRuntime();
    auto* part = corvan::vm::NewObject<GameTests_Injecting_Part>(Fixture("Part"));
    GameTests_Injecting_Part_ctor(part, nullptr);
    auto make = [&]() -> CorvanObject* {
        switch (state.range(0))
        {
        case 1: return &GameTests_Injecting_Direct_MakeOne(part, nullptr)->object;
        case 4: return &GameTests_Injecting_Direct_MakeFour(part, nullptr)->object;
        default: return &GameTests_Injecting_Direct_MakeSixteen(part, nullptr)->object;
        }
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(make());
    state.counters["bytes/op"] = BytesPerCall(make);
}

// A map of 32 named bindings under 32 keys, so the lookup is not a one-entry table.
struct LookupTable
{
    Game_InjectionMap* map;
    CorvanObject* key;
    CorvanObject* name;
};

LookupTable MakeLookupTable()
{
    StartRuntime();
    LookupTable table{NewMap(), nullptr, nullptr};
    VmClassRecord* classes[] = {Fixture("Part"), Fixture("One"), Fixture("Four"), Fixture("Sixteen")};
    for (int i = 0; i < 32; ++i)
    {
        CorvanObject* key = TypeOf(classes[i % 4]);
        CorvanObject* name = reinterpret_cast<CorvanObject*>(corvan::vm::NewStringFromUtf8(("name " + std::to_string(i)).c_str()));
        Game_Binding_ToName(AsBase<Game_Binding>(BindTo(table.map, key, key)), name, nullptr);
        if (i == 17)
        {
            table.key = key;
            table.name = name;
        }
    }
    return table;
}

void GetBindingThatHits(benchmark::State& state)
{
    LookupTable table = MakeLookupTable();
    auto* registry = AsBase<Game_BindingRegistry>(table.map);
    auto lookup = [&] { return Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(registry, table.key, table.name); };
    if (lookup() == nullptr)
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup());
    state.counters["bytes/op"] = BytesPerCall(lookup);
}

// The same answer from the registry's own tables: the key's map of names, then the name's binding.
void TwoDictionaryProbes(benchmark::State& state)
{
    LookupTable table = MakeLookupTable();
    using namespace game::framework;
    ObjectMap* bindings = AsMap(&AsBase<Game_BindingRegistry>(table.map)->m_bindings->object);
    auto probe = [&] { return Find(AsMap(Find(bindings, table.key)), table.name); };
    if (probe() == nullptr)
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(probe());
    state.counters["bytes/op"] = BytesPerCall(probe);
}

System_Type* SixteenType() { return reinterpret_cast<System_Type*>(TypeOf(Fixture("Sixteen"))); }

// Each iteration describes the class in a new reflection map: reading its constructors, properties, attributes.
void ReflectionMapFirstGet(benchmark::State& state)
{
    StartRuntime();
    System_Type* type = SixteenType();
    VmClassRecord* mapClass = ClassIn("Game", "Game", "ReflectionMap");
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* map = corvan::vm::NewObject<Game_ReflectionMap>(mapClass);
        Game_ReflectionMap_ctor(map, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Game_ReflectionMap_Get(map, type, nullptr));
    }
}

void ReflectionMapCachedGet(benchmark::State& state)
{
    StartRuntime();
    System_Type* type = SixteenType();
    auto* map = corvan::vm::NewObject<Game_ReflectionMap>(ClassIn("Game", "Game", "ReflectionMap"));
    Game_ReflectionMap_ctor(map, nullptr);
    Game_ReflectionMap_Get(map, type, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(Game_ReflectionMap_Get(map, type, nullptr));
    state.counters["bytes/op"] = BytesPerCall([&] { Game_ReflectionMap_Get(map, type, nullptr); });
}
} // namespace

BENCHMARK(GetInstanceOfADefaultBinding)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(MakeAndSetDirectly)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(GetBindingThatHits);
BENCHMARK(TwoDictionaryProbes);
BENCHMARK(ReflectionMapFirstGet);
BENCHMARK(ReflectionMapCachedGet);
