// Intermediate renderers: their settings, the records a canvas batch writes and draws, the references those records
// hold, and what a camera pass takes from the camera's and the global lists.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRendererCulling.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// The fixture owns one reference to each buffer and sheet it makes, and the tests below include
// these in their expected counts. Renderers belong to the canvas list named owner and are also
// entered in a camera's list or the global one.
class IntermediateRendererTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        vertices = SharedGeometryBuffer::Create(device->CreateBuffer(Desc(96, kGfxBufferTargetVertex), nullptr, 0));
        indices = SharedGeometryBuffer::Create(device->CreateBuffer(Desc(12, kGfxBufferTargetIndex), nullptr, 0));
    }
    void TearDown() override
    {
        // The renderers go first and drop their references, then the fixture drops its own. The
        // base comes last because the final release of a buffer deletes it on the device.
        owner.DestroyAll();
        ClearAllIntermediateRendererLists();
        for (ShaderPropertySheet* sheet : sheets)
            sheet->Release();
        vertices->Release();
        indices->Release();
        ShaderRuntimeTest::TearDown();
    }
    static GfxBufferDesc Desc(uint64_t size, uint32_t target)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        return desc;
    }
    // The start of a range is given in bytes, not in indices.
    static DrawBuffersRange Range(int32_t firstIndexByte, int32_t indexCount)
    {
        DrawBuffersRange range;
        range.topology = 0;
        range.firstIndexByte = firstIndexByte;
        range.indexCount = indexCount;
        return range;
    }
    ShaderPropertySheet* Sheet()
    {
        sheets.push_back(VELMO_NEW(ShaderPropertySheet, kMemShader)(kMemShader));
        return sheets.back();
    }
    // Camera id 0 puts the renderer in the global list, and any other id in that camera's own
    // list. The renderer starts without sub-batches, so it emits nothing until one is added.
    CanvasBatchIntermediateRenderer* Make(int32_t cameraID = 0, int32_t material = 0, uint32_t layer = 5,
                                          const AABB& bounds = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 0.1f)))
    {
        return CanvasBatchIntermediateRenderer::Create(owner, vertices, 0x89, 44, indices, Matrix4x4f(), layer, 0, bounds, material, false, 7,
                                                       cameraID);
    }
    // An orthographic camera at the origin looking down +z, seeing 0.3 to 100 units.
    CullingParameters Parameters(uint32_t mask = 0xFFFFFFFFu)
    {
        Matrix4x4f projection;
        projection.SetOrthographic(-10, 10, -10, 10, 0.3f, 100.0f);
        Matrix4x4f view;
        // View space looks down -z, so z is flipped: a box at world z 5 lies at view z -5, within
        // the 0.3 to 100 range.
        view.SetScale(Vector3f(1, 1, -1));
        CullingParameters parameters;
        InitCullingParametersFromMatrix(projection * view, mask, parameters);
        return parameters;
    }

    CanvasBatchRendererList owner;
    SharedGeometryBuffer* vertices = nullptr;
    SharedGeometryBuffer* indices = nullptr;
    std::vector<ShaderPropertySheet*> sheets;
};

TEST_F(IntermediateRendererTest, ALayerOf32OrMoreIsStoredAs0AndTheTransformTypeFollowsTheScale)
{
    // Layer 40 has no bit in a 32-bit mask. It becomes layer 0, whose mask is 1 << 0 = 1.
    CanvasBatchIntermediateRenderer* renderer = Make(0, 0, 40);
    EXPECT_EQ(0u, renderer->GetLayer());
    EXPECT_EQ(1u, renderer->GetLayerMask());
    EXPECT_EQ(1ull << 63, renderer->GetSceneCullingMask());
    EXPECT_EQ(0, renderer->GetMotionVectors());
    EXPECT_TRUE(renderer->IsVisible());
    EXPECT_EQ(kRendererTypeCanvasBatch, renderer->GetRendererType());

    struct Case
    {
        Vector3f scale;
        int32_t type;
    } cases[] = {{Vector3f(1, 1, 1), 0}, {Vector3f(1.000001f, 1, 1), 0}, {Vector3f(2, 2, 2), 1}, {Vector3f(2, 1, 1), 2}, {Vector3f(0, 0, 0), 2}};
    // Type 0 is a scale of one, with a small tolerance that lets 1.000001 pass. Type 1 is an even
    // scale such as 2, 2, 2. Type 2 is an uneven scale, and also a scale of zero although its axes
    // are equal.
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetScale(c.scale);
        EXPECT_EQ(c.type, ComputeIntermediateTransformType(m)) << c.scale.x << " " << c.scale.y;
    }
}

TEST_F(IntermediateRendererTest, ItsRecordHasInstanceId0NoRendererAndTheCanvasDraw)
{
    CanvasBatchIntermediateRenderer* renderer = Make();
    // The widening cast comes before the shift, because shifting a 32-bit value by 32 is
    // undefined. Only the low half of the word, 0x80018002, is expected as the record's sorting
    // key.
    renderer->SetSortingWord(uint64_t(0xFFFFF000u) << 32 | 0x80018002u);
    RenderNodeQueue queue;
    EXPECT_EQ(kNoRenderNode, renderer->EmitRenderNode(queue)) << "no sub-batch, no record";
    EXPECT_TRUE(queue.nodes.empty());
    renderer->AddSubBatch(Range(0, 6), nullptr);
    const int index = renderer->EmitRenderNode(queue);
    ASSERT_EQ(0, index);
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(0, node.instanceID);
    EXPECT_EQ(nullptr, node.renderer);
    EXPECT_EQ(0x80018002u, node.sortingKey);
    EXPECT_EQ(5, node.layer);
    EXPECT_EQ(&CanvasBatchIntermediateRenderer::DrawNode, node.drawCallback);
    EXPECT_EQ(&CanvasBatchIntermediateRenderer::CleanupNode, node.cleanupCallback);
    EXPECT_FLOAT_EQ(5.0f, node.worldBounds.GetCenter().z);
}

TEST_F(IntermediateRendererTest, ThreeSubBatchesDrawThreeRangesWithASheetOnlyWhereOneIs)
{
    CanvasBatchIntermediateRenderer* renderer = Make();
    ShaderPropertySheet* first = Sheet();
    first->StoreFloat(ShaderPropertyIdForName("_A"), 0, 1.0f);
    ShaderPropertySheet* third = Sheet();
    // The third sheet gets two properties and the first only one, so the counts the device records
    // tell which sheet was applied.
    third->StoreFloat(ShaderPropertyIdForName("_B"), 0, 2.0f);
    third->StoreFloat(ShaderPropertyIdForName("_C"), 0, 3.0f);
    renderer->AddSubBatch(Range(0, 3), first);
    renderer->AddSubBatch(Range(6, 3), nullptr);
    renderer->AddSubBatch(Range(12, 6), third);
    RenderNodeQueue queue;
    const int index = renderer->EmitRenderNode(queue);
    // The device keeps adding to these lists, so they are emptied to leave only what DrawNode
    // does.
    device->draws.clear();
    device->sheets.clear();
    CanvasBatchIntermediateRenderer::DrawNode(*device, queue, index, 0);
    ASSERT_EQ(3u, device->draws.size());
    const int32_t firstBytes[3] = {0, 6, 12};
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(1u, device->draws[i].ranges.size());
        EXPECT_EQ(firstBytes[i], device->draws[i].ranges[0].firstIndexByte);
        EXPECT_EQ(indices->Get(), device->draws[i].indexBuffer);
        ASSERT_EQ(1u, device->draws[i].streams.size());
        EXPECT_EQ(vertices->Get(), device->draws[i].streams[0].buffer);
        EXPECT_EQ(44u, device->draws[i].streams[0].stride);
        EXPECT_EQ(0x89u, device->draws[i].channelMask);
    }
    ASSERT_EQ(2u, device->sheets.size()) << "the middle sub-batch has no sheet";
    EXPECT_EQ(1, device->sheets[0].propertyCount);
    EXPECT_EQ(2, device->sheets[1].propertyCount);
}

TEST_F(IntermediateRendererTest, EachEmissionTakesItsOwnReferencesAndClearingTheQueueDropsThem)
{
    CanvasBatchIntermediateRenderer* renderer = Make();
    ShaderPropertySheet* sheet = Sheet();
    renderer->AddSubBatch(Range(0, 3), sheet);
    renderer->AddSubBatch(Range(6, 3), sheet);
    // The counts are taken before any emission, so that the later expectations can be written as
    // differences from them.
    const int32_t buffersBefore = vertices->GetRefCount();
    const int32_t sheetBefore = sheet->GetRefCount();
    EXPECT_EQ(2, buffersBefore) << "ours and the renderer's";
    EXPECT_EQ(3, sheetBefore) << "ours and one per sub-batch";
    RenderNodeQueue queue;
    renderer->EmitRenderNode(queue);
    renderer->EmitRenderNode(queue);
    // An emission takes one reference to each buffer and one to the sheet for each sub-batch. Two
    // emissions of two sub-batches bring the buffers from 2 to 4 and the sheet from 3 to 7.
    EXPECT_EQ(buffersBefore + 2, vertices->GetRefCount());
    EXPECT_EQ(buffersBefore + 2, indices->GetRefCount());
    EXPECT_EQ(sheetBefore + 4, sheet->GetRefCount());

    // A record outlives its renderer: it still draws, then the queue's clearing drops what it held.
    CanvasBatchIntermediateRenderer::Destroy(renderer);
    // Destroying the renderer gives back only its own references: one per buffer, 4 to 3, and two
    // to the sheet, 7 to 5. What is left belongs to the fixture and the two records.
    EXPECT_EQ(buffersBefore + 1, vertices->GetRefCount());
    EXPECT_EQ(sheetBefore + 2, sheet->GetRefCount());
    EXPECT_TRUE(owner.IsEmpty());
    device->draws.clear();
    // DrawNode is static and works from the queue and an index alone, so the second record can
    // still draw both sub-batches after its renderer is gone.
    CanvasBatchIntermediateRenderer::DrawNode(*device, queue, 1, 0);
    EXPECT_EQ(2u, device->draws.size());
    queue.Clear();
    EXPECT_EQ(1, vertices->GetRefCount());
    EXPECT_EQ(1, indices->GetRefCount());
    EXPECT_EQ(1, sheet->GetRefCount());
}

// Renderers of one canvas keep their sub-batches in the canvas list's one array: a renderer adding after another one
// was made moves its range (references and all), and a list moved to keeps them.
TEST_F(IntermediateRendererTest, RenderersOfOneListShareItsSubBatchesAndKeepTheirOwn)
{
    CanvasBatchIntermediateRenderer* a = Make();
    ShaderPropertySheet* sheet = Sheet();
    a->AddSubBatch(Range(0, 3), sheet);
    CanvasBatchIntermediateRenderer* b = Make();
    b->AddSubBatch(Range(6, 3), nullptr);
    // The sub-batch of b now lies behind a's in the shared array, so a cannot simply grow in
    // place. The checks below show that neither renderer loses or mixes up its ranges.
    a->AddSubBatch(Range(12, 3), sheet);
    b->AddSubBatch(Range(18, 3), sheet);
    ASSERT_EQ(2, a->GetSubBatchCount());
    ASSERT_EQ(2, b->GetSubBatchCount());
    EXPECT_EQ(0, a->GetSubBatch(0).range.firstIndexByte);
    EXPECT_EQ(12, a->GetSubBatch(1).range.firstIndexByte);
    EXPECT_EQ(sheet, a->GetSubBatch(1).properties);
    EXPECT_EQ(6, b->GetSubBatch(0).range.firstIndexByte);
    EXPECT_EQ(18, b->GetSubBatch(1).range.firstIndexByte);
    // One reference is the fixture's, two are a's and one is b's second sub-batch. Moving a's
    // range must not change this count.
    EXPECT_EQ(4, sheet->GetRefCount()) << "ours and one per sub-batch holding it";

    CanvasBatchRendererList other;
    // Linking carries a's sub-batches over to the other list's array. The sheet's count stays at
    // 4, so the references are moved with them rather than taken again.
    other.Link(*a);
    ASSERT_EQ(2, a->GetSubBatchCount());
    EXPECT_EQ(12, a->GetSubBatch(1).range.firstIndexByte);
    EXPECT_EQ(4, sheet->GetRefCount());
    // Here b leaves the first list while a lives in the other one, so only b's single sheet
    // reference goes.
    CanvasBatchIntermediateRenderer::Destroy(b);
    EXPECT_EQ(3, sheet->GetRefCount());
    EXPECT_EQ(12, a->GetSubBatch(1).range.firstIndexByte);
    other.DestroyAll();
    EXPECT_EQ(1, sheet->GetRefCount());
}

TEST_F(IntermediateRendererTest, TheLastReferenceDeletesTheBufferOnTheDevice)
{
    const int deleted = device->deletedBuffers;
    SharedGeometryBuffer* buffer = SharedGeometryBuffer::Create(device->CreateBuffer(Desc(8, kGfxBufferTargetVertex), nullptr, 0));
    buffer->AddRef();
    // Creation gives one reference and AddRef a second, so the first release leaves the buffer
    // alive and the next one deletes it.
    buffer->Release();
    EXPECT_EQ(deleted, device->deletedBuffers);
    buffer->Release();
    EXPECT_EQ(deleted + 1, device->deletedBuffers);
}

TEST_F(IntermediateRendererTest, ListsOwnersAndThePoolAgree)
{
    // The pool is shared beyond this test, so the block count is compared with its value at the
    // start and not with zero.
    const int inUse = GetCanvasBatchRendererBlocksInUse();
    CanvasBatchIntermediateRenderer* global = Make(0);
    CanvasBatchIntermediateRenderer* ofCamera = Make(1234);
    EXPECT_EQ(2, owner.Count());
    EXPECT_EQ(inUse + 2, GetCanvasBatchRendererBlocksInUse());
    EXPECT_EQ(&GetGlobalIntermediateRenderers(), global->GetList());
    EXPECT_EQ(GetCameraIntermediateRenderers(1234, false), ofCamera->GetList());
    // Passing false only looks a list up: camera 999 has no renderers, so the result is null and
    // no list is made.
    EXPECT_EQ(nullptr, GetCameraIntermediateRenderers(999, false));

    // Linking into another canvas's list moves it out of the first.
    CanvasBatchRendererList other;
    // The canvas list and the camera's list are separate memberships. This call changes the first,
    // and destroying the renderer takes it out of the second as well.
    other.Link(*ofCamera);
    EXPECT_EQ(1, owner.Count());
    EXPECT_EQ(1, other.Count());
    other.DestroyAll();
    // The camera's list outlives its last renderer: it is still found, with a count of 0.
    EXPECT_EQ(0, GetCameraIntermediateRenderers(1234, false)->GetCount());

    ClearAllIntermediateRendererLists();
    // Clearing the lists detaches a renderer without freeing it, so it can still be asked for its
    // list here. Its block returns to the pool only when its owner destroys it.
    EXPECT_EQ(nullptr, global->GetList());
    EXPECT_EQ(0, GetGlobalIntermediateRenderers().GetCount());
    owner.DestroyAll();
    EXPECT_EQ(inUse, GetCanvasBatchRendererBlocksInUse());
}

TEST_F(IntermediateRendererTest, ACameraPassTakesItsOwnListAndTheGlobalOneByLayerAndPlanes)
{
    Material* material = MakeMaterial(MakeShader("{\"name\":\"UI/Test\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"Queue\":\"Transparent\"},"
                                                 "\"passes\":[{\"glsl\":\"#version 300 es\\nP\\n\",\"name\":\"\"}]}]}"));
    // The cases refer to the material by instance id, so it has to exist before the renderers are
    // made.
    const int32_t id = material->GetInstanceID();
    struct Case
    {
        int32_t camera;
        uint32_t layer;
        AABB bounds;
        bool seen;
        const char* what;
    } cases[] = {
        {0, 5, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 0)), true, "global, in view"},
        {77, 5, AABB(Vector3f(1, 0, 6), Vector3f(1, 1, 0)), true, "this camera's"},
        {78, 5, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 0)), false, "another camera's"},
        {0, 6, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 0)), false, "a layer the camera does not draw"},
        {0, 5, AABB(Vector3f(50, 0, 5), Vector3f(1, 1, 0)), false, "beside the view"},
        {0, 5, AABB(Vector3f(0, 0, 5), Vector3f(INFINITY, 1, 0)), false, "infinite bounds"},
    };
    // The two boxes that should be seen have no depth at all, so flat geometry must pass the plane
    // tests. The box at x 50 lies outside the view's half width of 10.
    for (const Case& c : cases)
        Make(c.camera, id, c.layer, c.bounds)->AddSubBatch(Range(0, 3), nullptr);
    CullResults results;
    // The mask has every layer but 6, and the camera id is 77. Of the six renderers only the first
    // global one and camera 77's own pass.
    const int emitted = EmitIntermediateRenderNodes(Parameters(~(1u << 6)), Matrix4x4f(), 77, results);
    int expected = 0;
    for (const Case& c : cases)
        expected += c.seen ? 1 : 0;
    EXPECT_EQ(expected, emitted);
    // The counts are asserted, since the checks below index the first two records and would read
    // past the end if fewer came back.
    ASSERT_EQ(size_t(expected), results.records.size());
    ASSERT_EQ(size_t(expected), results.nodes.nodes.size());
    EXPECT_EQ(material, results.records[0].material);
    // The shader's Transparent queue tag stands for 3000.
    EXPECT_EQ(3000, results.records[0].queue);
    EXPECT_LT(results.records[0].sequence, results.records[1].sequence);
    EXPECT_EQ(0, results.nodes.nodes[0].instanceID);
    // The light pre-pass breaks its last ties by the canvas sort value (7 for every batch here).
    EXPECT_EQ(7, results.records[0].tieBreakWord);
    EXPECT_EQ(results.nodes.nodes[0].sortingKey, results.records[0].layeringWord);
}

TEST_F(IntermediateRendererTest, AMissingMaterialLeavesARecordWithoutDrawRecord)
{
    Make(0, 0)->AddSubBatch(Range(0, 3), nullptr);
    CullResults results;
    // The return value counts render nodes, not draw records. The renderer is in view and has a
    // sub-batch, so its node is written, but material id 0 finds no material to make a draw record
    // from.
    EXPECT_EQ(1, EmitIntermediateRenderNodes(Parameters(), Matrix4x4f(), 0, results));
    EXPECT_TRUE(results.records.empty());
}
}  // namespace
