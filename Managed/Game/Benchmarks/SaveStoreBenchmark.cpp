// The save store's frame with both records dirty (each record's JSON, the save-text encoding, the cloud stand-in's
// replacing write and the preference file's replacing write, each flushed to disk) against its obvious baselines in
// the same run: the same bytes written with one plain file write, and with one write and one flush to disk. And a
// frame with nothing dirty, whose collector bytes per frame are reported ("bytes/op", 0 when it allocates nothing).
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonUtilityBindings.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include "Game.gen.h"
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"
#include "Managed/Game/Tests/GameScriptingManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
using Store = Game_PersistentStore_2_Object_Object;

// Each look at the clock is two seconds later, so the shared record's one-second wait is always over.
float LaterEachTime()
{
    static float now = 0.0f;
    return now += 2.0f;
}

struct Bench
{
    std::string folder;
    Game_SaveStore* store = nullptr;
    std::string bytes;  // what one save of both records writes
};

VmClassRecord* GameClass(const char* name) { return game_benchmarks::ClassIn("Game", "Game", name); }

Bench& TheBench()
{
    static Bench bench = [] {
        const char* arguments[] = {""};
        InitializeJSONSerializeModule();
        RegisterJsonUtilityInternalCalls();
        RegisterPlayerPrefsInternalCalls();
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            std::fprintf(stderr, "the managed runtime did not start\n");
            std::exit(1);
        }
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&LaterEachTime>());
        game_tests::MakeGameScriptingManager();
        Bench made;
        char pattern[] = "/tmp/velmo-save-bench-XXXXXX";
        made.folder = mkdtemp(pattern);
        HostUserDefaults::Open(made.folder + "/Library/Preferences/velmo-player.json");
        made.store = corvan::vm::NewObject<Game_SaveStore>(GameClass("SaveStore"));
        Game_SaveStore_ctor(made.store, nullptr);
        auto* cloud = corvan::vm::NewObject<Game_CloudSaveBackend>(GameClass("CloudSaveBackend"));
        Game_CloudSaveBackend_ctor(cloud, corvan::vm::NewStringFromUtf8("progress"), nullptr);
        cloud->folder = corvan::vm::NewStringFromUtf8((made.folder + "/CloudKeyValue").c_str());
        auto* prefs = corvan::vm::NewObject<Game_PrefsSaveBackend>(GameClass("PrefsSaveBackend"));
        Game_PrefsSaveBackend_ctor(prefs, corvan::vm::NewStringFromUtf8("settings"), nullptr);
        Game_SaveStore_Init(made.store, &cloud->object, &prefs->object, nullptr);
        for (int32_t id = 0; id < 6; ++id)
            Game_SaveStore_MarkNotificationUsed(made.store, id, nullptr);
        Game_SaveStore_AddSeenKey(made.store, corvan::vm::NewStringFromUtf8("tutorial"), nullptr);
        Game_PersistentStore_2_Object_Object_Update(reinterpret_cast<Store*>(made.store), nullptr);
        // A C++ static is no root of the collector.
        EmbedApiGcHandleNew(&made.store->object, false);
        auto* base = reinterpret_cast<Store*>(made.store);
        made.bytes = corvan::vm::StringToUtf8(Game_SaveRecordText_Serialize(base->sharedData, nullptr)) +
                     corvan::vm::StringToUtf8(Game_SaveRecordText_Serialize(base->localData, nullptr));
        return made;
    }();
    return bench;
}

void MarkBoth(Game_SaveStore* store, int32_t i)
{
    Game_SaveStore_set_highestLevel(store, 100 + (i & 63), nullptr);
    Game_SaveStore_set_audioChannel1(store, (i & 1) != 0, nullptr);
}

void FrameWithBothRecordsDirty(benchmark::State& state)
{
    Bench& bench = TheBench();
    auto* base = reinterpret_cast<Store*>(bench.store);
    int32_t i = 0;
    for (auto _ : state)
    {
        MarkBoth(bench.store, ++i);
        Game_PersistentStore_2_Object_Object_Update(base, nullptr);
    }
    if (base->sharedDirty || base->localDirty)
        state.SkipWithError("a record was left unwritten");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bench.bytes.size()));
}
BENCHMARK(FrameWithBothRecordsDirty)->Unit(benchmark::kMicrosecond);

void WriteBytes(const std::string& path, const std::string& bytes, bool flush)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || (flush && fsync(fd) != 0))
        std::abort();
    close(fd);
}

// The baseline: the same bytes in one plain write of one file.
void SameBytesInOnePlainWrite(benchmark::State& state)
{
    Bench& bench = TheBench();
    const std::string path = bench.folder + "/plain";
    for (auto _ : state)
        WriteBytes(path, bench.bytes, false);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bench.bytes.size()));
}
BENCHMARK(SameBytesInOnePlainWrite)->Unit(benchmark::kMicrosecond);

// What the durability costs on its own: the same write, flushed to disk once.
void SameBytesInOneWriteFlushedToDisk(benchmark::State& state)
{
    Bench& bench = TheBench();
    const std::string path = bench.folder + "/flushed";
    for (auto _ : state)
        WriteBytes(path, bench.bytes, true);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bench.bytes.size()));
}
BENCHMARK(SameBytesInOneWriteFlushedToDisk)->Unit(benchmark::kMicrosecond);

void FrameWithNothingDirty(benchmark::State& state)
{
    Bench& bench = TheBench();
    auto* base = reinterpret_cast<Store*>(bench.store);
    Game_PersistentStore_2_Object_Object_Update(base, nullptr);
    for (auto _ : state)
        Game_PersistentStore_2_Object_Object_Update(base, nullptr);
    state.counters["bytes/op"] = game_benchmarks::BytesPerCall([&] { Game_PersistentStore_2_Object_Object_Update(base, nullptr); });
}
BENCHMARK(FrameWithNothingDirty);
} // namespace
