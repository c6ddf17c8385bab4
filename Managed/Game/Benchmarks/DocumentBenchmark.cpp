// The document library's text parse and compact write of a 100 KB document against RapidJSON's DOM parse and writer
// over the same text, and its byte form (write and read of the same tree) against the text form. Every form is first
// checked to give back the same tree.
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include "Game.gen.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>

namespace
{
// About 100 KB: records of a level list, nested objects and arrays, every value a text (the library writes texts).
std::string SampleText()
{
    std::string text = "{\"levels\":[";
    // The size is tested before a record is added, so the text ends with the first whole record
    // that reaches 102,400 bytes and can run a little past it.
    for (int i = 0; text.size() < 100 * 1024; ++i)
    {
        if (i > 0)
            text += ',';
        const std::string n = std::to_string(i);
        // For i = 7 the record holds index "7", sizes "6" and "6" (4 + 7 % 5), ratio "0.7" and
        // solved "True". No blanks stand between tokens and the quotes round hard are escaped,
        // because the text is later compared byte for byte with what the writers give back.
        text += "{\"index\":\"" + n + "\",\"name\":\"Level " + n + " \\\"hard\\\"\",\"size\":[\"6\",\"" + std::to_string(4 + i % 5) +
                "\"],\"ratio\":\"0." + std::to_string(i % 97) + "\",\"solved\":\"" + (i % 2 ? "True" : "False") +
                "\",\"tiles\":[{\"at\":[\"0\",\"1\"],\"turn\":\"3\"},{\"at\":[\"5\",\"3\"],\"turn\":\"0\"}]}";
    }
    return text + "]}";
}

struct Fixture
{
    std::string text = SampleText();

    // A managed reference must live where the collector looks: each benchmark keeps its text in a local.
    ManagedStringHeader* Managed() const { return corvan::vm::NewStringFromUtf8Counted(text.data(), text.size()); }

    Fixture()
    {
        game_benchmarks::StartRuntime("DocumentBenchmark");
        ManagedStringHeader* managedText = Managed();
        // The library's compact form of what it read is the sample itself, and RapidJSON's is too.
        if (corvan::vm::StringToUtf8(System_Object_ToString_Virtual(Game_DocumentText_Parse(managedText, nullptr))) != text)
            Fail("the document library does not write back the sample");
        rapidjson::Document document;
        document.Parse(text.c_str());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        // A char pointer against a std::string: the comparison ends at the buffer's terminating
        // null, which is enough because the sample has no null byte.
        if (buffer.GetString() != text)
            Fail("RapidJSON does not write back the sample");
    }
    // Ends the process with status 1, so a form that fails its check is not timed.
    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr, "%s\n", what);
        std::exit(1);
    }
};

Fixture& Sample()
{
    // Built on the first call, inside whichever benchmark runs first and before its timed loop.
    // Later calls return the same object, so the runtime start and the constructor's two checks
    // happen once, even when a filter picks a single benchmark.
    static Fixture fixture;
    return fixture;
}

void LibraryParse(benchmark::State& state)
{
    Fixture& f = Sample();
    ManagedStringHeader* text = f.Managed();
    for (auto _ : state)
        benchmark::DoNotOptimize(Game_DocumentText_Parse(text, nullptr));
    // Counts the UTF-8 bytes of the sample, not the managed string's size, so this rate and
    // RapidJSON's are taken over the same number.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}
BENCHMARK(LibraryParse);

void RapidJsonParse(benchmark::State& state)
{
    Fixture& f = Sample();
    for (auto _ : state)
    {
        // Made and destroyed within the pass, so the time includes allocating and freeing the
        // tree's memory. The library's trees are left to the collector instead.
        rapidjson::Document document;
        document.Parse(f.text.c_str(), f.text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}
BENCHMARK(RapidJsonParse);

void LibraryCompactWrite(benchmark::State& state)
{
    Fixture& f = Sample();
    Game_DocumentNode* tree = Game_DocumentText_Parse(f.Managed(), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(System_Object_ToString_Virtual(tree));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}
BENCHMARK(LibraryCompactWrite);

void RapidJsonWrite(benchmark::State& state)
{
    Fixture& f = Sample();
    rapidjson::Document document;
    document.Parse(f.text.c_str(), f.text.size());
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}
BENCHMARK(RapidJsonWrite);

System_IO_MemoryStream* NewMemoryStream(VmClassRecord* memoryClass)
{
    auto* stream = corvan::vm::NewObject<System_IO_MemoryStream>(memoryClass);
    System_IO_MemoryStream_ctor(stream, nullptr);
    return stream;
}

void LibraryBinaryWrite(benchmark::State& state)
{
    Fixture& f = Sample();
    VmClassRecord* memoryClass = game_benchmarks::ClassIn("mscorlib", "System.IO", "MemoryStream");
    Game_DocumentNode* tree = Game_DocumentText_Parse(f.Managed(), nullptr);
    int64_t size = 0;
    for (auto _ : state)
    {
        System_IO_MemoryStream* stream = NewMemoryStream(memoryClass);
        Game_DocumentNode_SaveBinary(tree, corvan::vm::AsBase<System_IO_Stream>(stream), nullptr);
        // The tree does not change, so the length from the last pass stands for them all. It is
        // reported as a counter, to be set beside the size of the text, in place of a byte rate.
        size = stream->m_Length;
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(LibraryBinaryWrite);

void LibraryBinaryRead(benchmark::State& state)
{
    Fixture& f = Sample();
    VmClassRecord* memoryClass = game_benchmarks::ClassIn("mscorlib", "System.IO", "MemoryStream");
    Game_DocumentNode* tree = Game_DocumentText_Parse(f.Managed(), nullptr);
    System_IO_MemoryStream* written = NewMemoryStream(memoryClass);
    Game_DocumentNode_SaveBinary(tree, corvan::vm::AsBase<System_IO_Stream>(written), nullptr);
    ManagedArrayHeader* bytes = System_IO_MemoryStream_ToArray(written, nullptr);
    auto read = [&] {
        // A new stream over the same array for each read: one already read to its end would give
        // the next pass nothing. Making the stream is part of the timed work.
        auto* stream = corvan::vm::NewObject<System_IO_MemoryStream>(memoryClass);
        System_IO_MemoryStream_ctor_Bytes(stream, bytes, nullptr);
        return Game_DocumentNode_LoadBinary(corvan::vm::AsBase<System_IO_Stream>(stream), nullptr);
    };
    try
    {
        if (corvan::vm::StringToUtf8(System_Object_ToString_Virtual(read())) != f.text)
            Fixture::Fail("the byte form does not read back as the sample");
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        Fixture::Fail(corvan::vm::ExceptionMessageUtf8(wrapper.exception).c_str());
    }
    // A managed exception arrives as a C++ one and is caught here so that the process ends with
    // its message. The "reading: " prefix tells a failure in the timed passes from one in the
    // check above.
    try
    {
        for (auto _ : state)
            benchmark::DoNotOptimize(read());
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        Fixture::Fail(("reading: " + corvan::vm::ExceptionMessageUtf8(wrapper.exception)).c_str());
    }
}
BENCHMARK(LibraryBinaryRead);
} // namespace
