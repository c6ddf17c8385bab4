// A script object of 10,000 array elements and its 1 MB JSON text: parsed and read into the object through the
// kind-9 command list against RapidJSON's DOM parse of the same text alone, and written with ToJson's path, compact
// and pretty, against a RapidJSON writer (and pretty writer) of the same values from native arrays.
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Length of each of the three arrays, so the object holds 30,000 entries in all.
constexpr int kElements = 10000;

// Native counterpart of one entry of "stats"; WriteNative prints the members under keys of the
// same names.
struct Element
{
    float speed;
    std::string label;
};

// What all the benchmarks share: the script object, the JSON text and the native arrays from which
// that text was printed. Shared builds it once and it stays for the life of the process.
struct Fixture
{
    ScriptingObjectPtr holder = nullptr;
    std::string text;
    std::vector<Element> elements;
    std::vector<int32_t> items;
    std::vector<std::string> names;
};

template<class T>
T* Make()
{
    // The cast is unchecked; it holds because the object is produced from T's own type record.
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

// The same values as the object's fields, written by hand.
template<class Writer>
void WriteNative(Writer& writer, const Fixture& fixture)
{
    // The keys have to match the script object's field names, since the text printed here is also
    // what fills the object.
    writer.StartObject();
    writer.Key("items");
    writer.StartArray();
    for (int32_t item : fixture.items)
        writer.Int(item);
    writer.EndArray();
    writer.Key("names");
    writer.StartArray();
    for (const std::string& name : fixture.names)
        writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    writer.EndArray();
    writer.Key("stats");
    writer.StartArray();
    for (const Element& element : fixture.elements)
    {
        writer.StartObject();
        writer.Key("speed");
        // The speeds are multiples of 0.25, which a float holds exactly at this size, so widening
        // adds no stray digits: element 3 prints as 0.75.
        writer.Double(static_cast<double>(element.speed));
        writer.Key("label");
        writer.String(element.label.c_str(), static_cast<rapidjson::SizeType>(element.label.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// Starts the scripting runtime and builds the fixture on the first call, whichever benchmark makes
// it; later calls return the same object. A failure ends the process, because no benchmark could
// run without the fixture.
Fixture& Shared()
{
    static Fixture* s_Fixture = [] {
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            exit(1);
        }
        // The order matters: the object model is set up before Make produces the manager, and the
        // manager gets its assembly names and PostLoad before the class is looked up in one of
        // those assemblies.
        InitializeObjectModel();
        InitializeJSONSerializeModule();
        MonoManager* manager = Make<MonoManager>();
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        names.push_back(core::string(""));
        names.push_back(core::string("ScriptingTests.dll"));
        manager->SetAssemblyNames(names);
        manager->PostLoad(0);

        auto* fixture = new Fixture;
        for (int i = 0; i < kElements; ++i)
        {
            // Element 3, for example, gets speed 0.75, item 21 and the name "name 3 of the level's
            // tiles".
            fixture->elements.push_back({0.25f * static_cast<float>(i), "tile label number " + std::to_string(i) + " of the board's long list"});
            fixture->items.push_back(i * 7);
            fixture->names.push_back("name " + std::to_string(i) + " of the level's tiles");
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        WriteNative(writer, *fixture);
        fixture->text.assign(buffer.GetString(), buffer.GetSize());
        ScriptingClassPtr klass = FindClassInAssembly("ScriptingTests", "ScriptingTests", "JsonHolder");
        fixture->holder = ScriptingObjectNewLogged(klass);
        // Kept alive across the runs.
        static ManagedObjectHandle s_Handle;
        ManagedHandleAcquire(s_Handle, fixture->holder, 2);
        // The call takes writable text, so it works on a copy and the shared text stays intact for
        // the benchmarks.
        std::string copy = fixture->text;
        core::string error;
        // Filling the object here, and not in the read benchmark, lets the write benchmarks run
        // alone or in any order and still print all the values.
        if (!JsonOverwriteManagedObject(copy.data(), fixture->holder, error, 0))
        {
            fprintf(stderr, "%s\n", error.c_str());
            exit(1);
        }
        return fixture;
    }();
    return *s_Fixture;
}

void BM_JsonReadIntoScriptObject(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        // A fresh copy for each iteration, again because the buffer is writable. It is made inside
        // the timed loop, so its cost is part of the result.
        std::string copy = fixture.text;
        core::string error;
        if (!JsonOverwriteManagedObject(copy.data(), fixture.holder, error, 0))
            state.SkipWithError(error.c_str());
    }
    // Counts the bytes of the JSON text, so that both read benchmarks report a throughput on the
    // same basis.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.text.size()));
}
BENCHMARK(BM_JsonReadIntoScriptObject)->Unit(benchmark::kMillisecond);

void BM_RapidJsonDomParseAlone(benchmark::State& state)
{
    // Uses RapidJSON's own document type and default flags and fills no object. Parse only reads
    // the shared text here, so the loop needs no copy.
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(fixture.text.c_str());
        if (document.HasParseError())
            state.SkipWithError("the text did not parse");
        // Uses the parsed result, so that the optimizer cannot discard the work being measured.
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.text.size()));
}
BENCHMARK(BM_RapidJsonDomParseAlone)->Unit(benchmark::kMillisecond);

// Common body of the compact and pretty runs. The output string is created anew in each iteration,
// so the growth of its memory is timed too.
void WriteScriptObject(benchmark::State& state, bool pretty)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        core::string out;
        ManagedObjectToJson(fixture.holder, out, pretty, 0);
        benchmark::DoNotOptimize(out.size());
    }
}

template<class Writer>
void WriteTheSameValues(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
    {
        // Buffer and writer are new for each iteration: a RapidJSON writer is meant for one root
        // value, and a fresh buffer pays for its growth just as the script object's string does.
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        WriteNative(writer, fixture);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
}

void BM_JsonWriteScriptObject(benchmark::State& state)
{
    WriteScriptObject(state, false);
}
BENCHMARK(BM_JsonWriteScriptObject)->Unit(benchmark::kMillisecond);

void BM_RapidJsonWriterOfTheSameValues(benchmark::State& state)
{
    WriteTheSameValues<rapidjson::Writer<rapidjson::StringBuffer>>(state);
}
BENCHMARK(BM_RapidJsonWriterOfTheSameValues)->Unit(benchmark::kMillisecond);

// Pretty text (four-space indents) against RapidJSON's pretty writer of the same values.
void BM_JsonWriteScriptObjectPretty(benchmark::State& state)
{
    WriteScriptObject(state, true);
}
BENCHMARK(BM_JsonWriteScriptObjectPretty)->Unit(benchmark::kMillisecond);

void BM_RapidJsonPrettyWriterOfTheSameValues(benchmark::State& state)
{
    // PrettyWriter indents with four spaces by default, which matches the pretty form it is
    // compared with.
    WriteTheSameValues<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(state);
}
BENCHMARK(BM_RapidJsonPrettyWriterOfTheSameValues)->Unit(benchmark::kMillisecond);
} // namespace
