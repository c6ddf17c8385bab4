// What the load-time checks of a metadata file cost: the checksum over its bytes and the pass over its tables,
// beside a cache start that skips both, for the core library's file and for a generated file of about 10 MB.
#include "Libraries/libcorvan/include/vm/MetadataFileChecksum.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/MetadataValidation.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using corvan::vm::fixtures::MetadataCacheFixture;

// Types with eight fields and eight methods of two parameters each: about 850 bytes of metadata per type.
std::string GeneratedTypes(int count)
{
    std::string text = R"({ "assembly": "Large", "types": [)";
    for (int i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i);
        text += i == 0 ? "\n" : ",\n";
        text += R"({ "namespace": "Large.Space)" + std::to_string(i % 97) + R"(", "name": "Type)" + n + R"(", "fields": [)";
        for (int f = 0; f < 8; ++f)
            text += std::string(f == 0 ? "" : ", ") + R"({ "name": "m_Field)" + std::to_string(f) + "_" + n +
                    R"(", "type": ")" + (f % 2 == 0 ? "int32" : "string") + R"(" })";
        text += R"(], "methods": [)";
        for (int m = 0; m < 8; ++m)
            text += std::string(m == 0 ? "" : ", ") + R"({ "name": "Method)" + std::to_string(m) + "_" + n +
                    R"(", "return": "int32", "parameters": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "string" } ] })";
        text += "] }";
    }
    return text + "] }";
}

MetadataCacheFixture& Built(int generatedTypes)
{
    static MetadataCacheFixture* core = nullptr;
    static MetadataCacheFixture* large = nullptr;
    MetadataCacheFixture*& fixture = generatedTypes == 0 ? core : large;
    if (fixture == nullptr)
    {
        fixture = new MetadataCacheFixture;
        std::vector<std::string> texts{MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION)};
        if (generatedTypes != 0)
            texts.push_back(GeneratedTypes(generatedTypes));
        std::string error;
        if (!fixture->Build(texts, &error))
        {
            fprintf(stderr, "%s\n", error.c_str());
            abort();
        }
        RegisterMetadataRecords(&fixture->code, &fixture->metadata, &fixture->options);
    }
    RegisterMetadataRecords(&fixture->code, &fixture->metadata, &fixture->options);
    return *fixture;
}

corvan::vm::GlobalMetadataFile FileOf(const MetadataCacheFixture& fixture)
{
    corvan::vm::GlobalMetadataFile file;
    file.base = fixture.image.data();
    file.length = fixture.image.size();
    return file;
}

void Label(benchmark::State& state, const MetadataCacheFixture& fixture)
{
    state.SetLabel(std::to_string(fixture.image.size() / 1024) + " KiB");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.image.size()));
}

// The cache started and stopped with every check (what start-up does).
void BM_CacheStartChecked(benchmark::State& state)
{
    MetadataCacheFixture& fixture = Built(static_cast<int>(state.range(0)));
    const corvan::vm::GlobalMetadataFile file = FileOf(fixture);
    for (auto _ : state)
    {
        if (!corvan::vm::InitializeMetadataCacheWithFile(file))
        {
            state.SkipWithError("the cache did not start");
            return;
        }
        corvan::vm::ShutdownMetadataCache();
    }
    Label(state, fixture);
}

// The baseline: the header's checks only, no checksum and no table pass, then the same start and stop.
void BM_CacheStartUnchecked(benchmark::State& state)
{
    MetadataCacheFixture& fixture = Built(static_cast<int>(state.range(0)));
    const corvan::vm::GlobalMetadataFile file = FileOf(fixture);
    for (auto _ : state)
    {
        if (!corvan::vm::InitializeMetadataCacheWithUncheckedTables(file))
        {
            state.SkipWithError("the cache did not start");
            return;
        }
        corvan::vm::ShutdownMetadataCache();
    }
    Label(state, fixture);
}

void BM_Checksum(benchmark::State& state)
{
    MetadataCacheFixture& fixture = Built(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MetadataImageChecksum(fixture.image.data(), fixture.image.size()));
    Label(state, fixture);
}

void BM_TablePass(benchmark::State& state)
{
    MetadataCacheFixture& fixture = Built(static_cast<int>(state.range(0)));
    const corvan::vm::GlobalMetadataFile file = FileOf(fixture);
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::vm::ValidateMetadataTables(file, fixture.metadata, "benchmark").status);
    Label(state, fixture);
}

// 0: the core library alone; 12,000 generated types beside it make a file of about 10 MB.
constexpr int kLarge = 12000;
BENCHMARK(BM_CacheStartUnchecked)->Arg(0)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheStartChecked)->Arg(0)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Checksum)->Arg(0)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TablePass)->Arg(0)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
