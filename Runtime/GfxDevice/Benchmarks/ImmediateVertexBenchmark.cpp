// Emitting immediate-mode vertices through the device against a plain loop that stores 88-byte vertices.
// The device writes into a chunk that a minimal dynamic vertex buffer hands out from fixed memory, so the
// figure is the cost of the per-vertex path itself.
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

namespace
{
const int kVertices = 767 * 4;

class FixedChunkVBO : public DynamicVBO
{
public:
    FixedChunkVBO() : m_Storage(size_t(kImmediateChunkVertices) * kImmediateVertexStride) {}
    bool GetChunk(uint32_t, uint32_t, uint32_t, int, DynamicVBOChunkHandle& chunk) override
    {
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

void BM_DeviceImmediateVertex(benchmark::State& state)
{
    BenchDevice device;
    GfxDevice& gfx = device;
    for (auto _ : state)
    {
        gfx.ImmediateBegin(kPrimitiveTriangles, -1);
        for (int i = 0; i < kVertices; ++i)
            gfx.ImmediateVertex(float(i), 1.0f, 2.0f);
        gfx.ImmediateEnd();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_DeviceImmediateVertex);

void BM_PlainVertexStores(benchmark::State& state)
{
    std::vector<ImmediateVertexData> out(kImmediateChunkVertices);
    ImmediateVertexData current{};
    for (auto _ : state)
    {
        int n = 0;
        for (int i = 0; i < kVertices; ++i)
        {
            current.position[0] = float(i);
            current.position[1] = 1.0f;
            current.position[2] = 2.0f;
            out[size_t(n)] = current;
            if (++n == kImmediateChunkVertices)
                n = 0;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainVertexStores);
}  // namespace
