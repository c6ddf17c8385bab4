// The queue's colour pass: a frame's colour-only changes are written straight into the elements while everything else
// in the same queue (a pop slot, other dirty bits, an inactive renderer, a renderer queued on a canvas it is not
// attached to) goes through the full apply, and the batches come out as if every change had taken the full path.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"
#include "Runtime/UI/Tests/CanvasTestWorld.h"

using namespace UI;
using UI::testing::CanvasWorldTest;
using UI::testing::ElementColour;

namespace
{
const ColorRGBAf kCanvasRendererColourPassWhite(1, 1, 1, 1);
const ColorRGBAf kCanvasRendererColourPassRed(1, 0, 0, 1);
const ColorRGBAf kBlue(0, 0, 1, 0.5f);

class CanvasRendererColourPassTest : public CanvasWorldTest
{
protected:
    void SetUp() override
    {
        CanvasWorldTest::SetUp();
        quad = UI::testing::MakeQuadMesh(1);
        // Records without a live material are left out of the batches.
        material = static_cast<Material*>(Object::Produce(Material::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    }
    void TearDown() override
    {
        CanvasWorldTest::TearDown();
        DestroyObjectChecked(material, false);
        quad->Release();
    }

    CanvasRenderer* MakeQuad(const char* name, Canvas* canvas, float x)
    {
        CanvasRenderer* renderer = UI::testing::MakeQuadRenderer(name, TransformOf(canvas->GetGameObject()), quad, x, 0, 10, 10);
        renderer->SetMaterial(material, 0);
        return renderer;
    }

    static void Frame(Canvas* canvas)
    {
        GetCanvasManager()->UpdateAllCanvasBatches();
        canvas->WaitForBatchJob();
    }

    SharedMeshData* quad = nullptr;
    Material* material = nullptr;
};

// One renderer that takes the colour pass sits before and after each case's renderer in the same queue, so a case that
// leaves the pass for the full apply must not disturb the run around it.
struct MixedCase
{
    const char* name;
    std::function<void(CanvasRenderer&)> prepare;   // before the first frame
    std::function<void(CanvasRenderer&)> change;    // the frame's change, after its colour is set
    ColorRGBAf mainColour;                          // what its main element holds after the frame
    bool popColoured;                               // its pop element exists and holds the colour
};

TEST_F(CanvasRendererColourPassTest, EveryKindOfRendererInTheQueueGetsItsChangesBesideTheColourPass)
{
    const MixedCase cases[] = {
        {"colour only", [](CanvasRenderer&) {}, [](CanvasRenderer&) {}, kBlue, false},
        {"with a pop slot", [](CanvasRenderer& r) { r.SetHasPopInstruction(true); }, [](CanvasRenderer&) {}, kBlue, true},
        {"colour and clipping", [](CanvasRenderer&) {}, [](CanvasRenderer& r) { r.EnableRectClipping(Vector4f(0, 0, 5, 5)); },
         kBlue, false},
        {"deactivated after the change", [](CanvasRenderer&) {}, [](CanvasRenderer& r) { r.GetGameObject()->Deactivate(0); },
         kCanvasRendererColourPassWhite, false},
    };
    for (const MixedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas("Canvas");
        CanvasRenderer* before = MakeQuad("Before", canvas, 0);
        CanvasRenderer* subject = MakeQuad("Subject", canvas, 20);
        CanvasRenderer* after = MakeQuad("After", canvas, 40);
        c.prepare(*subject);
        Frame(canvas);
        ASSERT_EQ(c.popColoured, subject->GetSlot(true).canvas != nullptr);
        const uint32_t generation = canvas->GetBatchData().generation;

        before->SetColor(kCanvasRendererColourPassRed);
        subject->SetColor(kBlue);
        c.change(*subject);
        after->SetColor(kCanvasRendererColourPassRed);
        Frame(canvas);

        EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(canvas));
        EXPECT_EQ(kCanvasRendererColourPassRed, ElementColour(*before, false));
        EXPECT_EQ(kCanvasRendererColourPassRed, ElementColour(*after, false));
        EXPECT_EQ(c.mainColour, ElementColour(*subject, false));
        if (c.popColoured)
        {
            EXPECT_EQ(kBlue, ElementColour(*subject, true));
        }
        EXPECT_EQ(0, before->GetDirtyBits());
        EXPECT_EQ(0, after->GetDirtyBits());
        EXPECT_EQ(generation + 1, canvas->GetBatchData().generation);
        DestroyGameObjectHierarchy(*canvas->GetGameObject());
        made.clear();
    }
}

TEST_F(CanvasRendererColourPassTest, APopSlotTakenAwayOrClearedLeavesTheColourToTheMainElementOnly)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasRenderer* renderer = MakeQuad("R", canvas, 0);
    renderer->SetHasPopInstruction(true);
    Frame(canvas);
    ASSERT_NE(nullptr, renderer->GetSlot(true).canvas);
    renderer->SetColor(kCanvasRendererColourPassRed);
    Frame(canvas);
    EXPECT_EQ(kCanvasRendererColourPassRed, ElementColour(*renderer, false));
    EXPECT_EQ(kCanvasRendererColourPassRed, ElementColour(*renderer, true));

    // Without the pop instruction the rebuilt list has one element, which the colour pass writes.
    renderer->SetHasPopInstruction(false);
    Frame(canvas);
    ASSERT_EQ(nullptr, renderer->GetSlot(true).canvas);
    ASSERT_EQ(1u, canvas->GetElementCount());
    renderer->SetColor(kBlue);
    Frame(canvas);
    EXPECT_EQ(kBlue, ElementColour(*renderer, false));

    // Back on, then the list cleared and rebuilt: both elements again.
    renderer->SetHasPopInstruction(true);
    Frame(canvas);
    canvas->ClearElementList();
    canvas->MarkDirty();
    Frame(canvas);
    ASSERT_EQ(2u, canvas->GetElementCount());
    renderer->SetColor(kCanvasRendererColourPassRed);
    Frame(canvas);
    EXPECT_EQ(kCanvasRendererColourPassRed, ElementColour(*renderer, false));
    EXPECT_EQ(kCanvasRendererColourPassRed, ElementColour(*renderer, true));
}

TEST_F(CanvasRendererColourPassTest, ARendererQueuedOnAnotherCanvasIsAppliedToTheCanvasItIsAttachedTo)
{
    Canvas* home = MakeCanvas("Home");
    Canvas* other = MakeCanvas("Other");
    CanvasRenderer* renderer = MakeQuad("R", home, 0);
    MakeQuad("Filler", other, 0);
    Frame(home);
    renderer->SetColor(kCanvasRendererColourPassRed);
    // Moved into the other canvas's queue through the manager: its element is still the home canvas's.
    GetCanvasManager()->QueueRendererChange(other, renderer);
    EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(home));
    ASSERT_EQ(1u, GetCanvasManager()->GetQueuedCount(other));
    GetCanvasManager()->ApplyRendererChanges(other);
    EXPECT_EQ(0u, GetCanvasManager()->GetQueuedCount(other));
    EXPECT_EQ(kCanvasRendererColourPassRed, ElementColour(*renderer, false));
    EXPECT_EQ(0, renderer->GetDirtyBits());
    EXPECT_NE(0, home->GetDirtyFlags() & kCanvasBatchesDirty);
}

// The batches of a canvas whose colours came through the colour pass are byte for byte those of a canvas whose
// renderers had the same colours before their first frame (every field applied through the full path).
TEST_F(CanvasRendererColourPassTest, BatchesAfterTheColourPassEqualThoseOfTheFullApply)
{
    const int kCount = 40;
    auto colourOf = [](int i) { return ColorRGBAf(float(i % 7) / 6.0f, float(i % 3) / 2.0f, 0.25f, float(i % 5) / 4.0f); };
    Canvas* passed = MakeCanvas("Passed");
    Canvas* full = MakeCanvas("Full");
    std::vector<CanvasRenderer*> renderers;
    for (int i = 0; i < kCount; ++i)
    {
        renderers.push_back(MakeQuad("P", passed, float(i) * 12.0f));
        MakeQuad("F", full, float(i) * 12.0f)->SetColor(colourOf(i));
    }
    Frame(passed);
    full->WaitForBatchJob();
    for (int i = kCount; i-- > 0;)   // queued in reverse, and some twice
    {
        renderers[size_t(i)]->SetColor(kCanvasRendererColourPassRed);
        renderers[size_t(i)]->SetColor(colourOf(i));
    }
    Frame(passed);
    full->WaitForBatchJob();
    const CanvasBatchData& a = passed->GetBatchData();
    const CanvasBatchData& b = full->GetBatchData();
    ASSERT_EQ(b.vertices.size(), a.vertices.size());
    ASSERT_EQ(b.indices.size(), a.indices.size());
    ASSERT_FALSE(a.vertices.empty());
    EXPECT_EQ(0, std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size()));
    EXPECT_EQ(0, std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(uint16_t)));
    EXPECT_EQ(b.batches.size(), a.batches.size());
    EXPECT_EQ(b.drawItems.size(), a.drawItems.size());
}
}  // namespace
