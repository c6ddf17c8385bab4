// Loading many small assets through the persistent manager against reading them straight from
// the serialized file, and the pending-identifier filter of the batch loads against a linear
// search.
//   BM_LoadFileObjects/1: 100,000 assets with a fresh identifier range (a scene load: no map
//                         entries); /0: the same through the identifier maps.
//   BM_ReadObjectsStraight: the same file opened, each object produced and read by
//                         SerializedFile::ReadObject, no persistent manager.
//   BM_DropLoadedOrPendingIDs vs BM_LinearPendingSearch: 10,000 pending objects, 10,000 asked.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PostLoadQueue.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
constexpr int32_t kBenchAssetClassID = 4102;
constexpr int64_t kAssetCount = 100000;

// A small asset (about 40 stored bytes).
class BenchAsset : public Object
{
public:
    BenchAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    VELMO_DECLARE_OBJECT_TRANSFERS
    int32_t m_Kind = 0;
    float m_Weight = 0;
    core::string m_Name;
    static inline TypeRecord s_Record;
};

template<class TransferFunction>
void BenchAsset::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_Kind);
    VELMO_TRANSFER(m_Weight);
    VELMO_TRANSFER(m_Name);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BenchAsset)

struct BenchData
{
    std::string directory;
    std::string path;
    bool ok = false;

    BenchData()
    {
        // As in the player: the memory manager is set up before anything is loaded (without it
        // every object comes from the fallback heap, whose pools follow the system heap's trimming).
        SetMainThreadId(CurrentThreadId());
        InitializeMemorySystem();
        InitializeObjectModule();
        RegisterNativeClassList();
        RegisterConcreteClass<BenchAsset>(BenchAsset::s_Record, "BenchAsset", kBenchAssetClassID);
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();

        char pattern[] = "/tmp/velmo-load-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        directory = pattern;
        path = directory + "/assets.serialized";
        SerializedFileWriter writer(kSerializedFileNewestVersion, false, true);
        BenchAsset* asset = static_cast<BenchAsset*>(Object::Produce(&BenchAsset::s_Record, 0, kMemBaseObject, ObjectCreationMode::DeferRegistration));
        for (int64_t id = 1; id <= kAssetCount; ++id)
        {
            asset->m_Kind = static_cast<int32_t>(id % 11);
            asset->m_Weight = 0.5f * static_cast<float>(id % 7);
            asset->m_Name = id % 2 ? "tile" : "corner-tile";
            writer.AddObject(id, *asset);
        }
        DestroyAndFreeObject(asset);
        ok = writer.WriteToFile(path.c_str());
        CreatePersistentManager();
    }
    ~BenchData()
    {
        DestroyPersistentManager();
        unlink(path.c_str());
        rmdir(directory.c_str());
    }
};

BenchData& Data()
{
    static BenchData data;
    return data;
}

// Frees the objects a load left pending, outside the timing.
void DropPending(PersistentManager& manager)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    manager.CollectPendingIDs(ids);
    PostLoadQueue queue(kMemTempAlloc);
    manager.MovePendingToPostLoadQueue(ids.data(), ids.size(), queue);
    for (int g = 0; g < kPostLoadGroupCount; ++g)
        for (const PostLoadQueue::Entry& entry : queue.Group(g))
            DestroyAndFreeObject(entry.object);
}

void BM_LoadFileObjects(benchmark::State& state)
{
    BenchData& data = Data();
    if (!data.ok)
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    PersistentManager& manager = *PersistentManagerInstance();
    const bool freshRange = state.range(0) != 0;
    core::string path(data.path.c_str());
    for (auto _ : state)
    {
        LoadProgress progress;
        manager.LoadFileObjects(path, nullptr, nullptr, -1, freshRange, progress);
        state.PauseTiming();
        DropPending(manager);
        // Unloading drops the open file, so every iteration opens it as the straight read does.
        manager.UnloadFile(path, true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssetCount);
}
BENCHMARK(BM_LoadFileObjects)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ReadObjectsStraight(benchmark::State& state)
{
    BenchData& data = Data();
    if (!data.ok)
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    std::vector<Object*> objects;
    objects.reserve(kAssetCount);
    core::string path(data.path.c_str());
    for (auto _ : state)
    {
        SerializedFile* file = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
        if (file->OpenForRead(path, nullptr, 7168, false, 0, 0, 0xFFFFFFFFu) != kSerializedFileRead)
        {
            file->Release();
            state.SkipWithError("the benchmark file did not open");
            break;
        }
        int32_t instanceID = 2;
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            const TypeRecord* type = file->GetTypes()[entry.typeIndex].type;
            Object* object = Object::Produce(type, instanceID, kMemBaseObject, ObjectCreationMode::DeferRegistration);
            instanceID += 2;
            file->ReadObject(entry.localIdentifier, 1, false, nullptr, nullptr, *object);
            objects.push_back(object);
        }
        file->Release();
        state.PauseTiming();
        for (Object* object : objects)
            DestroyAndFreeObject(object);
        objects.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssetCount);
}
BENCHMARK(BM_ReadObjectsStraight)->Unit(benchmark::kMillisecond);

constexpr int64_t kPendingCount = 10000;

// 10,000 objects pending in the manager (the first half of the file), and the identifiers of
// the whole first 10,000 x 2 range asked for: half of them pending.
struct PendingSet
{
    std::vector<int32_t> pending;
    std::vector<int32_t> asked;
};

PendingSet& Pending()
{
    static PendingSet set = [] {
        PendingSet s;
        BenchData& data = Data();
        PersistentManager& manager = *PersistentManagerInstance();
        core::string path(data.path.c_str());
        std::vector<int64_t> locals;
        for (int64_t i = 1; i <= kPendingCount; ++i)
            locals.push_back(i);
        s.pending.resize(kPendingCount);
        LoadProgress progress;
        manager.LoadFileObjects(path, locals.data(), s.pending.data(), kPendingCount, false, progress);
        for (int64_t i = 1; i <= 2 * kPendingCount; ++i)
            s.asked.push_back(manager.InstanceIdForFileObject(path, i));
        return s;
    }();
    return set;
}

void BM_DropLoadedOrPendingIDs(benchmark::State& state)
{
    PendingSet& set = Pending();
    PersistentManager& manager = *PersistentManagerInstance();
    std::vector<int32_t> ids;
    int64_t dropped = 0;
    for (auto _ : state)
    {
        ids = set.asked;
        manager.DropLoadedOrPendingIDs(ids.data(), ids.size());
        dropped += std::count(ids.begin(), ids.end(), 0);
    }
    benchmark::DoNotOptimize(dropped);
    state.counters["dropped"] = static_cast<double>(dropped) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DropLoadedOrPendingIDs)->Unit(benchmark::kMicrosecond);

// The obvious way: every asked identifier looked for in the pending list.
void BM_LinearPendingSearch(benchmark::State& state)
{
    PendingSet& set = Pending();
    std::vector<int32_t> ids;
    int64_t dropped = 0;
    for (auto _ : state)
    {
        ids = set.asked;
        for (int32_t& id : ids)
            if (std::find(set.pending.begin(), set.pending.end(), id) != set.pending.end())
                id = 0;
        dropped += std::count(ids.begin(), ids.end(), 0);
    }
    benchmark::DoNotOptimize(dropped);
    state.counters["dropped"] = static_cast<double>(dropped) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LinearPendingSearch)->Unit(benchmark::kMicrosecond);
}  // namespace
