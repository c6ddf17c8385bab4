// Render node preparation: job counts and ranges, records filled in jobs in place and compacted, the
// main-thread follow-ups (appended after the compacted records, job by job), types without functions,
// nodes pending removal, material collection (the fallback, strict collection) and sorting keys.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/MeshRendererPreparation.h"
#include "Runtime/Camera/ProjectorNodes.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class RenderNodePreparationTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        shaders.Start();
        material = shaders.NewFlatMaterial();
        m_Saved = GetRendererTypeCallbacks(kRendererTypeMesh);
        InstallMeshRendererPreparation();
    }
    void TearDown() override
    {
        if (IsJobSystemInitialized())
            CleanupJobSystem();
        RegisterRendererTypeCallbacks(kRendererTypeMesh, m_Saved.mainThreadFill, m_Saved.jobFill, m_Saved.begin, m_Saved.end);
        CameraTest::TearDown();
        shaders.Stop();
    }
    MeshRenderer* NewDrawnRenderer(int i)
    {
        MeshRenderer* renderer = NewRenderer(Vector3f(float(i % 40) * 0.02f - 0.4f, float(i / 40) * 0.02f - 0.4f, 0), 0);
        renderer->SetMaterialInstanceID(0, material->GetInstanceID());
        renderer->BoundsChanged();
        return renderer;
    }
    std::vector<MeshRenderer*> NewDrawnRenderers(int count)
    {
        std::vector<MeshRenderer*> renderers;
        for (int i = 0; i < count; ++i)
            renderers.push_back(NewDrawnRenderer(i));
        return renderers;
    }
    static void Cull(CullResults& results) { CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results); }
    // The renderers of the visible nodes, in visible order.
    static std::vector<Renderer*> VisibleRenderers(const CullResults& results)
    {
        std::vector<Renderer*> renderers;
        for (int32_t index : results.visibleDynamic)
            renderers.push_back(GetRendererRegistry().GetDynamicNodes()[index].renderer);
        return renderers;
    }
    static std::vector<Renderer*> NodeRenderers(const RenderNodeQueue& queue, size_t from = 0)
    {
        std::vector<Renderer*> renderers;
        for (size_t i = from; i < queue.nodes.size(); ++i)
            renderers.push_back(queue.nodes[i].renderer);
        return renderers;
    }
    ShaderWorld shaders;
    Material* material = nullptr;
    RendererTypeCallbacks m_Saved;
};

TEST_F(RenderNodePreparationTest, NoVisibleNodeSchedulesNothing)
{
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(3, RenderNode());
    RenderNodeList lists[kRenderNodeListCount];
    VisibleNodeList visible[kRenderNodeListCount];
    EXPECT_EQ(ScheduleRenderNodePreparation(queue, lists, visible, nullptr, 0), nullptr);
    EXPECT_EQ(queue.nodes.size(), 3u);
    EXPECT_FALSE(FinishRenderNodePreparation(nullptr));
}

TEST_F(RenderNodePreparationTest, JobsTakeAtLeast128NodesInEqualRanges)
{
    InitializeJobSystem(3);
    struct Case
    {
        int visible;
        int jobs;
        int perJob;
    };
    for (const Case& c : {Case{1000, 8, 125}, Case{100, 1, 100}, Case{129, 2, 65}})
    {
        // Nodes without renderers: the default fills leave them to the main thread, which writes nothing.
        std::vector<SceneNode> nodes(size_t(c.visible), SceneNode{});
        std::vector<int32_t> indices;
        for (int i = 0; i < c.visible; ++i)
            indices.push_back(i);
        RenderNodeList lists[kRenderNodeListCount];
        VisibleNodeList visible[kRenderNodeListCount];
        lists[1].nodes = nodes.data();
        lists[1].count = c.visible;
        visible[1].indices = indices.data();
        visible[1].count = c.visible;
        RenderNodeQueue queue;
        RenderNodePreparation* preparation = ScheduleRenderNodePreparation(queue, lists, visible, nullptr, 0);
        ASSERT_NE(preparation, nullptr);
        EXPECT_EQ(preparation->jobCount, c.jobs) << c.visible;
        EXPECT_EQ(preparation->ranges[0].count, c.perJob) << c.visible;
        EXPECT_EQ(preparation->ranges[c.jobs - 1].start + preparation->ranges[c.jobs - 1].count, c.visible);
        // Nothing was written: the queue keeps the size it had.
        EXPECT_FALSE(FinishRenderNodePreparation(preparation));
        EXPECT_EQ(queue.nodes.size(), 0u);
    }
}

TEST_F(RenderNodePreparationTest, ReadyRenderersAreFilledInJobsAndDrawInTheSameOrderAsOnOneThread)
{
    std::vector<MeshRenderer*> renderers = NewDrawnRenderers(600);
    std::vector<Renderer*> oneThread;
    {
        CullResults results;
        Cull(results);
        ASSERT_EQ(results.nodes.nodes.size(), 600u);
        for (const VisibleDrawRecord& record : results.records)
            oneThread.push_back(results.nodes.nodes[size_t(record.nodeIndex)].renderer);
        EXPECT_EQ(oneThread, VisibleRenderers(results));
    }
    InitializeJobSystem(4);
    CullResults results;
    Cull(results);
    // Everything was ready: no follow-ups, every record made by the jobs.
    EXPECT_TRUE(results.followUps.empty());
    ASSERT_EQ(results.nodes.nodes.size(), 600u);
    EXPECT_EQ(results.nodes.preparedCount, 600);
    std::vector<Renderer*> jobs;
    for (const VisibleDrawRecord& record : results.records)
        jobs.push_back(results.nodes.nodes[size_t(record.nodeIndex)].renderer);
    EXPECT_EQ(jobs, oneThread);
    for (const RenderNode& node : results.nodes.nodes)
    {
        ASSERT_EQ(node.materialCount, 1);
        EXPECT_EQ(node.materials[0].material, material);
        EXPECT_EQ(node.materials[0].customRenderQueue, -1);
    }
}

TEST_F(RenderNodePreparationTest, KeptResultsReuseTheirScratchBlocksAcrossJobsFrameAfterFrame)
{
    // Records of several blocks per job: the kept queue's blocks must all go back to the jobs each frame, or a job
    // takes a new block every frame and the queue keeps one more spare each time. (Allocations are not counted here:
    // the job system's group pool grows with the workers' timing; the stereo tests count a frame without workers.)
    std::vector<MeshRenderer*> renderers = NewDrawnRenderers(1200);
    InitializeJobSystem(1);  // four jobs of 300 nodes
    CullResults results;
    size_t blocks = 0;
    for (int frame = 0; frame < 6; ++frame)
    {
        results.Clear();
        Cull(results);
        ASSERT_EQ(results.nodes.nodes.size(), 1200u);
        if (frame == 1)
            blocks = results.nodes.scratch.BlockCount() + results.nodes.scratch.SpareCount();
    }
    EXPECT_GT(blocks, 4u) << "more blocks than jobs";
    EXPECT_EQ(results.nodes.scratch.BlockCount() + results.nodes.scratch.SpareCount(), blocks);
}

TEST_F(RenderNodePreparationTest, FollowUpsAreAppendedAfterTheCompactedRecordsJobByJob)
{
    std::vector<MeshRenderer*> renderers = NewDrawnRenderers(300);
    {
        CullResults warm;
        Cull(warm);
    }
    InitializeJobSystem(3);
    // Three jobs of 100: a renderer of each waits for an upload and is left to the main thread.
    Mesh* extra = MakeMesh(4);
    CullResults probe;
    Cull(probe);
    const std::vector<Renderer*> visible = VisibleRenderers(probe);
    std::vector<Renderer*> unready = {visible[10], visible[150], visible[250]};
    for (Renderer* renderer : unready)
        static_cast<MeshRenderer*>(renderer)->SetAdditionalVertexStreams(extra->GetInstanceID());

    CullResults results;
    Cull(results);
    EXPECT_EQ(std::vector<Renderer*>(results.followUps.begin(), results.followUps.end()), unready);
    ASSERT_EQ(results.nodes.nodes.size(), 300u);
    EXPECT_EQ(NodeRenderers(results.nodes, 297), unready);
    // Every visible renderer has exactly one record.
    std::vector<Renderer*> all = NodeRenderers(results.nodes);
    std::sort(all.begin(), all.end());
    std::vector<Renderer*> expected = visible;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST_F(RenderNodePreparationTest, TypesWithoutFunctionsAreFilledOnTheMainThreadInVisibleOrder)
{
    RegisterRendererTypeCallbacks(kRendererTypeMesh, nullptr, nullptr);
    NewDrawnRenderers(5);
    for (int frame = 0; frame < 2; ++frame)
    {
        CullResults results;
        Cull(results);
        const std::vector<Renderer*> visible = VisibleRenderers(results);
        ASSERT_EQ(visible.size(), 5u);
        EXPECT_EQ(std::vector<Renderer*>(results.followUps.begin(), results.followUps.end()), visible);
        EXPECT_EQ(NodeRenderers(results.nodes), visible);
    }
}

TEST_F(RenderNodePreparationTest, NodesPendingRemovalGetNoRecord)
{
    RegisterRendererTypeCallbacks(kRendererTypeMesh, nullptr, nullptr);
    NewDrawnRenderers(4);
    CullResults culled;
    Cull(culled);
    RendererRegistry& registry = GetRendererRegistry();
    std::vector<SceneNode> nodes(registry.GetDynamicNodes(), registry.GetDynamicNodes() + registry.GetDynamicNodeCount());
    nodes[size_t(culled.visibleDynamic[1])].flags |= kSceneNodeRemovalPending;
    RenderNodeList lists[kRenderNodeListCount];
    VisibleNodeList visible[kRenderNodeListCount];
    lists[1].nodes = nodes.data();
    lists[1].count = int32_t(nodes.size());
    visible[1].indices = culled.visibleDynamic.data();
    visible[1].count = int32_t(culled.visibleDynamic.size());
    RenderNodeQueue queue;
    dynamic_array<Renderer*> followedUp(kMemTempAlloc);
    EXPECT_TRUE(FinishRenderNodePreparation(ScheduleRenderNodePreparation(queue, lists, visible, nullptr, 0), &followedUp));
    std::vector<Renderer*> expected = VisibleRenderers(culled);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(NodeRenderers(queue), expected);
    EXPECT_EQ(std::vector<Renderer*>(followedUp.begin(), followedUp.end()), expected);
}

TEST_F(RenderNodePreparationTest, MissingMaterialsTakeTheFallbackAndStrictCollectionDropsItsReferences)
{
    MeshRenderer* renderer = NewDrawnRenderer(0);
    renderer->SetMaterialCount(2);
    renderer->SetMaterialInstanceID(1, 0);
    const int32_t before = material->GetSharedData()->GetRefCount();
    RenderNodeScratch scratch(kMemRenderer);
    {
        // The fallback is not made yet: a job may not make it.
        RenderNode node;
        EXPECT_FALSE(RenderNode::CollectMaterialsStrict(*renderer, scratch, node));
        EXPECT_EQ(node.materialCount, 0);
        EXPECT_EQ(material->GetSharedData()->GetRefCount(), before);
    }
    RenderNode node;
    RenderNode::CollectMaterials(*renderer, scratch, node);
    ASSERT_EQ(node.materialCount, 2);
    EXPECT_EQ(node.materials[0].material, material);
    EXPECT_EQ(node.materials[1].material, GetDefaultMaterial());
    EXPECT_EQ(node.materials[1].customRenderQueue, -1);
    EXPECT_EQ(material->GetSharedData()->GetRefCount(), before + 1);
    node.ReleaseMaterials();
    EXPECT_EQ(material->GetSharedData()->GetRefCount(), before);

    // Now the fallback is built, strict collection takes it; a slot naming no loaded object fails.
    RenderNode strict;
    EXPECT_TRUE(RenderNode::CollectMaterialsStrict(*renderer, scratch, strict));
    EXPECT_EQ(strict.materials[1].material, GetDefaultMaterial());
    strict.ReleaseMaterials();
    renderer->SetMaterialInstanceID(1, 0x7FFFFF00);
    RenderNode missing;
    EXPECT_FALSE(RenderNode::CollectMaterialsStrict(*renderer, scratch, missing));
    EXPECT_EQ(material->GetSharedData()->GetRefCount(), before);
    // The non-strict form keeps the node with the fallback.
    RenderNode kept;
    RenderNode::CollectMaterials(*renderer, scratch, kept);
    EXPECT_EQ(kept.materials[1].material, GetDefaultMaterial());
    kept.ReleaseMaterials();

    // No materials: no entries and no scratch.
    renderer->SetMaterialCount(0);
    const size_t used = scratch.UsedInCurrentBlock();
    RenderNode none;
    EXPECT_TRUE(RenderNode::CollectMaterialsStrict(*renderer, scratch, none));
    EXPECT_EQ(none.materials, nullptr);
    EXPECT_EQ(scratch.UsedInCurrentBlock(), used);
}

TEST_F(RenderNodePreparationTest, SortingKeysOrderByLayerValueThenOrderAsUnsignedNumbers)
{
    EXPECT_EQ(Renderer::ComposeSortingKey(0, 0), 0x80008000u);
    EXPECT_LT(Renderer::ComposeSortingKey(-1, 4), Renderer::ComposeSortingKey(-1, 5));
    EXPECT_LT(Renderer::ComposeSortingKey(-1, 5), Renderer::ComposeSortingKey(0, -5));
    EXPECT_LT(Renderer::ComposeSortingKey(0, -1), Renderer::ComposeSortingKey(0, 0));
    EXPECT_LT(Renderer::ComposeSortingKey(-32768, 32767), Renderer::ComposeSortingKey(32767, -32768));
    // The record carries the renderer's key.
    MeshRenderer* renderer = NewDrawnRenderer(0);
    renderer->SetSortingLayerValue(-1);
    renderer->SetSortingOrder(5);
    CullResults results;
    Cull(results);
    ASSERT_EQ(results.nodes.nodes.size(), 1u);
    EXPECT_EQ(results.nodes.nodes[0].sortingKey, Renderer::ComposeSortingKey(-1, 5));
    EXPECT_EQ(results.nodes.nodes[0].instanceID, renderer->GetInstanceID());
}
}  // namespace

// Projectors asked for: one record per projector after the prepared records, in key order, holding the records it
// touches and one reference on its material's data (given back by the queue's clean-up). A projector without a
// material or whose ignored layers hide every record adds nothing; without the flag no projector is appended.
TEST_F(RenderNodePreparationTest, ProjectorsAppendOneRecordEachInKeyOrderAfterThePreparedOnes)
{
    NewDrawnRenderers(3);
    ProjectorRecord near, far, bare, blind;
    for (ProjectorRecord* p : {&near, &far, &bare, &blind})
    {
        p->nearClip = 1.0f;
        p->farClip = 11.0f;
        p->material = material;
        // Five units behind the renderers, looking at them along +z.
        p->worldToProjector.SetTranslation(Vector3f(0, 0, 5));
    }
    bare.material = nullptr;
    blind.ignoreLayers = 1u;
    AddProjector(20, &far);
    AddProjector(10, &near);
    AddProjector(5, &bare);
    AddProjector(30, &blind);
    SharedMaterialData* shared = material->AcquireSharedData();
    ASSERT_NE(shared, nullptr);
    const int32_t before = shared->GetRefCount();
    {
        CullResults results;
        CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
        const int32_t prepared = results.nodes.preparedCount;
        EXPECT_EQ(prepared, 3);
        EXPECT_EQ(results.nodes.projectorCount, 2);
        ASSERT_EQ(results.nodes.nodes.size(), size_t(prepared + 2));
        for (int k = 0; k < 2; ++k)
        {
            const RenderNode& node = results.nodes.nodes[size_t(prepared + k)];
            EXPECT_EQ(node.layer, k == 0 ? 10 : 20);
            EXPECT_EQ(node.kindWord, 1);
            EXPECT_EQ(node.renderer, nullptr);
            const ProjectorCustomData* data = static_cast<const ProjectorCustomData*>(node.customData);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->recordCount, 3);
            EXPECT_EQ(data->material, material);
        }
        // The draw records stay the renderers' own.
        EXPECT_EQ(results.records.size(), 3u);
        EXPECT_EQ(shared->GetRefCount(), before + 2 + 3);
    }
    EXPECT_EQ(shared->GetRefCount(), before);
    shared->Release();
    RenderNodeQueue queue;
    const int32_t visible[] = {0, 1, 2};
    PrepareRenderNodes(visible, 3, 0, queue);
    EXPECT_EQ(queue.projectorCount, 0);
    EXPECT_EQ(queue.nodes.size(), 3u);
    for (int32_t key : {5, 10, 20, 30})
        RemoveProjector(key);
}
