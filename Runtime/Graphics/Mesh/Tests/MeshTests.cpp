/*
 * Checks a mesh's life from creation to deletion: default state, id assignment in PostLoad, delete
 * notifications, copy-on-write of the shared payload, and release of the CPU copies of unreadable
 * meshes. The fixture supplies a fresh id generator and a recording device for each test, so ids
 * start at 1 and uploads need no real graphics device. Meshes made through it are deleted in
 * TearDown unless a test destroys them earlier.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
class MeshTest : public MeshTestBase
{
};

TEST_F(MeshTest, CreatedMeshHasOneEmptySubMeshAndIdsComeFromPostLoad)
{
    Mesh* a = NewMesh();
    EXPECT_EQ(1u, a->CountSubMeshes());
    EXPECT_EQ(0u, a->GetVertexCount());
    EXPECT_TRUE(a->IsReadable());
    EXPECT_EQ(kMeshVerticesDirty | kMeshIndicesDirty, a->GetStateBits());
    // Zero until PostLoad assigns an id.
    EXPECT_EQ(0u, a->GetMeshID());
    EXPECT_TRUE(a->ClassFlagQuery());

    Mesh* b = NewMesh();
    Mesh* c = NewMesh();
    a->PostLoad(0);
    b->PostLoad(0);
    c->PostLoad(0);
    EXPECT_EQ(1u, a->GetMeshID());
    EXPECT_EQ(2u, b->GetMeshID());
    EXPECT_EQ(3u, c->GetMeshID());
    // Deleting b gives id 2 back, and the next PostLoad hands it out again instead of moving on to
    // 4.
    Destroy(b);
    Mesh* d = NewMesh();
    d->PostLoad(0);
    EXPECT_EQ(2u, d->GetMeshID());
}

TEST_F(MeshTest, DeleteMessageCarriesTheMeshAndListenersHearOfIt)
{
    struct Listener : MeshListener
    {
        std::vector<std::string> calls;
        void OnMeshDeleted(Mesh&) override { calls.push_back("deleted"); }
        void OnMeshChanged(Mesh&) override { calls.push_back("changed"); }
    } listener;
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    TestObject* receiver = NewReceiver();
    MeshUserNode node(receiver);
    mesh->AddObjectUser(node);
    mesh->AddListener(listener);
    mesh->RecalculateBounds();
    // Dropped so that the single message expected below can only come from the deletion.
    ReceivedMeshMessages().clear();
    Destroy(mesh);
    ASSERT_EQ(1u, ReceivedMeshMessages().size());
    EXPECT_EQ("OnDidModifyMeshDelete", ReceivedMeshMessages()[0].name);
    // The mesh is already gone here; its address is only compared, not followed.
    EXPECT_EQ(static_cast<Object*>(mesh), ReceivedMeshMessages()[0].argument);
    EXPECT_EQ((std::vector<std::string>{"changed", "deleted"}), listener.calls);
    EXPECT_FALSE(node.IsLinked());
    EXPECT_FALSE(listener.node.IsLinked());
}

TEST_F(MeshTest, SharedPayloadIsCopiedOnEditAndFreedAtItsLastRelease)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    SharedMeshData* held = mesh->AcquireSharedMeshData();
    // One reference belongs to the mesh and one to this test, so the edit below must move the mesh
    // to its own copy.
    EXPECT_EQ(2, held->GetRefCount());
    const Vector3f moved[3] = {Vector3f(9, 9, 9), Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
    mesh->SetVertices(moved, 3);
    EXPECT_NE(held, &mesh->GetSharedMeshData());
    EXPECT_EQ(1, held->GetRefCount());
    // The node still reads the snapshot it took.
    float x;
    std::memcpy(&x, held->vertexData.ChannelAccessConst(0).pointer, 4);
    EXPECT_EQ(0.0f, x);
    std::memcpy(&x, mesh->GetVertexData().ChannelAccessConst(0).pointer, 4);
    EXPECT_EQ(9.0f, x);
    held->Release();

    // Without another holder an edit works in place.
    SharedMeshData* before = &mesh->GetSharedMeshData();
    mesh->SetVertices(moved, 3);
    EXPECT_EQ(before, &mesh->GetSharedMeshData());
}

TEST_F(MeshTest, PostLoadOfAnUnreadableMeshDropsTheCopiesButKeepsTheCount)
{
    Mesh* mesh = MakeMesh(4, {0, 1, 2});
    mesh->SetIsReadable(false);
    mesh->PostLoad(0);
    EXPECT_EQ(4u, mesh->GetVertexCount());
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());
    EXPECT_EQ(1u, mesh->CountSubMeshes());
    EXPECT_EQ(3u, mesh->GetSubMesh(0).indexCount);
    EXPECT_NE(nullptr, mesh->GetMeshBuffers().streams[0].buffer);   // uploaded before they went

    // Keeping vertices holds back the vertex data only; the index buffer is still dropped.
    Mesh* kept = MakeMesh(4, {0, 1, 2});
    kept->SetIsReadable(false);
    kept->SetKeepVertices(true);
    kept->PostLoad(0);
    EXPECT_NE(nullptr, kept->GetVertexData().GetDataPtr());
    EXPECT_TRUE(kept->GetSharedMeshData().m_IndexBuffer.empty());
}
}  // namespace
