// The tests' laid-out GUI scene in a player process (--scene IMGUILayout, 400 x 400 at scale 1): the probe lays out a
// fixed area (20, 20, 200, 100) holding a scroll area over a twelve-line text area, and a laid-out window declared at
// (240, 20, 120, 200) holding one button (Managed/Game/Framework/IMGUILayoutProbe.cpp). A drag of the view's bar
// scrolls the text, cut at the view's clip; the window takes its laid-out width and its button clicks where the
// layout placed it.
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/ScreenshotPixels.h"
#include "Classes/Tests/TestsSceneRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using level_tool_output::LinesWith;

class IMGUILayoutSceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A drag of the view's vertical bar (x 206 .. 220) 40 pixels down, then two taps on the window's button, which
        // the window's 20-pixel top padding puts at y 40 and below.
        s_Output = new std::string;
        s_Pixels = new dynamic_array<uint8_t>(kMemTempAlloc);
        s_Read = tests_scene_run::RunTestsScene("IMGUILayout", 24, *s_Output, s_Width, s_Height, *s_Pixels, "",
                                                "--screen 400x400@1 "
                                                "--touch 'frame 5 began 0 213 30' --touch 'frame 6 moved 0 213 50'"
                                                " --touch 'frame 7 moved 0 213 70' --touch 'frame 8 ended 0 213 70'"
                                                " --touch 'frame 11 began 0 315 50' --touch 'frame 12 ended 0 315 50'"
                                                " --touch 'frame 14 began 0 315 50' --touch 'frame 15 ended 0 315 50'");
    }
    static void TearDownTestSuite()
    {
        delete s_Output;
        delete s_Pixels;
        s_Output = nullptr;
        s_Pixels = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Read) << *s_Output; }

    static int BrightPixels(int x0, int y0, int width, int height)
    {
        return screenshot_pixels::BrightPixels(*s_Pixels, s_Width, x0, y0, width, height);
    }
    static int LitPixels(int x0, int y0, int width, int height) { return screenshot_pixels::LitPixels(*s_Pixels, s_Width, x0, y0, width, height); }

    static inline std::string* s_Output = nullptr;
    static inline dynamic_array<uint8_t>* s_Pixels = nullptr;
    static inline uint32_t s_Width = 0, s_Height = 0;
    static inline bool s_Read = false;
};

TEST_F(IMGUILayoutSceneProcess, ThePassesRaiseNothing)
{
    EXPECT_TRUE(LinesWith(*s_Output, "Exception").empty()) << *s_Output;
    EXPECT_TRUE(LinesWith(*s_Output, "GUI Error").empty()) << *s_Output;
}

// The text area is taller than the view, so the scroll area shows its vertical bar; dragging its thumb scrolls the
// text. The text shows inside the view and nothing of it below the view's bottom (y 120) or right of its bar.
TEST_F(IMGUILayoutSceneProcess, DraggingTheLaidOutViewsBarScrollsTheTextCutAtItsClip)
{
    const std::vector<std::string> lines = LinesWith(*s_Output, "layout scroll ");
    ASSERT_FALSE(lines.empty()) << *s_Output;
    const double last = std::atof(lines.back().c_str() + lines.back().find("layout scroll ") + 14);
    EXPECT_GT(last, 20.0) << *s_Output;
    EXPECT_GT(BrightPixels(20, 20, 180, 100), 40) << "text inside the view";
    EXPECT_EQ(BrightPixels(0, 121, 230, 279), 0) << "the text below the view is cut";
}

// The window is declared at (240, 20, 120, 200) and its layout asks for at least 150 pixels: the declared rect fixes
// the root's size on the layout event (a window's rect is forced), the hint widens it, and the window takes the
// laid-out rect, so it is drawn 150 wide. Its button, stretched across the window's padding, clicks where the layout
// placed it.
TEST_F(IMGUILayoutSceneProcess, TheLaidOutWindowTakesItsLaidOutWidthAndItsButtonClicks)
{
    EXPECT_EQ(LinesWith(*s_Output, "layout window 240 20 150 200").size(), 1u) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "layout window ").size(), 1u + 2u) << "the rect changes once; two button lines" << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "layout window button 1").size(), 1u) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "layout window button 2").size(), 1u) << *s_Output;

    // The window's picture fills the laid-out rect, beyond the declared right edge (x 360) too, and nothing right of it.
    EXPECT_GT(LitPixels(244, 70, 142, 140), 142 * 140 * 9 / 10);
    EXPECT_GT(LitPixels(362, 70, 24, 140), 24 * 140 * 9 / 10) << "the window is drawn at its laid-out width";
    EXPECT_EQ(LitPixels(392, 20, 8, 200), 0);
    EXPECT_EQ(LitPixels(240, 224, 150, 170), 0) << "nothing below the window";
    // The button's centred text lies in the laid-out window's middle, right of the declared rect's middle (x 300).
    EXPECT_GT(BrightPixels(290, 40, 50, 20), 10) << "the button's text";
}
} // namespace
