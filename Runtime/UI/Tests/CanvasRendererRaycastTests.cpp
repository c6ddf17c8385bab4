// The graphic raycaster's renderer test: through the canvas's element records while they hold the renderers' current
// matrices, through the transform chain while a change waits to be applied, and the same answer either way.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>
#include "Runtime/UI/CanvasRendererRaycast.h"
#include "Runtime/UI/CanvasRendererRaycastRuns.h"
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

    // The renderers as one run against the same grid, asked twice per ray, alone (most runs: every entry a renderer of
    // one canvas) and between an empty entry and an object that is no renderer, which the caller must decide: each
    // answer must be the chain's, in list order. The number of entries the kept boxes answered.
    int CompareRunWithTheChain(const char* when)
    {
        std::vector<Object*> alone(renderers.begin(), renderers.end());
        std::vector<Object*> between{nullptr};
        between.insert(between.end(), renderers.begin(), renderers.end());
        between.push_back(group->GetGameObject());
        int fromBoxes = 0;
        for (const std::vector<Object*>* objects : {&alone, &between})
            fromBoxes += CompareOneRunWithTheChain(when, *objects, objects == &between);
        return fromBoxes / 2;
    }
    int CompareOneRunWithTheChain(const char* when, const std::vector<Object*>& objects, bool between)
    {
        int fromBoxes = 0;
        bool first = true;
        const Vector3f directions[] = {Vector3f(0, 0, 1), Vector3f(0.1f, -0.05f, 1)};
        for (const Vector3f& direction : directions)
            for (float y = 200.0f; y <= 400.0f; y += 5.0f)
                for (float x = 300.0f; x <= 500.0f; x += 5.0f)
                {
                    const Vector3f origin(x - direction.x * 1000.0f, y - direction.y * 1000.0f, -1000.0f);
                    std::vector<int32_t> expected;
                    for (size_t i = 0; i < objects.size(); ++i)
                    {
                        const bool other = between && (i == 0 || i + 1 == objects.size());
                        auto* renderer = other ? nullptr : static_cast<CanvasRenderer*>(objects[i]);
                        if (renderer == nullptr)
                            expected.insert(expected.end(), {int32_t(i), kRendererRunAskTheCaller});
                        else if (renderer->GetAbsoluteDepth() != -1 && !renderer->GetCull() &&
                                 RaycastRectangleThroughChain(RectOf(renderer), origin, direction))
                            expected.insert(expected.end(), {int32_t(i), renderer->GetAbsoluteDepth()});
                    }
                    for (int ask = 0; ask < 2; ++ask)
                    {
                        std::vector<int32_t> answers(2 * objects.size(), -7);
                        const int32_t found = RaycastRendererRun(objects.data(), int32_t(objects.size()), origin, direction, answers.data());
                        answers.resize(2 * size_t(found));
                        if (first && !between)
                            firstAloneReport = LastRendererRunReport();
                        first = false;
                        EXPECT_EQ(answers, expected) << when << " at " << x << ", " << y << " along " << direction.x << ", ask " << ask
                                                     << (between ? ", between others" : ", alone");
                        if (ask == 1)
                            fromBoxes += LastRendererRunReport().fromBoxes;
                    }
                }
        return fromBoxes;
    }

    Canvas* canvas = nullptr;
    RectTransform* group = nullptr;
    std::vector<CanvasRenderer*> renderers;
    // How the first ask of the last comparison answered the renderers alone (the straight ray through the first point).
    RendererRunReport firstAloneReport;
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

// A run of renderers asked again with nothing changed answers from its kept boxes, as the chain does; a turned group's
// renderers are tested one by one, with the same answers.
TEST_F(CanvasRendererRaycastTest, AnUpdatedCanvasAnswersItsRunsFromKeptBoxesAsTheChainDoes)
{
    MakeScene(false);
    EXPECT_EQ(CompareRunWithTheChain("unturned"), 2 * 41 * 41 * 4) << "every renderer from its kept box";
    DropScene();
    MakeScene(true);
    EXPECT_EQ(CompareRunWithTheChain("turned"), 0) << "a turned element is tested one by one";
}

// A run of 64 small quads, some overlapping, some apart, one without width, spread wider than the points asked (so the
// grid over the kept boxes has points outside it on every side and cells holding several quads): every answer of the
// settled run, which tests only the boxes in the point's column and row, is the chain's, in list order.
TEST_F(CanvasRendererRaycastTest, AFullRunOfKeptBoxesAnswersEveryPointAsTheChainDoes)
{
    MakeScene(false);
    for (int i = int(renderers.size()); i < kKeptRendererRun; ++i)
    {
        // No edge on a point asked: there the record's arithmetic and the chain's may round apart.
        const float x = -110.3f + 27.0f * float(i % 9) + (i % 3 == 0 ? 9.0f : 0.0f);
        const float y = -75.3f + 21.0f * float(i / 9);
        AddQuad(Vector2f(x, y), Vector2f(i == 17 ? 0.0f : 16.1f + float(i % 4) * 7.0f, 12.1f + float(i % 5) * 4.0f));
    }
    GetCanvasManager()->UpdateAllCanvasBatches();
    const std::vector<Object*> objects(renderers.begin(), renderers.end());
    EXPECT_EQ(CompareOneRunWithTheChain("a full run", objects, false), 2 * 41 * 41 * kKeptRendererRun) << "every entry from its kept box";
    // The settled straight run through the scene's centre compares a few boxes, not all.
    std::vector<int32_t> answers(2 * objects.size());
    RaycastRendererRun(objects.data(), int32_t(objects.size()), Vector3f(400, 300, -1000), Vector3f(0, 0, 1), answers.data());
    EXPECT_TRUE(LastRendererRunReport().renderersSettled);
    EXPECT_GT(LastRendererRunReport().boxesCompared, 0);
    EXPECT_LT(LastRendererRunReport().boxesCompared, kKeptRendererRun / 4);
}

// Each change made after a run was kept and before the next update: the kept run must not answer for what changed,
// before the update or after it, and after the update the unchanged, unturned renderers answer from kept boxes again.
TEST_F(CanvasRendererRaycastTest, EachChangeAfterARunWasKeptAnswersAsTheChainBeforeAndAfterTheUpdate)
{
    struct Change
    {
        const char* what;
        std::function<void(CanvasRendererRaycastTest&)> apply;
        bool boxesAfter; // every renderer with a depth answers from a kept box after the update
        // The first answer after the change may skip its look at the renderers: nothing it reads changed.
        bool renderersStillSettled = false;
    };
    const Change changes[] = {
        {"nothing", [](CanvasRendererRaycastTest&) {}, true, true},
        {"a quad's colour changed", [](CanvasRendererRaycastTest& t) { t.renderers[1]->SetColor(ColorRGBAf(1, 0, 0, 0.5f)); }, true, true},
        {"a quad's clip rectangle set", [](CanvasRendererRaycastTest& t) { t.renderers[2]->EnableRectClipping(Vector4f(0, 0, 10, 10)); }, true},
        {"a quad's mesh cleared", [](CanvasRendererRaycastTest& t) { t.renderers[0]->Clear(); }, true},
        {"a culled quad shown again",
         [](CanvasRendererRaycastTest& t) {
             t.renderers[3]->SetCull(true);
             GetCanvasManager()->UpdateAllCanvasBatches();
             t.CompareRunWithTheChain("culled");
             t.CompareRunWithTheChain("culled, kept");
             t.renderers[3]->SetCull(false);
         },
         true},
        {"a quad's object activated again",
         [](CanvasRendererRaycastTest& t) {
             t.renderers[1]->GetGameObject()->Deactivate(0);
             GetCanvasManager()->UpdateAllCanvasBatches();
             t.CompareRunWithTheChain("deactivated");
             t.CompareRunWithTheChain("deactivated, kept");
             t.renderers[1]->GetGameObject()->Activate();
         },
         true},
        {"the group's object deactivated", [](CanvasRendererRaycastTest& t) { t.group->GetGameObject()->Deactivate(0); }, true},
        {"a quad moved to another canvas",
         [](CanvasRendererRaycastTest& t) {
             Canvas* other = t.MakeOtherCanvas("Other");
             other->GetGameObject()->Activate();
             RectOf(t.renderers[2]).SetParent(TransformOf(other->GetGameObject()));
         },
         true},
        {"a quad moved", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[1]).SetAnchoredPosition(Vector2f(9, -4)); }, true},
        {"a quad resized", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[2]).SetSizeDelta(Vector2f(70, 9)); }, true},
        {"a quad resized about its corner",
         [](CanvasRendererRaycastTest& t) {
             RectTransform& rect = RectOf(t.renderers[0]);
             rect.SetPivot(Vector2f(0, 0));
             t.CompareRunWithTheChain("pivot at the corner");
             rect.SetSizeDelta(Vector2f(12, 50));
         },
         true},
        {"the group resized", [](CanvasRendererRaycastTest& t) { t.group->SetSizeDelta(Vector2f(60, 30)); }, true},
        {"a quad turned", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[0]).SetLocalTRS(Vector3f(-5, 2, 0), AboutZ(-40.0f), Vector3f(1, 1.5f, 1)); }, false},
        {"a quad moved silently", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[3]).WriteLocalPositionSilently(Vector3f(25, 5, 0)); }, false},
        {"a quad turned silently", [](CanvasRendererRaycastTest& t) { RectOf(t.renderers[1]).WriteLocalRotationSilently(AboutZ(30.0f)); }, false},
        {"the group scaled silently", [](CanvasRendererRaycastTest& t) { t.group->WriteLocalScaleSilently(Vector3f(2, 0.5f, 1)); }, false},
        {"the canvas moved",
         [](CanvasRendererRaycastTest& t) {
             Transform* root = TransformOf(t.canvas->GetGameObject());
             root->SetLocalTRS(root->ReadLocalPosition() + Vector3f(10, 20, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
         },
         true},
        {"the scale factor changed", [](CanvasRendererRaycastTest& t) { t.canvas->SetScaleFactor(1.5f); }, true},
        // Only the canvas changes until its update: no renderer has anything waiting.
        {"the canvas made pixel perfect", [](CanvasRendererRaycastTest& t) { t.canvas->SetPixelPerfect(true); }, true, true},
        {"a quad culled", [](CanvasRendererRaycastTest& t) { t.renderers[3]->SetCull(true); }, true},
        {"a quad added", [](CanvasRendererRaycastTest& t) { t.AddQuad(Vector2f(0, 0), Vector2f(30, 30)); }, true},
        {"a quad's object deactivated", [](CanvasRendererRaycastTest& t) { t.renderers[1]->GetGameObject()->Deactivate(0); }, true},
        {"a quad moved while deactivated",
         [](CanvasRendererRaycastTest& t) {
             t.renderers[1]->GetGameObject()->Deactivate(0);
             GetCanvasManager()->UpdateAllCanvasBatches();
             t.CompareRunWithTheChain("deactivated");
             RectOf(t.renderers[1]).SetAnchoredPosition(Vector2f(-20, 15));
         },
         true},
        {"a quad destroyed",
         [](CanvasRendererRaycastTest& t) {
             DestroyGameObjectHierarchy(*t.renderers[2]->GetGameObject());
             t.renderers.erase(t.renderers.begin() + 2);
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
             t.CompareWithTheChain("nested, one by one");
             t.CompareRunWithTheChain("nested, kept");
             rect->SetSizeDelta(Vector2f(30, 60));
             RectOf(t.renderers.back()).SetAnchoredPosition(Vector2f(-3, -9));
         },
         true},
        {"the canvas disabled", [](CanvasRendererRaycastTest& t) { t.canvas->SetEnabled(false); }, true},
    };
    for (const Change& change : changes)
    {
        MakeScene(false);
        CompareRunWithTheChain("kept before the change");
        CompareRunWithTheChain("kept, asked again");
        EXPECT_TRUE(firstAloneReport.renderersSettled) << change.what << ": nothing changed since the renderers were last seen";
        change.apply(*this);
        CompareRunWithTheChain(change.what);
        EXPECT_EQ(firstAloneReport.renderersSettled, change.renderersStillSettled) << change.what << ": the first answer after the change";
        GetCanvasManager()->UpdateAllCanvasBatches();
        const int fromBoxes = CompareRunWithTheChain(change.what);
        const int answering = RenderersAnsweringFromElements();
        if (change.boxesAfter)
        {
            EXPECT_EQ(fromBoxes, 2 * 41 * 41 * answering) << change.what << ": every renderer with a depth from its kept box";
        }
        DropScene();
    }
}
}  // namespace
