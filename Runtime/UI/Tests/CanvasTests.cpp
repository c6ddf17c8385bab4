// Canvases and the canvas manager: defaults, values a nested canvas takes from its root, the drive of
// root rect transforms, list order, and one frame of renderers through the batches.
#include <gtest/gtest.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/CallbackList.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"
#include "Runtime/UI/Tests/CanvasTestWorld.h"

using namespace UI;
using UI::testing::CanvasWorldTest;

namespace
{
// Runs real canvases, renderers and groups through the canvas manager and checks what it lists,
// orders, queues and builds. A change to an attached renderer waits in its canvas's queue until
// UpdateAllCanvasBatches applies it. Batches are then built by a job, so a test calls
// WaitForBatchJob before it reads elements, vertex totals or batch data. The fixture also owns one
// reference to each quad mesh it makes and gives it back at teardown, before the base class
// destroys the objects.
class CanvasTest : public CanvasWorldTest
{
protected:
    void TearDown() override
    {
        for (SharedMeshData* mesh : meshes)
            mesh->Release();
        meshes.clear();
        CanvasWorldTest::TearDown();
    }
    // A renderer under parent with a 1 x 1 quad scaled to w x h at (x, y) and one material id.
    CanvasRenderer* MakeRenderer(const char* name, Transform* parent, float x, float y, float w, float h)
    {
        // The new mesh comes with one reference owned by the caller; the list keeps it until
        // teardown, so a test never releases it.
        SharedMeshData* quad = UI::testing::MakeQuadMesh(1);
        meshes.push_back(quad);
        CanvasRenderer* renderer = UI::testing::MakeQuadRenderer(name, parent, quad, x, y, w, h);
        if (parent == nullptr)
            made.push_back(renderer->GetGameObject());
        return renderer;
    }
    // Creates an object without CreateGameObject, so nothing is attached or activated on the way.
    // The test does those steps itself, in the order it needs.
    template <class T>
    static T* Produced()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    }
    std::vector<SharedMeshData*> meshes;
};
}  // namespace

TEST_F(CanvasTest, NewCanvasDefaults)
{
    // Made with Make and not MakeCanvas, which would set a mode and hide the default one.
    Canvas* canvas = Make("Canvas", nullptr, "Canvas")->FindComponent<Canvas>();
    EXPECT_EQ(kCanvasWorldSpace, canvas->GetRenderMode());
    EXPECT_EQ(100.0f, canvas->GetPlaneDistance());
    EXPECT_EQ(1.0f, canvas->GetScaleFactor());
    EXPECT_EQ(100.0f, canvas->GetReferencePixelsPerUnit());
    EXPECT_TRUE(canvas->IsRootCanvas());
    EXPECT_TRUE(GetCanvasManager()->IsListed(canvas));
}

TEST_F(CanvasTest, NestedCanvasReportsItsRootsValuesAndIgnoresItsOwnSortingOrder)
{
    Canvas* root = MakeCanvas("Root", nullptr, kCanvasScreenSpaceOverlay);
    root->SetScaleFactor(2.0f);
    root->SetTargetDisplay(1);
    // World space is asked for here, yet the checks below read overlay, scale 2 and display 1, all
    // taken from the root.
    Canvas* nested = MakeCanvas("Nested", TransformOf(root->GetGameObject()), kCanvasWorldSpace);
    ASSERT_EQ(root, nested->GetParentCanvas());
    EXPECT_EQ(kCanvasScreenSpaceOverlay, nested->GetRenderMode());
    EXPECT_EQ(2.0f, nested->GetScaleFactor());
    EXPECT_EQ(1, nested->GetTargetDisplay());
    EXPECT_FALSE(GetCanvasManager()->IsListed(nested));
    // A canvas that is not listed gets the list's length as its order, one past the last valid
    // position.
    EXPECT_EQ(int32_t(GetCanvasManager()->GetCanvases().size()), GetCanvasManager()->GetRenderOrder(nested));
    // Without override sorting the value is dropped, not kept for later: the own order stays 0.
    // That is why the same call is repeated once the override is on.
    nested->SetSortingOrder(5);
    EXPECT_EQ(0, nested->GetOwnSortingOrder());
    nested->SetOverrideSorting(true);
    EXPECT_TRUE(GetCanvasManager()->IsListed(nested));
    nested->SetSortingOrder(5);
    EXPECT_EQ(5, nested->GetSortingOrder());
}

TEST_F(CanvasTest, CameraModeWithoutCameraIsDrivenAsAnOverlay)
{
    Canvas* canvas = MakeCanvas("Canvas", nullptr, kCanvasScreenSpaceCamera);
    canvas->SetScaleFactor(2.0f);
    // The getter gives the mode in effect, not the one set: with no camera assigned, camera mode
    // falls back to overlay.
    EXPECT_EQ(kCanvasScreenSpaceOverlay, canvas->GetRenderMode());
    UI::RectTransform* rect = static_cast<UI::RectTransform*>(TransformOf(canvas->GetGameObject()));
    // The size is the display divided by the scale factor: 800 x 600 over 2 is 400 x 300. The
    // local scale of 2 brings it back to the full display, and the middle pivot puts the position
    // at the display's centre, (400, 300).
    EXPECT_EQ(Vector2f(400, 300), rect->GetSizeDelta());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
    EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMin());
    EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMax());
    EXPECT_EQ(Vector3f(400, 300, 0), rect->ComputeWorldPosition());
    EXPECT_EQ(Vector3f(2, 2, 2), rect->ReadLocalScale());
}

// An object that was never active has no transform hierarchy yet; driving its canvas must build it, not read it.
TEST_F(CanvasTest, ACanvasWhoseObjectWasNeverActiveIsDrivenWhenItsModeIsSet)
{
    for (int32_t mode : {kCanvasScreenSpaceOverlay, kCanvasScreenSpaceCamera})
    {
        // Made as a loader or a script makes it: components attached, the object never activated.
        GameObject* go = Produced<GameObject>();
        // Listed before any assertion can end the test early, so teardown still destroys it.
        made.push_back(go);
        auto* rect = Produced<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        Canvas* canvas = Produced<Canvas>();
        go->AddComponentInternal(canvas);
        ASSERT_FALSE(go->IsSelfActive());
        // The precondition of the whole test: with a hierarchy already built, setting the mode
        // would not have to build one.
        ASSERT_EQ(rect->GetHierarchy(), nullptr);
        canvas->SetRenderMode(mode);
        // The scale factor is still 1, so the size is the full display. Camera mode has no camera
        // here and falls back to overlay, so both passes expect the same numbers.
        EXPECT_EQ(Vector2f(800, 600), rect->GetSizeDelta()) << mode;
        EXPECT_EQ(Vector3f(400, 300, 0), rect->ComputeWorldPosition()) << mode;
        go->Activate();
        // Activation must keep the pose that was driven while the object was inactive.
        EXPECT_EQ(Vector3f(400, 300, 0), rect->ComputeWorldPosition()) << mode;
        EXPECT_TRUE(GetCanvasManager()->IsListed(canvas)) << mode;
    }
}

TEST_F(CanvasTest, ManagerOrdersOverlaysByOrderThenIdThenCamerasByPlaneDistanceThenWorld)
{
    // Made first but expected last throughout, so creation order cannot make the checks pass by
    // chance.
    Canvas* world = MakeCanvas("World", nullptr, kCanvasWorldSpace);
    Canvas* late = MakeCanvas("Late", nullptr, kCanvasScreenSpaceOverlay);
    late->SetSortingOrder(3);
    Canvas* first = MakeCanvas("First", nullptr, kCanvasScreenSpaceOverlay);
    Canvas* second = MakeCanvas("Second", nullptr, kCanvasScreenSpaceOverlay);
    auto order = [&](Canvas* c) { return GetCanvasManager()->GetRenderOrder(c); };
    // A newly enabled overlay canvas goes after the listed ones of equal order.
    Canvas* lower = first->GetInstanceID() < second->GetInstanceID() ? first : second;
    Canvas* higher = lower == first ? second : first;
    lower->SetEnabled(false);
    lower->SetEnabled(true);
    EXPECT_LT(order(higher), order(lower));
    EXPECT_LT(order(lower), order(late));
    EXPECT_LT(order(late), order(world));
    // A re-sort orders equal ones by instance id.
    GetCanvasManager()->SortCanvases();
    EXPECT_LT(order(lower), order(higher));
    EXPECT_LT(order(late), order(world));
    // Camera canvases by plane distance, the larger first, between the overlays and world space.
    GameObject* cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    made.push_back(cameraObject);
    Camera* camera = cameraObject->FindComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    Canvas* near = MakeCanvas("Near", nullptr, kCanvasScreenSpaceCamera);
    Canvas* far = MakeCanvas("Far", nullptr, kCanvasScreenSpaceCamera);
    // Until a camera is assigned, these two count as overlays and would be ordered among them.
    near->SetWorldCamera(camera);
    far->SetWorldCamera(camera);
    // Near keeps the default distance of 100, so far, at 200, comes before it.
    far->SetPlaneDistance(200.0f);
    EXPECT_EQ(kCanvasScreenSpaceCamera, far->GetRenderMode());
    EXPECT_LT(order(late), order(far));
    EXPECT_LT(order(far), order(near));
    EXPECT_LT(order(near), order(world));
}

TEST_F(CanvasTest, CallbackListRefusesTheSixtySixthRegistration)
{
    LogCapture log;
    CallbackList<> list;
    // Indices 0 to 64 make 65 accepted registrations; the next one is refused and must log its
    // message exactly once.
    for (int i = 0; i < 65; ++i)
        EXPECT_TRUE(list.Register([] {}));
    EXPECT_FALSE(list.Register([] {}));
    int found = 0;
    for (const CapturedLogEntry& entry : log.Take())
        found += entry.message == "Callback registration failed. Increase kMaxCallback.";
    EXPECT_EQ(1, found);
}

TEST_F(CanvasTest, RendererMaterialIndicesOutOfBoundsAreRefused)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasRenderer* renderer = MakeRenderer("Image", TransformOf(canvas->GetGameObject()), 0, 0, 10, 10);
    // With a count of 2 the valid indices are 0 and 1, so 2 is the first one past the end.
    renderer->SetMaterialCount(2);
    LogCapture log;
    renderer->SetMaterial(nullptr, 2);
    renderer->SetMaterial(nullptr, -1);
    // A negative count is refused with the same message as a bad index, which makes three errors,
    // and the count of 2 stays.
    renderer->SetMaterialCount(-3);
    int errors = 0;
    for (const CapturedLogEntry& entry : log.Take())
        errors += entry.message == "Failed setting material. Index is out of bounds.";
    EXPECT_EQ(3, errors);
    EXPECT_EQ(2, renderer->GetMaterialCount());
}

TEST_F(CanvasTest, NineSubmeshesWarnWithTheMeshName)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasRenderer* renderer = MakeRenderer("Image", TransformOf(canvas->GetGameObject()), 0, 0, 10, 10);
    // Nine quads in nine submeshes give one quad to each, one submesh over the limit of 8.
    SharedMeshData* nine = UI::testing::MakeQuadMesh(9, 9);
    meshes.push_back(nine);
    LogCapture log;
    // The warning takes its mesh name from the string passed here.
    renderer->SetSharedMesh(nine, AABB(), "Nine", 0);
    int warnings = 0;
    for (const CapturedLogEntry& entry : log.Take())
        warnings += entry.message == "Mesh 'Nine' has more than the 8 submeshes. Extra submeshes will be ignored.";
    EXPECT_EQ(1, warnings);
}

TEST_F(CanvasTest, OneFrameAttachesRenderersAppliesChangesOnceAndBuildsBatches)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Transform* root = TransformOf(canvas->GetGameObject());
    CanvasRenderer* a = MakeRenderer("A", root, 10, 10, 100, 20);
    CanvasRenderer* b = MakeRenderer("B", root, 300, 10, 30, 30);
    // A depth of -1 means that no update has placed the renderer yet. The first update numbers the
    // renderers from 0, here in sibling order.
    EXPECT_EQ(-1, a->GetAbsoluteDepth());
    GetCanvasManager()->UpdateAllCanvasBatches();
    EXPECT_EQ(0, a->GetAbsoluteDepth());
    EXPECT_EQ(1, b->GetAbsoluteDepth());
    // Several changes in a frame: one queued entry, applied once.
    a->SetColor(ColorRGBAf(1, 0, 0, 1));
    a->SetColor(ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(1u, GetCanvasManager()->GetQueuedCount(canvas));
    GetCanvasManager()->UpdateAllCanvasBatches();
    EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(canvas));
    // Applying the queued entry also clears the renderer's dirty bits.
    EXPECT_EQ(0, a->GetDirtyBits());
    canvas->WaitForBatchJob();
    ASSERT_EQ(2u, canvas->GetElementCount());
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), canvas->GetElements()[0].color);
    // Two renderers with one quad each: 2 x 4 vertices.
    EXPECT_EQ(8, canvas->GetVertexTotal());
    // The elements lie in canvas space: the second quad spans x 300..330.
    EXPECT_EQ(300.0f, canvas->GetElements()[1].canvasBounds.min.x);
    EXPECT_EQ(330.0f, canvas->GetElements()[1].canvasBounds.max.x);
}

TEST_F(CanvasTest, GroupAlphaClampsNotifiesOnlyOnChangeAndZeroOnTheCanvasBuildsNothing)
{
    GameObject* go = Make("Canvas", nullptr, "Canvas", "CanvasGroup");
    Canvas* canvas = go->FindComponent<Canvas>();
    canvas->SetRenderMode(kCanvasScreenSpaceOverlay);
    CanvasGroup* group = go->FindComponent<CanvasGroup>();
    CanvasRenderer* renderer = MakeRenderer("Image", TransformOf(go), 0, 0, 10, 10);
    GetCanvasManager()->UpdateAllCanvasBatches();
    group->SetAlpha(1.0f);
    EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(canvas));   // the same value sends nothing
    // The clamped result equals the alpha already held, yet an entry is queued: 1.5 differs from 1
    // as passed, and that is enough to notify.
    group->SetAlpha(1.5f);
    EXPECT_EQ(1.0f, group->GetAlpha());
    EXPECT_EQ(1u, GetCanvasManager()->GetQueuedCount(canvas));
    group->SetAlpha(-0.2f);
    EXPECT_EQ(0.0f, group->GetAlpha());
    EXPECT_NE(0, renderer->GetDirtyBits() & kRendererDirtyGroupAlpha);   // "OnCanvasGroupChanged" reached it
    // The group sits on the canvas's own object, and it still counts towards the alpha the canvas
    // inherits.
    EXPECT_EQ(0.0f, canvas->GetInheritedGroupAlpha());
    GetCanvasManager()->UpdateAllCanvasBatches();
    canvas->WaitForBatchJob();
    // The renderer is still there; an inherited alpha of 0 alone leaves the batch list empty.
    EXPECT_TRUE(canvas->GetBatchData().batches.empty());
}

TEST_F(CanvasTest, IgnoreParentGroupsStopsTheWalk)
{
    GameObject* outer = Make("Outer", nullptr, "CanvasGroup");
    outer->FindComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = Make("Inner", TransformOf(outer), "CanvasGroup");
    CanvasGroup* innerGroup = inner->FindComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.8f);
    GameObject* leaf = Make("Leaf", TransformOf(inner), "CanvasRenderer");
    // Both groups multiply: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(0.4f, CanvasGroup::GetInheritedGroupAlpha(TransformOf(leaf), nullptr, 1.0f));
    innerGroup->SetIgnoreParentGroups(true);
    // The walk ends at the inner group with its own 0.8. The 0.25 passed in does not enter the
    // result, which would otherwise be 0.2.
    EXPECT_FLOAT_EQ(0.8f, CanvasGroup::GetInheritedGroupAlpha(TransformOf(leaf), nullptr, 0.25f));
    // A disabled group drops out along with its ignore flag, so the walk reaches the outer group
    // again and gives 0.5.
    innerGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(0.5f, CanvasGroup::GetInheritedGroupAlpha(TransformOf(leaf), nullptr, 1.0f));
}

TEST_F(CanvasTest, ReparentingBroadcastsHierarchyChangeAndNestsTheCanvas)
{
    Canvas* a = MakeCanvas("A");
    Canvas* b = MakeCanvas("B");
    TransformOf(b->GetGameObject())->SetParent(TransformOf(a->GetGameObject()), Transform::kLocalPositionStays);
    made.pop_back();   // B now goes with A
    EXPECT_EQ(a, b->GetParentCanvas());
    // The canvas was listed as a root; once nested without override sorting it must leave the
    // manager's list.
    EXPECT_FALSE(GetCanvasManager()->IsListed(b));
    ASSERT_EQ(1u, a->GetChildCanvases().size());
}

TEST_F(CanvasTest, AQueuedRendererThatIsDestroyedOrMovedLeavesItsCanvasQueue)
{
    Canvas* first = MakeCanvas("First");
    Canvas* second = MakeCanvas("Second");
    CanvasRenderer* doomed = MakeRenderer("Doomed", TransformOf(first->GetGameObject()), 0, 0, 10, 10);
    CanvasRenderer* moved = MakeRenderer("Moved", TransformOf(first->GetGameObject()), 20, 0, 10, 10);
    GetCanvasManager()->UpdateAllCanvasBatches();
    doomed->SetColor(ColorRGBAf(1, 0, 0, 1));
    moved->SetColor(ColorRGBAf(0, 1, 0, 1));
    ASSERT_EQ(2u, GetCanvasManager()->GetQueuedCount(first));
    // The queue must not keep a destroyed renderer (the next update would apply it).
    first->WaitForBatchJob();
    DestroyGameObjectHierarchy(*doomed->GetGameObject());
    EXPECT_EQ(1u, GetCanvasManager()->GetQueuedCount(first));
    // A renderer moved under another canvas waits in the new one's queue only.
    TransformOf(moved->GetGameObject())->SetParent(TransformOf(second->GetGameObject()), Transform::kLocalPositionStays);
    // Attaches the moved renderer to the second canvas and empties the queues, so the next colour
    // change is the only entry to count.
    GetCanvasManager()->UpdateAllCanvasBatches();
    moved->SetColor(ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(first));
    EXPECT_EQ(1u, GetCanvasManager()->GetQueuedCount(second));
    GetCanvasManager()->UpdateAllCanvasBatches();
    EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(second));
    second->WaitForBatchJob();
    ASSERT_EQ(1u, second->GetElementCount());
    EXPECT_EQ(ColorRGBAf(0, 0, 1, 1), second->GetElements()[0].color);
}

TEST_F(CanvasTest, AnUnchangedCanvasRebuildsNothingAndAllocatesNothingPerFrame)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasRenderer* renderer = MakeRenderer("A", TransformOf(canvas->GetGameObject()), 10, 10, 100, 20);
    GetCanvasManager()->UpdateAllCanvasBatches();
    canvas->WaitForBatchJob();
    // The generation goes up by one with each build, so comparing it shows whether a frame rebuilt
    // anything.
    const uint32_t built = canvas->GetBatchData().generation;
    // One change: one more build, and the queue's storage is kept for the next frame.
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    GetCanvasManager()->UpdateAllCanvasBatches();
    canvas->WaitForBatchJob();
    EXPECT_EQ(built + 1, canvas->GetBatchData().generation);
    // The count starts only after a change has gone through the queue, so storage allocated on
    // first use is not charged to the idle frames.
    const uint64_t before = EngineAllocationCount();
    for (int frame = 0; frame < 30; ++frame)
    {
        GetCanvasManager()->UpdateAllCanvasBatches();
        // Waiting inside the loop keeps any work a job might do within the measured span.
        canvas->WaitForBatchJob();
    }
    // The total over all 30 frames must be 0, and the generation below must not have moved: an
    // idle frame neither allocates nor builds.
    EXPECT_EQ(0u, EngineAllocationCount() - before);
    EXPECT_EQ(built + 1, canvas->GetBatchData().generation);
}
