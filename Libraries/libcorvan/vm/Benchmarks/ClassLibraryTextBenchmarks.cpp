// The core library's text against the C++ a game would write instead, in the same run: String.Concat of three short
// strings and 1,000 StringBuilder appends (growing, and with the capacity given) against std::string, Int32.ToString() and Double.ToString("R") against
// std::to_chars, Double.Parse against std::from_chars, and a Vector3's text through String.Format with the
// collector's bytes per call.
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include "mscorlib.gen.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
// The runtime is started once, by the first benchmark that asks for it, and stays up for the rest
// of the process. Nothing here frees a handle, so whatever is passed to Keep stays alive until
// exit.
struct Program
{
    std::vector<uint32_t> handles;

    Program()
    {
        EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
        if (!EmbedApiInitialize("ClassLibraryBenchmarks"))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            abort();
        }
        // Number text and parsing follow the current culture, and some cultures write a decimal
        // comma. The invariant culture gives the same text on every machine, as std::to_chars and
        // std::from_chars do, which ignore the locale.
        System_Globalization_CultureInfo_set_CurrentCulture(System_Globalization_CultureInfo_get_InvariantCulture(nullptr),
                                                            nullptr);
    }
    // A C++ local is a root only while its frame runs inside the collector's view: benchmark bodies keep what they
    // reuse under a handle.
    template <typename T>
    T* Keep(T* object)
    {
        // The argument comes back unchanged, so an allocation can be wrapped in the call that
        // roots it.
        handles.push_back(EmbedApiGcHandleNew(reinterpret_cast<CorvanObject*>(object), false));
        return object;
    }
};

Program& TheProgram()
{
    static Program program;
    return program;
}

// TheProgram() is evaluated before the argument (C++17 order for a member call), so the runtime is
// already started when the string is allocated. Benchmarks that begin with Str need no start of
// their own.
ManagedStringHeader* Str(const char* text) { return TheProgram().Keep(corvan::vm::NewStringFromUtf8(text)); }

std::vector<double> Doubles()
{
    // The seed is fixed, so the formatting and parsing benchmarks all work on the same values.
    // Drawing the exponent evenly spreads the magnitudes from 1e-30 to 1e30: an exponent of -2
    // gives 0.01 or -0.01. The count of 1024 is a power of two because callers wrap their index
    // with & 1023.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-30, 30);
    std::vector<double> values(1024);
    for (double& v : values)
        v = std::pow(10.0, exponent(random)) * (random() % 2 ? 1 : -1);
    return values;
}

// --- concatenation --------------------------------------------------------------------------------------------------

void BM_StdStringConcat3(benchmark::State& state)
{
    // UTF-16 strings match the unit size of managed ones. The result has 7 + 4 + 7 = 18 units, too
    // many for the inline buffer of the common standard libraries, so heap allocation is part of
    // the cost.
    const std::u16string a = u"Score: ", b = u"1234", c = u" points";
    for (auto _ : state)
    {
        std::u16string joined = a + b + c;
        benchmark::DoNotOptimize(joined.data());
    }
}
BENCHMARK(BM_StdStringConcat3);

void BM_StringConcat3(benchmark::State& state)
{
    // The operands are made and rooted before the timed loop. The joined string is not kept, so
    // each run leaves one for the collector.
    ManagedStringHeader* a = Str("Score: ");
    ManagedStringHeader* b = Str("1234");
    ManagedStringHeader* c = Str(" points");
    for (auto _ : state)
        benchmark::DoNotOptimize(System_String_Concat_String_String_String(a, b, c, nullptr));
}
BENCHMARK(BM_StringConcat3);

// 1,000 times a five-unit piece and a comma.
void AppendPieces(std::u16string& text, const std::u16string& piece)
{
    // Each turn adds 5 + 1 units, so the text ends at 6,000 units. The reserved and presized
    // benchmarks ask for exactly that capacity; change the piece or the count and their 6000 must
    // change too.
    for (int i = 0; i < 1000; ++i)
    {
        text += piece;
        text += u',';
    }
}

void AppendPieces(System_Text_StringBuilder* builder, ManagedStringHeader* piece)
{
    for (int i = 0; i < 1000; ++i)
    {
        System_Text_StringBuilder_Append_String(builder, piece, nullptr);
        System_Text_StringBuilder_Append_Char(builder, u',', nullptr);
    }
}

void BM_StdStringAppend1000(benchmark::State& state)
{
    const std::u16string piece = u"piece";
    for (auto _ : state)
    {
        std::u16string text;
        AppendPieces(text, piece);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_StdStringAppend1000);

void BM_StringBuilderAppend1000(benchmark::State& state)
{
    ManagedStringHeader* piece = Str("piece");
    // Read after the piece is allocated, so the counter covers the loop alone. It is scaled to
    // 1,000 runs: 5 collections in 2,000 runs are reported as 2.5.
    const size_t collectionsBefore = GC_get_gc_no();
    for (auto _ : state)
    {
        // Allocation and construction are separate steps: the constructor has to run before the
        // first append.
        auto* builder = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
        System_Text_StringBuilder_ctor(builder, nullptr);
        AppendPieces(builder, piece);
        // ToString is timed as well, since managed code needs it to get a string; the
        // std::u16string is already its own result.
        benchmark::DoNotOptimize(System_Text_StringBuilder_ToString(builder, nullptr));
    }
    // The growth buffers are garbage the collector reclaims in collections of its own, which std::string never needs.
    state.counters["collections_per_1000_runs"] = benchmark::Counter(
        1000.0 * static_cast<double>(GC_get_gc_no() - collectionsBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StringBuilderAppend1000);

// The same with the capacity given up front: the appends alone, without growth and the collections of its garbage.
void BM_StdStringAppend1000Reserved(benchmark::State& state)
{
    const std::u16string piece = u"piece";
    for (auto _ : state)
    {
        std::u16string text;
        text.reserve(6000);
        AppendPieces(text, piece);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_StdStringAppend1000Reserved);

void BM_StringBuilderAppend1000Presized(benchmark::State& state)
{
    ManagedStringHeader* piece = Str("piece");
    for (auto _ : state)
    {
        auto* builder = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
        System_Text_StringBuilder_ctor_Int32(builder, 6000, nullptr);
        AppendPieces(builder, piece);
        benchmark::DoNotOptimize(System_Text_StringBuilder_ToString(builder, nullptr));
    }
}
BENCHMARK(BM_StringBuilderAppend1000Presized);

// --- number text ----------------------------------------------------------------------------------------------------

void BM_ToCharsInt32(benchmark::State& state)
{
    int32_t value = 1;
    for (auto _ : state)
    {
        // The longest int32 text, -2147483648, has 11 characters, so the conversion cannot run out
        // of room.
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        // std::to_chars writes no terminating zero, so result.ptr marks the end. The text is
        // ASCII, so widening each char to one unit gives valid UTF-16.
        std::u16string text(buffer, result.ptr);
        benchmark::DoNotOptimize(text.data());
        value = value * 7 + 13;
    }
}
BENCHMARK(BM_ToCharsInt32);

void BM_Int32ToString(benchmark::State& state)
{
    // Called only to start the runtime, as no Str call here does it.
    TheProgram();
    int32_t value = 1;
    for (auto _ : state)
    {
        // An instance method of a value type takes the address of the raw value, so the native
        // integer is passed without boxing.
        benchmark::DoNotOptimize(System_Int32_ToString(reinterpret_cast<System_Int32*>(&value), nullptr));
        value = value * 7 + 13;
    }
}
BENCHMARK(BM_Int32ToString);

void BM_ToCharsDoubleShortest(benchmark::State& state)
{
    const std::vector<double> values = Doubles();
    size_t i = 0;
    for (auto _ : state)
    {
        // The shortest round-trip text of a double needs at most 24 characters: sign, 17 digits,
        // point, and an exponent such as e-308.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), values[i++ & 1023]);
        std::u16string text(buffer, result.ptr);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ToCharsDoubleShortest);

void BM_DoubleToStringR(benchmark::State& state)
{
    std::vector<double> values = Doubles();
    ManagedStringHeader* r = Str("R");
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            System_Double_ToString_String(reinterpret_cast<System_Double*>(&values[i++ & 1023]), r, nullptr));
}
BENCHMARK(BM_DoubleToStringR);

void BM_FromCharsDouble(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (double v : Doubles())
    {
        char buffer[32];
        // The end pointer is an argument, so the buffer is filled before the string is built from
        // the range.
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof(buffer), v).ptr);
    }
    size_t i = 0;
    for (auto _ : state)
    {
        const std::string& text = texts[i++ & 1023];
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_FromCharsDouble);

void BM_DoubleParse(benchmark::State& state)
{
    ManagedStringHeader* r = Str("R");
    std::vector<ManagedStringHeader*> texts;
    for (double v : Doubles())
        texts.push_back(TheProgram().Keep(System_Double_ToString_String(reinterpret_cast<System_Double*>(&v), r, nullptr)));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(System_Double_Parse_String(texts[i++ & 1023], nullptr));
}
BENCHMARK(BM_DoubleParse);

// --- a Vector3's text -----------------------------------------------------------------------------------------------

void BM_SnprintfVector3(benchmark::State& state)
{
    const float x = 1.25f, y = -2.5f, z = 3.75f;
    for (auto _ : state)
    {
        char buffer[64];
        const int length = snprintf(buffer, sizeof(buffer), "(%.1f, %.1f, %.1f)", x, y, z);
        // snprintf returns the length without the terminating zero, here 16, so the range holds
        // the text alone.
        std::u16string text(buffer, buffer + length);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SnprintfVector3);

void BM_StringFormatVector3(benchmark::State& state)
{
    ManagedStringHeader* format = Str("({0:F1}, {1:F1}, {2:F1})");
    const auto& core = corvan::vm::CoreClasses();
    float x = 1.25f, y = -2.5f, z = 3.75f;
    // The floats are boxed once, before the loop, so neither the time nor the bytes per call
    // include boxing. A caller that boxes its arguments on each call pays that on top.
    CorvanObject* bx = TheProgram().Keep(corvan::vm::BoxValue(core.single_class, &x));
    CorvanObject* by = TheProgram().Keep(corvan::vm::BoxValue(core.single_class, &y));
    CorvanObject* bz = TheProgram().Keep(corvan::vm::BoxValue(core.single_class, &z));
    // This total only grows and does not fall when memory is reclaimed, so the difference is what
    // was allocated even if collections ran in between. Reading it after the boxing keeps the
    // set-up out.
    const size_t before = GC_get_total_bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(System_String_Format_String_Object_Object_Object(format, bx, by, bz, nullptr));
    const double bytes = static_cast<double>(GC_get_total_bytes() - before);
    // One result string per call: the place-holders are formatted into a native buffer, not into strings.
    state.counters["collected_bytes_per_call"] = benchmark::Counter(bytes / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StringFormatVector3);
} // namespace

namespace
{
void BM_DoubleParseOneText(benchmark::State& state)
{
    // One 17-digit text parsed over and over lets the branch predictor learn its path, unlike the
    // 1,024 varying texts of BM_DoubleParse. BM_FromCharsOneText has to use the same text for the
    // two to compare.
    ManagedStringHeader* text = Str("-1.2345678901234567E-12");
    for (auto _ : state)
        benchmark::DoNotOptimize(System_Double_Parse_String(text, nullptr));
}
BENCHMARK(BM_DoubleParseOneText);
void BM_FromCharsOneText(benchmark::State& state)
{
    const std::string text = "-1.2345678901234567E-12";
    for (auto _ : state)
    {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_FromCharsOneText);
} // namespace
