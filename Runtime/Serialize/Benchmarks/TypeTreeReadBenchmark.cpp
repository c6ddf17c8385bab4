// Reading by name against the plain stream read of the same bytes: a record of scalars, a string,
// an array of floats and an array of small records, stored with the running layout.
#include <benchmark/benchmark.h>
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeConverters.h"

namespace
{
// Stored as three floats and an integer, 16 bytes each, so 4,096 samples add 65,536 bytes to the
// record.
struct Sample
{
    float x = 0, y = 0, z = 0;
    int32_t count = 0;
    static const char* GetTypeString() { return "Sample"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
        VELMO_TRANSFER(z);
        VELMO_TRANSFER(count);
    }
};

// The field order in Transfer is the stored order, which the plain stream read depends on because
// it looks nothing up by name.
struct Record
{
    int32_t m_A = 1, m_B = 2, m_C = 3, m_D = 4;
    float m_E = 5, m_F = 6, m_G = 7, m_H = 8;
    uint8_t m_Flag = 1;
    core::string m_Name;
    dynamic_array<float> m_Curve;
    dynamic_array<Sample> m_Samples;
    int64_t m_Tail = 9;

    static const char* GetTypeString() { return "Record"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_A);
        VELMO_TRANSFER(m_B);
        VELMO_TRANSFER(m_C);
        VELMO_TRANSFER(m_D);
        VELMO_TRANSFER(m_E);
        VELMO_TRANSFER(m_F);
        VELMO_TRANSFER(m_G);
        VELMO_TRANSFER(m_H);
        VELMO_TRANSFER(m_Flag);
        // Eight 4-byte fields put the flag at byte 32, so the position after it is odd; the
        // alignment step must run on writing and reading alike or the fields behind it shift.
        transfer.Align();
        VELMO_TRANSFER(m_Name);
        VELMO_TRANSFER(m_Curve);
        VELMO_TRANSFER(m_Samples);
        VELMO_TRANSFER(m_Tail);
    }
};

// Builds the stored bytes and the matching type tree from one source record, outside the timed
// loops.
struct Fixture
{
    Record source;
    dynamic_array<uint8_t> bytes;
    TypeTree tree;

    explicit Fixture(int elements)
    {
        source.m_Name = "benchmark-record-name";
        for (int i = 0; i < elements; ++i)
        {
            source.m_Curve.push_back(static_cast<float>(i));
            // Aggregate initialization follows the declaration order of Sample's fields, so
            // reordering them changes what is stored here.
            source.m_Samples.push_back(Sample{1.0f * i, 2.0f, 3.0f, i});
        }
        WriteToMemory(source, bytes);
        GenerateTypeTree(source, tree);
        CreateConverterTable();
        RegisterConverter();
    }
};

// The baseline: no type tree is passed in. The record lives outside the loop, so each pass reads
// over the values the last one left.
void BM_PlainStreamRead(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    MemoryCacheReader cache(fixture.bytes);
    Record record;
    for (auto _ : state)
    {
        bool ok = ReadFromCache(record, cache, 0, fixture.bytes.size());
        benchmark::DoNotOptimize(ok);
        // The tail is the last field transferred, so keeping it observable covers the end of the
        // read.
        benchmark::DoNotOptimize(record.m_Tail);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture.bytes.size()));
}

void BM_ReadByName(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    MemoryCacheReader cache(fixture.bytes);
    Record record;
    for (auto _ : state)
    {
        bool ok = ReadByName(record, fixture.tree.Root(), cache, 0, fixture.bytes.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(record.m_Tail);
    }
    // Counts the same stored bytes as the plain read, so the two throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fixture.bytes.size()));
}
}

// With 0 elements both arrays are empty, which leaves the cost of the scalars and the name.
BENCHMARK(BM_PlainStreamRead)->Arg(0)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_ReadByName)->Arg(0)->Arg(16)->Arg(256)->Arg(4096);
