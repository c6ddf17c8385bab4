// 1,000 hex tile sprite renderers drawn on a null device: through the dynamic batches of a sprite run,
// against the baseline of one draw per node (world transform, then the node's own chunk). The frame
// pair emits and releases the nodes in both; the draw pair draws nodes emitted once. The device keeps
// nothing of what it is given, and each benchmark reports the engine allocations of a frame: the
// queue's nodes and scratch in the frame pair, none in the draw pair.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Sprites/Benchmarks/SpriteTileBoard.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
const int kTiles = SpriteTileBoard::kTiles;

// Dynamic memory that is written and never drawn: one reused block.
class NullDynamicVBO : public DynamicVBO
{
public:
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int, DynamicVBOChunkHandle& chunk) override
    {
        const size_t bytes = size_t(stride) * maxVertices;
        if (m_Vertices.size() < bytes)
            m_Vertices.resize(bytes);
        if (m_Indices.size() < maxIndices)
            m_Indices.resize(maxIndices);
        chunk.vertexData = m_Vertices.data();
        chunk.indexData = m_Indices.data();
        chunk.id = 0;
        return true;
    }
    void ReleaseChunk(DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}
    void DrawChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, const DynamicVBOChunkRange*, int) override { ++draws; }
    int64_t draws = 0;

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

class NullDevice : public SpriteRecordingDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return VELMO_NEW(NullDynamicVBO, kMemGfxDevice)(); }
    void BeginDynamicBatch(uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration, const void* sourceData, uint32_t maxVertices,
                           uint32_t maxIndices, int primitiveMode) override
    {
        GfxDevice::BeginDynamicBatch(channelMask, stride, declaration, sourceData, maxVertices, maxIndices, primitiveMode);
    }
    void AddDynamicBatchMesh(const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                             uint32_t indexCount, uint32_t flags, intptr_t extra) override
    {
        GfxDevice::AddDynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags, extra);
    }
    void SetStencilState(const DeviceStencilState*, int) override {}
    // Nothing is recorded, so what the benchmark counts is the drawing code's own allocations.
    void SetShaderPropertiesCopied(const ShaderPropertySheet&) override {}
    void SetShaderPropertiesShared(const ShaderPropertySheet&) override {}
    void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int, VertexDeclaration*, uint32_t) override { ++bufferDraws; }
    int64_t bufferDraws = 0;
};

struct Fixture
{
    NullDevice device;
    SpriteTileBoard board;
    Fixture()
    {
        EnsureMeshTestWorld();
        CreateMeshIDGenerator();
        SetGfxDevice(&device);
        StartSpriteGraphics();
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        texture->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0);
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        sprite->Initialize(texture, SpriteRect{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 128.0f, 0, Vector4f(0, 0, 0, 0));
        sprite->PostLoad(0);
        board.Build(*sprite);
    }
};

Fixture& World()
{
    static Fixture fixture;
    return fixture;
}

void BM_TilesInDynamicBatches(benchmark::State& state)
{
    Fixture& world = World();
    const uint64_t allocations = EngineAllocationCount();
    for (auto _ : state)
    {
        RenderNodeQueue queue;
        world.board.Emit(queue);
        world.board.DrawInBatches(world.device, queue, 13);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(BM_TilesInDynamicBatches);

void BM_TilesOneDrawPerNode(benchmark::State& state)
{
    Fixture& world = World();
    const uint64_t allocations = EngineAllocationCount();
    for (auto _ : state)
    {
        RenderNodeQueue queue;
        world.board.Emit(queue);
        world.board.DrawEachNodeAlone(world.device, queue, 13);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(BM_TilesOneDrawPerNode);

void BM_DrawOnlyDynamicBatches(benchmark::State& state)
{
    Fixture& world = World();
    RenderNodeQueue queue;
    world.board.Emit(queue);
    const uint64_t allocations = EngineAllocationCount();
    for (auto _ : state)
    {
        world.board.DrawInBatches(world.device, queue, 13);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(BM_DrawOnlyDynamicBatches);

void BM_DrawOnlyOneDrawPerNode(benchmark::State& state)
{
    Fixture& world = World();
    RenderNodeQueue queue;
    world.board.Emit(queue);
    const uint64_t allocations = EngineAllocationCount();
    for (auto _ : state)
    {
        world.board.DrawEachNodeAlone(world.device, queue, 13);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(BM_DrawOnlyOneDrawPerNode);
}  // namespace
