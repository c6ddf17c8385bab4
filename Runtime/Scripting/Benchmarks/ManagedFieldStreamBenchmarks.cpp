// Reading and writing the managed fields of 10,000 script behaviours (a bool, three numbers, a string, a char array,
// a matrix, a reference, an int array and a list of ints each) through their command lists, against a hand-written
// native reader and writer of the same bytes into and out of plain structs.
// Both sides read into storage that already holds the values' arrays (a second read into existing objects: the native
// records keep their arrays, the managed objects theirs), and, in the "IntoEmpty" pair, into objects whose strings and
// arrays were dropped first, so both allocate them. The "Listed" pair takes the managed objects from a list, as the
// native reader takes its records; the plain pair reaches each through its behaviour, one more object per read.
// "ReadByTree" reads the same bytes by name against the class's type tree, one object at a time (compare it with
// the listed read). The "InTurn" pair runs one pass of each writer (or reader) after the other, timed apart, so the passes compared lie
// next to each other in time: this machine's speed moves by half between phases, and the separate benchmarks' medians
// may come from different phases.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/ManagedFields/TransferManagedObjectFields.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConverters.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kObjects = 10000;

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

struct LayoutRecord
{
    uint8_t flag = 0;
    int32_t count = 0;
    int32_t extra = 0;
    int64_t wide = 0;
    core::string name;
    dynamic_array<uint16_t> letters;
    float matrix[16] = {};
    int32_t target = 0;
    dynamic_array<int32_t> numbers;
    dynamic_array<int32_t> list;
};

template<class TF, class T>
void TransferPlainArray(TF& transfer, dynamic_array<T>& values)
{
    int32_t count = static_cast<int32_t>(values.size());
    transfer.TransferArraySize(count, sizeof(T));
    if constexpr (TF::kIsReading)
        values.resize_uninitialized(static_cast<size_t>(count));
    transfer.TransferValueArray(values.data(), values.size());
    transfer.Align();
}

// The same stream form, written out by hand for the one layout.
template<class TF>
void TransferLayout(TF& transfer, LayoutRecord& record)
{
    transfer.TransferValue(record.flag);
    transfer.Align();
    transfer.TransferValue(record.count);
    transfer.TransferValue(record.extra);
    transfer.TransferValue(record.wide);
    int32_t length = static_cast<int32_t>(record.name.size());
    transfer.TransferArraySize(length, 1);
    if constexpr (TF::kIsReading)
        record.name.resize(static_cast<size_t>(length));
    transfer.TransferCharacters(record.name.data(), record.name.size());
    transfer.Align();
    TransferPlainArray(transfer, record.letters);
    transfer.TransferValueArray(record.matrix, 16);
    transfer.TransferInstanceID(record.target);
    TransferPlainArray(transfer, record.numbers);
    TransferPlainArray(transfer, record.list);
}

// What the managed reader needs of a behaviour, listed once.
struct ManagedTarget
{
    ScriptingObjectPtr instance = nullptr;
    ScriptingClassPtr scriptClass = nullptr;
    MonoScriptCache* cache = nullptr;
};

struct Fixture
{
    std::vector<ZiviDozavadod*> behaviours;
    // The behaviours own their instances, so the list holds no object the collector could free.
    std::vector<ManagedTarget> targets;
    // The instance fields that hold a string, an array or a list.
    std::vector<int32_t> heldOffsets;
    std::vector<LayoutRecord> records;
    dynamic_array<uint8_t> stream{kMemTempAlloc};
};

Fixture& Shared()
{
    static Fixture* s_Fixture = [] {
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            exit(1);
        }
        InitializeObjectModel();
        MonoManager* manager = Make<MonoManager>();
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        names.push_back(core::string(""));
        names.push_back(core::string("ScriptingTests.dll"));
        manager->SetAssemblyNames(names);
        manager->PostLoad(0);
        MonoScript* script = Make<MonoScript>();
        script->Init(core::string(""), "FieldLayout", "ScriptingTests", "ScriptingTests.dll", false);
        script->PostLoad(0);

        auto* fixture = new Fixture;
        LayoutRecord record;
        record.flag = 1;
        record.count = 7;
        record.wide = -3;
        record.name = "a tile name";
        for (uint16_t c : {'a', 'b', 'c', 'd', 'e'})
            record.letters.push_back(c);
        for (int i = 0; i < 16; ++i)
            record.matrix[i] = static_cast<float>(i);
        for (int32_t i = 0; i < 8; ++i)
            record.numbers.push_back(i);
        for (int32_t i = 0; i < 4; ++i)
            record.list.push_back(i * 3);
        MemoryCacheWriter cache(fixture->stream);
        StreamWriteTransfer writer(0);
        writer.GetWriter().Init(&cache);
        for (int i = 0; i < kObjects; ++i)
            TransferLayout(writer, record);
        writer.GetWriter().CompleteWriting();
        fixture->records.assign(kObjects, record);
        for (int i = 0; i < kObjects; ++i)
        {
            GameObject* go = Make<GameObject>();
            go->AttachComponentQuiet(Make<Transform>());
            ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
            go->AddComponentInternal(behaviour);
            behaviour->SetScript(PPtr<MonoScript>(script));
            fixture->behaviours.push_back(behaviour);
        }
        MemoryCacheReader source(fixture->stream);
        StreamReadTransfer reader(0);
        reader.GetReader().Init(&source, 0, fixture->stream.size());
        for (ZiviDozavadod* behaviour : fixture->behaviours)
            TransferManagedObjectFields(reader, behaviour->Instance(), behaviour->ScriptClass(),
                                        const_cast<MonoScriptCache*>(behaviour->ScriptCache()));
        reader.GetReader().End();
        for (ZiviDozavadod* behaviour : fixture->behaviours)
            fixture->targets.push_back({behaviour->Instance(), behaviour->ScriptClass(),
                                        const_cast<MonoScriptCache*>(behaviour->ScriptCache())});
        void* iterator = nullptr;
        while (ScriptingFieldPtr field = EmbedApiClassGetFields(fixture->targets[0].scriptClass, &iterator))
        {
            const char* name = ScriptingFieldName(field);
            for (const char* held : {"name", "letters", "numbers", "list"})
                if (strcmp(name, held) == 0)
                    fixture->heldOffsets.push_back(ScriptingFieldOffset(field));
        }
        return fixture;
    }();
    return *s_Fixture;
}

// The timed loops are functions of their own, so a profiler can count them apart from the fixture's set-up.
template<class TF>
[[gnu::noinline]] void TransferBehaviours(Fixture& fixture, TF& transfer)
{
    for (ZiviDozavadod* behaviour : fixture.behaviours)
        TransferManagedObjectFields(transfer, behaviour->Instance(), behaviour->ScriptClass(),
                                    const_cast<MonoScriptCache*>(behaviour->ScriptCache()));
}

template<class TF>
[[gnu::noinline]] void TransferListed(Fixture& fixture, TF& transfer)
{
    for (const ManagedTarget& target : fixture.targets)
        TransferManagedObjectFields(transfer, target.instance, target.scriptClass, target.cache);
}

template<class TF>
[[gnu::noinline]] void TransferRecords(Fixture& fixture, TF& transfer)
{
    for (LayoutRecord& record : fixture.records)
        TransferLayout(transfer, record);
}

// Drops the strings and arrays both sides hold, so the next read makes them.
void EmptyManagedObjects(Fixture& fixture)
{
    for (const ManagedTarget& target : fixture.targets)
        for (int32_t offset : fixture.heldOffsets)
            *reinterpret_cast<void**>(static_cast<uint8_t*>(static_cast<void*>(target.instance)) + offset) = nullptr;
}

void EmptyRecords(Fixture& fixture)
{
    for (LayoutRecord& record : fixture.records)
    {
        record.name = core::string();
        record.letters = dynamic_array<uint16_t>();
        record.numbers = dynamic_array<int32_t>();
        record.list = dynamic_array<int32_t>();
    }
}

template<class Read>
void ReadAll(benchmark::State& state, Read read, void (*empty)(Fixture&) = nullptr)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        if (empty != nullptr)
        {
            state.PauseTiming();
            empty(fixture);
            state.ResumeTiming();
        }
        MemoryCacheReader cache(fixture.stream);
        StreamReadTransfer transfer(0);
        transfer.GetReader().Init(&cache, 0, fixture.stream.size());
        read(fixture, transfer);
        if (transfer.GetReader().End() != fixture.stream.size() || transfer.GetReader().HasError())
            state.SkipWithError("the stream was not read to its end");
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ManagedFieldsRead(benchmark::State& state) { ReadAll(state, TransferBehaviours<StreamReadTransfer>); }
BENCHMARK(BM_ManagedFieldsRead)->Unit(benchmark::kMillisecond);

void BM_ManagedFieldsReadListed(benchmark::State& state) { ReadAll(state, TransferListed<StreamReadTransfer>); }
BENCHMARK(BM_ManagedFieldsReadListed)->Unit(benchmark::kMillisecond);

void BM_NativeStructsRead(benchmark::State& state) { ReadAll(state, TransferRecords<StreamReadTransfer>); }
BENCHMARK(BM_NativeStructsRead)->Unit(benchmark::kMillisecond);

// The same bytes read by name against the class's stored type tree (the path a serialized file takes when the stored
// tree differs from the class's), one transfer per object as the file makes them, into the same objects.
void BM_ManagedFieldsReadByTree(benchmark::State& state)
{
    Fixture& fixture = Shared();
    RegisterConverter();
    static TypeTree* s_Tree = [&] {
        auto* tree = new TypeTree;
        const ManagedTarget& first = fixture.targets[0];
        TypeTreeGenerateTransfer generate(*tree, 0, nullptr, 0);
        generate.BeginField("Base", ScriptingClassName(first.scriptClass), nullptr, 0);
        TransferManagedObjectFields(generate, first.instance, first.scriptClass, first.cache);
        generate.EndField();
        return tree;
    }();
    const uint64_t objectSize = fixture.stream.size() / kObjects;
    for (auto _ : state)
    {
        MemoryCacheReader cache(fixture.stream);
        bool failed = false;
        uint64_t position = 0;
        for (const ManagedTarget& target : fixture.targets)
        {
            TypeTreeReadTransfer transfer(s_Tree->Root(), position, objectSize, 0, kMemDefault);
            transfer.GetReader().Init(&cache, position, objectSize);
            transfer.BeginField("Base", ScriptingClassName(target.scriptClass), nullptr, 0);
            TransferManagedObjectFields(transfer, target.instance, target.scriptClass, target.cache);
            transfer.EndField();
            failed |= transfer.GetReader().End() != position + objectSize || transfer.GetReader().HasError();
            position += objectSize;
        }
        if (failed)
            state.SkipWithError("an object was not read by its tree to its end");
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ManagedFieldsReadByTree)->Unit(benchmark::kMillisecond);

void BM_ManagedFieldsReadIntoEmpty(benchmark::State& state) { ReadAll(state, TransferListed<StreamReadTransfer>, EmptyManagedObjects); }
BENCHMARK(BM_ManagedFieldsReadIntoEmpty)->Unit(benchmark::kMillisecond);

void BM_NativeStructsReadIntoEmpty(benchmark::State& state) { ReadAll(state, TransferRecords<StreamReadTransfer>, EmptyRecords); }
BENCHMARK(BM_NativeStructsReadIntoEmpty)->Unit(benchmark::kMillisecond);

template<class Visit>
void WriteAll(benchmark::State& state, Visit visit)
{
    Fixture& fixture = Shared();
    dynamic_array<uint8_t> out(kMemTempAlloc);
    out.reserve(fixture.stream.size());
    for (auto _ : state)
    {
        out.clear_elements();
        MemoryCacheWriter cache(out);
        StreamWriteTransfer transfer(0);
        transfer.GetWriter().Init(&cache);
        visit(fixture, transfer);
        transfer.GetWriter().CompleteWriting();
        if (out.size() != fixture.stream.size())
            state.SkipWithError("the written stream differs in size");
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ManagedFieldsWrite(benchmark::State& state) { WriteAll(state, TransferBehaviours<StreamWriteTransfer>); }
BENCHMARK(BM_ManagedFieldsWrite)->Unit(benchmark::kMillisecond);

void BM_ManagedFieldsWriteListed(benchmark::State& state) { WriteAll(state, TransferListed<StreamWriteTransfer>); }
BENCHMARK(BM_ManagedFieldsWriteListed)->Unit(benchmark::kMillisecond);

void BM_NativeStructsWrite(benchmark::State& state) { WriteAll(state, TransferRecords<StreamWriteTransfer>); }
BENCHMARK(BM_NativeStructsWrite)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration: one pass through the behaviours, one listed and one native, timed apart; the counters are the
// passes' medians (ms) and their ratios to the native pass.
template<class Pass>
void InTurn(benchmark::State& state, Pass pass)
{
    Fixture& fixture = Shared();
    std::vector<double> times[3];
    for (auto _ : state)
        for (int which = 0; which < 3; ++which)
            times[which].push_back(pass(fixture, which));
    const double behaviours = Median(times[0]), listed = Median(times[1]), native = Median(times[2]);
    state.counters["behaviours_ms"] = behaviours;
    state.counters["listed_ms"] = listed;
    state.counters["native_ms"] = native;
    state.counters["behaviours_x"] = native > 0 ? behaviours / native : 0;
    state.counters["listed_x"] = native > 0 ? listed / native : 0;
    state.SetItemsProcessed(state.iterations() * kObjects * 3);
}

// The pass of one side: 0 through the behaviours, 1 listed, 2 native.
template<class TF>
void TransferSide(Fixture& fixture, TF& transfer, int which)
{
    if (which == 0)
        TransferBehaviours(fixture, transfer);
    else if (which == 1)
        TransferListed(fixture, transfer);
    else
        TransferRecords(fixture, transfer);
}

void BM_WritersInTurn(benchmark::State& state)
{
    dynamic_array<uint8_t> out(kMemTempAlloc);
    out.reserve(Shared().stream.size());
    InTurn(state, [&](Fixture& fixture, int which) {
        const auto start = std::chrono::steady_clock::now();
        out.clear_elements();
        MemoryCacheWriter cache(out);
        StreamWriteTransfer transfer(0);
        transfer.GetWriter().Init(&cache);
        TransferSide(fixture, transfer, which);
        transfer.GetWriter().CompleteWriting();
        const double elapsed = Milliseconds(start);
        if (out.size() != fixture.stream.size())
            state.SkipWithError("the written stream differs in size");
        return elapsed;
    });
}
BENCHMARK(BM_WritersInTurn)->Unit(benchmark::kMillisecond);

void BM_ReadersInTurn(benchmark::State& state)
{
    InTurn(state, [&](Fixture& fixture, int which) {
        const auto start = std::chrono::steady_clock::now();
        MemoryCacheReader cache(fixture.stream);
        StreamReadTransfer transfer(0);
        transfer.GetReader().Init(&cache, 0, fixture.stream.size());
        TransferSide(fixture, transfer, which);
        const bool complete = transfer.GetReader().End() == fixture.stream.size() && !transfer.GetReader().HasError();
        const double elapsed = Milliseconds(start);
        if (!complete)
            state.SkipWithError("the stream was not read to its end");
        return elapsed;
    });
}
BENCHMARK(BM_ReadersInTurn)->Unit(benchmark::kMillisecond);
} // namespace
