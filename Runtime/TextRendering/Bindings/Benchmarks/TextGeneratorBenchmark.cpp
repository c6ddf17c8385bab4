// What an unchanged text costs the managed generator: populating the same text with equal settings (a cache hit:
// the settings compared, nothing generated) against generating it in full each time (the generator invalidated
// first), for a 60-character line on a static font made in memory.
#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Benchmarks/BenchmarkRuntime.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// Runs during static initialisation, before the benchmarks' setup starts the scripting runtime,
// which is when the registrar has to be in place. A false result is kept and acted on in
// TheGeneration.
const bool kTextBindingsInstalled = InstallTextBindings();

// The arguments both benchmarks pass to Populate. The pointers are raw managed references: the
// static handles acquired in TheGeneration keep the objects behind them alive.
struct Generation
{
    VelmoEngine_TextGenerator* generator;
    ManagedStringHeader* text;
    VelmoEngine_TextGenerationSettings settings;
};

// The initialiser runs once, on the first call, so whichever benchmark comes first pays for the
// setup, outside its timed loop. The steps build on each other: runtime, then script manager with
// the engine assembly, then the font, then the managed objects that refer to them.
Generation& TheGeneration()
{
    static Generation s_Generation = [] {
        if (!kTextBindingsInstalled)
            exit(1);
        StartBenchmarkRuntimeOrExit();
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        MonoManager* manager = static_cast<MonoManager*>(
            Object::Produce(MonoManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        manager->SetAssemblyNames(names);
        manager->PostLoad(0);
        Font* font = static_cast<Font*>(Object::Produce(Font::GetTypeRecordStatic(), 0, kMemFont, ObjectCreationMode::Register));
        MakeStaticTestFont(*font);
        // Value-initialised, so a setting that is not assigned below stays zero, false or null.
        Generation g{};
        // Allocation and construction are separate steps here, so the constructor is called by
        // hand before the generator is used.
        g.generator = reinterpret_cast<VelmoEngine_TextGenerator*>(ScriptingObjectNew(FindEngineClassByName("TextGenerator")));
        VelmoEngine_TextGenerator_ctor(g.generator, nullptr);
        // Kept from the collector by a strong handle: the generator holds the settings' font and its lists.
        static ManagedObjectHandle s_Handle;
        ManagedHandleAcquire(s_Handle, reinterpret_cast<ScriptingObjectPtr>(g.generator), 2);
        g.text = reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("The quick brown fox jumps over the lazy dog, twice or more."));
        static ManagedObjectHandle s_TextHandle;
        ManagedHandleAcquire(s_TextHandle, reinterpret_cast<ScriptingObjectPtr>(g.text), 2);
        g.settings.font = reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font));
        static ManagedObjectHandle s_FontHandle;
        ManagedHandleAcquire(s_FontHandle, reinterpret_cast<ScriptingObjectPtr>(g.settings.font), 2);
        g.settings.color = VelmoEngine_Color{1.0f, 1.0f, 1.0f, 1.0f};
        g.settings.lineSpacing = 1.0f;
        g.settings.scaleFactor = 1.0f;
        g.settings.extents = VelmoEngine_Vector2{800.0f, 100.0f};
        g.settings.pivot = VelmoEngine_Vector2{0.5f, 0.5f};
        // Also primes the cache: the first timed pass of UnchangedTextCacheHit already finds the
        // same text and settings. A failure ends the process here, so neither benchmark can time a
        // population that produces nothing.
        if (!VelmoEngine_TextGenerator_Populate(g.generator, g.text, g.settings, nullptr))
        {
            fprintf(stderr, "The benchmark's text did not generate.\n");
            exit(1);
        }
        return g;
    }();
    return s_Generation;
}

// Works in either order with FullGeneration, whose last pass leaves the generator populated with
// these same arguments.
void UnchangedTextCacheHit(benchmark::State& state)
{
    Generation& g = TheGeneration();
    // DoNotOptimize makes the result count as used, so the compiler cannot discard it as dead.
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmoEngine_TextGenerator_Populate(g.generator, g.text, g.settings, nullptr));
}
BENCHMARK(UnchangedTextCacheHit);

void FullGeneration(benchmark::State& state)
{
    Generation& g = TheGeneration();
    for (auto _ : state)
    {
        // Must stay inside the loop: without it every pass after the first would be a cache hit.
        // Its own cost is part of the measured time.
        VelmoEngine_TextGenerator_Invalidate(g.generator, nullptr);
        benchmark::DoNotOptimize(VelmoEngine_TextGenerator_Populate(g.generator, g.text, g.settings, nullptr));
    }
}
BENCHMARK(FullGeneration);
}  // namespace
