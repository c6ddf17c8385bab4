// The sprite asset and its render data: the default quad, texture-coordinate mapping, the upload, the
// copy-on-write of mesh and buffers, and the stored forms (binary, swapped, by type tree, older version).
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Sprites/SpriteRenderDataTransfer.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// Relies on the position being the first three floats of a vertex in stream 0; v must be below the
// vertex count. Copying the bytes avoids any demand on their alignment.
Vector3f PositionOf(const SharedMeshData& mesh, int v)
{
    Vector3f p;
    std::memcpy(&p, mesh.vertexData.GetDataPtr() + size_t(v) * mesh.vertexData.GetStream(0).stride, sizeof(p));
    return p;
}

// The coordinates follow the 12 bytes of the position. With the 20-byte stride of a sprite quad,
// those of vertex 2 start at byte 2 * 20 + 12 = 52.
Vector2f UVOf(const SharedMeshData& mesh, int v)
{
    Vector2f uv;
    std::memcpy(&uv, mesh.vertexData.GetDataPtr() + size_t(v) * mesh.vertexData.GetStream(0).stride + 12, sizeof(uv));
    return uv;
}

class SpriteTest : public SpriteTestBase
{
protected:
    // A negative result of the write fails the test without stopping it. Equal sprites must give
    // equal bytes, which is why the tests compare the output of two writes instead of going field
    // by field.
    dynamic_array<uint8_t> Write(Sprite& sprite, uint32_t flags = 0)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        EXPECT_GE(WriteObjectToCache(sprite, cache, flags), 0);
        return bytes;
    }
    // Reads into a fresh sprite and does not post-load it, so callers see the state as the
    // transfer left it.
    Sprite* Read(const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
    {
        Sprite* sprite = Produce<Sprite>();
        MemoryCacheReader cache(bytes);
        ReadObjectFromCache(*sprite, cache, 0, bytes.size(), flags, kMemBaseObject);
        return sprite;
    }
    // The counterpart of Read that finds its fields by name through the type tree. Given the tree
    // of the same layout, both must produce the same sprite.
    Sprite* ReadByTree(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
    {
        Sprite* sprite = Produce<Sprite>();
        MemoryCacheReader cache(bytes);
        ReadObjectByName(*sprite, tree.Root(), cache, 0, bytes.size(), flags, kMemBaseObject);
        return sprite;
    }
    // A sprite with every field set away from its default.
    Sprite* Sample()
    {
        Texture2D* texture = NewTexture(256, 128);
        Sprite* sprite = NewSprite(texture, SpriteRect{8, 4, 100, 50}, 50.0f, Vector2f(0.25f, 0.75f));
        sprite->SetObjectName("Hex");
        sprite->GetAtlasTagsForWrite().push_back(core::string("tiles"));
        // An empty tag covers the string that has a length but no bytes.
        sprite->GetAtlasTagsForWrite().push_back(core::string(""));
        SpriteOutlinePoints path(kMemDynamicArray);
        path.push_back(StoredVector2f{-0.5f, 0.25f});
        path.push_back(StoredVector2f{0.5f, 0.25f});
        path.push_back(StoredVector2f{0.0f, -0.5f});
        sprite->GetPhysicsShapeForWrite().push_back(path);
        // 0x83 sets bits 0, 1 and 7, so a loss at either end of the low byte would show.
        sprite->GetRenderData().settingsRaw = 0x83;
        sprite->GetRenderData().downscaleMultiplier = 0.5f;
        return sprite;
    }
};
}  // namespace

// Checks the quad first without a texture, then the coordinates derived from it. 100 by 50 pixels
// at 100 pixels per unit make 1 by 0.5 units, so the corners lie at 0.5 and 0.25 from the centre.
TEST_F(SpriteTest, DefaultQuadAroundThePivotWithCoordinatesFromTheTexture)
{
    SpriteRenderData data;
    data.GenerateDefaultQuad(SpriteRect{0, 0, 100, 50}, Vector2f(0, 0), 100.0f);
    const SharedMeshData& mesh = data.PeekMeshData();
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    // Corner order is top left, top right, bottom left, bottom right. The two triangles 0 1 2 and
    // 2 1 3 share the diagonal from 1 to 2.
    const Vector3f expected[4] = {Vector3f(-0.5f, 0.25f, 0), Vector3f(0.5f, 0.25f, 0), Vector3f(-0.5f, -0.25f, 0), Vector3f(0.5f, -0.25f, 0)};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(PositionOf(mesh, v), expected[v]) << v;
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(mesh.GetIndexCount(), 6u);
    EXPECT_EQ(std::memcmp(mesh.GetIndices(), indices, sizeof(indices)), 0);
    ASSERT_EQ(mesh.m_SubMeshes.size(), 1u);
    EXPECT_EQ(mesh.m_SubMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh.m_SubMeshes[0].vertexCount, 4u);
    // Scale and offset for x, then for y: 100 pixels per unit, and half the rectangle (50 and 25)
    // to move the origin from its centre to its lower left corner.
    EXPECT_EQ(data.uvTransform, Vector4f(100, 50, 100, 25));
    EXPECT_TRUE(data.uvsStale && data.uploadPending);
    EXPECT_TRUE(IsDrawableSpriteMesh(mesh));

    // Coordinates: pixel = position * scale + offset, over the texture's size; rotation 1 mirrors u.
    Texture2D* texture = NewTexture(200, 100);
    data.texture = texture;
    data.textureRect = SpriteRect{0, 0, 100, 50};
    data.RegenerateUVs(false, Vector2f(0.5f, 0.5f), SpriteRect{0, 0, 100, 50});
    EXPECT_FALSE(data.uvsStale);
    // Vertex 0 at (-0.5, 0.25) maps to pixel (-0.5 * 100 + 50, 0.25 * 100 + 25) = (0, 50), which
    // over 200 by 100 gives (0, 0.5). Vertex 3 maps to pixel (100, 0) and so to (0.5, 0).
    EXPECT_EQ(UVOf(data.PeekMeshData(), 0), Vector2f(0.0f, 0.5f));
    EXPECT_EQ(UVOf(data.PeekMeshData(), 3), Vector2f(0.5f, 0.0f));
    // The rotation sits in the settings from bit 2 up. Mirrored within the rectangle, vertex 0
    // moves from pixel column 0 to column 100, so its u becomes 100 / 200 = 0.5 while v stays.
    data.settingsRaw = 1u << 2;
    // The stale flag is already clear here, so this call passes true where the first one, made
    // with the flag set, passed false.
    data.RegenerateUVs(true, Vector2f(0.5f, 0.5f), SpriteRect{0, 0, 100, 50});
    EXPECT_EQ(UVOf(data.PeekMeshData(), 0), Vector2f(0.5f, 0.5f));
    // Rotation 5 writes nothing; only the flags move on.
    data.settingsRaw = 5u << 2;
    // Cleared by hand so that the true value expected below can only come from the call.
    data.uploadPending = false;
    data.RegenerateUVs(true, Vector2f(0.5f, 0.5f), SpriteRect{0, 0, 100, 50});
    EXPECT_EQ(UVOf(data.PeekMeshData(), 0), Vector2f(0.5f, 0.5f));
    EXPECT_FALSE(data.uvsStale);
    EXPECT_TRUE(data.uploadPending);
}

// All three attempts use the same sprite, so a refused creation must also leave it fit for a later
// valid one.
TEST_F(SpriteTest, CreationRefusesRectanglesOutsideTheTextureAndNonPositiveScales)
{
    Texture2D* texture = NewTexture(64, 64);
    Sprite* sprite = Produce<Sprite>();
    LogCapture log;
    // The rectangle ends at column 10 + 60 = 70, past the width of 64, while its height just fits.
    EXPECT_FALSE(sprite->Initialize(texture, SpriteRect{10, 0, 60, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(0, 0, 0, 0)));
    EXPECT_EQ(log.Count("Could not create sprite (10.000000, 0.000000, 60.000000, 64.000000) from a 64x64 texture."), 1u);
    // The rectangle is valid this time, so the scale of zero is the only ground for refusal.
    EXPECT_FALSE(sprite->Initialize(texture, SpriteRect{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 0.0f, 0, Vector4f(0, 0, 0, 0)));
    EXPECT_EQ(log.Count("PixelToUnits must be set to a positive non-zero value."), 1u);
    // A centred pivot: no offset, bounds of half the size in units.
    ASSERT_TRUE(sprite->Initialize(texture, SpriteRect{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(0, 0, 0, 0)));
    EXPECT_EQ(sprite->GetOffset(), Vector2f(0, 0));
    const AABB bounds = sprite->GetBounds(Vector2f(0, 0), false, false);
    EXPECT_EQ(bounds.GetCenter(), Vector3f(0, 0, 0));
    // 64 pixels at 100 per unit are 0.64 units, half of which is 0.32. The mesh is flat, yet the
    // bounds keep a depth extent of 0.1.
    EXPECT_NEAR(bounds.GetExtent().x, 0.32f, 1e-6f);
    EXPECT_EQ(bounds.GetExtent().z, 0.1f);
}

// Follows the buffers and the mesh of one sprite while something else still holds a reference to
// them, as a queued render node does.
TEST_F(SpriteTest, UploadNamesItsBuffersAndANodeKeepsThemThroughTheNextUpload)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    SpriteRenderData& data = sprite->GetRenderData();
    ASSERT_TRUE(sprite->PrepareForDrawing());
    EXPECT_TRUE(sprite->IsReadyToDraw());
    ASSERT_EQ(device.bufferNames.size(), 2u);
    EXPECT_EQ(device.bufferNames[0].second, "Sprite-Mesh-VB");
    EXPECT_EQ(device.bufferNames[1].second, "Sprite-Mesh-IB");
    MeshBuffers* held = data.GetMeshBuffers();
    // Stands in for the reference of a node. It keeps the record and its buffers alive when the
    // next upload replaces them, and is given back below.
    held->AddRef();
    GfxBuffer* vertexBuffer = held->streams[0].buffer;
    ASSERT_NE(vertexBuffer, nullptr);
    EXPECT_EQ(held->streams[0].stride, 20u);
    ASSERT_NE(held->vertexFormat, nullptr);

    data.InvalidateGpuData();
    ASSERT_TRUE(sprite->PrepareForDrawing());
    // The node's record still names its own buffers; the render data has new ones.
    EXPECT_NE(data.GetMeshBuffers(), held);
    EXPECT_EQ(held->streams[0].buffer, vertexBuffer);
    // Four vertices of 20 bytes. Reading the contents also shows that the old buffer was not
    // emptied by the second upload.
    EXPECT_EQ(static_cast<RecordingBuffer*>(vertexBuffer)->data.size(), 80u);
    held->Release();

    // A writer unshares the mesh a node still reads.
    SharedMeshData* reading = data.GetMeshData();
    // The reference taken just above makes the mesh shared, so the render data has to move to a
    // copy. That leaves the test as the only holder of the old mesh, hence the count of 1. Both
    // calls hand out a reference, so both need a Release.
    SharedMeshData* writing = data.GetWritableMeshData();
    EXPECT_NE(reading, writing);
    EXPECT_EQ(reading->GetRefCount(), 1);
    reading->Release();
    writing->Release();

    // An unchanged frame regenerates and uploads nothing.
    const size_t buffersMade = device.bufferNames.size();
    ASSERT_TRUE(sprite->PrepareForDrawing());
    EXPECT_EQ(device.bufferNames.size(), buffersMade);

    // Without a texture nothing is prepared and the flags stay.
    SpriteRenderData orphan;
    orphan.GenerateDefaultQuad(SpriteRect{0, 0, 10, 10}, Vector2f(0, 0), 100.0f);
    EXPECT_FALSE(orphan.PrepareForDrawing(Vector2f(0, 0), SpriteRect{0, 0, 10, 10}));
    EXPECT_TRUE(orphan.uvsStale && orphan.uploadPending);
}

// Takes one sprite through four readers: direct and by type tree, each in native and in swapped
// byte order. Each result is written again in native order and must match the first bytes, so a
// field lost or altered by a reader shows up without being named here.
TEST_F(SpriteTest, StoredFormsRoundTripBitForBit)
{
    Sprite* source = Sample();
    const dynamic_array<uint8_t> bytes = Write(*source);
    Sprite* read = Read(bytes);
    // The sizes are compared before the contents because memcmp runs over the length of the first
    // write.
    EXPECT_EQ(Write(*read).size(), bytes.size());
    const dynamic_array<uint8_t> again = Write(*read);
    EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(read->GetPixelsToUnits(), 50.0f);
    EXPECT_EQ(read->GetPivot(), Vector2f(0.25f, 0.75f));
    ASSERT_EQ(read->GetAtlasTags().size(), 2u);
    EXPECT_EQ(read->GetAtlasTags()[0], core::string("tiles"));
    ASSERT_EQ(read->GetPhysicsShape().size(), 1u);
    EXPECT_EQ(read->GetPhysicsShape()[0].size(), 3u);
    EXPECT_EQ(read->GetRenderData().settingsRaw, 0x83u);
    EXPECT_EQ(read->GetRenderData().PeekMeshData().GetVertexCount(), 4u);
    EXPECT_TRUE(IsDrawableSpriteMesh(read->GetRenderData().PeekMeshData()));

    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    const dynamic_array<uint8_t> byTree = Write(*ReadByTree(tree, bytes));
    EXPECT_EQ(std::memcmp(byTree.data(), bytes.data(), bytes.size()), 0);

    // The big-endian twin through the swapping readers: the geometry blocks in that byte order, then
    // every value along the tree.
    SharedMeshData* mesh = source->GetRenderData().GetWritableMeshData();
    // Index and vertex data are swapped in memory by this lambda, apart from the values the tree
    // walk handles. An index of 1 becomes 256 (0x0001 to 0x0100). Swapping twice restores the
    // original, so the same lambda also undoes the change.
    auto swapGeometry = [mesh] {
        for (uint32_t i = 0; i < mesh->GetIndexCount(); ++i)
            mesh->GetIndices()[i] = uint16_t((mesh->GetIndices()[i] >> 8) | (mesh->GetIndices()[i] << 8));
        mesh->vertexData.SwapEndianness();
    };
    swapGeometry();
    dynamic_array<uint8_t> big = Write(*source);
    // Restores the source as soon as the swapped geometry has been written, while the mesh
    // reference is still held.
    swapGeometry();
    mesh->Release();
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), big.data(), big.size()));
    const dynamic_array<uint8_t> fromBig = Write(*Read(big, kTransferSwapEndianess));
    EXPECT_EQ(std::memcmp(fromBig.data(), bytes.data(), bytes.size()), 0);
    const dynamic_array<uint8_t> fromBigTree = Write(*ReadByTree(tree, big, kTransferSwapEndianess));
    EXPECT_EQ(std::memcmp(fromBigTree.data(), bytes.data(), bytes.size()), 0);

    // A 5-byte tag adds 12 bytes: its length, its bytes and 3 bytes of padding.
    Sprite* oneTag = Sample();
    oneTag->GetAtlasTagsForWrite().clear_elements();
    // The baseline has an empty tag list, because Sample starts with two tags that would blur the
    // difference.
    const size_t none = Write(*oneTag).size();
    oneTag->GetAtlasTagsForWrite().push_back(core::string("abcde"));
    EXPECT_EQ(Write(*oneTag).size(), none + 12);
}

// Pairs two reads of the same source into prepared sprites: the one with flag 0x4000 on both the
// write and the read must ask for a rebuild, the one without flags must not.
TEST_F(SpriteTest, CopyingSetsTheRebuildFlagsAndAFileReadDoesNot)
{
    Sprite* source = Sample();
    ASSERT_TRUE(source->PrepareForDrawing());
    const dynamic_array<uint8_t> copy = Write(*source, 0x4000);
    Sprite* target = NewSprite(NewTexture(8, 8), SpriteRect{0, 0, 8, 8});
    // Preparing clears both flags, which a new quad starts with set. Without this step the check
    // after the read would pass even if the read did nothing to them.
    ASSERT_TRUE(target->PrepareForDrawing());
    MemoryCacheReader cache(copy);
    ReadObjectFromCache(*target, cache, 0, copy.size(), 0x4000, kMemBaseObject);
    EXPECT_TRUE(target->GetRenderData().uvsStale && target->GetRenderData().uploadPending);

    Sprite* fromFile = NewSprite(NewTexture(8, 8), SpriteRect{0, 0, 8, 8});
    // Clear flags are the starting point here too, so the test shows that the read leaves them
    // alone; with a flag already set the final check would fail for another reason.
    ASSERT_TRUE(fromFile->PrepareForDrawing());
    const dynamic_array<uint8_t> bytes = Write(*source);
    MemoryCacheReader fileCache(bytes);
    ReadObjectFromCache(*fromFile, fileCache, 0, bytes.size(), 0, kMemBaseObject);
    EXPECT_FALSE(fromFile->GetRenderData().uvsStale || fromFile->GetRenderData().uploadPending);
}

namespace
{
// Render data as the first version stored it: the mesh as vertex and index lists.
struct OldSpriteVertex
{
    Vector3f pos{0, 0, 0};
    Vector2f uv{0, 0};
    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        TransferVector3(transfer, "pos", pos);
        TransferVector2(transfer, "uv", uv);
    }
};
struct OldRenderData
{
    dynamic_array<OldSpriteVertex> vertices{kMemTempAlloc};
    dynamic_array<uint16_t> indices{kMemTempAlloc};
    // Four different values, so that a component read into the wrong place is noticed.
    SpriteRect textureRect{1, 2, 3, 4};
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // The same Transfer serves the writer and the type tree generator, which keeps the bytes
        // and the tree describing them in step.
        transfer.SetVersion(1);
        VELMO_TRANSFER(vertices);
        VELMO_TRANSFER(indices);
        TransferSpriteRect(transfer, "textureRect", textureRect);
    }
};
}  // namespace

// Old data has no sub-mesh and no packed vertex block; the reader has to build both from the two
// lists.
TEST_F(SpriteTest, FirstVersionVertexListsBecomeTheMesh)
{
    OldRenderData old;
    // Vertex i gets position (i, 1, 0) and coordinates (0.5, i), so vertex 2 must come back as (2,
    // 1, 0) and (0.5, 2).
    for (int i = 0; i < 3; ++i)
        old.vertices.push_back(OldSpriteVertex{Vector3f(float(i), 1, 0), Vector2f(0.5f, float(i))});
    old.indices.push_back(0);
    old.indices.push_back(1);
    old.indices.push_back(2);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(old, bytes));
    TypeTree tree;
    GenerateTypeTree(old, tree);
    SpriteRenderData data;
    MemoryCacheReader cache(bytes);
    ASSERT_TRUE(ReadByName(data, tree.Root(), cache, 0, bytes.size()));
    const SharedMeshData& mesh = data.PeekMeshData();
    ASSERT_EQ(mesh.GetVertexCount(), 3u);
    EXPECT_EQ(PositionOf(mesh, 2), Vector3f(2, 1, 0));
    EXPECT_EQ(UVOf(mesh, 2), Vector2f(0.5f, 2));
    ASSERT_EQ(mesh.m_SubMeshes.size(), 1u);
    EXPECT_EQ(mesh.m_SubMeshes[0].indexCount, 3u);
    EXPECT_TRUE(IsDrawableSpriteMesh(mesh));
    EXPECT_EQ(data.textureRect.height, 4.0f);

    // Empty lists leave the mesh as it was.
    OldRenderData empty;
    dynamic_array<uint8_t> emptyBytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(empty, emptyBytes));
    MemoryCacheReader emptyCache(emptyBytes);
    // The first tree still fits, since it describes the layout and not the element counts. The
    // data object is reused on purpose: it holds the three vertices that must survive.
    ASSERT_TRUE(ReadByName(data, tree.Root(), emptyCache, 0, emptyBytes.size()));
    EXPECT_EQ(data.PeekMeshData().GetVertexCount(), 3u);
}

// Feeds 300 damaged copies of one stored sprite through read, post-load and drawing. The reads may
// give any mesh, but what counts as drawable, and what reaches the device, must index only
// existing vertices.
TEST_F(SpriteTest, DamagedFilesGiveUndrawableMeshesNeverACrash)
{
    const dynamic_array<uint8_t> bytes = Write(*Sample());
    Texture2D* texture = NewTexture(256, 128);
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    int drawable = 0;
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> damaged(bytes);
        // Every third round cuts the data to a random length from 0 to one byte less than the
        // whole. The others flip one to four random bits; round 5, for example, flips 1 + 5 % 4 =
        // 2.
        if (round % 3 == 0)
            damaged.resize_uninitialized(random() % bytes.size());
        else
            for (int flips = 0; flips < 1 + round % 4; ++flips)
                damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
        Sprite* sprite = Produce<Sprite>();
        MemoryCacheReader cache(damaged);
        ReadObjectFromCache(*sprite, cache, 0, damaged.size(), 0, kMemBaseObject);
        sprite->PostLoad(0);
        const SharedMeshData& mesh = sprite->GetRenderData().PeekMeshData();
        if (IsDrawableSpriteMesh(mesh))
        {
            ++drawable;
            const SubMesh& sub = mesh.m_SubMeshes[0];
            // firstByte counts bytes and an index takes two, so a sub-mesh starting at byte 12
            // begins at index 6.
            for (uint32_t i = 0; i < sub.indexCount; ++i)
                ASSERT_LT(mesh.GetIndices()[sub.firstByte / 2 + i], mesh.GetVertexCount());
        }
        // Prepared and drawn through a renderer on the recording device: whatever reaches the device
        // indexes only vertices it was given.
        sprite->GetRenderData().texture = texture;
        SpriteRenderer* renderer = NewRenderer(sprite);
        RenderNodeQueue queue;
        const int node = renderer->AppendRenderNode(queue);
        // The device collects draws over all rounds, so only those added after this point belong
        // to the current sprite.
        const size_t drawsBefore = device.Vbo().draws.size();
        if (node >= 0)
            SpriteDrawNodes(device, queue, &node, 1, 13);
        for (size_t d = drawsBefore; d < device.Vbo().draws.size(); ++d)
            for (uint16_t index : device.Vbo().draws[d].indices)
                ASSERT_LT(index, device.Vbo().draws[d].vertexCount);
        // Removes this round's objects, the renderer before the sprite it shows. Popping the last
        // entry of each list is right only because nothing else was added to that list after them;
        // without the pops TearDown would destroy the same objects again.
        DestroyGameObjectHierarchy(*m_GameObjects.back());
        m_GameObjects.pop_back();
        DeleteObjectNow(sprite);
        m_Objects.pop_back();
    }
    // Guards against an empty success: if no round stayed drawable, the index check above would
    // never have run.
    EXPECT_GT(drawable, 0);
}

TEST_F(SpriteTest, AStoredSpriteWithAnEmptySubMeshDrawsNothing)
{
    // The stored form of a sprite whose one sub-mesh lists no index, written by the sprite's own transfer.
    Sprite* source = Sample();
    SharedMeshData* mesh = source->GetRenderData().GetWritableMeshData();
    // Only the count in the sub-mesh changes; the vertices and the six indices stay, so the mesh
    // is not empty as a whole.
    mesh->m_SubMeshes[0].indexCount = 0;
    mesh->Release();
    Sprite* sprite = Read(Write(*source));
    // Confirms that the reader kept the sub-mesh and its zero count. Otherwise the test could pass
    // on a mesh that was repaired or dropped while reading.
    ASSERT_EQ(sprite->GetRenderData().PeekMeshData().m_SubMeshes.size(), 1u);
    ASSERT_EQ(sprite->GetRenderData().PeekMeshData().m_SubMeshes[0].indexCount, 0u);
    sprite->GetRenderData().texture = NewTexture(256, 128);
    SpriteRenderer* renderer = NewRenderer(sprite);
    RenderNodeQueue queue;
    const int node = renderer->AppendRenderNode(queue);
    const size_t drawsBefore = device.Vbo().draws.size();
    const size_t batchesBefore = device.batches.size();
    // Either outcome is accepted: the renderer may add no node, or add one that leads to no draw
    // and no dynamic batch.
    if (node >= 0)
        SpriteDrawNodes(device, queue, &node, 1, 13);
    EXPECT_EQ(device.Vbo().draws.size(), drawsBefore);
    EXPECT_EQ(device.batches.size(), batchesBefore);
}

// Builds a tight mesh from a drawn disc and judges it by area and coordinates instead of exact
// vertices, which leaves the outline algorithm free to change. A second texture without any opaque
// pixel covers the fallback.
TEST_F(SpriteTest, TightMeshesFollowTheAlphaAndFallBackToTheQuad)
{
    InitializeSpriteModule();
    Texture2D* disc = NewTexture(64, 64);
    std::vector<ColorRGBA32> round(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Measures from the pixel's centre to the centre of the texture. Pixel (0, 0) gives
            // 31.5 squared twice, 1984.5, above 1024 and so transparent; pixel (0, 32) gives 992.5
            // and is opaque.
            const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 32.0f;
            round[size_t(y * 64 + x)] = ColorRGBA32(255, 255, 255, dx * dx + dy * dy <= 32.0f * 32.0f ? 255 : 0);
        }
    disc->SetPixels32(0, round.data(), int(round.size()));
    const float ppu = 100.0f;
    Sprite* sprite = Produce<Sprite>();
    ASSERT_TRUE(sprite->Initialize(disc, SpriteRect{0, 0, 64, 64}, Vector2f(0.5f, 0.5f), ppu, 1, Vector4f(0, 0, 0, 0), kSpriteMeshTypeTight));
    EXPECT_NE(sprite->GetRenderData().settingsRaw & kSpriteSettingTightMesh, 0u);
    const SharedMeshData& mesh = sprite->GetRenderData().PeekMeshData();
    ASSERT_TRUE(IsDrawableSpriteMesh(mesh));
    EXPECT_GT(mesh.GetVertexCount(), 4u) << mesh.GetVertexCount();
    double area = 0.0;
    const uint16_t* indices = mesh.GetIndices();
    // Testing i + 2 against the count skips an incomplete last triple and copes with a count of
    // zero, where subtracting from the unsigned count would wrap.
    for (uint32_t i = 0; i + 2 < mesh.m_SubMeshes[0].indexCount; i += 3)
    {
        const Vector3f a = PositionOf(mesh, indices[i]), b = PositionOf(mesh, indices[i + 1]), c = PositionOf(mesh, indices[i + 2]);
        // Half the absolute cross product of two edges, so the winding of a triangle does not
        // matter. Overlapping triangles would count twice and push the sum towards the upper
        // limit.
        area += std::fabs(double((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y))) * 0.5;
    }
    // A disc filling the 64-pixel square, pushed out by a pixel: close to its area, well below the square's.
    const double radius = 32.0 / ppu, square = 0.64 * 0.64;
    // In units the disc covers about 0.322 and the square 0.4096, so the sum must lie between
    // about 0.306 and 0.369. A plain quad would fail the upper limit, and a mesh that cuts off
    // much of the disc the lower one.
    EXPECT_GT(area, 3.14159 * radius * radius * 0.95);
    EXPECT_LT(area, square * 0.9) << area;
    // Coordinates follow from the positions as for the quad: every vertex samples inside the texture.
    ASSERT_TRUE(sprite->PrepareForDrawing());
    for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
    {
        const Vector2f uv = UVOf(sprite->GetRenderData().PeekMeshData(), int(v));
        // The margin of 0.02 is 1.28 pixels of 64, enough for an outline pushed out by one pixel
        // (about 0.016) past the edge of the texture.
        EXPECT_TRUE(uv.x >= -0.02f && uv.x <= 1.02f && uv.y >= -0.02f && uv.y <= 1.02f) << v;
    }

    // No triangles (a fully transparent texture) gives the whole rectangle as the quad.
    Texture2D* clear = NewTexture(32, 32);
    std::vector<ColorRGBA32> transparent(32 * 32, ColorRGBA32(0, 0, 0, 0));
    clear->SetPixels32(0, transparent.data(), int(transparent.size()));
    Sprite* empty = Produce<Sprite>();
    // Finding no outline is not an error: creation still succeeds.
    ASSERT_TRUE(empty->Initialize(clear, SpriteRect{0, 0, 32, 32}, Vector2f(0.5f, 0.5f), ppu, 1, Vector4f(0, 0, 0, 0), kSpriteMeshTypeTight));
    const SharedMeshData& quad = empty->GetRenderData().PeekMeshData();
    EXPECT_EQ(quad.GetVertexCount(), 4u);
    EXPECT_EQ(quad.GetIndexCount(), 6u);
    EXPECT_TRUE(IsDrawableSpriteMesh(quad));
    // 32 pixels at 100 per unit are 0.32 units, so the top left corner lies 0.16 from the centre
    // on both axes.
    EXPECT_EQ(PositionOf(quad, 0), Vector3f(-0.16f, 0.16f, 0));
}
