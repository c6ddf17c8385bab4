// Decoding a 1024 x 1024 ETC2 RGBA image: the whole-block walk, which writes every block straight into the
// destination with constant 4 x 4 loops, against the clipped walk (the per-block edge arithmetic every
// size needs) over the same blocks.
#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include "Runtime/Graphics/Image/ETCBlockDecoder.h"

namespace
{
const int kSide = 1024;

const std::vector<uint8_t>& Blocks()
{
    static const std::vector<uint8_t> blocks = [] {
        std::vector<uint8_t> b(size_t(kSide / 4) * size_t(kSide / 4) * 16);
        std::mt19937 random(47);
        for (uint8_t& v : b)
            v = uint8_t(random());
        return b;
    }();
    return blocks;
}

void BM_ETC2RGBAWholeBlocks(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kSide) * size_t(kSide) * 4);
    for (auto _ : state)
    {
        DecodeETC2RGBA(pixels.data(), Blocks().data(), Blocks().size(), kSide, kSide, kSide, kSide);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}

void BM_ETC2RGBAClippedBlocks(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kSide) * size_t(kSide) * 4);
    for (auto _ : state)
    {
        DecodeETC2RGBAClipped(pixels.data(), Blocks().data(), Blocks().size(), kSide, kSide);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
}  // namespace

BENCHMARK(BM_ETC2RGBAWholeBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ETC2RGBAClippedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
