/*
 * Uploads meshes to a recording device and checks which buffers, vertex streams and index ranges a
 * draw would use. An upload turns the mesh's data into a record of buffers; a rendering payload
 * takes hold of that record in Init and lets go in Release, and the draw range is worked out from
 * the payload. For quads and strips the index buffer holds the original indices first and a plain
 * triangle copy behind them.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshGpuBuffers.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
class MeshGpuBuffersTest : public MeshTestBase
{
protected:
    std::vector<uint16_t> IndexBufferContents(const Mesh& mesh)
    {
        // The cast is unchecked, so this works only for buffers made by the recording device. The
        // buffer's size is in bytes and is halved below to count 16-bit indices.
        const RecordingBuffer* buffer = static_cast<const RecordingBuffer*>(const_cast<Mesh&>(mesh).GetMeshBuffers().indexBuffer);
        const uint16_t* p = reinterpret_cast<const uint16_t*>(buffer->data.data());
        return std::vector<uint16_t>(p, p + buffer->data.size() / 2);
    }
};

// A device on which a hull program is bound.
class TessellatingDevice : public RecordingGfxDevice
{
public:
    // With the hull stage reported as active, a strip has to be drawn from its triangle copy.
    bool IsShaderActive(int stage) const override { return stage == kShaderStageHull || stage == kShaderStageVertex; }
};

TEST_F(MeshGpuBuffersTest, QuadsUploadTheirTriangleCopyAndDrawIt)
{
    Mesh* mesh = MakeMesh(8, {0, 1, 2, 3, 4, 5, 6, 7}, kPrimitiveQuads);
    mesh->UploadGpuBuffers();
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), IndexBufferContents(*mesh));
    // The upload must clear both bits, which mark data that still has to be sent.
    EXPECT_EQ(0, mesh->GetStateBits() & (kMeshVerticesDirty | kMeshIndicesDirty));

    MeshRenderingData payload;
    payload.Init(*mesh, nullptr, 5);
    VertexStreamSet set;
    DrawBuffersRange range;
    // The draw takes the triangle copy, which starts behind 8 indices of 2 bytes, at byte 16, and
    // has 12 indices. The mask 1 asks for positions alone: three floats, so a stride of 12.
    ASSERT_TRUE(GetMeshSubMeshDrawRange(payload, 1, 0, set, range));
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    EXPECT_EQ(16, range.firstIndexByte);
    EXPECT_EQ(12, range.indexCount);
    EXPECT_EQ(0, range.firstVertex);
    EXPECT_EQ(8, range.vertexCount);
    EXPECT_EQ(1u, set.streamCount);
    EXPECT_EQ(12u, set.streams[0].stride);
    // Init is paired with Release, because the payload holds on to the mesh's data and buffers
    // until then.
    payload.Release();
}

TEST_F(MeshGpuBuffersTest, StripsAreDrawnAsStripsUnlessTessellating)
{
    Mesh* mesh = MakeMesh(4, {0, 1, 2, 2, 3}, kPrimitiveTriangleStrip);
    mesh->UploadGpuBuffers();
    // One triangle follows the five strip indices: the windows 1, 2, 2 and 2, 2, 3 repeat an index
    // and are dropped.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 1, 2}), IndexBufferContents(*mesh));
    DrawBuffersRange plain = GetSubMeshDrawRange(mesh->GetSharedMeshData(), 0, false);
    EXPECT_EQ(kPrimitiveTriangleStrip, plain.topology);
    EXPECT_EQ(5, plain.indexCount);

    TessellatingDevice tessellating;
    // The device is swapped after the upload, so the same index data serves both draws and only
    // the chosen range differs. It is a local object, so the fixture's device has to be set again
    // before this one goes out of scope.
    SetGfxDevice(&tessellating);
    MeshRenderingData payload;
    payload.Init(*mesh, nullptr, 0);
    VertexStreamSet set;
    DrawBuffersRange range;
    ASSERT_TRUE(GetMeshSubMeshDrawRange(payload, 1, 0, set, range));
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    // Five strip indices of 2 bytes put the triangle copy at byte 10.
    EXPECT_EQ(10, range.firstIndexByte);
    EXPECT_EQ(3, range.indexCount);
    payload.Release();
    SetGfxDevice(&device);
}

TEST_F(MeshGpuBuffersTest, SubMeshIndicesBeyondTheLastAndEmptyMeshes)
{
    Mesh* mesh = MakeMesh(6);
    mesh->ResizeSubMeshes(2, false);
    const uint16_t a[3] = {0, 1, 2};
    const uint16_t b[3] = {3, 4, 5};
    mesh->SetIndices(a, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->SetIndices(b, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit);
    MeshRenderingData payload;
    payload.Init(*mesh, nullptr, 0);
    mesh->UploadGpuBuffers();
    payload.Release();
    payload = MeshRenderingData();
    payload.Init(*mesh, nullptr, 0);
    // An index past the end and a negative one both fall back to the last submesh, the same that
    // index 1 names. It starts at byte 6, behind three indices.
    for (int index : {5, -1, 1})
    {
        VertexStreamSet set;
        DrawBuffersRange range;
        ASSERT_TRUE(GetMeshSubMeshDrawRange(payload, 1, index, set, range));
        EXPECT_EQ(6, range.firstIndexByte) << index;
    }
    payload.Release();

    Mesh* empty = NewMesh();
    VertexStreamSet set;
    // A mesh without vertices gives no streams and no range; both calls say so by returning false,
    // and a caller has to check that before it draws.
    EXPECT_FALSE(GetMeshVertexStreams(*empty, set, 1, nullptr, false));
    MeshRenderingData emptyPayload;
    emptyPayload.Init(*empty, nullptr, 0);
    DrawBuffersRange range;
    EXPECT_FALSE(GetMeshSubMeshDrawRange(emptyPayload, 1, 0, set, range));
    emptyPayload.Release();
}

TEST_F(MeshGpuBuffersTest, CleanMeshTouchesNoBufferAndOldRecordsKeepTheirBuffers)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->UploadGpuBuffers();
    // The counts are taken after the first upload, so the checks below see only what later calls
    // create or delete.
    const int created = device.createdBuffers;
    const int deleted = device.deletedBuffers;
    mesh->UploadGpuBuffers();
    EXPECT_EQ(created, device.createdBuffers);
    EXPECT_EQ(deleted, device.deletedBuffers);

    // A node holds the record; the mesh re-uploads new vertices.
    MeshRenderingData payload;
    payload.Init(*mesh, nullptr, 0);
    GfxBuffer* drawn = payload.buffers->streams[0].buffer;
    const Vector3f moved[3] = {Vector3f(5, 5, 5), Vector3f(6, 6, 6), Vector3f(7, 7, 7)};
    mesh->SetVertices(moved, 3);
    mesh->UploadGpuBuffers();
    // New vertices go into a new buffer, not over the old one, so a node that already holds the
    // record still draws the data it was made with.
    EXPECT_NE(drawn, mesh->GetMeshBuffers().streams[0].buffer);
    EXPECT_EQ(deleted, device.deletedBuffers);   // the old vertex buffer lives while the node does
    float x;
    std::memcpy(&x, static_cast<RecordingBuffer*>(drawn)->data.data(), 4);
    // Vertex 0 of the fixture's mesh has x 0; a 5 here would mean the upload had overwritten the
    // held buffer.
    EXPECT_EQ(0.0f, x);
    // The index buffer is named by both records and is still the mesh's.
    EXPECT_EQ(payload.buffers->indexBuffer, mesh->GetMeshBuffers().indexBuffer);
    payload.Release();
    // The payload was the last holder of the old vertex buffer, so exactly that one is deleted.
    // The index buffer is still held by the mesh's own record and stays.
    EXPECT_EQ(deleted + 1, device.deletedBuffers);
    EXPECT_NE(nullptr, mesh->GetMeshBuffers().indexBuffer);
}

TEST_F(MeshGpuBuffersTest, StreamsOfTwoMeshesStopAtFour)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    // One mask per stream: position, normal and colour each get their own, and together they make
    // the 0x07 passed below.
    const VertexStreamMasks three = {0x01, 0x02, 0x04, 0};
    VertexChannelFormats formats;
    std::memcpy(formats, kMeshDefaultChannelFormats, sizeof(formats));
    mesh->ResizeVertices(3, 0x07, 0, formats, three);
    Mesh* extra = MakeMesh(3);
    const VertexStreamMasks two = {0x08, 0x10, 0, 0};
    extra->ResizeVertices(3, 0x18, 0, formats, two);
    extra->UploadGpuBuffers();
    VertexStreamSet set;
    ASSERT_TRUE(GetMeshVertexStreams(*mesh, set, 0x1F, extra, false));
    // Three streams and two would make five, but the set stops at four. The extra mesh's first
    // stream takes slot 3, its second is left out, and the indices still come from the main mesh.
    EXPECT_EQ(4u, set.streamCount);
    EXPECT_EQ(extra->GetMeshBuffers().streams[0].buffer, set.streams[3].buffer);
    EXPECT_EQ(mesh->GetMeshBuffers().indexBuffer, set.indexBuffer);
}
}  // namespace

namespace
{
class MeshDefaultStreamsTest : public MeshTestBase
{
};

TEST_F(MeshDefaultStreamsTest, MissingChannelsComeFromTheDevicesDefaultStreams)
{
    // The capabilities are shared beyond this test, so the mask is saved here and put back at the
    // end.
    const int32_t saved = GraphicsCapsInstance().vertexChannelMask;
    GraphicsCapsInstance().vertexChannelMask = (1 << kShaderChannelNormal) | (1 << kShaderChannelColor) | (1 << kShaderChannelTangent);
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    VertexStreamSet set;
    const uint32_t wanted = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
    ASSERT_TRUE(GetMeshVertexStreams(*mesh, set, wanted, nullptr, false));
    ASSERT_EQ(3u, set.streamCount);   // the mesh's, then one for normal and tangent, one for colour
    EXPECT_EQ(device.GetDefaultVertexStream(kDefaultStreamNormalSlot, 3).buffer, set.streams[1].buffer);
    EXPECT_EQ(device.GetDefaultVertexStream(kDefaultStreamColorSlot, 3).buffer, set.streams[2].buffer);
    // Asking for positions alone adds no default stream, although the mesh lacks the same channels
    // as before.
    VertexStreamSet plain;
    ASSERT_TRUE(GetMeshVertexStreams(*mesh, plain, 1, nullptr, false));
    EXPECT_EQ(1u, plain.streamCount);
    GraphicsCapsInstance().vertexChannelMask = saved;
}
}  // namespace
