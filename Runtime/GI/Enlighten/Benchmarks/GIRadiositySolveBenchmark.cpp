// The GI precompute and the radiosity solve, measured once (docs/performance.md):
//   the precompute of a scene like the GI scene (floor, cube, wall, four probes) as the content builder runs it;
//   one update (new light colour: input lighting, one update's iterations, every output texel written) of a room of
//   about 2,000 clusters on the kit's worker threads, against the same update on the calling thread alone.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <thread>
#include <vector>
#include "Platform/GIKit/Precompute/Tests/PrecomputedScene.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

namespace
{
using gi_test::AddQuad;
using gi_test::System;

// An output texture over a plain buffer.
class BufferTexture : public Enlighten::IGpuTexture, public Enlighten::IGpuTextureUpdater
{
public:
    explicit BufferTexture(int32_t side) : m_Pixels(size_t(side) * size_t(side) * 4), m_Pitch(side * 4) {}
    void Release() override {}
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return this; }
    void* GetTextureData() override { return m_Pixels.data(); }
    int32_t GetRowPitch() const override { return m_Pitch; }
    int32_t GetFirstValue() const override { return 0; }
    int32_t GetSecondValue() const override { return 1; }
    void BeginTextureUpdate() override {}
    void OutputStateChanged() override {}
    void EndTextureUpdate() override {}
    void OutputStateReset() override {}
    bool IsFormatCompatible(int32_t) const override { return true; }

private:
    std::vector<uint8_t> m_Pixels;
    int32_t m_Pitch;
};

// The GI scene's surfaces: the floor (4 × 8), the cube of 2 (each face its own cell of its system), the wall.
std::vector<Enlighten::PrecomputeSystem> GIScene()
{
    std::vector<Enlighten::PrecomputeSystem> systems{System(1, 0, 16), System(2, 16, 16), System(3, 32, 16)};
    AddQuad(systems[0], {-2, 0, -4}, {0, 0, 8}, {4, 0, 0}, {0, 1, 0});
    const float c[3] = {0.8f, 1.0f, 2.5f};
    const gi_test::Vec faces[6][4] = {
        {{c[0] + 1, c[1] - 1, c[2] - 1}, {0, 2, 0}, {0, 0, 2}, {1, 0, 0}},  {{c[0] - 1, c[1] - 1, c[2] - 1}, {0, 0, 2}, {0, 2, 0}, {-1, 0, 0}},
        {{c[0] - 1, c[1] + 1, c[2] - 1}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}},  {{c[0] - 1, c[1] - 1, c[2] - 1}, {2, 0, 0}, {0, 0, 2}, {0, -1, 0}},
        {{c[0] - 1, c[1] - 1, c[2] + 1}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}},  {{c[0] - 1, c[1] - 1, c[2] - 1}, {0, 2, 0}, {2, 0, 0}, {0, 0, -1}}};
    for (int f = 0; f < 6; ++f)
    {
        const size_t first = systems[1].triangles.size();
        AddQuad(systems[1], faces[f][0], faces[f][1], faces[f][2], faces[f][3]);
        // The face's cell of a 3 × 2 grid, as the builder lays out the cube's realtime-lightmap coordinates.
        for (size_t t = first; t < systems[1].triangles.size(); ++t)
            for (auto& uv : systems[1].triangles[t].uv)
            {
                uv[0] = (float(f % 3) + 0.12f + uv[0] * 0.76f) / 3.0f;
                uv[1] = (float(f / 3) + 0.12f + uv[1] * 0.76f) / 2.0f;
            }
    }
    AddQuad(systems[2], {-2.05f, 0, -4}, {0, 2, 0}, {0, 0, 8}, {1, 0, 0});
    return systems;
}

void BM_PrecomputeOfTheGIScene(benchmark::State& state)
{
    Enlighten::PrecomputeProbeSet probes;
    probes.positions = {{-2, 2, -3.5f}, {0, 2, -3.5f}, {-1, 2, -1}, {-1, 4, -2.5f}};
    const std::vector<Enlighten::PrecomputeSystem> systems = GIScene();
    for (auto _ : state)
    {
        Enlighten::PrecomputeResult result;
        benchmark::DoNotOptimize(Enlighten::RunGIPrecompute(systems, {probes}, Enlighten::PrecomputeSettings(), result));
    }
}
BENCHMARK(BM_PrecomputeOfTheGIScene)->Unit(benchmark::kMillisecond)->Iterations(3);

// A closed room 6 × 3 × 6, its six walls systems of 38 × 38 texels: 6 × 19² = 2,166 clusters.
struct Room
{
    gi_test::LoadedScene scene;
    std::vector<std::unique_ptr<BufferTexture>> textures;
    Room()
    {
        std::vector<Enlighten::PrecomputeSystem> walls;
        for (int i = 0; i < 6; ++i)
            walls.push_back(System(uint8_t(i + 1), i * 38, 38));
        AddQuad(walls[0], {0, 0, 0}, {0, 0, 6}, {6, 0, 0}, {0, 1, 0});
        AddQuad(walls[1], {0, 3, 0}, {6, 0, 0}, {0, 0, 6}, {0, -1, 0});
        AddQuad(walls[2], {0, 0, 0}, {0, 3, 0}, {0, 0, 6}, {1, 0, 0});
        AddQuad(walls[3], {6, 0, 0}, {0, 0, 6}, {0, 3, 0}, {-1, 0, 0});
        AddQuad(walls[4], {0, 0, 0}, {6, 0, 0}, {0, 3, 0}, {0, 0, 1});
        AddQuad(walls[5], {0, 0, 6}, {0, 3, 0}, {6, 0, 0}, {0, 0, -1});
        scene.Load(walls);
        for (size_t s = 0; s < walls.size(); ++s)
        {
            textures.push_back(std::make_unique<BufferTexture>(38));
            scene.systems[s]->space.textures[0] = textures.back().get();
            scene.SetMaterial(s, 0.7f, s == 1 ? 2.0f : 0.0f);
        }
    }
};

Room& TheRoom()
{
    static Room room;
    return room;
}

void RunUpdates(benchmark::State& state, Enlighten::IThreadGroup* group)
{
    Room& room = TheRoom();
    Enlighten::InputLight light;
    light.type = Enlighten::kInputLightPoint;
    light.position[0] = light.position[2] = 3.0f;
    light.position[1] = 2.0f;
    light.range = 10.0f;
    Enlighten::SolveSettings settings;
    settings.bounceScale = 0.9f;
    settings.environmentOf = [](const Geo::GeoGuid&, float rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 0.1f; };
    int round = 0;
    for (auto _ : state)
    {
        light.colour[0] = light.colour[1] = light.colour[2] = float(1 + round++ % 4);
        room.scene.solver.SetLighting({light}, settings);
        room.scene.solver.Iterate(Enlighten::kSolveIterationsPerUpdate, group);
        room.scene.solver.WriteOutputs(group);
    }
    state.counters["clusters"] = double(room.scene.solver.GetClusterCount());
    state.counters["links"] = double(room.scene.solver.GetLinkCount());
}

void BM_UpdateOfTwoThousandClustersOnTheWorkers(benchmark::State& state)
{
    // As the player's tier setting gives them: half the cores, at least one.
    const int32_t workers = std::max(1, int32_t(std::thread::hardware_concurrency()) / 2);
    HLRTThreadGroup* group = HLRTThreadGroup::Create(workers);
    group->StartThreads();
    RunUpdates(state, group);
    group->StopThreads();
    group->Release();
    state.counters["workers"] = workers;
}
BENCHMARK(BM_UpdateOfTwoThousandClustersOnTheWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateOfTwoThousandClustersOnOneThread(benchmark::State& state) { RunUpdates(state, nullptr); }
BENCHMARK(BM_UpdateOfTwoThousandClustersOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

