// The canvas renderer's kept copy of "active in hierarchy": whatever the game object goes through between a frame and
// the next (activation, a parent's deactivation, a new parent, a component switched off, destruction between queue
// and apply), a colour change is queued and reaches the element exactly when the game object says it is active.
#include <functional>
#include <gtest/gtest.h>
#include "Runtime/UI/Tests/CanvasTestGeometry.h"
#include "Runtime/UI/Tests/CanvasTestWorld.h"

using namespace UI;
using UI::testing::CanvasWorldTest;

namespace
{
const ColorRGBAf kWhite(1, 1, 1, 1);
const ColorRGBAf kRed(1, 0, 0, 1);

// A canvas with an active parent P and an inactive one Q; the renderer R under P.
struct ActivityWorld
{
    Canvas* canvas = nullptr;
    GameObject* p = nullptr;
    GameObject* q = nullptr;
    GameObject* r = nullptr;
    CanvasRenderer* renderer = nullptr;
};

struct ActivityCase
{
    const char* name;
    std::function<void(ActivityWorld&)> before;    // after the first frame, before the colour is set
    std::function<void(ActivityWorld&)> between;   // after the colour is set, before the frame applies it
};

class CanvasRendererActivityTest : public CanvasWorldTest
{
protected:
    void TearDown() override
    {
        if (quad != nullptr)
            quad->Release();
        CanvasWorldTest::TearDown();
    }

    ActivityWorld MakeWorld()
    {
        ActivityWorld w;
        w.canvas = MakeCanvas("Canvas");
        Transform* root = TransformOf(w.canvas->GetGameObject());
        w.p = Make("P", root, "CanvasGroup");
        w.q = Make("Q", root, "CanvasGroup");
        w.q->Deactivate(0);
        quad = UI::testing::MakeQuadMesh(1);
        w.renderer = UI::testing::MakeQuadRenderer("R", TransformOf(w.p), quad, 0, 0, 10, 10);
        w.r = w.renderer->GetGameObject();
        GetCanvasManager()->UpdateAllCanvasBatches();
        w.canvas->WaitForBatchJob();
        return w;
    }

    // The colour the renderer's element holds, white when it has none.
    static ColorRGBAf DrawnColour(CanvasRenderer& renderer) { return UI::testing::ElementColour(renderer); }

    SharedMeshData* quad = nullptr;
};

void Nothing(ActivityWorld&) {}

Transform* TransformOfObject(GameObject* go)
{
    return static_cast<Transform*>(go->GetTransformComponent());
}
}  // namespace

TEST_F(CanvasRendererActivityTest, AChangeIsQueuedAndAppliedExactlyWhenTheGameObjectIsActive)
{
    const ActivityCase cases[] = {
        {"unchanged", &Nothing, &Nothing},
        {"its object deactivated", [](ActivityWorld& w) { w.r->Deactivate(0); }, &Nothing},
        {"its parent deactivated", [](ActivityWorld& w) { w.p->Deactivate(0); }, &Nothing},
        {"deactivated and activated again", [](ActivityWorld& w) { w.r->Deactivate(0); w.r->Activate(); }, &Nothing},
        {"its parent deactivated and activated again", [](ActivityWorld& w) { w.p->Deactivate(0); w.p->Activate(); }, &Nothing},
        {"moved under an inactive parent",
         [](ActivityWorld& w) { TransformOfObject(w.r)->SetParent(TransformOfObject(w.q), Transform::kLocalPositionStays); }, &Nothing},
        {"moved out of an inactive parent",
         [](ActivityWorld& w) {
             w.p->Deactivate(0);
             TransformOfObject(w.r)->SetParent(TransformOfObject(w.canvas->GetGameObject()), Transform::kLocalPositionStays);
         },
         &Nothing},
        {"its inactive parent activated", [](ActivityWorld& w) {
             TransformOfObject(w.r)->SetParent(TransformOfObject(w.q), Transform::kLocalPositionStays);
             w.q->Activate();
         }, &Nothing},
        {"a component beside it disabled", [](ActivityWorld& w) { w.p->FindComponent<CanvasGroup>()->SetEnabled(false); }, &Nothing},
        {"deactivated after the change was queued", &Nothing, [](ActivityWorld& w) { w.r->Deactivate(0); }},
        {"its parent deactivated after the change was queued", &Nothing, [](ActivityWorld& w) { w.p->Deactivate(0); }},
        {"moved under an inactive parent after the change was queued", &Nothing,
         [](ActivityWorld& w) { TransformOfObject(w.r)->SetParent(TransformOfObject(w.q), Transform::kLocalPositionStays); }},
    };
    for (const ActivityCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActivityWorld w = MakeWorld();
        ASSERT_EQ(kWhite, DrawnColour(*w.renderer));
        c.before(w);
        const bool activeWhenSet = w.r->ComputeActiveInHierarchy();
        w.renderer->SetColor(kRed);
        // The setter asked for the activity: the kept copy is the game object's answer.
        EXPECT_EQ(activeWhenSet, w.renderer->GetKeptActiveInHierarchy());
        EXPECT_EQ(activeWhenSet ? 1u : 0u, GetCanvasManager()->GetQueuedCount(w.renderer->GetCanvas()));
        c.between(w);
        // Never "active" while the game object is not.
        EXPECT_TRUE(!w.renderer->GetKeptActiveInHierarchy() || w.r->ComputeActiveInHierarchy());
        const bool activeWhenApplied = w.r->ComputeActiveInHierarchy();
        GetCanvasManager()->UpdateAllCanvasBatches();
        EXPECT_EQ(activeWhenSet && activeWhenApplied ? kRed : kWhite, DrawnColour(*w.renderer));
        // A change made or left while inactive is applied once the game object is active again.
        if (!activeWhenApplied)
        {
            w.p->Activate();
            w.r->Activate();
            if (!w.r->ComputeActiveInHierarchy())
                TransformOfObject(w.r)->SetParent(TransformOfObject(w.p), Transform::kLocalPositionStays);
            ASSERT_TRUE(w.r->ComputeActiveInHierarchy());
            EXPECT_TRUE(w.renderer->GetKeptActiveInHierarchy());
            GetCanvasManager()->UpdateAllCanvasBatches();
            EXPECT_EQ(kRed, DrawnColour(*w.renderer));
        }
        w.canvas->WaitForBatchJob();
        DestroyGameObjectHierarchy(*w.canvas->GetGameObject());
        made.clear();
        quad->Release();
        quad = nullptr;
    }
}

TEST_F(CanvasRendererActivityTest, ARendererDestroyedBetweenQueueAndApplyLeavesNothingBehind)
{
    const ActivityCase cases[] = {
        {"its object destroyed", &Nothing, [](ActivityWorld& w) { DestroyGameObjectHierarchy(*w.r); }},
        {"its parent destroyed", &Nothing, [](ActivityWorld& w) { DestroyGameObjectHierarchy(*w.p); }},
        {"deactivated, then destroyed", &Nothing, [](ActivityWorld& w) {
             w.r->Deactivate(0);
             DestroyGameObjectHierarchy(*w.r);
         }},
        {"only the renderer destroyed", &Nothing, [](ActivityWorld& w) { DestroyObjectChecked(w.renderer, false); }},
    };
    for (const ActivityCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActivityWorld w = MakeWorld();
        w.renderer->SetColor(kRed);
        ASSERT_EQ(1u, GetCanvasManager()->GetQueuedCount(w.canvas));
        w.canvas->WaitForBatchJob();
        c.between(w);
        EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(w.canvas));
        GetCanvasManager()->UpdateAllCanvasBatches();
        w.canvas->WaitForBatchJob();
        EXPECT_EQ(0, w.canvas->GetVertexTotal());
        DestroyGameObjectHierarchy(*w.canvas->GetGameObject());
        made.clear();
        quad->Release();
        quad = nullptr;
    }
}
