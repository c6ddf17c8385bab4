// The graphic raycaster's renderer test: through the canvas's element records while they hold the renderers' current
// matrices, through the transform chain while a change waits to be applied, and the same answer either way.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>
#include "Runtime/UI/CanvasRendererRaycast.h"
#include "Runtime/UI/Tests/CanvasTestWorld.h"

using namespace UI;
using UI::testing::CanvasWorldTest;

namespace
{
Quaternionf AboutZ(float degrees)
{
    const float half = degrees * 0.5f * 3.14159265f / 180.0f;
    return Quaternionf(0, 0, std::sin(half), std::cos(half));
}

class CanvasRendererRaycastTest : public CanvasWorldTest
{
public:
    // Public: the table of changes below works on the fixture.
    // An overlay canvas (its rectangle centred on the 800 x 600 display) with a turned and stretched group of four overlapping quads of different sizes.
    void MakeScene(bool turned = true)
    {
        canvas = MakeCanvas("Canvas");
        group = static_cast<RectTransform*>(TransformOf(Make("Group", TransformOf(canvas->GetGameObject()), "CanvasGroup")));
        group->SetSizeDelta(Vector2f(120, 80));
        group->SetLocalTRS(Vector3f(0, 0, 0), turned ? AboutZ(15.0f) : Quaternionf(0, 0, 0, 1), Vector3f(1.2f, 0.9f, 1));
        for (int i = 0; i < 4; ++i)
            AddQuad(Vector2f(-30.0f + 18.0f * float(i), -10.0f + 7.0f * float(i)), Vector2f(40.0f + 6.0f * float(i), 24.0f));
        GetCanvasManager()->UpdateAllCanvasBatches();
    }
    CanvasRenderer* AddQuad(const Vector2f& at, const Vector2f& size, Transform* parent = nullptr)
    {
        GameObject* go = Make("Quad", parent != nullptr ? parent : group, "CanvasRenderer");
        auto* rect = static_cast<RectTransform*>(TransformOf(go));
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        renderers.push_back(go->FindComponent<CanvasRenderer>());
        return renderers.back();
    }
    Canvas* MakeNestedCanvas(const char* name) { return MakeCanvas(name, group); }
    Canvas* MakeOtherCanvas(const char* name) { return MakeCanvas(name); }
    // Every root made (the scene's canvas, and another canvas a change made).
    void DropScene()
    {
        for (size_t i = made.size(); i-- > 0;)
            DestroyGameObjectHierarchy(*made[i]);
        made.clear();
        renderers.clear();
    }
    // The renderers with a depth, not culled and active: an inactive renderer's element keeps its last pose (it hears
    // no move), so the chain answers for it.
    int RenderersAnsweringFromElements() const
    {
        int answering = 0;
        for (CanvasRenderer* renderer : renderers)
            answering += renderer->GetAbsoluteDepth() != -1 && !renderer->GetCull() && renderer->GetGameObject()->ComputeActiveInHierarchy() ? 1 : 0;
        return answering;
    }
    static RectTransform& RectOf(CanvasRenderer* renderer) { return *static_cast<RectTransform*>(TransformOf(renderer->GetGameObject())); }

    // Every renderer against rays through a grid around the group, straight and slanted, compared with the chain's
    // answer; the number of answers the records gave. Some rays hit while a renderer has a depth.
    int CompareWithTheChain(const char* when)
    {
        bool anyDepth = false;
        for (CanvasRenderer* renderer : renderers)
            anyDepth = anyDepth || renderer->GetAbsoluteDepth() != -1;
        int fromRecords = 0, hits = 0;
        const Vector3f directions[] = {Vector3f(0, 0, 1), Vector3f(0.1f, -0.05f, 1)};
        for (const Vector3f& direction : directions)
            for (float y = 200.0f; y <= 400.0f; y += 5.0f)
                for (float x = 300.0f; x <= 500.0f; x += 5.0f)
                {
                    const Vector3f origin(x - direction.x * 1000.0f, y - direction.y * 1000.0f, -1000.0f);
                    CanvasSpaceRay canvasRay;
                    for (CanvasRenderer* renderer : renderers)
                    {
                        const bool expected = renderer->GetAbsoluteDepth() != -1 && !renderer->GetCull() &&
                                              RaycastRectangleThroughChain(RectOf(renderer), origin, direction);
                        int32_t depth = -2;
                        RendererRayPath path = RendererRayPath::kNone;
                        const bool hit = RaycastRendererRectangle(*renderer, origin, direction, canvasRay, depth, &path);
                        EXPECT_EQ(hit, expected) << when << " at " << x << ", " << y << " along " << direction.x;
                        EXPECT_EQ(depth, renderer->GetAbsoluteDepth());
                        fromRecords += path == RendererRayPath::kRecord ? 1 : 0;
                        hits += hit ? 1 : 0;
                    }
                }
        if (anyDepth)
        {
            EXPECT_GT(hits, 100) << when;
        }
        return fromRecords;
    }

    Canvas* canvas = nullptr;
    RectTransform* group = nullptr;
    std::vector<CanvasRenderer*> renderers;
};

TEST_F(CanvasRendererRaycastTest, AnUpdatedCanvasAnswersFromItsRecordsAsTheChainDoes)
{
    MakeScene();
    const int fromRecords = CompareWithTheChain("updated");
    EXPECT_EQ(fromRecords, 2 * 41 * 41 * 4) << "every renderer from its record";
}

// Quads not turned within the canvas take the record's scale-only inverse; stretched, moved and mirrored ones too. A
// quad scaled to 0 on one axis covers nothing on either path (the chain's inverse scale of 0 once caught every ray
// along that axis).
TEST_F(CanvasRendererRaycastTest, AnUnturnedGroupAnswersFromItsRecordsAsTheChainDoes)
{
    MakeScene();
    group->SetLocalTRS(Vector3f(7, -5, 3), Quaternionf(0, 0, 0, 1), Vector3f(1.3f, 0.7f, 2));
    RectOf(renderers[1]).SetLocalTRS(Vector3f(-11, 6, 0), Quaternionf(0, 0, 0, 1), Vector3f(-1, 1, 1));
    RectOf(renderers[2]).SetLocalTRS(Vector3f(4, 4, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 0, 1));
    GetCanvasManager()->UpdateAllCanvasBatches();
    const int fromRecords = CompareWithTheChain("unturned");
    EXPECT_EQ(fromRecords, 2 * 41 * 41 * 4) << "every renderer from its record";
    CanvasSpaceRay canvasRay;
    int32_t depth = -1;
    const Vector3f centre = RectOf(renderers[2]).ComputeWorldPosition();
    for (float dx : {-50.0f, 0.0f, 50.0f})
    {
        EXPECT_FALSE(RaycastRendererRectangle(*renderers[2], Vector3f(centre.x + dx, centre.y, -1000), Vector3f(0, 0, 1), canvasRay, depth)) << dx;
        EXPECT_FALSE(RaycastRectangleThroughChain(RectOf(renderers[2]), Vector3f(centre.x + dx, centre.y, -1000), Vector3f(0, 0, 1))) << dx;
    }
}

// Each change made between two updates: before the update the changed renderers answer through the chain and every
// answer is the chain's; after it every renderer answers from its record again, still as the chain does.
TEST_F(CanvasRendererRaycastTest, EachChangeBetweenUpdatesAnswersAsTheChainBeforeAndAfterTheUpdate)
{
    struct Change
    {
        const char* what;
        std::function<void(CanvasRendererRaycastTest&)> apply;
        bool recordsAfter;
    };
    const Change changes[] = {
        {"a quad moved", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[1]).SetAnchoredPosition(Vector2f(9, -4)); }, true},
        {"a quad resized", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[2]).SetSizeDelta(Vector2f(70, 9)); }, true},
        {"a quad turned", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[0]).SetLocalTRS(Vector3f(-5, 2, 0), AboutZ(-40.0f), Vector3f(1, 1.5f, 1)); }, true},
        {"the group turned", [](CanvasRendererRaycastTest& t) { t.group->SetLocalTRS(Vector3f(-10, 10, 0), AboutZ(50.0f), Vector3f(0.8f, 1.3f, 1)); }, true},
        {"the group moved silently", [](CanvasRendererRaycastTest& t) { t.group->WriteLocalPositionSilently(Vector3f(20, -10, 0)); }, false},
        {"the canvas moved",
         [](CanvasRendererRaycastTest& t) {
             Transform* root = TransformOf(t.canvas->GetGameObject());
             root->SetLocalTRS(root->ReadLocalPosition() + Vector3f(10, 20, 0), AboutZ(5.0f), Vector3f(1, 1, 1));
         },
         true},
        {"a quad culled", [](CanvasRendererRaycastTest& t) { t.renderers[3]->SetCull(true); }, true},
        {"a quad added", [](CanvasRendererRaycastTest& t) { t.AddQuad(Vector2f(0, 0), Vector2f(30, 30)); }, true},
        {"a quad's object deactivated", [](CanvasRendererRaycastTest& t) { t.renderers[1]->GetGameObject()->Deactivate(0); }, true},
        {"a quad destroyed",
         [](CanvasRendererRaycastTest& t) {
             DestroyGameObjectHierarchy(*t.renderers[2]->GetGameObject());
             t.renderers.erase(t.renderers.begin() + 2);
         },
         true},
        {"the canvas disabled", [](CanvasRendererRaycastTest& t) { t.canvas->SetEnabled(false); }, true},
        {"a quad's clip rectangle set", [](CanvasRendererRaycastTest& t) { t.renderers[2]->EnableRectClipping(Vector4f(0, 0, 10, 10)); }, true},
        {"a quad's mesh cleared", [](CanvasRendererRaycastTest& t) { t.renderers[0]->Clear(); }, true},
        {"a quad turned silently", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[1]).WriteLocalRotationSilently(AboutZ(30.0f)); }, false},
        {"the group scaled silently", [](CanvasRendererRaycastTest& t) { t.group->WriteLocalScaleSilently(Vector3f(2, 0.5f, 1)); }, false},
        {"the scale factor changed", [](CanvasRendererRaycastTest& t) { t.canvas->SetScaleFactor(1.5f); }, true},
        {"a quad moved to another canvas",
         [](CanvasRendererRaycastTest& t) {
             Canvas* other = t.MakeOtherCanvas("Other");
             other->GetGameObject()->Activate();
             RectOf(t.renderers[2]).SetParent(TransformOf(other->GetGameObject()));
         },
         true},
        {"a quad moved while deactivated",
         [](CanvasRendererRaycastTest& t) {
             t.renderers[1]->GetGameObject()->Deactivate(0);
             GetCanvasManager()->UpdateAllCanvasBatches();
             t.CompareWithTheChain("deactivated");
             RectOf(t.renderers[1]).SetAnchoredPosition(Vector2f(-20, 15));
         },
         true},
        {"a nested canvas with two quads",
         [](CanvasRendererRaycastTest& t) {
             Canvas* inner = t.MakeNestedCanvas("Inner");
             auto* rect = static_cast<RectTransform*>(TransformOf(inner->GetGameObject()));
             rect->SetSizeDelta(Vector2f(50, 40));
             // Off the grid's lines: on an exact edge the chain's and the element's roundings may differ.
             rect->SetAnchoredPosition(Vector2f(10.3f, 5.2f));
             t.AddQuad(Vector2f(-8, 0), Vector2f(20, 12), rect);
             t.AddQuad(Vector2f(8, 6), Vector2f(14, 14), rect);
             GetCanvasManager()->UpdateAllCanvasBatches();
             t.CompareWithTheChain("nested");
             rect->SetSizeDelta(Vector2f(30, 60));
             RectOf(t.renderers.back()).SetAnchoredPosition(Vector2f(-3, -9));
         },
         true},
    };
    for (const Change& change : changes)
    {
        MakeScene();
        change.apply(*this);
        CompareWithTheChain(change.what);
        GetCanvasManager()->UpdateAllCanvasBatches();
        const int fromRecords = CompareWithTheChain(change.what);
        const int answering = RenderersAnsweringFromElements();
        if (change.recordsAfter)
        {
            EXPECT_EQ(fromRecords, 2 * 41 * 41 * answering) << change.what << ": every renderer with a depth from its record";
        }
        DropScene();
    }
}

}  // namespace
