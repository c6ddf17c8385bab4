// A camera pass's trail ribbons, 100 trails of 50 points, built by the jobs on four workers against the main
// thread's line builder (BuildLineGeometry, what every trail went through before the jobs) over the same
// trails and matrices. Both write into one chunk that a minimal dynamic vertex buffer hands out from fixed
// memory, so the figures are the building and its scheduling.
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Lines/LineDrawing.h"
#include "Runtime/Lines/LineGeometryBuilder.h"
#include "Runtime/Lines/TrailGeometryJobs.h"

namespace
{
const int kTrails = 100;
const int kPoints = 50;

class FixedChunkVBO : public DynamicVBO
{
public:
    bool GetChunk(uint32_t stride, uint32_t vertices, uint32_t, int, DynamicVBOChunkHandle& chunk) override
    {
        if (m_Storage.size() < size_t(stride) * vertices)
            m_Storage.resize(size_t(stride) * vertices);
        chunk.vertexData = m_Storage.data();
        chunk.id = 0;
        return true;
    }
    void ReleaseChunk(DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}
    void DrawChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, const DynamicVBOChunkRange*, int) override {}

private:
    std::vector<uint8_t> m_Storage;
};

class BenchDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return VELMO_NEW(FixedChunkVBO, kMemGfxDevice)(); }
};

// The trails: rings of 50 points along wavy paths, with a gradient and a width curve.
struct Trails
{
    Trails()
    {
        const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
        for (int t = 0; t < kTrails; ++t)
        {
            LineParameters* p = LineParameters::Create(kMemRenderer);
            p->colorGradient.SetColorKeys(colors, 2);
            p->widthCurve.InsertKeyframe(Keyframe(1.0f, 0.25f));
            parameters.push_back(p);
            SharedTrailPoints* ring = SharedTrailPoints::Create(kMemRenderer);
            for (int i = 0; i < kPoints; ++i)
                ring->ring.push_back(TrailPoint{Vector3f(float(t) * 0.1f + float(i) * 0.3f, float((i * 7 + t) % 5) * 0.2f, 5.0f), float(i)});
            points.push_back(ring);
            heads.push_back(Vector3f(float(t) * 0.1f - 0.3f, 0, 5));
        }
        camera.SetTranslation(Vector3f(0.3f, -0.2f, 10.0f));
        InvertMatrix3x3Of4x4(camera, cameraInverse);
    }
    ~Trails()
    {
        for (LineParameters* p : parameters)
            p->Release();
        for (SharedTrailPoints* r : points)
            r->Release();
    }
    std::vector<LineParameters*> parameters;
    std::vector<SharedTrailPoints*> points;
    std::vector<Vector3f> heads;
    Matrix4x4f camera, cameraInverse;
};

void BM_TrailGeometryOnFourWorkers(benchmark::State& state)
{
    BenchDevice device;
    Trails trails;
    const bool ownJobSystem = !IsJobSystemInitialized();
    if (ownJobSystem)
        InitializeJobSystem(4);
    for (auto _ : state)
    {
        TrailGeometryPass pass(kTrails);
        for (int t = 0; t < kTrails; ++t)
            pass.Add(*trails.parameters[size_t(t)], *trails.points[size_t(t)], kPoints + 1, 0, trails.heads[size_t(t)], trails.camera, trails.cameraInverse);
        DynamicVBOChunkHandle chunk;
        benchmark::DoNotOptimize(pass.Run(device, chunk));
    }
    if (ownJobSystem)
        CleanupJobSystem();
    state.SetItemsProcessed(state.iterations() * kTrails);
}
BENCHMARK(BM_TrailGeometryOnFourWorkers)->UseRealTime();

void BM_TrailGeometryOnTheMainThread(benchmark::State& state)
{
    BenchDevice device;
    SetGfxDevice(&device);
    Trails trails;
    std::vector<LineGeometryState> states(kTrails);
    std::vector<LineBuildRequest> requests(kTrails);
    std::vector<Vector3f> positions(size_t(kTrails) * (kPoints + 1));
    for (auto _ : state)
    {
        // The position lists as the pass gathered them: the head, then the points newest to oldest.
        for (int t = 0; t < kTrails; ++t)
        {
            Vector3f* list = positions.data() + size_t(t) * (kPoints + 1);
            list[0] = trails.heads[size_t(t)];
            for (int i = 0; i < kPoints; ++i)
                list[kPoints - i] = trails.points[size_t(t)]->ring[size_t(i)].position;
            requests[size_t(t)] = LineBuildRequest{trails.parameters[size_t(t)], trails.camera, trails.cameraInverse, list, kPoints + 1, false, &states[size_t(t)]};
        }
        BuildLineGeometry(requests.data(), kTrails);
        benchmark::ClobberMemory();
    }
    SetGfxDevice(nullptr);
    state.SetItemsProcessed(state.iterations() * kTrails);
}
BENCHMARK(BM_TrailGeometryOnTheMainThread)->UseRealTime();
}  // namespace
