// The Metal dynamic VBO: chunks are regions of the device's main scratch buffer aligned to their stride (two
// chunks of a frame share one layer buffer), the records let go of their regions when a frame begins, and a chunk
// larger than a scratch chunk still gets its room.
#include <vector>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/Metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalDynamicVertices : public MetalDeviceTest
{
protected:
    MetalDynamicVBO& Vbo() { return static_cast<MetalDynamicVBO&>(GfxDevice::DynamicVertexBuffers(*device)); }
    const MetalDynamicChunk& Record(const DynamicVBOChunkHandle& chunk)
    {
        return *static_cast<const MetalDynamicChunk*>(Vbo().GetChunkRecord(chunk));
    }
};

TEST_F(MetalDynamicVertices, ChunksOfAFrameShareTheScratchBufferAtStrideAlignedOffsets)
{
    device->BeginFrame();
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(Vbo().GetChunk(24, 5, 0, kPrimitiveTriangles, first));
    Vbo().ReleaseChunk(first, 5, 0);
    ASSERT_TRUE(Vbo().GetChunk(20, 7, 9, kPrimitiveTriangles, second));
    Vbo().ReleaseChunk(second, 7, 9);
    const MetalDynamicChunk& a = Record(first);
    const MetalDynamicChunk& b = Record(second);
    ASSERT_NE(a.vertices.buffer, nullptr);
    EXPECT_EQ(a.vertices.buffer, b.vertices.buffer) << "one layer buffer for both chunks";
    EXPECT_EQ(a.vertices.buffer, b.indices.buffer);
    EXPECT_NE(a.vertices.offset, b.vertices.offset);
    EXPECT_EQ(a.vertices.offset % 24, 0u);
    EXPECT_EQ(b.vertices.offset % 20, 0u) << "a whole number of vertices into the buffer";
    EXPECT_EQ(b.indices.offset % 20, 0u) << "indices aligned to the stride too";
    EXPECT_EQ(b.indices.size, 18u);
    EXPECT_EQ(static_cast<uint8_t*>(first.vertexData), a.vertices.base + a.vertices.offset) << "written where the GPU reads";
    EXPECT_EQ(reinterpret_cast<uint8_t*>(second.indexData), b.indices.base + b.indices.offset);

    // A new frame empties the records and drops their references to the buffer.
    MTKBuffer* shared = a.vertices.buffer;
    shared->retain();
    const int32_t held = shared->retainCount();
    const uint32_t frame = first.frame;
    device->SetDynamicVBOFrame(frame);
    EXPECT_EQ(Vbo().RecordCount(int(frame & 1)), 0u);
    EXPECT_EQ(shared->retainCount(), held - 3) << "the two vertex regions and the index region are let go";
    shared->release();
    device->EndFrame();
    device->PresentFrame();
}

TEST_F(MetalDynamicVertices, AChunkLargerThanAScratchChunkStillGetsItsRoom)
{
    device->BeginFrame();
    DynamicVBOChunkHandle big;
    const uint32_t stride = 32, vertices = (5u << 20) / stride;  // 5 MiB
    ASSERT_TRUE(Vbo().GetChunk(stride, vertices, 0, kPrimitiveTriangles, big));
    ASSERT_NE(big.vertexData, nullptr);
    static_cast<uint8_t*>(big.vertexData)[size_t(vertices) * stride - 1] = 7;  // the last byte is the chunk's
    Vbo().ReleaseChunk(big, vertices, 0);
    const MetalDynamicChunk& record = Record(big);
    ASSERT_NE(record.vertices.buffer, nullptr);
    EXPECT_GE(record.vertices.buffer->length(), size_t(8) << 20) << "the power of two above 5 MiB";
    EXPECT_EQ(record.vertices.size, vertices * stride);
    device->EndFrame();
    device->PresentFrame();
}
}  // namespace
