/*
 * Runs the immediate drawing helpers against a recording device and checks what reaches it:
 * counters, draw ranges, clears and the vertices written to dynamic chunks. The capability tests
 * switch bits in the global graphics caps, so the fixture saves them first and puts them back
 * afterwards. Clears and fullscreen quads go through the device's dynamic vertex buffer, whose
 * fake keeps chunks and draws for inspection. The last fixture covers meshes that are drawn either
 * from their own buffers or through such a chunk, depending on the renderer.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
class DrawOperationsTest : public MeshTestBase
{
protected:
    void SetUp() override
    {
        MeshTestBase::SetUp();
        // The caps are global to the process, so a bit changed by one test would otherwise carry
        // over into later ones.
        savedCaps = GraphicsCapsInstance().shaderCaps;
        savedIndirect = GraphicsCapsInstance().gles.hasDrawIndirect;
    }
    void TearDown() override
    {
        GraphicsCapsInstance().shaderCaps = savedCaps;
        GraphicsCapsInstance().gles.hasDrawIndirect = savedIndirect;
        // The clear test installs a hook that writes through a pointer to a local vector. Left
        // installed, it would write to a dead object at the next clear.
        SetClearPassHook(nullptr);
        MeshTestBase::TearDown();
    }
    void BindTarget(int width, int height)
    {
        surface = RenderSurfaceBase{};
        surface.width = width;
        surface.height = height;
        surface.colorSurface = true;
        RenderTargetSetup setup;
        // The setup holds a pointer to the surface, which is why the surface is a fixture member:
        // it outlives this call.
        setup.color[0] = &surface;
        setup.colorCount = 1;
        setup.flags = 16;
        device.SetRenderTargets(setup);
    }
    uint32_t savedCaps = 0;
    bool savedIndirect = false;
    RenderSurfaceBase surface{};
};

// A refused draw must log once and leave the counters alone. Instancing is needed for more than
// one instance, so with the bit cleared 2 instances are refused, while 1 instance draws and adds
// one call and three vertices.
TEST_F(DrawOperationsTest, ProceduralDrawsCheckTheirCapabilities)
{
    GraphicsCapsInstance().shaderCaps &= ~uint32_t(kShaderCapsInstancing);
    // Copied, so the checks compare differences and do not depend on earlier draws.
    const GfxDeviceStats::Counters before = device.GetFrameStats().counters;
    {
        LogCapture log;
        DrawProcedural(device, kPrimitiveTriangles, 3, 2);
        EXPECT_EQ(1u, log.Count("Can't do instanced Graphics.DrawProcedural"));
    }
    EXPECT_EQ(before.drawCalls, device.GetFrameStats().counters.drawCalls);
    DrawProcedural(device, kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(before.drawCalls + 1, device.GetFrameStats().counters.drawCalls);
    EXPECT_EQ(before.vertices + 3, device.GetFrameStats().counters.vertices);

    GraphicsCapsInstance().gles.hasDrawIndirect = false;
    {
        LogCapture log;
        DrawProceduralIndirect(device, kPrimitiveTriangles, 0, 0);
        EXPECT_EQ(1u, log.Count("Can't do indirect Graphics.DrawProcedural"));
        // One line in total shows that the missing capability ends the call before the buffer,
        // also invalid here, is looked at.
        EXPECT_EQ(1u, log.Lines().size());
    }
    GraphicsCapsInstance().gles.hasDrawIndirect = true;
    LogCapture log;
    DrawProceduralIndirect(device, kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(1u, log.Count("Graphics.DrawProceduralIndirect with invalid buffer"));
}

// Submesh -1 stands for every submesh, so one call gives three draws. The passed matrix applies to
// those draws, and the device must have its former world matrix again afterwards.
TEST_F(DrawOperationsTest, DrawMeshNowOfEverySubMeshRestoresTheWorldMatrix)
{
    Mesh* mesh = MakeMesh(9);
    mesh->ResizeSubMeshes(3, false);
    for (uint16_t s = 0; s < 3; ++s)
    {
        // Submesh s owns vertices 3s to 3s + 2, so the last one uses 6, 7 and 8 of the nine.
        const uint16_t triangle[3] = {uint16_t(3 * s), uint16_t(3 * s + 1), uint16_t(3 * s + 2)};
        mesh->SetIndices(triangle, 3, s, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    Matrix4x4f before;
    before.SetScale(Vector3f(3, 3, 3));
    device.SetWorldMatrix(before);
    Matrix4x4f moved;
    moved.SetScale(Vector3f(2, 2, 2));
    DrawMeshNow(device, 1, *mesh, -1, moved);
    ASSERT_EQ(3u, device.draws.size());
    // The third submesh starts after two triangles of 16-bit indices: 2 * 3 * 2 = 12 bytes.
    EXPECT_EQ(12, device.draws[2].ranges[0].firstIndexByte);
    EXPECT_EQ(before.m_Data[0], device.GetWorldMatrix().m_Data[0]);
}

TEST_F(DrawOperationsTest, ClearsTakeTheQuadWhenTheViewportCoversLess)
{
    std::vector<int> passes;
    // The hook lambda cannot capture if it is to convert to a function pointer, so it reaches the
    // local vector through this static pointer.
    static std::vector<int>* s_Passes;
    s_Passes = &passes;
    BindTarget(10, 10);
    // The viewport equals the 10 by 10 target, so the device's own clear can be used.
    device.SetViewport(RectInt{0, 0, 10, 10});
    ClearRenderTarget(device, kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 0, nullptr, 1.0f);
    EXPECT_EQ(1, device.clears);

    // Half the target's width: a device clear would also wipe the other half, so the count of
    // clears must stay at 1 from here on.
    device.SetViewport(RectInt{0, 0, 5, 10});
    ClearRenderTarget(device, kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 0, nullptr, 1.0f);
    EXPECT_EQ(1, device.clears);   // no clear shader yet: the quad draws nothing
    SetClearPassHook([](GfxDevice&, int pass, const ShaderPropertySheet*, uint32_t& mask) {
        s_Passes->push_back(pass);
        mask = 0x5;
        return true;
    });
    ClearRenderTarget(device, kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 0, nullptr, 1.0f);
    EXPECT_EQ(1, device.clears);
    EXPECT_EQ((std::vector<int>{7}), passes);
    ASSERT_FALSE(device.Vbo().draws.empty());
    EXPECT_EQ(4u, device.Vbo().draws.back().vertexCount);
}

// The last two floats of each vertex hold the rectangle's corners, from 0.5 to 0.5 + 10 = 10.5.
// Flipping swaps the rows: the first vertex gets 10.5 and the second 0.5, while the columns stay.
TEST_F(DrawOperationsTest, FullscreenQuadRowsFlip)
{
    for (bool flip : {false, true})
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(BuildFullscreenQuad(device, flip, FullscreenQuadRect{0.5f, 0.5f, 10, 10}, chunk));
        const FakeDynamicVBO::Chunk& written = device.Vbo().chunks.back();
        ASSERT_EQ(4u, written.releasedVertices);
        // Four vertices of five floats: three for the position, then two for the rectangle's
        // corner.
        float v[4][5];
        std::memcpy(v, written.vertices.data(), sizeof(v));
        EXPECT_EQ(flip ? 10.5f : 0.5f, v[0][4]) << flip;
        EXPECT_EQ(flip ? 0.5f : 10.5f, v[1][4]) << flip;
        EXPECT_EQ(10.5f, v[2][3]);
        EXPECT_EQ(0.1f, v[3][2]);
        DrawFullscreenQuad(device, 0x9, chunk);
    }
    EXPECT_EQ(2u, device.Vbo().draws.size());
}
}  // namespace

namespace
{
class DynamicMeshDrawTest : public MeshTestBase
{
};

TEST_F(DynamicMeshDrawTest, MetalDevicesDrawTextMeshesFromAChunk)
{
    Mesh* mesh = MakeMesh(4, {0, 1, 2, 0, 2, 3});
    const DynamicMeshFormat format{1, nullptr};
    DrawMeshThroughDynamicBuffer(device, 1, *mesh, format);
    EXPECT_EQ(1u, device.draws.size());   // other devices draw submesh 0 from the mesh's buffers
    EXPECT_TRUE(device.Vbo().draws.empty());

    device.SetRenderer(16);
    DrawMeshThroughDynamicBuffer(device, 1, *mesh, format);
    ASSERT_EQ(1u, device.Vbo().draws.size());
    const FakeDynamicVBO::Draw& draw = device.Vbo().draws[0];
    EXPECT_EQ(4u, draw.vertexCount);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}), draw.indices);
    float x;
    // The chunk's vertices are 12 bytes apart, so vertex 3 starts at byte 36, and its x is 3.
    std::memcpy(&x, draw.vertices.data() + 3 * 12, 4);
    EXPECT_EQ(3.0f, x);
    device.SetRenderer(kRendererNone);
}
}  // namespace
