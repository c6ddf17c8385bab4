// GenericDynamicVBO over the recording device: chunk ids per frame, quads as indexed triangles, empty
// chunks, and how modes 1 and 2 lay chunks into buffers.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
class GenericDynamicVBOTest : public ::testing::Test
{
protected:
    void SetUp() override { NextFrame(); }
    // The frame number advances for all dynamic buffers through a static call; a given buffer is
    // then told which frame ended. SetUp passes none because no buffer exists yet.
    void NextFrame(GenericDynamicVBO* vbo = nullptr)
    {
        const uint32_t ended = DynamicVBO::BeginMainFrame();
        if (vbo != nullptr)
            vbo->NewFrame(ended);
    }
    // A fixture member, so it outlives the GenericDynamicVBO objects local to the tests, which
    // hold on to it.
    RecordingGfxDevice device;
};

TEST_F(GenericDynamicVBOTest, ChunkIdsCountWithinAFrameAndAKeptHandleGetsANewOne)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(vbo.GetChunk(4, 4, 0, kPrimitiveTriangles, a));
    ASSERT_TRUE(vbo.GetChunk(4, 4, 0, kPrimitiveTriangles, b));
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(b.id, 1);
    vbo.ReleaseChunk(a, 0, 0);
    vbo.ReleaseChunk(b, 0, 0);
    const uint32_t frame = a.frame;
    NextFrame(&vbo);
    // Reuses the handle from the previous frame. Ids restart at 0, so the id alone looks unchanged
    // and only the frame number tells the two chunks apart.
    ASSERT_TRUE(vbo.GetChunk(4, 4, 0, kPrimitiveTriangles, a));
    EXPECT_EQ(a.id, 0);
    EXPECT_NE(a.frame, frame);
    vbo.ReleaseChunk(a, 0, 0);
}

TEST_F(GenericDynamicVBOTest, TenQuadVerticesDrawTwoQuadsAsTwelveIndices)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle chunk;
    // No indices are requested: the buffer supplies them for quads. Ten vertices make 10 / 4 = 2
    // whole quads, the last two vertices are left out, and 2 * 6 = 12 indices are drawn.
    ASSERT_TRUE(vbo.GetChunk(12, 10, 0, kPrimitiveQuads, chunk));
    vbo.ReleaseChunk(chunk, 10, 0);
    // Null ranges with a count of 0 draw the whole released chunk as one range.
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordingGfxDevice::DrawCall& draw = device.draws[0];
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(draw.ranges[0].indexCount, 12);
    ASSERT_NE(draw.indexBuffer, nullptr);
    const RecordingBuffer* indices = static_cast<const RecordingBuffer*>(draw.indexBuffer);
    // Corners 0 1 2 3 become the triangles 0 1 2 and 0 2 3; the second quad repeats this from
    // vertex 4.
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    // firstIndexByte counts bytes, so it is added before the cast to 16-bit indices.
    const uint16_t* written = reinterpret_cast<const uint16_t*>(indices->data.data() + draw.ranges[0].firstIndexByte);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(written[i], expected[i]) << i;
}

TEST_F(GenericDynamicVBOTest, AChunkReleasedEmptyDrawsNothing)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(16, 8, 6, kPrimitiveTriangles, chunk));
    // Room for 8 vertices and 6 indices was reserved, but the released counts decide, and with
    // zeros no draw call reaches the device.
    vbo.ReleaseChunk(chunk, 0, 0);
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(GenericDynamicVBOTest, ModeOneSizesEachChunkAndRemakesABufferOfAnotherSize)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle a, b;
    // In mode 1 a buffer is exactly as large as its chunk: 4 * 25 = 100 bytes here and 4 * 50 =
    // 200 for the next.
    ASSERT_TRUE(vbo.GetChunk(4, 25, 0, kPrimitiveTriangles, a));
    vbo.ReleaseChunk(a, 25, 0);
    ASSERT_TRUE(vbo.GetChunk(4, 50, 0, kPrimitiveTriangles, b));
    vbo.ReleaseChunk(b, 50, 0);
    ASSERT_EQ(vbo.BufferCount(false), 2);
    EXPECT_EQ(vbo.Buffer(false, 0)->GetSize(), 100u);
    EXPECT_EQ(vbo.Buffer(false, 1)->GetSize(), 200u);
    NextFrame(&vbo);
    const int deleted = device.deletedBuffers;
    // The new frame starts again at the first buffer. This chunk needs 2 * 75 = 150 bytes, not
    // 100, so that one buffer is deleted and made anew.
    ASSERT_TRUE(vbo.GetChunk(2, 75, 0, kPrimitiveTriangles, a));
    vbo.ReleaseChunk(a, 75, 0);
    EXPECT_EQ(device.deletedBuffers, deleted + 1);
    EXPECT_EQ(vbo.Buffer(false, 0)->GetSize(), 150u);
}

TEST_F(GenericDynamicVBOTest, ModeTwoMovesOnWhenAChunkWouldEndAtTheBufferEnd)
{
    GenericDynamicVBO vbo(device, 2, 0x100000, 0x10000);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(vbo.GetChunk(16, 0x8000, 0, kPrimitiveTriangles, a));
    vbo.ReleaseChunk(a, 0x8000, 0);
    EXPECT_EQ(vbo.BufferCount(false), 1);
    EXPECT_EQ(vbo.Buffer(false, 0)->GetSize(), 0x100000u);
    // Each chunk takes 16 * 0x8000 = 0x80000 bytes, half the buffer. The second would end exactly
    // at 0x100000, and that already counts as not fitting, so a second buffer is made.
    ASSERT_TRUE(vbo.GetChunk(16, 0x8000, 0, kPrimitiveTriangles, b));
    vbo.ReleaseChunk(b, 0x8000, 0);
    EXPECT_EQ(vbo.BufferCount(false), 2);
}

TEST_F(GenericDynamicVBOTest, ReleasedCountsNeverExceedTheChunk)
{
    GenericDynamicVBO vbo(device, 1, 0, 0);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(8, 4, 6, kPrimitiveTriangles, chunk));
    // Counts far above the reserved 4 vertices and 6 indices are clamped to them, which keeps the
    // draw inside the chunk.
    vbo.ReleaseChunk(chunk, 4000, 6000);
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 6);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 4);
}
}

namespace
{
// Ranges give byte offsets within the chunk: the device gets vertex numbers in the shared buffer (the
// chunk's own offset included), and the channels the shader reads that the chunk lacks come from default
// streams long enough for the highest vertex drawn.
TEST_F(GenericDynamicVBOTest, RangesBecomeVertexNumbersAndMissingChannelsGetDefaultStreams)
{
    GraphicsCaps& caps = GraphicsCapsInstance();
    // The caps are shared with other tests, so the mask is saved here and put back at the end.
    const int32_t savedDefaults = caps.vertexChannelMask;
    caps.vertexChannelMask = 0xFF;
    // Mode 2 places both chunks in one buffer, which gives the second a base vertex other than 0.
    GenericDynamicVBO vbo(device, 2, 0x10000, 0x1000);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(16, 8, 0, kPrimitiveTriangles, first));
    vbo.ReleaseChunk(first, 8, 0);
    ASSERT_TRUE(vbo.GetChunk(16, 12, 12, kPrimitiveTriangles, second));
    vbo.ReleaseChunk(second, 12, 12);

    // Position and uv0 present; normal, colour and tangent wanted: one stream shared by normal and tangent
    // (normal is the lower channel, so it comes first), one for colour.
    const uint32_t provided = 0x1 | 0x8, required = 0x1 | 0x2 | 0x4 | 0x8 | 0x80;
    // The second range starts 5 * 16 = 80 bytes into the chunk, which is vertex 5, and 6 bytes
    // into the indices, just after the first range's three 16-bit indices.
    const DynamicVBOChunkRange ranges[2] = {{16, 0, 3, 0, 3}, {16, 5 * 16, 6, 6, 6}};
    vbo.DrawChunk(second, required, provided, nullptr, ranges, 2);
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordingGfxDevice::DrawCall& draw = device.draws[0];
    ASSERT_EQ(draw.ranges.size(), 2u);
    // The second chunk starts after the first one's 8 vertices.
    EXPECT_EQ(draw.ranges[0].baseVertex, 8);
    // Vertex 5 of the chunk plus the 8 vertices ahead of the chunk.
    EXPECT_EQ(draw.ranges[1].baseVertex, 13);
    EXPECT_EQ(draw.ranges[1].firstIndexByte, draw.ranges[0].firstIndexByte + 6);
    ASSERT_EQ(draw.streams.size(), 3u);
    EXPECT_EQ(draw.streams[0].stride, 16u);
    EXPECT_EQ(draw.streams[1].buffer, device.GetDefaultVertexStream(kDefaultStreamNormalSlot, 1).buffer);
    EXPECT_EQ(draw.streams[2].buffer, device.GetDefaultVertexStream(kDefaultStreamColorSlot, 1).buffer);
    // The last range covers 6 vertices from 13, so the highest is 18 and the default stream needs
    // at least 19 elements.
    EXPECT_GE(static_cast<const RecordingBuffer*>(draw.streams[2].buffer)->GetSize(), 19u * draw.streams[2].stride);

    // Everything the shader reads present: the chunk's own stream only.
    vbo.DrawChunk(second, 0x9, 0x9, nullptr, nullptr, 0);
    EXPECT_EQ(device.draws.back().streams.size(), 1u);
    caps.vertexChannelMask = savedDefaults;
}
}  // namespace
