// Reading a whole serialized file of many small objects (open, then every object read in table
// order) against a plain sequential read() of the same bytes, the limit any reader can reach.
// Two files of about 50 MB each: one of records with a name and a short array, one of records
// of plain values only (no string, array or reference anywhere in their type tree). Each is written
// once by the content builder into a scratch directory that is removed at exit; it sits in the
// page cache, so both sides measure the warm-cache case.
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
#include "Runtime/Serialize/PlainRecordRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
constexpr int32_t kBenchTileClassID = 4101;
constexpr int32_t kBenchCellClassID = 4102;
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

// A record of plain values only (56 stored bytes with the alignment after the flag), as many of a
// level's cells, markers and keyframes are; declared as read by plain fields.
class BenchCell : public Object
{
public:
    BenchCell(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t m_Sides = 0;
    float m_Scale = 0;
    int32_t m_Row = 0;
    int32_t m_Column = 0;
    float m_X = 0, m_Y = 0, m_Z = 0;
    int64_t m_Seed = 0;
    int16_t m_Turn = 0;
    int16_t m_Group = 0;
    uint32_t m_Colour = 0;
    uint8_t m_Locked = 0;
    double m_Weight = 0;

    static inline TypeRecord s_Record;
};

template<class TransferFunction>
void BenchCell::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_Sides);
    VELMO_TRANSFER(m_Scale);
    VELMO_TRANSFER(m_Row);
    VELMO_TRANSFER(m_Column);
    VELMO_TRANSFER(m_X);
    VELMO_TRANSFER(m_Y);
    VELMO_TRANSFER(m_Z);
    VELMO_TRANSFER(m_Seed);
    VELMO_TRANSFER(m_Turn);
    VELMO_TRANSFER(m_Group);
    VELMO_TRANSFER(m_Colour);
    VELMO_TRANSFER(m_Locked);
    transfer.Align();
    VELMO_TRANSFER(m_Weight);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BenchCell)

void RegisterBenchTypes()
{
    // As in the player: the memory manager is set up before anything is loaded.
    SetMainThreadId(CurrentThreadId());
    InitializeMemorySystem();
    InitializeObjectModule();
    RegisterNativeClassList();
    RegisterConcreteClass<BenchTile>(BenchTile::s_Record, "BenchTile", kBenchTileClassID);
    RegisterConcreteClass<BenchCell>(BenchCell::s_Record, "BenchCell", kBenchCellClassID);
    DeclarePlainFieldsRead(BenchCell::s_Record);
    TypeRegistry::Get()->InitializeRuntimeTypeIndices();
}

template<class T>
T* MakeObject()
{
    return static_cast<T*>(Object::Produce(&T::s_Record, 0, kMemBaseObject, ObjectCreationMode::DeferRegistration));
}


// Stored size plus the 20-byte table entry of one object (objects start aligned to 8).
size_t StoredWithEntry(size_t stored)
{
    return ((stored + 7) & ~size_t(7)) + 20;
}

// Adds one record of identifier `id` to the writer; answers the bytes it takes in the file, 0 on failure.
size_t AddTile(SerializedFileWriter& writer, int64_t id)
{
    static BenchTile* tile = MakeObject<BenchTile>();
    static const char* const kNames[] = {"hex", "hexagon-tile", "corner-piece-with-a-longer-name"};
    tile->m_Sides = static_cast<int32_t>(id % 7);
    tile->m_Scale = 0.25f * static_cast<float>(id % 13);
    tile->m_Row = static_cast<int32_t>(id / 256);
    tile->m_Column = static_cast<int32_t>(id % 256);
    tile->m_Name = kNames[id % 3];
    tile->m_Offsets.resize_initialized(static_cast<size_t>(id % 5) + 1, static_cast<int16_t>(id));
    if (!writer.AddObject(id, *tile))
        return 0;
    // 4 scalars, the name and the offsets, each aligned to 4.
    return StoredWithEntry(16 + 4 + ((tile->m_Name.size() + 3) & ~size_t(3)) + 4 + ((tile->m_Offsets.size() * 2 + 3) & ~size_t(3)));
}

size_t AddCell(SerializedFileWriter& writer, int64_t id)
{
    static BenchCell* cell = MakeObject<BenchCell>();
    cell->m_Sides = static_cast<int32_t>(id % 7);
    cell->m_Scale = 0.25f * static_cast<float>(id % 13);
    cell->m_Row = static_cast<int32_t>(id / 256);
    cell->m_Column = static_cast<int32_t>(id % 256);
    cell->m_X = static_cast<float>(id % 17);
    cell->m_Y = static_cast<float>(id % 19);
    cell->m_Z = static_cast<float>(id % 23);
    cell->m_Seed = id * 7919;
    cell->m_Turn = static_cast<int16_t>(id % 6);
    cell->m_Group = static_cast<int16_t>(id % 100);
    cell->m_Colour = static_cast<uint32_t>(id) * 2654435761u;
    cell->m_Locked = static_cast<uint8_t>(id % 2);
    cell->m_Weight = 0.5 * static_cast<double>(id % 29);
    return writer.AddObject(id, *cell) ? StoredWithEntry(56) : 0;
}

// A written file and its scratch directory, removed when the program exits.
struct BenchFile
{
    std::string directory;
    std::string path;
    size_t size = 0;
    size_t objectCount = 0;
    bool ok = false;

    explicit BenchFile(size_t (*addObject)(SerializedFileWriter&, int64_t))
    {
        static const bool registered = (RegisterBenchTypes(), true);
        (void)registered;
        char pattern[] = "/tmp/velmo-read-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        directory = pattern;
        path = directory + "/objects.serialized";

        SerializedFileWriter writer(kSerializedFileNewestVersion, false, true);
        size_t written = 0;
        for (int64_t id = 1; written < kTargetFileSize; ++id)
        {
            const size_t added = addObject(writer, id);
            if (added == 0)
                break;
            written += added;
            ++objectCount;
        }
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
    static BenchFile file(&AddTile);
    return file;
}

const BenchFile& ThePlainFile()
{
    static BenchFile file(&AddCell);
    return file;
}

// Opens the file and reads every object of its table into one reused object. Arguments: the
// cache block size, and whether the asynchronous read service runs (as in the player: files stay
// open between blocks and the next block is read ahead) or every block opens the file itself.
template<class T>
void ReadAllObjects(benchmark::State& state, const BenchFile& bench)
{
    if (!bench.ok)
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    const uint64_t blockSize = static_cast<uint64_t>(state.range(0));
    const bool withReadService = state.range(1) != 0;
    if (withReadService)
        CreateAsyncReadManager();
    T* object = MakeObject<T>();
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
            file->ReadObject(entry.localIdentifier, 0, true, nullptr, nullptr, *object);
            lastSides += object->m_Sides;
        }
        file->Release();
        benchmark::DoNotOptimize(lastSides);
    }
    DestroyAndFreeObject(object);
    if (withReadService)
        DestroyAsyncReadManager();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.size));
    state.counters["objects"] = static_cast<double>(bench.objectCount);
    state.counters["fileMB"] = static_cast<double>(bench.size) / (1024.0 * 1024.0);
}

void BM_SerializedFileReadAll(benchmark::State& state)
{
    ReadAllObjects<BenchTile>(state, TheFile());
}

// The same over the file of plain records.
void BM_PlainRecordFileReadAll(benchmark::State& state)
{
    ReadAllObjects<BenchCell>(state, ThePlainFile());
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
void SequentialRead(benchmark::State& state, const BenchFile& bench)
{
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

void BM_PlainSequentialRead(benchmark::State& state)
{
    SequentialRead(state, TheFile());
}

void BM_PlainRecordFileSequentialRead(benchmark::State& state)
{
    SequentialRead(state, ThePlainFile());
}
}

BENCHMARK(BM_SerializedFileReadAll)
    ->ArgsProduct({{kSerializedFileCacheBlockSize, 256 * 1024}, {0, 1}})
    ->ArgNames({"block", "readService"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializedFileOpenOnly)->Arg(256 * 1024)->ArgName("block")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSequentialRead)->Arg(kSerializedFileCacheBlockSize)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRecordFileReadAll)->Args({256 * 1024, 0})->ArgNames({"block", "readService"})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRecordFileSequentialRead)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);
