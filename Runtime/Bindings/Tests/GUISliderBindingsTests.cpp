// The managed slider handler, scroll bars and scroll views over the GUI state: presses on the thumb drag, presses on
// the track page towards the pointer or (plain sliders) jump to it, reversed ranges step the other way, and a scroll
// view shows bars only for content that does not fit and scrolls 20 pixels a wheel unit.
#include "Runtime/Bindings/Tests/ManagedGuiTesting.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cmath>
#include <limits>

namespace
{
class GUISliderBindingsTest : public ManagedGuiTest
{
protected:
    void SetUp() override
    {
        ManagedGuiTest::SetUp();
        state = GetGuiDisplayState(0);
        statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(FindEngineClassByName("GUI"));
    }
    // A style with the given fixed width and height and padding on every side.
    static VelmoEngine_GUIStyle* Style(float fixedWidth = 0, float fixedHeight = 0, int32_t padding = 0)
    {
        auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        VelmoEngine_GUIStyle_set_fixedWidth(style, fixedWidth, nullptr);
        VelmoEngine_GUIStyle_set_fixedHeight(style, fixedHeight, nullptr);
        VelmoEngine_RectOffset* offsets = VelmoEngine_GUIStyle_get_padding(style, nullptr);
        VelmoEngine_RectOffset_set_left(offsets, padding, nullptr);
        VelmoEngine_RectOffset_set_right(offsets, padding, nullptr);
        VelmoEngine_RectOffset_set_top(offsets, padding, nullptr);
        VelmoEngine_RectOffset_set_bottom(offsets, padding, nullptr);
        return style;
    }
    // One event of one pass through `control`, with the pointer at (x, y).
    template<class Control>
    auto Pass(int64_t type, float x, float y, Control control)
    {
        SetTestEvent(*state, type, x, y);
        state->BeginOnGUI(ids);
        VelmoEngine_GUI_set_changed(false, nullptr);
        auto result = control();
        state->EndOnGUI();
        return result;
    }
    float Slider(int64_t type, float x, float y, VelmoEngine_Rect track, float value, float extent, float start, float end,
                 VelmoEngine_GUIStyle* slider, VelmoEngine_GUIStyle* thumb, bool horizontal = true)
    {
        return Pass(type, x, y, [&] { return VelmoEngine_GUI_SliderControl(track, value, extent, start, end, slider, thumb, horizontal, 0, nullptr); });
    }
    bool Changed() const { return state->changed != 0; }
    int32_t Hot() const { return GetGuiSharedState()->hotControl; }
    // The next paging or arrow step is due now.
    void StepIsDue() { statics->nextStepTime.ticks -= 3000000; }

    GuiDisplayState* state = nullptr;
    GuiControlIdList ids;
    VelmoEngine_GUI_StaticFields* statics = nullptr;
};

// A 4-pixel thumb at value 50 of (0, 100) on a 100-pixel track sits at x 48 .. 52; a press 4 pixels left of it is
// still inside the 12-pixel press box centred on it and drags, one 5 pixels left of it jumps.
TEST_F(GUISliderBindingsTest, ANarrowThumbTakesPressesInATwelvePixelBoxAroundIt)
{
    VelmoEngine_GUIStyle* track = Style();
    VelmoEngine_GUIStyle* thumb = Style(4, 0);
    const VelmoEngine_Rect rect{0, 0, 100, 20};
    EXPECT_EQ(Slider(kGuiMouseDown, 44.5f, 10, rect, 50, 0, 0, 100, track, thumb), 50.0f) << "a press on the box starts a drag";
    EXPECT_FALSE(Changed());
    EXPECT_NE(Hot(), 0);
    EXPECT_FLOAT_EQ(Slider(kGuiMouseDrag, 54.5f, 10, rect, 50, 0, 0, 100, track, thumb), 50.0f + 10.0f / 0.96f);
    Slider(kGuiMouseUp, 54.5f, 10, rect, 50, 0, 0, 100, track, thumb);
    EXPECT_EQ(Hot(), 0);
    const float jumped = Slider(kGuiMouseDown, 43.5f, 10, rect, 50, 0, 0, 100, track, thumb);
    EXPECT_NE(jumped, 50.0f) << "outside the box the slider jumps";
    EXPECT_TRUE(Changed());
}

// A scroll bar's slider (extent 10 on (0, 100), no padding: one pixel a value): a press after the thumb pages 9, and
// holding pages 9 more once 250 ms have passed, then every 30 ms, until the thumb reaches the pointer and lets go.
TEST_F(GUISliderBindingsTest, APressOnTheTrackPagesNinePerStepUntilTheThumbMeetsThePointer)
{
    VelmoEngine_GUIStyle* track = Style();
    VelmoEngine_GUIStyle* thumb = Style();
    const VelmoEngine_Rect rect{0, 0, 100, 20};
    float value = Slider(kGuiMouseDown, 80, 10, rect, 0, 10, 0, 100, track, thumb);
    EXPECT_FLOAT_EQ(value, 9.0f);
    EXPECT_TRUE(Changed());
    const int32_t hot = Hot();
    ASSERT_NE(hot, 0);
    EXPECT_EQ(statics->pageRepeatSide, 1);
    EXPECT_EQ(Slider(kGuiRepaint, 80, 10, rect, value, 10, 0, 100, track, thumb), value) << "not before 250 ms";
    int steps = 0;
    while (Hot() != 0 && steps < 20)
    {
        StepIsDue();
        const float next = Slider(kGuiRepaint, 80, 10, rect, value, 10, 0, 100, track, thumb);
        if (next != value)
        {
            EXPECT_NEAR(next - value, 9.0f, 1e-4f) << "step " << steps;
            EXPECT_TRUE(Changed());
        }
        value = next;
        ++steps;
    }
    EXPECT_EQ(Hot(), 0) << "the thumb reached the pointer";
    EXPECT_LE(value, 80.0f);
    EXPECT_GT(value + 10.0f, 80.0f) << "the thumb holds the pointer";
}

// Reversed (start 100, end 0): a press after the thumb pages by -9; the reversed thumb keeps the whole track height,
// so a press in the track's top padding is on the thumb (a drag) there, while the forward thumb leaves it out.
TEST_F(GUISliderBindingsTest, AReversedSliderPagesTheOtherWayAndItsThumbIgnoresTheTopPadding)
{
    VelmoEngine_GUIStyle* track = Style(0, 0, 4);
    VelmoEngine_GUIStyle* thumb = Style();
    const VelmoEngine_Rect rect{0, 0, 108, 40};
    EXPECT_FLOAT_EQ(Slider(kGuiMouseDown, 80, 20, rect, 90, 10, 100, 0, track, thumb), 81.0f);
    Slider(kGuiMouseUp, 80, 20, rect, 81, 10, 100, 0, track, thumb);
    // The reversed thumb at value 90 lies at x 4 .. 14 over the whole height; the forward one at value 0 over y 4 .. 36.
    EXPECT_EQ(Slider(kGuiMouseDown, 8, 1, rect, 90, 10, 100, 0, track, thumb), 90.0f);
    EXPECT_FALSE(Changed()) << "a press on the reversed thumb drags";
    Slider(kGuiMouseUp, 8, 1, rect, 90, 10, 100, 0, track, thumb);
    Slider(kGuiMouseDown, 8, 1, rect, 0, 10, 0, 100, track, thumb);
    EXPECT_TRUE(Changed()) << "the forward thumb leaves the top padding to the track";
}

// A plain slider (extent 0) with a 10-pixel thumb on a 110-pixel track: one pixel a value; a press at 60 centres the
// thumb there (value 55) and the drag goes on from it.
TEST_F(GUISliderBindingsTest, APlainSliderCentresItsThumbOnThePressAndDrags)
{
    VelmoEngine_GUIStyle* track = Style();
    VelmoEngine_GUIStyle* thumb = Style(10, 0);
    const VelmoEngine_Rect rect{0, 0, 110, 20};
    EXPECT_FLOAT_EQ(Slider(kGuiMouseDown, 60, 10, rect, 0, 0, 0, 100, track, thumb), 55.0f);
    EXPECT_FLOAT_EQ(Slider(kGuiMouseDrag, 70, 10, rect, 55, 0, 0, 100, track, thumb), 65.0f);
    EXPECT_FLOAT_EQ(Slider(kGuiMouseDrag, 500, 10, rect, 65, 0, 0, 100, track, thumb), 100.0f) << "clamped to the end";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(Slider(kGuiMouseDrag, nan, nan, rect, 100, 0, 0, 100, track, thumb), 100.0f) << "a pointer that is no number keeps the value";
    EXPECT_FLOAT_EQ(Slider(kGuiMouseDown, 60, 10, rect, 0, 0, 5, 5, track, thumb), 0.0f) << "a degenerate range takes no press";
}

TEST_F(GUISliderBindingsTest, AReleaseOnAnotherControlsIdKeepsTheHotControl)
{
    VelmoEngine_GUIStyle* track = Style();
    VelmoEngine_GUIStyle* thumb = Style(10, 0);
    GetGuiSharedState()->hotControl = 4242;
    Slider(kGuiMouseUp, 50, 10, VelmoEngine_Rect{0, 0, 110, 20}, 10, 0, 0, 100, track, thumb);
    EXPECT_EQ(Hot(), 4242);
    EXPECT_EQ(Slider(kGuiMouseDown, 50, 10, VelmoEngine_Rect{0, 0, 110, 20}, 10, 0, 0, 100, nullptr, thumb), 10.0f) << "no track style";
    GetGuiSharedState()->hotControl = 0;
}

// A bar from 100 down to 0 (size 10) with 10-pixel arrow buttons: the left arrow adds the step (10) instead of taking
// it, and the value stays within [0, 90].
TEST_F(GUISliderBindingsTest, AReversedScrollbarStepsTheOtherWayAndClamps)
{
    VelmoEngine_GUIStyle* bar = Style();
    VelmoEngine_GUIStyle* thumb = Style();
    VelmoEngine_GUIStyle* left = Style(10, 0);
    VelmoEngine_GUIStyle* right = Style(10, 0);
    const VelmoEngine_Rect rect{0, 0, 120, 20};
    auto scrollbar = [&](int64_t type, float x, float value) {
        return Pass(type, x, 10, [&] { return VelmoEngine_GUI_ScrollbarControl(rect, value, 10, 100, 0, bar, thumb, left, right, true, nullptr); });
    };
    scrollbar(kGuiMouseDown, 5, 60);
    EXPECT_FLOAT_EQ(scrollbar(kGuiRepaint, 5, 60), 70.0f) << "the left arrow of a reversed bar adds";
    scrollbar(kGuiMouseUp, 5, 70);
    scrollbar(kGuiMouseDown, 5, 85);
    EXPECT_FLOAT_EQ(scrollbar(kGuiRepaint, 5, 85), 90.0f) << "clamped to leftValue - size";
    scrollbar(kGuiMouseUp, 5, 90);
    EXPECT_EQ(statics->activeScrollbarId, 0) << "a used release ends the arrow's repeat";
    scrollbar(kGuiMouseDown, 115, 5);
    EXPECT_FLOAT_EQ(scrollbar(kGuiRepaint, 115, 5), 0.0f) << "the right arrow takes, down to rightValue";
    scrollbar(kGuiMouseUp, 115, 0);
}

// A 100 x 100 view over 80 x 80 content needs no bars: the position stays (0, 0) with bar styles that are not blank.
// Over 100 x 300 content a wheel step of 1 scrolls 20 pixels down, taken at the view's next open.
TEST_F(GUISliderBindingsTest, AFittingScrollViewShowsNoBarsAndAWheelUnitScrollsTwentyPixels)
{
    VelmoEngine_GUIStyle* horizontalBar = Style(0, 12);
    VelmoEngine_GUIStyle* verticalBar = Style(12, 0);
    VelmoEngine_GUIStyle_set_name(horizontalBar, corvan::vm::NewStringFromUtf8("hbar"), nullptr);
    VelmoEngine_GUIStyle_set_name(verticalBar, corvan::vm::NewStringFromUtf8("vbar"), nullptr);
    VelmoEngine_GUIStyle* background = VelmoEngine_GUIStyle_get_blank(nullptr);
    const VelmoEngine_Rect view{0, 0, 100, 100};
    auto scrollView = [&](int64_t type, VelmoEngine_Rect content, VelmoEngine_Vector2 at, float wheel = 0) {
        return Pass(type, 50, 50, [&] {
            state->CurrentEvent().delta[1] = wheel;
            // The bars' derived styles are looked up only for bars that show; the fitting view shows none.
            const VelmoEngine_Vector2 result =
                VelmoEngine_GUI_OpenScrollView(view, at, content, false, false, VelmoEngine_GUIStyle_get_blank(nullptr),
                                               VelmoEngine_GUIStyle_get_blank(nullptr), background, nullptr);
            VelmoEngine_GUI_CloseScrollView(true, nullptr);
            return result;
        });
    };
    size_t depthBefore = 0, depthInside = 0, depthAfter = 0;
    const VelmoEngine_Vector2 fitting = Pass(kGuiRepaint, 50, 50, [&] {
        depthBefore = state->clipStack.entries.size();
        const VelmoEngine_Vector2 result = VelmoEngine_GUI_OpenScrollView(view, VelmoEngine_Vector2{30, 40}, VelmoEngine_Rect{0, 0, 80, 80}, false, false,
                                                                          horizontalBar, verticalBar, background, nullptr);
        depthInside = state->clipStack.entries.size();
        VelmoEngine_GUI_CloseScrollView(true, nullptr);
        depthAfter = state->clipStack.entries.size();
        return result;
    });
    EXPECT_EQ(fitting.x, 0.0f);
    EXPECT_EQ(fitting.y, 0.0f);
    EXPECT_EQ(depthInside, depthBefore + 1);
    EXPECT_EQ(depthAfter, depthBefore) << "the view's clip is popped";
    const VelmoEngine_Rect tall{0, 0, 100, 300};
    scrollView(kGuiScrollWheel, tall, VelmoEngine_Vector2{0, 0}, 1.0f);
    const VelmoEngine_Vector2 scrolled = scrollView(kGuiRepaint, tall, VelmoEngine_Vector2{0, 0});
    EXPECT_EQ(scrolled.y, 20.0f);
    scrollView(kGuiScrollWheel, tall, VelmoEngine_Vector2{0, 290}, 100.0f);
    EXPECT_EQ(scrollView(kGuiRepaint, tall, VelmoEngine_Vector2{0, 0}).y, 200.0f) << "kept inside the content";
    EXPECT_NE(Raised([&] { Pass(kGuiRepaint, 0, 0, [] { VelmoEngine_GUI_CloseScrollView(true, nullptr); return 0; }); }).find("InvalidOperationException"),
              std::string::npos)
        << "a close without its open";
}
} // namespace
