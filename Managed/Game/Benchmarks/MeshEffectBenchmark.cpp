// A shadow over 1,000 quads (4,000 vertices, 6,000 indices): the effect's path through the vertex builder (the
// triangle stream out, the shifted tinted copies in front of the originals, the stream back in) against a plain loop
// that writes the same 12,000 vertices from arrays prepared beforehand. The collector's bytes per call are reported
// (they must stay 0 once the builder's arrays and the stream are large enough).
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include "Game.gen.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32_t kQuads = 1000;
constexpr VelmoEngine_Color32 kShadowColor{0, 0, 0, 127};

struct Scene
{
    VelmoEngine_UI_VertexHelper* vh = nullptr;
    VelmoEngine_UI_Shadow* shadow = nullptr;
    System_Collections_Generic_List_1_VelmoEngine_UIVertex stream{};
};

void FillQuads(VelmoEngine_UI_VertexHelper* vh)
{
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    for (int32_t q = 0; q < kQuads; ++q)
    {
        const float x = float(q % 40) * 10.0f, y = float(q / 40) * 10.0f;
        const VelmoEngine_Color32 white{255, 255, 255, 255};
        VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x, y, 0}, white, VelmoEngine_Vector2{0, 0}, nullptr);
        VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x, y + 8, 0}, white, VelmoEngine_Vector2{0, 1}, nullptr);
        VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x + 8, y + 8, 0}, white, VelmoEngine_Vector2{1, 1}, nullptr);
        VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{x + 8, y, 0}, white, VelmoEngine_Vector2{1, 0}, nullptr);
        VelmoEngine_UI_VertexHelper_AddTriangle(vh, q * 4, q * 4 + 1, q * 4 + 2, nullptr);
        VelmoEngine_UI_VertexHelper_AddTriangle(vh, q * 4 + 2, q * 4 + 3, q * 4, nullptr);
    }
}

// The builder and the effect's record live in collector handles; the stream record itself in this static (the bodies
// read only its items and size), its array reached through the handle taken after the first pass.
Scene& TheScene()
{
    static Scene scene = [] {
        game_benchmarks::StartRuntime("MeshEffectBenchmark");
        Scene made;
        made.vh = reinterpret_cast<VelmoEngine_UI_VertexHelper*>(EmbedApiNewObject(game_benchmarks::ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "VertexHelper")));
        VelmoEngine_UI_VertexHelper_ctor(made.vh, nullptr);
        EmbedApiGcHandleNew(&made.vh->object, true);
        made.shadow = reinterpret_cast<VelmoEngine_UI_Shadow*>(EmbedApiNewObject(game_benchmarks::ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "Shadow")));
        made.shadow->m_UseGraphicAlpha = true;
        EmbedApiGcHandleNew(&made.shadow->object, true);
        return made;
    }();
    return scene;
}

void ShadowPass(Scene& s)
{
    VelmoEngine_UI_VertexHelper_ToTriangleStream(s.vh, &s.stream, nullptr);
    VelmoEngine_UI_Shadow_AppendShadowCopies(s.shadow, &s.stream, kShadowColor, 0, s.stream._size, 1.0f, -1.0f, nullptr);
    VelmoEngine_UI_VertexHelper_Clear(s.vh, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangleStream(s.vh, &s.stream, nullptr);
}

void ShadowThroughTheVertexBuilder(benchmark::State& state)
{
    Scene& s = TheScene();
    FillQuads(s.vh);
    ShadowPass(s);
    EmbedApiGcHandleNew(&s.stream._items->object, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        FillQuads(s.vh);
        state.ResumeTiming();
        ShadowPass(s);
        benchmark::ClobberMemory();
    }
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall([&] {
        FillQuads(s.vh);
        ShadowPass(s);
    });
}
BENCHMARK(ShadowThroughTheVertexBuilder);

// The same 12,000 output vertices written straight from the quads' corner and index arrays.
void PlainLoop(benchmark::State& state)
{
    std::vector<VelmoEngine_UIVertex> corners(size_t(kQuads) * 4);
    std::vector<int32_t> indices;
    for (int32_t q = 0; q < kQuads; ++q)
    {
        const float x = float(q % 40) * 10.0f, y = float(q / 40) * 10.0f;
        const float px[4] = {x, x, x + 8, x + 8}, py[4] = {y, y + 8, y + 8, y};
        for (int k = 0; k < 4; ++k)
        {
            corners[size_t(q * 4 + k)].position = VelmoEngine_Vector3{px[k], py[k], 0};
            corners[size_t(q * 4 + k)].color = VelmoEngine_Color32{255, 255, 255, 255};
        }
        for (int32_t i : {0, 1, 2, 2, 3, 0})
            indices.push_back(q * 4 + i);
    }
    std::vector<VelmoEngine_UIVertex> out(indices.size() * 2);
    std::vector<int32_t> outIndices(out.size());
    for (auto _ : state)
    {
        const size_t n = indices.size();
        for (size_t i = 0; i < n; ++i)
        {
            const VelmoEngine_UIVertex& v = corners[size_t(indices[i])];
            VelmoEngine_UIVertex copy = v;
            copy.position.x += 1.0f;
            copy.position.y -= 1.0f;
            copy.color = kShadowColor;
            copy.color.a = uint8_t(uint32_t(kShadowColor.a) * v.color.a / 255u);
            out[i] = copy;
            out[n + i] = v;
        }
        for (size_t i = 0; i < out.size(); ++i)
            outIndices[i] = int32_t(i);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(outIndices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainLoop);
} // namespace
