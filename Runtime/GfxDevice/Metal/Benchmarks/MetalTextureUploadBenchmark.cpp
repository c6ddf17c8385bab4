// Uploading a 1024x1024 RGBA8 texture with its 11 levels through the Metal device, against copying the same bytes
// with memcpy, in one run.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/Metal/Benchmarks/MetalBenchmarkDevice.h"

namespace
{
// Adds up 4 bytes a pixel for square levels with sides 1024, 512 and so on down to 1, which comes
// to 5,592,404 bytes.
std::vector<uint8_t> ChainBytes()
{
    size_t total = 0;
    for (int side = 1024; side >= 1; side /= 2)
        total += size_t(side) * side * 4;
    std::vector<uint8_t> bytes(total);
    // 31 is odd, so the product cut to a byte takes all 256 values in each full run of 256 bytes.
    for (size_t i = 0; i < total; ++i)
        bytes[i] = uint8_t(i * 31);
    return bytes;
}

void BM_MetalUpload1024With11Levels(benchmark::State& state)
{
    MetalBenchmarkDevice metal;
    GfxDeviceMetal* device = metal.device;
    if (device == nullptr)
    {
        state.SkipWithError("no Vulkan device runs the layer");
        return;
    }
    const std::vector<uint8_t> bytes = ChainBytes();
    GfxTextureUpload upload;
    // The upload refers to these bytes by pointer, so the vector must live until the loop ends.
    upload.data = bytes.data();
    upload.dataSize = bytes.size();
    upload.format = 8;
    upload.width = upload.height = 1024;
    // Must agree with ChainBytes: halving 1024 until it reaches 1 gives 11 levels.
    upload.mipCount = 11;
    for (auto _ : state)
        device->UploadTexture2D(7, upload);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = ChainBytes();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler assume the copied bytes are read, so it cannot drop the repeated
        // copies.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
}  // namespace

BENCHMARK(BM_MetalUpload1024With11Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
