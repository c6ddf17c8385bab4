// Converting a float x 3 channel to half x 3 for 65,535 vertices through ConvertVertexChannels, against
// the obvious loop that calls FloatToHalf per component over the same interleaved arrays.
#include <benchmark/benchmark.h>
#include <cstring>
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/GfxDevice/MeshData/VertexData.h"
#include "Runtime/GfxDevice/MeshData/VertexFormatConversion.h"

namespace
{
// The channel mask 0x02 used below selects channel 1, the one channel given a format, so vertices
// are tightly packed: 12 bytes as three floats, 6 as three halves. The baseline loop depends on
// this when it walks both blocks as plain arrays.
const uint32_t kVertices = 65535;

struct Fixture
{
    VertexData source;
    VertexData destination;
    Fixture()
    {
        // The table and the input are prepared in the constructor, before either timed loop
        // starts, so neither result includes that work.
        InitializeHalfConversionTable();
        VertexChannelFormats from = {};
        from[1] = VertexChannelFormatDim{kChannelFormatFloat, 3};
        VertexChannelFormats to = {};
        to[1] = VertexChannelFormatDim{kChannelFormatFloat16, 3};
        source.Resize(kVertices, 0x02, 0, kDefaultVertexStreamMasks, from);
        destination.Resize(kVertices, 0x02, 0, kDefaultVertexStreamMasks, to);
        // The wrapped product modulo 2001 gives 0 to 2000, so components lie between -1 and 1: a
        // remainder of 1500 becomes 0.5.
        float* values = reinterpret_cast<float*>(source.GetDataPtr());
        // Unit normals with some exact zeros, as meshes have.
        for (uint32_t i = 0; i < kVertices * 3; ++i)
            values[i] = (i % 7 == 0) ? 0.0f : float(int(i * 2654435761u % 2001) - 1000) / 1000.0f;
    }
};

void BM_ConvertVertexChannelsFloatToHalf(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        ConvertVertexData(kVertices, 0x02, f.source, f.destination);
        benchmark::DoNotOptimize(f.destination.GetDataPtr());
        // Makes the compiler treat the written memory as observed, so it cannot drop a conversion
        // whose result is never read.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_ConvertVertexChannelsFloatToHalf);

void BM_BaselineFloatToHalfLoop(benchmark::State& state)
{
    Fixture f;
    const float* in = reinterpret_cast<const float*>(f.source.GetDataPtr());
    Half* out = reinterpret_cast<Half*>(f.destination.GetDataPtr());
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kVertices * 3; ++i)
            out[i] = FloatToHalf(in[i]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // Counts vertices rather than components, as the other benchmark does, so the two rates
    // compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_BaselineFloatToHalfLoop);
}  // namespace

