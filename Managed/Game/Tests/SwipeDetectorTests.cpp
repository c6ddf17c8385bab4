// The swipe and tap detector driven through its pointer handlers: taps, swipes at the threshold while dragging and at
// release, ties along y, later moves ignored after a swipe, the metric modes and the fallback dpi.
#include "Managed/Game/Tests/GameTestRuntime.h"

namespace
{
struct Screen
{
    int32_t width = 1000;
    int32_t height = 2000;
    float dpi = 100.0f;
};
Screen& TheScreen()
{
    static Screen screen;
    return screen;
}
int32_t ScreenWidth() { return TheScreen().width; }
int32_t ScreenHeight() { return TheScreen().height; }
float ScreenDpi() { return TheScreen().dpi; }

class SwipeDetectorTest : public game_tests::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        TheScreen() = Screen{};
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_width()", corvan::vm::InternalCallOf<&ScreenWidth>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_height()", corvan::vm::InternalCallOf<&ScreenHeight>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_dpi()", corvan::vm::InternalCallOf<&ScreenDpi>());
        probe = reinterpret_cast<GameTests_SwipeProbe_StaticFields*>(GameTests_SwipeProbe_State(nullptr));
        *probe = GameTests_SwipeProbe_StaticFields{};
        detector = GameTests_SwipeProbe_NewDetector(nullptr);
    }
    static VelmoEngine_EventSystems_PointerEventData* At(float x, float y) { return GameTests_SwipeProbe_NewEvent(VelmoEngine_Vector2{x, y}, nullptr); }
    void Down(float x, float y) { Game_SwipeDetector_OnPointerDown(detector, At(x, y), nullptr); }
    void Move(float x, float y) { Game_SwipeDetector_OnDrag(detector, At(x, y), nullptr); }
    void Up(float x, float y) { Game_SwipeDetector_OnPointerUp(detector, At(x, y), nullptr); }

    GameTests_SwipeProbe_StaticFields* probe = nullptr;
    Game_SwipeDetector* detector = nullptr;
};
} // namespace

// With 100 dpi and the defaults a full drag is 0.2 inch = 20 pixels and a swipe needs 0.15 of it: 3 pixels.

TEST_F(SwipeDetectorTest, AReleaseWithoutADragIsATap)
{
    Down(10.0f, 10.0f);
    EXPECT_EQ(probe->s_Pressed, 1);
    EXPECT_TRUE(Game_SwipeDetector_get_isPressed(detector, nullptr));
    Up(500.0f, 500.0f); // no drag came: the release position still counts from the press
    EXPECT_EQ(probe->s_Swiped, 1);
    Down(10.0f, 10.0f);
    Up(10.0f, 10.0f);
    EXPECT_EQ(probe->s_Tapped, 1);
    EXPECT_FALSE(Game_SwipeDetector_get_isPressed(detector, nullptr));
}

// Thresholds that single precision holds exactly: a full drag of 0.25 inch, a swipe from half of it (12.5 pixels).
TEST_F(SwipeDetectorTest, ADragOfExactlyTheThresholdSwipesWhileDragging)
{
    detector->maxDistance = 0.25f;
    detector->swipeThreshold = 0.5f;
    Down(0.0f, 0.0f);
    Move(-12.5f, 0.0f);
    EXPECT_EQ(probe->s_Dragged, 1);
    EXPECT_EQ(probe->s_LastDrag.x, -0.5f);
    ASSERT_EQ(probe->s_Swiped, 1);
    EXPECT_EQ(probe->s_LastDirection.x, -1);
    EXPECT_EQ(probe->s_LastDirection.y, 0);
    EXPECT_EQ(probe->s_LastSwipe.x, -0.5f);
    // The press has ended: later moves and the release raise nothing.
    EXPECT_FALSE(Game_SwipeDetector_get_isPressed(detector, nullptr));
    Move(-30.0f, 0.0f);
    Up(-30.0f, 0.0f);
    EXPECT_EQ(probe->s_Dragged, 1);
    EXPECT_EQ(probe->s_Swiped, 1);
    EXPECT_EQ(probe->s_Tapped, 0);
}

TEST_F(SwipeDetectorTest, ADiagonalTieSwipesAlongYAndLongDragsAreClamped)
{
    Down(0.0f, 0.0f);
    Move(50.0f, 50.0f);
    ASSERT_EQ(probe->s_Swiped, 1);
    EXPECT_EQ(probe->s_LastDirection.x, 0);
    EXPECT_EQ(probe->s_LastDirection.y, 1);
    EXPECT_NEAR(probe->s_LastSwipe.y, 0.70710677f, 1e-5f);
    EXPECT_NEAR(probe->s_LastDrag.x * probe->s_LastDrag.x + probe->s_LastDrag.y * probe->s_LastDrag.y, 1.0f, 1e-5f);
}

TEST_F(SwipeDetectorTest, WithoutSwipesWhileDraggingTheReleaseDecidesAndEveryMoveIsReported)
{
    detector->swipeWhileDragging = false;
    detector->maxDistance = 0.25f;
    detector->swipeThreshold = 0.5f;
    Down(0.0f, 0.0f);
    Move(0.0f, -10.0f);
    Move(0.0f, -2.0f);
    Move(0.0f, -20.0f);
    EXPECT_EQ(probe->s_Dragged, 3);
    EXPECT_EQ(probe->s_Swiped, 0);
    Up(0.0f, -12.5f);
    ASSERT_EQ(probe->s_Swiped, 1);
    EXPECT_EQ(probe->s_LastDirection.y, -1);
    Down(0.0f, 0.0f);
    Move(0.0f, -20.0f);
    Up(0.0f, -12.4f);
    EXPECT_EQ(probe->s_Tapped, 1);
}

TEST_F(SwipeDetectorTest, ASecondPressDuringAPressIsIgnored)
{
    Down(0.0f, 0.0f);
    Down(100.0f, 100.0f);
    EXPECT_EQ(probe->s_Pressed, 1);
    Up(1.0f, 1.0f);
    EXPECT_EQ(probe->s_Tapped, 1);
}

TEST_F(SwipeDetectorTest, DistancesCountInTheMetricModesUnitAndWithoutADpiInTheFallbackDpi)
{
    struct Case
    {
        int32_t mode;
        float dpi;
        float dx;
        float expectedNormalized;
    };
    const Case cases[] = {
        {0, 100.0f, 40.0f, 0.1f},                       // screen heights: 40 / 2000 / 0.2
        {1, 100.0f, 20.0f, 0.1f},                       // screen widths: 20 / 1000 / 0.2
        {2, 100.0f, 2.0f, 0.1f},                        // inches at 100 dpi
        {2, 0.0f, 3.2f, 0.1f},                          // inches at the fallback 160 dpi
        {7, 100.0f, 0.02f, 0.1f},                       // any other mode: pixels
    };
    for (const Case& c : cases)
    {
        TheScreen().dpi = c.dpi;
        detector->metricMode = c.mode;
        *probe = GameTests_SwipeProbe_StaticFields{};
        Down(0.0f, 0.0f);
        Move(c.dx, 0.0f);
        EXPECT_NEAR(probe->s_LastDrag.x, c.expectedNormalized, 1e-5f) << "mode " << c.mode << " dpi " << c.dpi;
        Up(c.dx, 0.0f);
        EXPECT_EQ(probe->s_Tapped, 1);
    }
}

TEST_F(SwipeDetectorTest, GridDirectionsAreUnitStepsOrZero)
{
    struct Case
    {
        float x, y;
        int32_t gx, gy;
    };
    const Case cases[] = {{0.3f, 0.0f, 1, 0}, {0.0f, -0.2f, 0, -1}, {0.0f, 0.0f, 0, 0}, {-5.0f, 0.0f, -1, 0}};
    for (const Case& c : cases)
    {
        const Game_GridCoord d = Game_SwipeDetector_GridDirection(VelmoEngine_Vector2{c.x, c.y}, nullptr);
        EXPECT_EQ(d.x, c.gx);
        EXPECT_EQ(d.y, c.gy);
    }
}
