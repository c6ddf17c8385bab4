// 1,000 hex tile sprite renderers drawn on a null device: through the dynamic batches of a sprite run,
// against the baseline of one draw per node (world transform, then the node's own chunk). The frame
// pair emits and releases the nodes in both; the draw pair draws nodes emitted once. The device keeps
// nothing of what it is given, and each benchmark reports the engine allocations of a frame: the
// queue's nodes and scratch in the frame pair, none in the draw pair.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
const int kTiles = 1000;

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
    std::vector<SpriteRenderer*> renderers;
    std::vector<int32_t> nodes;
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
        for (int i = 0; i < kTiles; ++i)
        {
            GameObject* go = CreateGameObject("Tile", "Transform", "SpriteRenderer", nullptr);
            static_cast<Transform*>(go->GetTransformComponent())
                ->SetLocalTRS(Vector3f(float(i % 40) * 0.55f, float(i / 40) * 0.6f, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            SpriteRenderer* renderer = go->FindComponent<SpriteRenderer>();
            renderer->SetMaterialCount(1);
            renderer->PostLoad(0);
            renderer->SetSprite(sprite->GetInstanceID());
            renderer->SetColor(ColorRGBAf(float(i % 3) * 0.5f, 1, 1, 1));
            renderer->SetFlipX(i % 2 == 1);
            renderer->BoundsChanged();
            renderers.push_back(renderer);
        }
        nodes.resize(kTiles);
    }
    // Emits every tile's node into the queue.
    void Emit(RenderNodeQueue& queue)
    {
        queue.nodes.reserve(kTiles);
        for (int i = 0; i < kTiles; ++i)
            nodes[size_t(i)] = renderers[size_t(i)]->EmitRenderNode(queue);
    }
};

// Allocations made so far through every engine allocator.
uint64_t EngineAllocationCount()
{
    MemorySystem* memory = GetMemorySystem();
    uint64_t count = memory->GetFallbackAllocator() != nullptr ? memory->GetFallbackAllocator()->AllocationCount() : 0;
    for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
        if (memory->GetRegisteredAllocator(i) != memory->GetFallbackAllocator())
            count += memory->GetRegisteredAllocator(i)->AllocationCount();
    return count;
}

// Reports the allocations per frame of the measured loop.
void ReportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocs/frame"] = double(EngineAllocationCount() - before) / double(state.iterations());
}

// The baseline: every tile drawn on its own, with its own world transform.
void DrawEachNodeAlone(Fixture& world, const RenderNodeQueue& queue)
{
    for (int i = 0; i < kTiles; ++i)
    {
        SetDeviceWorldTransform(world.device, queue.nodes[size_t(world.nodes[size_t(i)])]);
        SpriteDrawNode(world.device, queue, world.nodes[size_t(i)], 13);
    }
}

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
        world.Emit(queue);
        SpriteDrawNodes(world.device, queue, world.nodes.data(), kTiles, 13);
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
        world.Emit(queue);
        DrawEachNodeAlone(world, queue);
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
    world.Emit(queue);
    const uint64_t allocations = EngineAllocationCount();
    for (auto _ : state)
    {
        SpriteDrawNodes(world.device, queue, world.nodes.data(), kTiles, 13);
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
    world.Emit(queue);
    const uint64_t allocations = EngineAllocationCount();
    for (auto _ : state)
    {
        DrawEachNodeAlone(world, queue);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * kTiles);
}
BENCHMARK(BM_DrawOnlyOneDrawPerNode);
}  // namespace
