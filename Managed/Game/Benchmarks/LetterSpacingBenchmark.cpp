// Letter spacing on a 200-character text of four lines (50, 50, 50 and 47 characters and three breaks), as a triangle
// stream of six vertices a character: the game's spacing of the lines from the generator's line records against a
// plain loop that moves the same vertices by the same offsets from line ranges worked out beforehand. The
// collector's bytes per call are reported (they must stay 0).
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include "Game.gen.h"

#include <benchmark/benchmark.h>
#include <gc.h>

#include <vector>

namespace
{
constexpr int32_t kStride = 6;
constexpr int32_t kLines[] = {50, 50, 50, 47};
constexpr int32_t kCharacters = 50 + 50 + 50 + 47 + 3;
constexpr float kLetterOffset = 4.0f;  // font size 40, spacing 10
constexpr float kCentred = 0.5f;

struct Text
{
    System_Collections_Generic_List_1_VelmoEngine_UIVertex vertices{};
    System_Collections_Generic_List_1_VelmoEngine_UILineInfo lines{};
};

// The lists' arrays are the collector's; the list records themselves live in this static (the body reads only their
// items and size), and the arrays stay reachable through the handles taken here.
Text& TheText()
{
    static Text text = [] {
        game_benchmarks::StartRuntime("LetterSpacingBenchmark");
        Text made;
        VmClassRecord* vertexClass = game_benchmarks::ClassIn("VelmoEngine", "VelmoEngine", "UIVertex");
        VmClassRecord* lineClass = game_benchmarks::ClassIn("VelmoEngine", "VelmoEngine", "UILineInfo");
        made.vertices._items = EmbedApiArrayNew(vertexClass, kCharacters * kStride);
        made.vertices._size = kCharacters * kStride;
        made.lines._items = EmbedApiArrayNew(lineClass, 4);
        made.lines._size = 4;
        EmbedApiGcHandleNew(&made.vertices._items->object, true);
        EmbedApiGcHandleNew(&made.lines._items->object, true);
        auto* records = static_cast<VelmoEngine_UILineInfo*>(ManagedArrayElements(made.lines._items));
        int32_t start = 0;
        for (int32_t i = 0; i < 4; ++i)
        {
            records[i].startIndex = start;
            start += kLines[i] + 1;
        }
        auto* vertices = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(made.vertices._items));
        for (int32_t i = 0; i < kCharacters * kStride; ++i)
            vertices[i].position = VelmoEngine_Vector3{static_cast<float>(i / kStride) * 20.0f, 0.0f, 0.0f};
        return made;
    }();
    return text;
}

void GameLetterSpacing(benchmark::State& state)
{
    Text& text = TheText();
    Game_LetterSpacing_SpaceLines(&text.vertices, &text.lines, kCharacters, kLetterOffset, kCentred, kStride, nullptr);
    const size_t before = GC_get_total_bytes();
    int64_t calls = 0;
    for (auto _ : state)
    {
        Game_LetterSpacing_SpaceLines(&text.vertices, &text.lines, kCharacters, kLetterOffset, kCentred, kStride, nullptr);
        benchmark::ClobberMemory();
        ++calls;
    }
    state.counters["gc_bytes_per_call"] = double(GC_get_total_bytes() - before) / double(calls);
}
BENCHMARK(GameLetterSpacing);

// The same moves from (first character, length) pairs known beforehand.
void PlainLoop(benchmark::State& state)
{
    Text& text = TheText();
    std::vector<std::pair<int32_t, int32_t>> ranges;
    int32_t glyph = 0;
    for (int32_t n : kLines)
    {
        ranges.emplace_back(glyph, n);
        glyph += n + 1;
    }
    auto* vertices = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(text.vertices._items));
    for (auto _ : state)
    {
        for (const auto& [first, n] : ranges)
        {
            const float lineOffset = kCentred * kLetterOffset * static_cast<float>(n - 1);
            for (int32_t c = 0; c < n; ++c)
            {
                const float dx = kLetterOffset * static_cast<float>(c) - lineOffset;
                VelmoEngine_UIVertex* v = vertices + (first + c) * kStride;
                for (int32_t k = 0; k < kStride; ++k)
                    v[k].position.x += dx;
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainLoop);
} // namespace
