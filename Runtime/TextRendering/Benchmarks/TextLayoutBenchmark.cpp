// Text layout against its baselines, on a static font made in memory (StaticBoxFont.h):
// a wrapped, marked-up paragraph of 1,000 characters laid out in full, against a loop that only sums
// the font's advances over the same characters; and a text mesh cache hit against generating the
// same text anew.
#include <benchmark/benchmark.h>
#include <string>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/Benchmarks/StaticBoxFont.h"

namespace
{
// Words with bold, italic and colour spans, to 1,000 code units.
std::u16string Paragraph()
{
    // One pass over the seven words is 76 code units, tags included.
    const char* const words[] = {"tile ", "<b>rotate</b> ", "hex ", "<color=#ffcc00>gold</color> ", "board ", "<i>level</i> ", "turns "};
    std::u16string text;
    for (int i = 0; text.size() < 1000; ++i)
        for (const char* c = words[i % 7]; *c != 0; ++c)
            text.push_back(char16_t(*c));
    // The loop ends on a whole word, so the text can overshoot. Here 13 passes and "tile " make
    // 993, the next word brings 1007, and the cut leaves "<b>rota" with its bold tag open.
    text.resize(1000);
    return text;
}

void BM_LayoutMarkedUpParagraph(benchmark::State& state)
{
    // Font, text and vertex buffer are made outside the loop, so their cost is not timed.
    Font* font = StaticFont();
    const std::u16string text = Paragraph();
    TextMeshSettings settings;
    settings.richText = true;
    // With an advance of 10 a line holds about 40 characters, which forces wrapping, while the
    // huge height leaves room for every line.
    settings.width = 400.0f;
    settings.height = 1.0e9f;
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    // Four vertices for each code unit, tags counted too, and one spare quad.
    vertices.resize_initialized(text.size() * 4 + 4, UIVertex());
    for (auto _ : state)
    {
        // A fresh generator for each pass, so Prepare is part of the measured work.
        TextMeshGenerator generator(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), *font, settings, vertices);
        generator.Prepare();
        uint32_t errors = 0;
        benchmark::DoNotOptimize(generator.Generate(errors));
    }
    // Counts code units including the tags, as the baseline does, so the two rates can be
    // compared.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LayoutMarkedUpParagraph);

void BM_SumAdvancesBaseline(benchmark::State& state)
{
    Font* font = StaticFont();
    const std::u16string text = Paragraph();
    for (auto _ : state)
    {
        // Without DoNotOptimize on the result, the compiler could drop the whole sum.
        float sum = 0.0f;
        for (char16_t c : text)
            sum += font->Impl().GetCharacterAdvance(c, 0, 0, nullptr, 1.0f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SumAdvancesBaseline);

const char16_t kLabel[] = u"Level 12 - best 340 moves";

void BM_CachedTextMeshHit(benchmark::State& state)
{
    Font* font = StaticFont();
    TextMeshRequest request;
    // Empty the cache, then make the entry once before timing, so that even the first timed call
    // finds it.
    ClearTextMeshCache();
    GetOrCreateCachedTextMesh(reinterpret_cast<const uint16_t*>(kLabel), int32_t(std::char_traits<char16_t>::length(kLabel)), font, request);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetOrCreateCachedTextMesh(reinterpret_cast<const uint16_t*>(kLabel),
                                                           int32_t(std::char_traits<char16_t>::length(kLabel)), font, request));
    // Leaves no cached mesh behind for the benchmarks that follow.
    ClearTextMeshCache();
}
BENCHMARK(BM_CachedTextMeshHit);

void BM_CachedTextMeshGenerate(benchmark::State& state)
{
    Font* font = StaticFont();
    TextMeshRequest request;
    for (auto _ : state)
    {
        // Clearing inside the loop makes each call generate the mesh; the time of the clearing
        // itself is included in the result.
        ClearTextMeshCache();
        benchmark::DoNotOptimize(GetOrCreateCachedTextMesh(reinterpret_cast<const uint16_t*>(kLabel),
                                                           int32_t(std::char_traits<char16_t>::length(kLabel)), font, request));
    }
    ClearTextMeshCache();
}
BENCHMARK(BM_CachedTextMeshGenerate);
}  // namespace
