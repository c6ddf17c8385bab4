/*
 * Checks how a mesh filter and a mesh renderer on one game object share a mesh, and what the
 * renderer then puts into the render queue. The filter passes its mesh id to the renderer, which
 * caches the mesh, takes its bounds from it and follows its changes. Queue nodes hold a reference
 * to the mesh's shared data until the queue is destroyed. The later tests cover static batch
 * ranges, the stored form of the components and the material list.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshGpuBuffers.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include <cstring>

namespace
{
class MeshRendererTest : public MeshTestBase
{
protected:
    // The game objects go before the base fixture cleans up, while the meshes their components
    // name still exist.
    void TearDown() override
    {
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        MeshTestBase::TearDown();
    }
    GameObject* NewGameObject(bool withRenderer)
    {
        // The component names end at the first null, so without a renderer the list stops after
        // the filter.
        GameObject* go = CreateGameObject("Tile", "Transform", "MeshFilter", withRenderer ? "MeshRenderer" : nullptr, nullptr);
        m_GameObjects.push_back(go);
        return go;
    }
    // Holds what NewGameObject made. TearDown destroys each entry, so a test must not destroy one
    // itself.
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(MeshRendererTest, RendererAddedAfterTheFilterGetsItsMesh)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    GameObject* go = NewGameObject(false);
    MeshFilter* filter = go->FindComponent<MeshFilter>();
    ASSERT_NE(nullptr, filter);
    filter->SetSharedMesh(mesh->GetInstanceID());
    // The filter had its mesh before this renderer existed, so the renderer must fetch the id when
    // it is added; no later call hands it over.
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponents(*go, MeshRenderer::GetTypeRecordStatic(), nullptr, nullptr));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetSharedMeshID());
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    EXPECT_EQ(mesh->GetLocalAABB(), renderer->GetLocalAABB());

    // Bounds follow the mesh's changes.
    const Vector3f far[4] = {Vector3f(10, 0, 0), Vector3f(20, 0, 0), Vector3f(30, 0, 0), Vector3f(40, 0, 0)};
    // Going from 3 to 4 vertices makes the mesh compute new bounds. The renderer picks them up
    // without being asked: (10 + 40) / 2 = 25.
    mesh->SetVertices(far, 4);
    EXPECT_EQ(Vector3f(25, 0, 0), renderer->GetLocalAABB().GetCenter());
}

TEST_F(MeshRendererTest, DeletedMeshEmitsNothingAndZeroesTheBounds)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    GameObject* go = NewGameObject(true);
    go->FindComponent<MeshFilter>()->SetSharedMesh(mesh->GetInstanceID());
    MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
    {
        // The queue lives in its own block, because its destruction is what drops the reference
        // count from 2 back to 1.
        RenderNodeQueue queue;
        // The return value is the index of the new node, 0 in an empty queue.
        EXPECT_EQ(0, renderer->AppendRenderNode(queue));
        ASSERT_EQ(1u, queue.nodes.size());
        const MeshRenderingData& data = *static_cast<const MeshRenderingData*>(queue.nodes[0].meshData);
        EXPECT_EQ(&mesh->GetSharedMeshData(), data.shared);
        EXPECT_EQ(2, mesh->GetSharedMeshData().GetRefCount());
        queue.nodes[0].drawCallback(device, queue, 0, 0);
        ASSERT_EQ(1u, device.draws.size());
        EXPECT_EQ(3, device.draws[0].ranges[0].indexCount);
    }
    EXPECT_EQ(1, mesh->GetSharedMeshData().GetRefCount());   // the queue's clean-up released the payload
    Destroy(mesh);
    // The renderer must not keep a pointer to the destroyed mesh. With no mesh its bounds are
    // zero, and appending returns -1 and adds no node.
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(AABB::zero, renderer->GetLocalAABB());
    RenderNodeQueue queue;
    EXPECT_EQ(-1, renderer->AppendRenderNode(queue));
}

// The static-batch draw joins the nodes of one geometry only: each renderer's node names its mesh by the mesh's id.
TEST_F(MeshRendererTest, NodesCarryTheirMeshsIdAsTheirGeometry)
{
    Mesh* first = MakeMesh(3, {0, 1, 2});
    Mesh* second = MakeMesh(3, {0, 1, 2});
    // Both meshes go through PostLoad before their ids are read; the checks need ids that are not
    // 0 and differ from each other.
    first->PostLoad(0);
    second->PostLoad(0);
    ASSERT_NE(0u, first->GetMeshID());
    ASSERT_NE(first->GetMeshID(), second->GetMeshID());
    RenderNodeQueue queue;
    for (Mesh* mesh : {first, second, first})
    {
        MeshRenderer* renderer = NewGameObject(true)->FindComponent<MeshRenderer>();
        renderer->SetSharedMesh(mesh->GetInstanceID());
        // A range of one submesh marks the renderer as static batched; without it the node would
        // not carry the id checked below.
        renderer->SetStaticBatchInfo(0, 1);
        ASSERT_GE(renderer->AppendRenderNode(queue), 0);
    }
    ASSERT_EQ(3u, queue.nodes.size());
    EXPECT_TRUE(queue.nodes[0].staticBatched);
    EXPECT_EQ(int32_t(first->GetMeshID()), queue.nodes[0].staticBatchId);
    EXPECT_EQ(int32_t(second->GetMeshID()), queue.nodes[1].staticBatchId);
    // Nodes 0 and 2 come from different renderers but the same mesh, so they must carry the same
    // id.
    EXPECT_EQ(queue.nodes[0].staticBatchId, queue.nodes[2].staticBatchId);
}

TEST_F(MeshRendererTest, InstantiatedMeshIsMadeOnceAndKeepsTheStaticBatchRange)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->SetObjectName("Rock");
    GameObject* go = NewGameObject(true);
    MeshFilter* filter = go->FindComponent<MeshFilter>();
    filter->SetSharedMesh(mesh->GetInstanceID());
    MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
    renderer->SetStaticBatchInfo(2, 2);
    // The first call copies the shared mesh, names the copy after it and makes the filter its
    // owner.
    Mesh* instance = filter->GetInstantiatedMesh();
    // Hands the copy to the fixture, which has not made it and would not know to destroy it.
    m_Objects.push_back(instance);
    ASSERT_NE(mesh, instance);
    EXPECT_STREQ("Rock Instance", instance->GetObjectName());
    EXPECT_EQ(filter->GetInstanceID(), instance->GetOwner());
    EXPECT_EQ(3u, instance->GetVertexCount());
    // The filter has switched the renderer to the copy, and the batch range set earlier must
    // survive that change of mesh.
    EXPECT_EQ(instance->GetInstanceID(), renderer->GetSharedMeshID());
    EXPECT_EQ(2, renderer->GetStaticBatchFirstSubMesh());
    EXPECT_EQ(2, renderer->GetStaticBatchSubMeshCount());
    // A second call returns the same copy; another one would leak the first and lose the edits
    // made to it.
    EXPECT_EQ(instance, filter->GetInstantiatedMesh());
}

TEST_F(MeshRendererTest, StaticBatchBoundsAndMaterialSubMeshes)
{
    Mesh* mesh = MakeMesh(8);
    mesh->ResizeSubMeshes(4, false);
    const uint16_t a[3] = {0, 1, 2}, b[3] = {3, 4, 5}, c[3] = {5, 6, 7};
    mesh->SetIndices(a, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->SetIndices(b, 3, 2, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->SetIndices(c, 3, 3, kPrimitiveTriangles, Mesh::kIndices16Bit);
    GameObject* go = NewGameObject(true);
    MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
    renderer->SetSharedMesh(mesh->GetInstanceID());
    // The range starts at submesh 2 and has two, so submeshes 0 and 1 must not count towards the
    // bounds.
    renderer->SetStaticBatchInfo(2, 2);
    renderer->UpdateLocalBounds();
    // Submeshes 2 and 3 span vertices 3 to 7: x from 3 to 7, y from 6 to 14.
    EXPECT_EQ(Vector3f(5, 10, 0), renderer->GetLocalAABB().GetCenter());
    // The extent is half the size: (7 - 3) / 2 = 2 and (14 - 6) / 2 = 4.
    EXPECT_EQ(Vector3f(2, 4, 0), renderer->GetLocalAABB().GetExtent());
    // Material 5 lies past the range, so it falls back to the last submesh in it, 2 + 2 - 1 = 3.
    EXPECT_EQ(3, renderer->GetSubMeshIndexForMaterial(5));
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetStaticBatchMesh());
}

TEST_F(MeshRendererTest, FilterAndRendererStoredForms)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    GameObject* go = NewGameObject(true);
    MeshFilter* filter = go->FindComponent<MeshFilter>();
    filter->SetSharedMesh(mesh->GetInstanceID());
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*filter), tree, 0);
    std::vector<std::string> names;
    // The children of the root are the stored fields in their order, so this pins both the names
    // and the layout.
    for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.FieldName());
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Mesh"}), names);
    TypeTree rendererTree;
    GenerateTypeTree(static_cast<Object&>(*go->FindComponent<MeshRenderer>()), rendererTree, 0);
    TypeTreeNodeRef last{};
    // The walk ends with the last child in hand, the field that the stored form must end with.
    for (TypeTreeNodeRef child = rendererTree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        last = child;
    EXPECT_STREQ("m_AdditionalVertexStreams", last.FieldName());
}
}  // namespace

namespace
{
// Bytes after the component part ("m_GameObject": a 4-byte file index and an 8-byte path id).
const size_t kEnabledByte = 12;
}  // namespace

TEST_F(MeshRendererTest, PackedSettingsKeepTheirBitsAndCutWideValues)
{
    GameObject* go = NewGameObject(true);
    MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter cache(bytes);
        ASSERT_GE(WriteObjectToCache(*renderer, cache, 0), 0);
    }
    // A new renderer: enabled, the five settings 1, then the lightmap indices 65535.
    const uint8_t defaults[] = {1, 1, 1, 1, 1, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_GE(bytes.size(), kEnabledByte + sizeof(defaults));
    EXPECT_EQ(std::memcmp(bytes.data() + kEnabledByte, defaults, sizeof(defaults)), 0);

    // Stored cast shadows 7 and reflection probe usage 4 lose their upper bits; receive shadows 0
    // clears bit 8 alone (bits outside the settings, here 9, 12 and 13, stay).
    bytes[kEnabledByte + 1] = 7;
    bytes[kEnabledByte + 2] = 0;
    bytes[kEnabledByte + 5] = 4;
    // The extra bits are set before the read, to show that loading replaces the bits of the
    // settings and leaves the others.
    renderer->SetPackedSettingsForTest(renderer->GetPackedSettings() | (1u << 9) | (1u << 12) | (1u << 13));
    {
        MemoryCacheReader cache(bytes);
        ASSERT_TRUE(ReadObjectFromCache(*renderer, cache, 0, bytes.size(), 0, kMemRenderer));
    }
    // Two bits are kept: 7 & 3 = 3, while 4 & 3 = 0 for the reflection probe usage below.
    EXPECT_EQ(renderer->GetCastShadows(), 3);
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(renderer->GetReflectionProbeUsage(), 0);
    EXPECT_EQ(renderer->GetMotionVectors(), 1);
    EXPECT_EQ(renderer->GetLightProbeUsage(), 1);
    // Cast shadows fill bits 6 and 7, bit 8 is clear, and bits 10 and 16 come from settings still
    // stored as 1. Bits 9, 12 and 13 are the ones set before the read.
    EXPECT_EQ(renderer->GetPackedSettings(), (3u << 6) | (1u << 9) | (1u << 10) | (1u << 12) | (1u << 13) | (1u << 16));
}

TEST_F(MeshRendererTest, ResettingTheMaterialListLeavesOneSlot)
{
    MeshRenderer* renderer = NewGameObject(true)->FindComponent<MeshRenderer>();
    renderer->SetMaterialCount(3);
    renderer->SetMaterialInstanceID(0, 42);
    renderer->SetStaticBatchInfo(0, 3);
    // The reset cuts three slots to one but keeps the material in slot 0, and shortens the batch
    // range from 3 to 1 to match.
    renderer->ResetMaterialList();
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), 42);
    EXPECT_EQ(renderer->GetStaticBatchSubMeshCount(), 1);
    // An empty list grows to one slot, and that slot names no material: its id is 0.
    renderer->SetMaterialCount(0);
    renderer->ResetMaterialList();
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), 0);
    // The checks cut a static batch range longer than the material list.
    renderer->SetStaticBatchInfo(0, 5);
    renderer->CheckConsistency();
    EXPECT_EQ(renderer->GetStaticBatchSubMeshCount(), 1);
}
