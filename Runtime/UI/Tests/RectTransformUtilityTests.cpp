// The rect-transform utility on an overlay canvas of the 800 x 600 test display (screen pixels are its world units):
// screen points against a rectangle, the rectangle's plane met from behind, and pixel snapping when pixel perfect.
#include <gtest/gtest.h>
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/Tests/CanvasTestWorld.h"

using namespace UI;
using UI::testing::CanvasWorldTest;

namespace
{
class RectTransformUtilityTest : public CanvasWorldTest
{
protected:
    // An element of 100 x 50 pixels, pivot in its centre, at (200.25, 150.5) on the screen.
    UI::RectTransform* MakeElement(Canvas*& canvas)
    {
        canvas = MakeCanvas("Canvas", nullptr, kCanvasScreenSpaceOverlay);
        GameObject* go = Make("Element", TransformOf(canvas->GetGameObject()), "CanvasRenderer");
        auto* rect = static_cast<UI::RectTransform*>(TransformOf(go));
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(0, 0));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(Vector2f(100, 50));
        rect->SetAnchoredPosition(Vector2f(200.25f, 150.5f));
        return rect;
    }
};
}  // namespace

TEST_F(RectTransformUtilityTest, ScreenPointsInsideAndOutsideTheRectangle)
{
    Canvas* canvas = nullptr;
    UI::RectTransform* rect = MakeElement(canvas);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, Vector2f(200, 150), nullptr));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, Vector2f(150.25f, 125.5f), nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, Vector2f(149, 150), nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, Vector2f(200, 176), nullptr));
    Vector2f local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, Vector2f(210.25f, 140.5f), nullptr, local));
    EXPECT_NEAR(10.0f, local.x, 1e-3f);
    EXPECT_NEAR(-10.0f, local.y, 1e-3f);
    Vector3f world;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, Vector2f(5, 6), nullptr, world));
    EXPECT_NEAR(5.0f, world.x, 1e-3f);
    EXPECT_NEAR(6.0f, world.y, 1e-3f);
    EXPECT_NEAR(0.0f, world.z, 1e-3f);
}

TEST_F(RectTransformUtilityTest, APlaneBehindTheRaysOriginOrAlongItIsMissed)
{
    Canvas* canvas = nullptr;
    UI::RectTransform* rect = MakeElement(canvas);
    // Moved behind the ray's origin (z -100): the ray from the screen meets the plane behind it.
    rect->SetLocalTRS(Vector3f(200, 150, -200), Quaternionf(), Vector3f(1, 1, 1));
    Vector3f world(1, 1, 1);
    EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, Vector2f(200, 150), nullptr, world));
    EXPECT_EQ(Vector3f(0, 0, 0), world);
    // Turned edge-on (90 degrees about y): the ray runs along the plane.
    rect->SetLocalTRS(Vector3f(200, 150, 0), Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f), Vector3f(1, 1, 1));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, Vector2f(200, 150), nullptr));
}

TEST_F(RectTransformUtilityTest, PixelAdjustmentSnapsOnlyOnPixelPerfectCanvases)
{
    Canvas* canvas = nullptr;
    UI::RectTransform* rect = MakeElement(canvas);
    // Not pixel perfect: unchanged.
    EXPECT_EQ(Vector2f(0.1f, 0.2f), RectTransformUtility::PixelAdjustPoint(Vector2f(0.1f, 0.2f), *rect, canvas));
    EXPECT_EQ(Vector2f(3, 4), RectTransformUtility::PixelAdjustPoint(Vector2f(3, 4), *rect, nullptr));
    canvas->SetPixelPerfect(true);
    // The point (0, 0) is at screen (200.25, 150.5): it moves to the pixel (200, 151) (rounded half away from zero).
    const Vector2f adjusted = RectTransformUtility::PixelAdjustPoint(Vector2f(0, 0), *rect, canvas);
    EXPECT_NEAR(-0.25f, adjusted.x, 1e-3f);
    EXPECT_NEAR(0.5f, adjusted.y, 1e-3f);
    const RectTransform::Rect r = RectTransformUtility::PixelAdjustRect(*rect, canvas);
    EXPECT_NEAR(-50.25f, r.x, 1e-3f);
    EXPECT_NEAR(-24.5f, r.y, 1e-3f);
    EXPECT_NEAR(100.0f, r.width, 1e-3f);
    EXPECT_NEAR(50.0f, r.height, 1e-3f);
}
