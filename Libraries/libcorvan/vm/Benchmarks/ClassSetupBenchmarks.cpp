// Class set-up of a declaration of 1,000 types, from a started metadata cache to every class completed; the
// baseline builds the bare records only (what the metadata cache does without set-up).
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The interface counts as one of these, so the classes run from T1 to T999.
constexpr int kTypeCount = 1000;

// Chains of ten classes, each with a few fields, a virtual method and an interface.
std::string ThousandTypes()
{
    std::string text = R"({ "assembly": "Many", "types": [
      { "namespace": "Many", "name": "IThing", "kind": "interface", "methods": [ { "name": "Touch" } ] })";
    for (int i = 1; i < kTypeCount; ++i)
    {
        // T1, T11, T21 and so on start a chain, and every other class derives from the one
        // numbered just before it: T10 ends the chain of T1 and T11 starts anew. The last chain,
        // T991 to T999, has nine classes.
        const bool root = i % 10 == 1;
        text += ",\n{ \"namespace\": \"Many\", \"name\": \"T" + std::to_string(i) + "\"";
        if (!root)
            text += ", \"parent\": \"Many.T" + std::to_string(i - 1) + "\"";
        else
            text += ", \"interfaces\": [\"Many.IThing\"]";
        text += ", \"fields\": [ { \"name\": \"m_A" + std::to_string(i) + "\", \"type\": \"int32\" }, "
                "{ \"name\": \"m_B" + std::to_string(i) + "\", \"type\": \"string\" }, "
                "{ \"name\": \"s_C" + std::to_string(i) + "\", \"type\": \"int64\", \"attributes\": [\"static\"] } ]";
        // The root introduces the virtual Touch that implements the interface; the rest of the
        // chain overrides it.
        text += root ? ", \"methods\": [ { \"name\": \"Touch\", \"attributes\": [\"virtual\"] } ] }"
                     : ", \"methods\": [ { \"name\": \"Touch\", \"attributes\": [\"override\"] } ] }";
    }
    return text + "] }";
}

corvan::vm::fixtures::MetadataCacheFixture& Fixture()
{
    // Built once and never deleted, so no destructor runs at exit. The collector is initialized
    // before the fixture is made.
    static corvan::vm::fixtures::MetadataCacheFixture* fixture = [] {
        corvan::gc::Initialize();
        auto* made = new corvan::vm::fixtures::MetadataCacheFixture;
        std::string error;
        if (!made->Build({corvan::vm::fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION),
                          ThousandTypes()},
                         &error))
        {
            fprintf(stderr, "%s\n", error.c_str());
            abort();
        }
        return made;
    }();
    return *fixture;
}

template <bool kSetUp>
void BM_FirstUseOfThousandTypes(benchmark::State& state)
{
    corvan::vm::fixtures::MetadataCacheFixture& fixture = Fixture();
    // The loop below walks kTypeCount consecutive indexes from here, which relies on IThing being
    // declared first in its assembly.
    const int32_t first = fixture.TypeIndexNamed("Many.IThing");
    for (auto _ : state)
    {
        // Each iteration starts a fresh cache, untimed, because only the first request for a class
        // builds its record. The core class table is filled only once the start has succeeded.
        state.PauseTiming();
        std::string error;
        if (!fixture.Start(&error) || !corvan::vm::FillCoreLibraryClassTable())
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        for (int32_t i = first; i < first + kTypeCount; ++i)
        {
            VmClassRecord* klass = corvan::vm::ClassForTypeDefinition(i);
            if (kSetUp)
                corvan::vm::EnsureClassInitialized(klass);
            benchmark::DoNotOptimize(klass);
        }
        state.PauseTiming();
        // Taken down in the reverse order of the start: the table of classes first, then the
        // cache.
        corvan::vm::ClearCoreLibraryClassTable();
        corvan::vm::fixtures::MetadataCacheFixture::Stop();
        // The clock must be running again when the next iteration pauses it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTypeCount);
}

BENCHMARK_TEMPLATE(BM_FirstUseOfThousandTypes, false)->Name("BM_BareRecordsOfThousandTypes")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_FirstUseOfThousandTypes, true)->Name("BM_SetUpOfThousandTypes")->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
