// Reading one 64 MiB node through the archive reader against the obvious baselines: read() of the same stored bytes,
// and LZ4_decompress_safe of the same LZ4 blocks straight into the destination.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lz4.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include "Tools/ContentBuilder/ArchiveWriter.h"

namespace
{
// 67,108,864 bytes, exactly 512 blocks of 131,072, so loops that step by kBlockSize handle full
// blocks and never a shorter last one.
constexpr size_t kNodeSize = 64u << 20;
constexpr uint32_t kBlockSize = 128u << 10;

// Text-like bytes: LZ4 shrinks them to about a third.
std::vector<uint8_t> NodeBytes()
{
    std::vector<uint8_t> bytes(kNodeSize);
    // A fixed seed gives the same bytes on every run, so timings of different runs compare the
    // same data.
    uint32_t state = 12345;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        state = state * 1103515245u + 12345u;
        // The low bits of this generator repeat after short periods, so bits from 16 up are used;
        // the remainder by 11 gives letters 'a' to 'k'.
        bytes[i] = static_cast<uint8_t>('a' + ((state >> 16) % 11));
    }
    return bytes;
}

struct Fixture
{
    std::string stored = "/tmp/velmo-archive-bench-stored.velmo3d";
    std::string lz4 = "/tmp/velmo-archive-bench-lz4.velmo3d";
    std::vector<std::vector<char>> lz4Blocks;  // the same blocks, for the baseline
    Fixture()
    {
        InitializeMemorySystem();
        const std::vector<uint8_t> bytes = NodeBytes();
        for (CompressionType type : {kCompressionNone, kCompressionLz4})
        {
            ArchiveWriter writer;
            writer.BeginBlocks(type, kBlockSize);
            writer.AddFile("node", bytes.data(), bytes.size());
            std::string error;
            if (!writer.WriteFile(type == kCompressionNone ? stored : lz4, ArchiveWriteOptions{}, error))
                fprintf(stderr, "%s\n", error.c_str());
        }
        // The LZ4 baseline needs bare blocks without an archive around them, cut at the same size
        // as the writer's. LZ4_compressBound gives the worst-case output size; the buffer is then
        // cut to the bytes written, because decoding needs the exact compressed length.
        for (size_t start = 0; start < bytes.size(); start += kBlockSize)
        {
            std::vector<char> block(LZ4_compressBound(int(kBlockSize)));
            const int written = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data() + start), block.data(), int(kBlockSize), int(block.size()));
            block.resize(size_t(written));
            lz4Blocks.push_back(block);
        }
    }
    ~Fixture()
    {
        remove(stored.c_str());
        remove(lz4.c_str());
    }
};

// Built on the first call and destroyed at exit, which removes both archives. The library may call
// a benchmark function several times while it picks an iteration count, and the static keeps the
// files from being rebuilt each time.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void ReadNodeThroughReader(benchmark::State& state, const std::string& path)
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    if (reader->Initialize(path.c_str(), 0) != 0)
    {
        state.SkipWithError("archive not readable");
        return;
    }
    // Setup ends before the timed loop, so parsing the header and allocating the buffer are not
    // measured.
    const ArchiveNode node = reader->GetNodes()[0];
    std::vector<uint8_t> out(node.size);
    for (auto _ : state)
    {
        uint64_t read = 0;
        reader->ReadRange(node.offset, node.size, out.data(), &read);
        // Makes the compiler treat the buffer as used, so that the work filling it is kept.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(node.size));
    // Initialize left the file open once; that open is given back before the reference Create
    // returned.
    reader->ReleaseFile();
    reader->Release();
}

void BM_StoredBlocksThroughReader(benchmark::State& state)
{
    ReadNodeThroughReader(state, Shared().stored);
}

void BM_StoredBytesWithRead(benchmark::State& state)
{
    const int fd = open(Shared().stored.c_str(), O_RDONLY);
    // The node is the whole stream; the stream starts where the file's last kNodeSize bytes start.
    const off_t start = lseek(fd, 0, SEEK_END) - off_t(kNodeSize);
    std::vector<uint8_t> out(kNodeSize);
    for (auto _ : state)
    {
        size_t done = 0;
        while (done < kNodeSize)
        {
            // pread may return fewer bytes than asked, so the loop continues from what has
            // arrived. It leaves the descriptor's own position alone, so each iteration reads from
            // start again.
            const ssize_t got = pread(fd, out.data() + done, kNodeSize - done, start + off_t(done));
            if (got <= 0)
                break;
            done += size_t(got);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kNodeSize));
    close(fd);
}

void BM_Lz4BlocksThroughReader(benchmark::State& state)
{
    ReadNodeThroughReader(state, Shared().lz4);
}

void BM_Lz4BlocksDecodedDirectly(benchmark::State& state)
{
    const std::vector<std::vector<char>>& blocks = Shared().lz4Blocks;
    std::vector<char> out(kNodeSize);
    for (auto _ : state)
    {
        size_t at = 0;
        // The decoder returns the decoded size, which places the next block: the second starts at
        // 131,072, the last at 66,977,792.
        for (const std::vector<char>& block : blocks)
            at += size_t(LZ4_decompress_safe(block.data(), out.data() + at, int(block.size()), int(kBlockSize)));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kNodeSize));
}
}  // namespace

BENCHMARK(BM_StoredBlocksThroughReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredBytesWithRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4BlocksThroughReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4BlocksDecodedDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
