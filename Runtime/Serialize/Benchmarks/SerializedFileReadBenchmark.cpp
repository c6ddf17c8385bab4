// Reading a whole serialized file of many small objects (open, then every object read in table
// order) against a plain sequential read() of the same bytes, the limit any reader can reach.
// The file (about 50 MB) is written once by the content builder into a scratch directory that is
// removed at exit; it sits in the page cache, so both sides measure the warm-cache case.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
constexpr int32_t kBenchTileClassID = 4101;
constexpr size_t kTargetFileSize = 50u * 1024u * 1024u;

// A small record: scalars, a short name and a few offsets (about 60 stored bytes).
class BenchTile : public Object
{
public:
    BenchTile(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t m_Sides = 0;
    float m_Scale = 0;
    int32_t m_Row = 0;
    int32_t m_Column = 0;
    core::string m_Name;
    dynamic_array<int16_t> m_Offsets;

    static inline TypeRecord s_Record;
};

template<class TransferFunction>
void BenchTile::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_Sides);
    VELMO_TRANSFER(m_Scale);
    VELMO_TRANSFER(m_Row);
    VELMO_TRANSFER(m_Column);
    VELMO_TRANSFER(m_Name);
    VELMO_TRANSFER(m_Offsets);
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BenchTile)

void RegisterBenchTypes()
{
    // As in the player: the memory manager is set up before anything is loaded.
    SetMainThreadId(CurrentThreadId());
    InitializeMemorySystem();
    InitializeObjectModule();
    RegisterNativeClassList();
    RegisterConcreteClass<BenchTile>(BenchTile::s_Record, "BenchTile", kBenchTileClassID);
    TypeRegistry::Get()->InitializeRuntimeTypeIndices();
}

BenchTile* MakeTile()
{
    return static_cast<BenchTile*>(Object::Produce(&BenchTile::s_Record, 0, kMemBaseObject, ObjectCreationMode::DeferRegistration));
}

// The written file and its scratch directory, removed when the program exits.
struct BenchFile
{
    std::string directory;
    std::string path;
    size_t size = 0;
    size_t objectCount = 0;
    bool ok = false;

    BenchFile()
    {
        RegisterBenchTypes();
        char pattern[] = "/tmp/velmo-read-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        directory = pattern;
        path = directory + "/tiles.serialized";

        SerializedFileWriter writer(kSerializedFileNewestVersion, false, true);
        BenchTile* tile = MakeTile();
        static const char* const kNames[] = {"hex", "hexagon-tile", "corner-piece-with-a-longer-name"};
        size_t written = 0;
        for (int64_t id = 1; written < kTargetFileSize; ++id)
        {
            tile->m_Sides = static_cast<int32_t>(id % 7);
            tile->m_Scale = 0.25f * static_cast<float>(id % 13);
            tile->m_Row = static_cast<int32_t>(id / 256);
            tile->m_Column = static_cast<int32_t>(id % 256);
            tile->m_Name = kNames[id % 3];
            tile->m_Offsets.resize_initialized(static_cast<size_t>(id % 5) + 1, static_cast<int16_t>(id));
            if (!writer.AddObject(id, *tile))
                break;
            // Stored size (4 scalars, the name and the offsets, each aligned to 4; objects start
            // aligned to 8) plus the object's 20-byte table entry.
            size_t stored = 16 + 4 + ((tile->m_Name.size() + 3) & ~size_t(3)) + 4 + ((tile->m_Offsets.size() * 2 + 3) & ~size_t(3));
            written += ((stored + 7) & ~size_t(7)) + 20;
            ++objectCount;
        }
        DestroyAndFreeObject(tile);
        ok = writer.WriteToFile(path.c_str());
        FILE* file = fopen(path.c_str(), "rb");
        if (file != nullptr)
        {
            fseek(file, 0, SEEK_END);
            size = static_cast<size_t>(ftell(file));
            fclose(file);
        }
    }
    ~BenchFile()
    {
        if (!path.empty())
            unlink(path.c_str());
        if (!directory.empty())
            rmdir(directory.c_str());
    }
};

const BenchFile& TheFile()
{
    static BenchFile file;
    return file;
}

// Opens the file and reads every object of its table into one reused object. Arguments: the
// cache block size, and whether the asynchronous read service runs (as in the player: files stay
// open between blocks and the next block is read ahead) or every block opens the file itself.
void BM_SerializedFileReadAll(benchmark::State& state)
{
    const BenchFile& bench = TheFile();
    if (!bench.ok)
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    const uint64_t blockSize = static_cast<uint64_t>(state.range(0));
    const bool withReadService = state.range(1) != 0;
    if (withReadService)
        CreateAsyncReadManager();
    BenchTile* tile = MakeTile();
    int64_t lastSides = 0;
    for (auto _ : state)
    {
        SerializedFile* file = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
        core::string path(bench.path.c_str());
        if (file->OpenForRead(path, nullptr, blockSize, withReadService, 0, 0, 0xFFFFFFFFu) != kSerializedFileRead)
        {
            file->Release();
            state.SkipWithError("the benchmark file did not open");
            break;
        }
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            file->ReadObject(entry.localIdentifier, 0, true, nullptr, nullptr, *tile);
            lastSides += tile->m_Sides;
        }
        file->Release();
        benchmark::DoNotOptimize(lastSides);
    }
    DestroyAndFreeObject(tile);
    if (withReadService)
        DestroyAsyncReadManager();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.size));
    state.counters["objects"] = static_cast<double>(bench.objectCount);
    state.counters["fileMB"] = static_cast<double>(bench.size) / (1024.0 * 1024.0);
}

// Only the opening: the header, the metadata block and the object table, no object read. What the
// whole-file read takes beyond this and the plain read is the objects' own share.
void BM_SerializedFileOpenOnly(benchmark::State& state)
{
    const BenchFile& bench = TheFile();
    if (!bench.ok)
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    const uint64_t blockSize = static_cast<uint64_t>(state.range(0));
    size_t objects = 0;
    for (auto _ : state)
    {
        SerializedFile* file = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
        core::string path(bench.path.c_str());
        if (file->OpenForRead(path, nullptr, blockSize, false, 0, 0, 0xFFFFFFFFu) != kSerializedFileRead)
        {
            file->Release();
            state.SkipWithError("the benchmark file did not open");
            break;
        }
        objects += file->GetObjects().size();
        file->Release();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = static_cast<double>(bench.objectCount);
}

// The same bytes through read() into one buffer of the given size.
void BM_PlainSequentialRead(benchmark::State& state)
{
    const BenchFile& bench = TheFile();
    if (!bench.ok)
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        int fd = open(bench.path.c_str(), O_RDONLY);
        if (fd < 0)
        {
            state.SkipWithError("the benchmark file did not open");
            break;
        }
        size_t total = 0;
        ssize_t got;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0)
            total += static_cast<size_t>(got);
        close(fd);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.size));
}
}

BENCHMARK(BM_SerializedFileReadAll)
    ->ArgsProduct({{kSerializedFileCacheBlockSize, 256 * 1024}, {0, 1}})
    ->ArgNames({"block", "readService"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializedFileOpenOnly)->Arg(256 * 1024)->ArgName("block")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSequentialRead)->Arg(kSerializedFileCacheBlockSize)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);
