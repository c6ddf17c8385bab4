/*
 * Builds small CPU-side meshes and passes them as a batch of render nodes to DrawMeshNodeBatch on
 * a recording device, to check which nodes are merged and which are drawn one by one. AddNode
 * fills the queue and the item list, and Draw hands both over. The result shows up in one of three
 * places: merged dynamic geometry in device.Vbo().draws, merged static ranges in device.draws, and
 * nodes left to their own callback in s_OwnDraws.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

namespace
{
// Node indices in the order their callbacks ran. It lives at namespace scope because drawCallback
// is a plain function pointer with no state of its own, so it must be cleared before each test.
std::vector<int> s_OwnDraws;

// A CPU-readable payload of position-only vertices (x = the vertex's index) in stream 0, no submesh.
SharedMeshData* PositionMesh(int vertices)
{
    SharedMeshData* mesh = SharedMeshData::Create(kMemVertexData);
    VertexChannelFormats formats = {};
    formats[0] = VertexChannelFormatDim{kChannelFormatFloat, 3};
    mesh->vertexData.Resize(uint32_t(vertices), 1, 0, kDefaultVertexStreamMasks, formats);
    // Only x is written, as the first 4 bytes of each position. The step between vertices is the
    // stride, which need not equal the channel's size.
    StrideIterator position = mesh->vertexData.ChannelAccess(0);
    for (int v = 0; v < vertices; ++v)
    {
        float x = float(v);
        std::memcpy(position.pointer + size_t(v) * position.stride, &x, 4);
    }
    return mesh;
}

void RecordOwnDraw(GfxDevice&, const RenderNodeQueue&, int nodeIndex, int)
{
    s_OwnDraws.push_back(nodeIndex);
}

class MeshBatchDrawingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeJobSystem(3); }
    static void TearDownTestSuite() { CleanupJobSystem(); }
    void SetUp() override
    {
        s_OwnDraws.clear();
        ShaderPropertyNames::Initialize();
    }
    void TearDown() override
    {
        // Each mesh is released once however many nodes share it, since m_Meshes is filled by Mesh
        // and not by AddNode.
        for (SharedMeshData* mesh : m_Meshes)
            device.ReleaseSharedMeshData(mesh);
        if (m_Buffers.streams[0].buffer != nullptr)
            device.DeleteBuffer(m_Buffers.streams[0].buffer);
        ShaderPropertyNames::Cleanup();
    }

    // A CPU-readable mesh of position-only vertices (x = its index) and one sub-mesh.
    SharedMeshData* Mesh(int vertices, int indices, int topology)
    {
        SharedMeshData* mesh = PositionMesh(vertices);
        // Indices are 16 bits wide, hence two bytes each.
        mesh->m_IndexBuffer.resize_initialized(size_t(indices) * 2, 0);
        // Indices count up and wrap at the vertex count, so they stay in range: 4 vertices and 6
        // indices give 0, 1, 2, 3, 0, 1. A mesh without vertices uses 1 as divisor to avoid a
        // modulo by zero.
        for (int i = 0; i < indices; ++i)
            mesh->GetIndices()[i] = uint16_t(i % (vertices > 0 ? vertices : 1));
        SubMesh sub;
        sub.indexCount = uint32_t(indices);
        sub.topology = topology;
        sub.vertexCount = uint32_t(vertices);
        mesh->m_SubMeshes.push_back(sub);
        m_Meshes.push_back(mesh);
        return mesh;
    }

    void AddNode(SharedMeshData* mesh, int transformType = 0)
    {
        // The first node creates the one vertex buffer that all nodes of the test share; the
        // non-null pointer also tells TearDown to delete it.
        if (m_Buffers.streams[0].buffer == nullptr)
        {
            GfxBufferDesc desc;
            desc.size = 16;
            m_Buffers.streams[0] = MeshBufferStream{device.CreateBuffer(desc, nullptr, 0), 12};
        }
        m_MeshData.push_back(std::make_unique<RenderNodeMeshData>());
        m_MeshData.back()->shared = mesh;
        m_MeshData.back()->buffers = &m_Buffers;
        RenderNode& node = queue.nodes.emplace_back();
        node.kind = kRenderNodeMeshRenderer;
        node.meshData = m_MeshData.back().get();
        node.transformType = transformType;
        node.drawCallback = &RecordOwnDraw;
        // The item names its node by index, so it stays valid when queue.nodes grows and moves.
        items.push_back(RenderBatchItem{int(queue.nodes.size() - 1), 0});
    }

    void Draw()
    {
        RenderBatch batch;
        batch.items = items.data();
        batch.count = int(items.size());
        DrawMeshNodeBatch(device, queue, batch, 1, nullptr);
    }

    RecordingGfxDevice device;
    RenderNodeQueue queue;
    std::vector<RenderBatchItem> items;

private:
    std::vector<SharedMeshData*> m_Meshes;
    // Held by pointer because each node keeps the raw address, which must survive growth of this
    // vector.
    std::vector<std::unique_ptr<RenderNodeMeshData>> m_MeshData;
    MeshBuffers m_Buffers{kMemVertexData};
};

TEST_F(MeshBatchDrawingTest, LargeMeshesAndSingleNodesDrawThemselves)
{
    // With channel mask 1, 301 vertices is one more than CanDynamicBatchMesh accepts.
    AddNode(Mesh(301, 6, kPrimitiveTriangles));
    AddNode(Mesh(301, 6, kPrimitiveTriangles));
    Draw();
    EXPECT_EQ((std::vector<int>{0, 1}), s_OwnDraws);
    EXPECT_TRUE(device.Vbo().draws.empty());

    RecordingGfxDevice other;
    s_OwnDraws.clear();
    queue.nodes.resize_uninitialized(1);
    items.resize(1);
    RenderBatch batch;
    batch.items = items.data();
    batch.count = 1;
    // The sub-mesh now counts as small, so being alone in the batch is what sends the node to its
    // own callback.
    queue.nodes[0].meshData->shared->m_SubMeshes[0].vertexCount = 3;
    DrawMeshNodeBatch(other, queue, batch, 1, nullptr);
    EXPECT_EQ((std::vector<int>{0}), s_OwnDraws);
    EXPECT_TRUE(other.Vbo().draws.empty());
}

TEST_F(MeshBatchDrawingTest, OddNegativeScaleBreaksARun)
{
    AddNode(Mesh(3, 3, kPrimitiveTriangles));
    AddNode(Mesh(3, 3, kPrimitiveTriangles));
    AddNode(Mesh(3, 3, kPrimitiveTriangles), kTransformOddNegativeScale);
    AddNode(Mesh(3, 3, kPrimitiveTriangles));
    AddNode(Mesh(3, 3, kPrimitiveTriangles));
    Draw();
    // Node 2 splits the five nodes into the runs 0-1 and 3-4. Each run merges into one draw, and
    // node 2, alone between them, draws itself.
    EXPECT_EQ((std::vector<int>{2}), s_OwnDraws);
    ASSERT_EQ(2u, device.Vbo().draws.size());
    EXPECT_EQ(6u, device.Vbo().draws[0].vertexCount);
    EXPECT_EQ(6u, device.Vbo().draws[0].indexCount);
    EXPECT_EQ(3, device.Vbo().draws[0].indices[3]);   // the second mesh rebased after the first
}

TEST_F(MeshBatchDrawingTest, StripsAreStitched)
{
    AddNode(Mesh(4, 4, kPrimitiveTriangleStrip));
    AddNode(Mesh(4, 4, kPrimitiveTriangleStrip));
    Draw();
    ASSERT_EQ(1u, device.Vbo().draws.size());
    const FakeDynamicVBO::Draw& draw = device.Vbo().draws[0];
    // The strips are joined by repeating the last index of the first (3) and the first index of
    // the second (0 + 4 = 4), which adds only degenerate triangles: 4 + 2 + 4 = 10 indices.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7}), draw.indices);
    ASSERT_EQ(8u, draw.vertexCount);
    float x;
    // Vertex 7 of the merged draw is vertex 3 of the second mesh, so its x is 3; a position takes
    // 12 bytes.
    std::memcpy(&x, draw.vertices.data() + 7 * 12, 4);
    EXPECT_EQ(3.0f, x);
}

TEST_F(MeshBatchDrawingTest, StaticRunsStopBeforeTheIndexLimit)
{
    SharedMeshData* combined = Mesh(100, 0, kPrimitiveTriangles);
    // The sub-meshes only describe index ranges. No index data backs them, as the recording device
    // stores the ranges without reading indices.
    combined->m_SubMeshes.clear();
    for (int i = 0; i < 4; ++i)
    {
        SubMesh sub;
        // 100000 indices of 2 bytes fill 200000 bytes, so each sub-mesh starts where the previous
        // one ends and neighbours can merge into one range.
        sub.firstByte = uint32_t(i) * 200000;
        sub.indexCount = 100000;
        sub.vertexCount = 100;
        combined->m_SubMeshes.push_back(sub);
    }
    for (int i = 0; i < 4; ++i)
    {
        AddNode(combined);
        queue.nodes[size_t(i)].staticBatched = true;
        queue.nodes[size_t(i)].staticBatchId = 7;
        items[size_t(i)].subMeshIndex = i;
    }
    Draw();
    ASSERT_EQ(2u, device.draws.size());
    ASSERT_EQ(1u, device.draws[0].ranges.size());
    // Three sub-meshes merge into 300000 indices; a fourth would make 400000, so it starts a
    // second draw at byte 3 x 200000 = 600000.
    EXPECT_EQ(300000, device.draws[0].ranges[0].indexCount);
    EXPECT_EQ(100000, device.draws[1].ranges[0].indexCount);
    EXPECT_EQ(600000, device.draws[1].ranges[0].firstIndexByte);
    EXPECT_TRUE(s_OwnDraws.empty());
}

TEST(MeshBatchChannelTest, WideningAndBatchability)
{
    // 0x49 has bits 0, 3 and 6 set; the gap between the texture coordinate bits 3 and 6 is filled,
    // giving 0x79. A mask without texture coordinates, such as 0x3, comes back unchanged.
    EXPECT_EQ(0x79u, WidenTexCoordChannels(0x49));
    EXPECT_EQ(0x3u, WidenTexCoordChannels(0x3));
    SharedMeshData* mesh = PositionMesh(3);
    EXPECT_TRUE(CanDynamicBatchMesh(*mesh, 1, 300));
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh, 1, 301));
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh, 0x7F, 200));   // 200 x 7 attributes
    // Channels in two streams are not one interleaved run.
    VertexStreamMasks twoStreams = {1, 2, 0, 0};
    VertexChannelFormats formats = {};
    formats[1] = VertexChannelFormatDim{kChannelFormatFloat, 3};
    mesh->vertexData.Resize(3, 2, 0, twoStreams, formats);
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh, 1, 3));
    mesh->vertexData.FreeData();
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh, 1, 3));   // CPU copy dropped
    mesh->Release();
}
}  // namespace
