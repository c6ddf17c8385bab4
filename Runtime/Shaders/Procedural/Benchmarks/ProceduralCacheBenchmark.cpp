// Loading a 512x512 RGBA output from its cache file against a raw read of the same file and one LZ4 decode.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Shaders/Procedural/ProceduralCache.h"

namespace
{
constexpr uint32_t kSide = 512, kUid = 100;
constexpr int32_t kTextureId = 7;

// The constructor makes the input both benchmarks share: one output written by ProceduralCache
// itself into a temporary folder, which the destructor deletes with its contents.
struct CacheFile
{
    CacheFile()
    {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/velmo-procedural-bench-XXXXXX";
        folder = mkdtemp(pattern);
        record.textureId = kTextureId;
        record.substanceTextureUid = uint64_t(kUid) << 32;
        record.textureFormat = 4;
        // Pixels like a computed output's: a gradient with a little noise.
        SubstanceOutputResult result;
        // A mip count of 1 makes the expected size 512 * 512 * 4 = 1048576 bytes, the size of the
        // buffer below; 0 would ask for the full chain and no longer match it.
        result.descriptor = {uint16_t(kSide), uint16_t(kSide), 0, 0, 1, 0};
        result.pixels = SubstanceOnMalloc(size_t(kSide) * kSide * 4, 16);
        uint8_t* p = static_cast<uint8_t*>(result.pixels);
        uint32_t x = 1;
        for (uint32_t i = 0; i < kSide * kSide; ++i, p += 4)
        {
            // The fixed seed gives the same noise, and so the same block, on each run.
            x = x * 1664525u + 1013904223u;
            p[0] = uint8_t((i % kSide) / 2);
            p[1] = uint8_t((i / kSide) / 2);
            p[2] = uint8_t((x >> 24) & 7);
            p[3] = 255;
        }
        core::string written;
        ProceduralCache(nullptr).WriteFile(written, core::string(folder.c_str()), record, result);
        SubstanceFreeResult(result);
        path = written.c_str();
    }
    ~CacheFile() { DeletePathRecursively(core::string(folder.c_str())); }

    std::string folder, path;
    ProceduralOutputInfo record;
};

// Built on the first call, outside the timed loops, and destroyed at exit.
CacheFile& File()
{
    static CacheFile file;
    return file;
}

void BM_ProceduralCacheReadFile(benchmark::State& state)
{
    CacheFile& file = File();
    ProceduralCache cache(nullptr);
    const core::string folder(file.folder.c_str());
    for (auto _ : state)
    {
        SubstanceOutputMap results;
        core::string path;
        if (!cache.ReadFile(path, results, folder, file.record))
            state.SkipWithError("the cache file did not read");
        benchmark::DoNotOptimize(results[kTextureId].pixels);
        // ReadFile allocates the pixels, so this time includes an allocation and a release that
        // the baseline does not have.
        SubstanceFreeResult(results[kTextureId]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_ProceduralCacheReadFile);

// The baseline: read(2) of the whole file and LZ4_decompress_safe, into buffers made once outside the loop.
void BM_RawReadAndLz4Decompress(benchmark::State& state)
{
    CacheFile& file = File();
    // Twice the pixel size leaves room for the header and for a block that LZ4 could not shrink.
    std::vector<char> bytes(size_t(kSide) * kSide * 8), pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        const int fd = open(file.path.c_str(), O_RDONLY);
        const ssize_t got = read(fd, bytes.data(), bytes.size());
        close(fd);
        // The block starts after the 20 header bytes, so they come off the length too.
        const int decoded = LZ4_decompress_safe(bytes.data() + 20, pixels.data(), int(got) - 20, int(pixels.size()));
        if (decoded != int(pixels.size()))
            state.SkipWithError("the block did not decode");
        benchmark::DoNotOptimize(pixels.data());
    }
    // Both benchmarks count decoded bytes, which makes their rates comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_RawReadAndLz4Decompress);
}

