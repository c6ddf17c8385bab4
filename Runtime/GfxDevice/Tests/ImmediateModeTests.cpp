/*
 * Drives immediate-mode drawing through a recording device and checks what reaches its fake
 * dynamic vertex buffer. The tests open a primitive with ImmediateBegin, push vertices, close with
 * ImmediateEnd, then read the recorded chunks and draws. Records pile up on the device, so later
 * checks within a test count on from earlier ones.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexFormat.h"

namespace
{
// Reads the recorded bytes as an array of ImmediateVertexData, so vertex must be below the draw's
// vertexCount.
float PositionX(const FakeDynamicVBO::Draw& draw, int vertex)
{
    return reinterpret_cast<const ImmediateVertexData*>(draw.vertices.data())[vertex].position[0];
}

TEST(ImmediateModeTest, LongStripContinuesInASecondChunk)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveTriangleStrip, -1);
    for (int i = 0; i < 1000; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    FakeDynamicVBO& vbo = device.Vbo();
    ASSERT_EQ(2u, vbo.draws.size());
    EXPECT_EQ(768u, vbo.draws[0].vertexCount);
    // A strip needs its last two vertices again to continue: 1000 - 768 = 232 new ones plus
    // vertices 766 and 767 make 234.
    EXPECT_EQ(234u, vbo.draws[1].vertexCount);
    EXPECT_EQ(766.0f, PositionX(vbo.draws[1], 0));
    EXPECT_EQ(767.0f, PositionX(vbo.draws[1], 1));
    EXPECT_EQ(768.0f, PositionX(vbo.draws[1], 2));
    EXPECT_EQ(999.0f, PositionX(vbo.draws[1], 233));
    EXPECT_EQ(uint32_t(kImmediateChannelMaskAll), vbo.draws[0].requiredChannels);
    EXPECT_EQ(88u, vbo.chunks[0].stride);
    EXPECT_EQ(768u, vbo.chunks[0].maxVertices);
}

TEST(ImmediateModeTest, TriangleListsSplitAtPrimitiveBoundaries)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveTriangles, 1);
    for (int i = 0; i < 800; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    ASSERT_EQ(2u, device.Vbo().draws.size());
    // 768 is a multiple of 3, so the cut falls between triangles and the second chunk repeats
    // nothing: 800 - 768 = 32.
    EXPECT_EQ(768u, device.Vbo().draws[0].vertexCount);
    EXPECT_EQ(32u, device.Vbo().draws[1].vertexCount);
    EXPECT_EQ(768.0f, PositionX(device.Vbo().draws[1], 0));
}

TEST(ImmediateModeTest, EndWithoutAProgramOrAPrimitiveDrawsNothing)
{
    RecordedLogEntries log;
    RecordingGfxDevice device;
    device.vertexProgramActive = false;
    device.ImmediateBegin(kPrimitiveTriangles, -1);
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(log.Contains("GL.End requires material.SetPass before!"));
    EXPECT_TRUE(device.Vbo().draws.empty());
    // The chunk must be given back even when nothing is drawn, and the state must close so that
    // the next ImmediateBegin can open.
    EXPECT_TRUE(device.Vbo().chunks[0].released);
    EXPECT_FALSE(device.GetImmediateModeState().IsOpen());

    device.vertexProgramActive = true;
    device.ImmediateBegin(kPrimitiveTriangles, -1);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(device.Vbo().draws.empty());
    // Two vertices are short of one triangle, so they are released undrawn. The first attempt took
    // chunk 0, hence index 1.
    EXPECT_EQ(2u, device.Vbo().chunks[1].releasedVertices);
}

TEST(ImmediateModeTest, AttributesBeginWhileOpenAndFailedChunks)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveLines, 3);
    device.ImmediateBegin(kPrimitivePoints, 7);
    ImmediateModeState& state = device.GetImmediateModeState();
    // A second ImmediateBegin while open changes nothing: lines and mask 3 stay in force.
    EXPECT_EQ(kPrimitiveLines, state.GetMode());
    EXPECT_EQ(3, state.GetChannelMask());
    EXPECT_EQ(1.0f, state.GetCurrentVertex().color[0]);
    device.ImmediateTexCoordAll(1, 2, 3);
    // Index 4 is past the last set, so set 3 must keep the 1 written by ImmediateTexCoordAll.
    device.ImmediateTexCoord(4, 9, 9, 9);
    device.ImmediateTexCoord(2, 5, 6, 7);
    device.ImmediateColor(0.1f, 0.2f, 0.3f, 0.4f);
    device.ImmediateNormal(0, 1, 0);
    EXPECT_EQ(1.0f, state.GetCurrentVertex().texCoords[3][0]);
    EXPECT_EQ(5.0f, state.GetCurrentVertex().texCoords[2][0]);
    device.ImmediateVertex(1, 2, 3);
    device.ImmediateVertex(4, 5, 6);
    device.ImmediateEnd();
    ASSERT_EQ(1u, device.Vbo().draws.size());
    const ImmediateVertexData* v = reinterpret_cast<const ImmediateVertexData*>(device.Vbo().draws[0].vertices.data());
    EXPECT_EQ(0.4f, v[1].color[3]);
    EXPECT_EQ(1.0f, v[1].normal[1]);
    EXPECT_EQ(6.0f, v[1].position[2]);

    device.Vbo().failChunks = true;
    device.ImmediateBegin(kPrimitiveTriangles, -1);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    // Without a chunk, the vertex and end calls must still be harmless and leave the state closed;
    // the one draw counted below is the earlier one.
    EXPECT_FALSE(state.IsOpen());
    EXPECT_EQ(1u, device.Vbo().draws.size());
}

TEST(ImmediateModeTest, TheFixedFormatIsEightyEightBytes)
{
    VertexChannelLayout layout = ImmediateVertexLayout();
    EXPECT_EQ(127u, layout.GetChannelMask());
    // Six channels of three floats and one of four take 6 * 12 + 16 = 88 bytes, so the last starts
    // at 88 - 12 = 76.
    EXPECT_EQ(76, layout.channels[6].offset);
    EXPECT_EQ(4, layout.channels[2].dimension);
}
}  // namespace
