// The tests' GUI scene in a player process (--scene IMGUI, 400 x 400 at scale 1): the probe's OnGUI draws a box, a
// label, a button, a toggle and a slider with the built-in skin at fixed rectangles, and a scroll view over a column
// of labels taller than it (Managed/Game/Framework/IMGUIProbe.cpp); taps and a drag of the view's bar print the
// probe's lines, and the screenshot shows the skin's pictures and text, cut at the view's clip. Two colliders lie
// under the view, one behind the button, so the taps also show which of them the mouse events reach.
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/ScreenshotPixels.h"
#include "Classes/Tests/TestsSceneRun.h"
#include "Tools/ContentBuilder/GuiSkinPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using level_tool_output::LinesWith;

// The probe's rectangles: the box (20, 20, 320, 220), the label (40, 50, 280, 24), the button (40, 90, 160, 40) and
// the toggle (40, 150, 160, 24), whose 14-texel box the skin draws 4 pixels below the rect's top.
constexpr int kButtonX = 40, kButtonY = 90, kButtonWidth = 160, kButtonHeight = 40;
constexpr int kToggleBoxX = 40, kToggleBoxY = 154;

int ChannelOf(const ColorRGBA32& colour, int c)
{
    return c == 0 ? colour.r : c == 1 ? colour.g : colour.b;
}

const GuiSkinPicture& Picture(const char* name)
{
    for (const GuiSkinPicture& picture : GuiSkinPictures())
        if (std::string(picture.name) == name)
            return picture;
    ADD_FAILURE() << "no skin picture " << name;
    return GuiSkinPictures()[0];
}

class IMGUISceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Two taps on the button's middle, one on the toggle's box, one on the slider's track at x 140, and a drag of
        // the scroll view's thumb 44 pixels down, then a tap on the text field and the keyboard's text and done, and a
        // tap on the open collider under no control.
        s_Output = new std::string;
        s_Pixels = new dynamic_array<uint8_t>(kMemTempAlloc);
        s_Read = tests_scene_run::RunTestsScene("IMGUI", 30, *s_Output, s_Width, s_Height, *s_Pixels, "",
                                                "--screen 400x400@1 "
                                                "--touch 'frame 5 began 0 120 110' --touch 'frame 6 ended 0 120 110'"
                                                " --touch 'frame 8 began 0 120 110' --touch 'frame 9 ended 0 120 110'"
                                                " --touch 'frame 11 began 0 47 161' --touch 'frame 12 ended 0 47 161'"
                                                " --touch 'frame 14 began 0 140 206' --touch 'frame 15 ended 0 140 206'"
                                                " --touch 'frame 17 began 0 213 270' --touch 'frame 18 moved 0 213 290'"
                                                " --touch 'frame 19 moved 0 213 314' --touch 'frame 20 ended 0 213 314'"
                                                " --touch 'frame 22 began 0 300 282' --touch 'frame 23 ended 0 300 282'"
                                                " --touch 'frame 24 keyboard text typed words' --touch 'frame 26 keyboard done'"
                                                " --touch 'frame 27 began 0 300 380' --touch 'frame 28 ended 0 300 380'");
    }
    static void TearDownTestSuite()
    {
        delete s_Output;
        delete s_Pixels;
        s_Output = nullptr;
        s_Pixels = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Read) << *s_Output; }

    static int Channel(int x, int y, int c) { return screenshot_pixels::Channel(*s_Pixels, s_Width, x, y, c); }
    static int BrightPixels(int x0, int y0, int width, int height)
    {
        return screenshot_pixels::BrightPixels(*s_Pixels, s_Width, x0, y0, width, height);
    }

    static inline std::string* s_Output = nullptr;
    static inline dynamic_array<uint8_t>* s_Pixels = nullptr;
    static inline uint32_t s_Width = 0, s_Height = 0;
    static inline bool s_Read = false;
};

// A tap on the text field opens the on-screen keyboard over its text; the keyboard's text reaches the field on the
// next repaint, and done closes it: the field's text changes once and stays.
TEST_F(IMGUISceneProcess, TheKeyboardTypesIntoTheTappedTextField)
{
    EXPECT_EQ(LinesWith(*s_Output, "imgui field typed words").size(), 1u) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "imgui field ").size(), 1u) << *s_Output;
    EXPECT_GT(BrightPixels(244, 272, 142, 20), 20) << "the typed text is drawn inside the field";
}

// The GUI's text meshes are cached objects; leaving the scene at exit must free each of them once.
TEST_F(IMGUISceneProcess, ExitFreesNoBlockThatNoAllocatorOwns)
{
    EXPECT_TRUE(LinesWith(*s_Output, "which no allocator owns").empty()) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "OnApplicationQuit()").size(), 1u) << *s_Output;
}

// The button's taps are the GUI's: the collider behind it hears no OnMouseDown, while the one under no control hears
// its tap once.
TEST_F(IMGUISceneProcess, ATapTheButtonUsesNeverReachesTheColliderBehindIt)
{
    EXPECT_EQ(LinesWith(*s_Output, "imgui button 2").size(), 1u) << *s_Output;
    EXPECT_TRUE(LinesWith(*s_Output, "Physics probe 'Behind Button'").empty()) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "Physics probe 'Open Collider'").size(), 1u) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "OnMouseDown").size(), 1u) << *s_Output;
}

TEST_F(IMGUISceneProcess, TapsClickTheButtonTwiceAndTurnTheToggleOn)
{
    EXPECT_TRUE(LinesWith(*s_Output, "Exception").empty()) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "imgui button 1").size(), 1u) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "imgui button 2").size(), 1u) << *s_Output;
    EXPECT_TRUE(LinesWith(*s_Output, "imgui button 3").empty()) << *s_Output;
    EXPECT_EQ(LinesWith(*s_Output, "imgui toggle true").size(), 1u) << *s_Output;
    EXPECT_TRUE(LinesWith(*s_Output, "imgui toggle false").empty()) << *s_Output;
}

// The button's background is the skin's "button" picture stretched between its 6-texel borders: beside its text,
// its colour is one of the picture's middle texels, far brighter than the box's dark panel around it.
TEST_F(IMGUISceneProcess, TheButtonShowsTheSkinsButtonPicture)
{
    const GuiSkinPicture& button = Picture("button");
    const ColorRGBA32 top = GuiSkinTexel(button, 8, 6), bottom = GuiSkinTexel(button, 8, 9);
    for (int y : {kButtonY + 10, kButtonY + kButtonHeight / 2, kButtonY + kButtonHeight - 10})
    {
        const int x = kButtonX + 12;
        for (int c = 0; c < 3; ++c)
        {
            const int low = std::min(ChannelOf(top, c), ChannelOf(bottom, c)) - 3, high = std::max(ChannelOf(top, c), ChannelOf(bottom, c)) + 3;
            EXPECT_GE(Channel(x, y, c), low) << "row " << y << " channel " << c;
            EXPECT_LE(Channel(x, y, c), high) << "row " << y << " channel " << c;
        }
    }
    // The button's rim (the picture's dark outline) at its left edge, the box's panel beside the button.
    EXPECT_LT(Channel(kButtonX, kButtonY + kButtonHeight / 2, 0), 40);
    EXPECT_LT(Channel(kButtonX + kButtonWidth + 20, kButtonY + kButtonHeight / 2, 0), 50);
    EXPECT_GT(Channel(kButtonX + 12, kButtonY + kButtonHeight / 2, 0), 60);
}

TEST_F(IMGUISceneProcess, LabelAndButtonTextAreDrawnInsideTheirRects)
{
    // The label's text lies in its rect; nothing bright sits in the rows above the box (text drawn upside down or
    // above its rect would).
    EXPECT_GT(BrightPixels(40, 50, 280, 24), 40);
    EXPECT_EQ(BrightPixels(0, 0, 400, 20), 0);
    // The button's centred text: bright pixels in the middle third of the button, none in its left sixth.
    EXPECT_GT(BrightPixels(kButtonX + kButtonWidth / 3, kButtonY, kButtonWidth / 3, kButtonHeight), 20);
    EXPECT_EQ(BrightPixels(kButtonX + 2, kButtonY + 2, kButtonWidth / 6, kButtonHeight - 4), 0);
}

// After the tap the toggle draws its "on" picture: the check mark's light square in the middle of its box.
TEST_F(IMGUISceneProcess, TheTappedToggleShowsItsCheckMark)
{
    const ColorRGBA32 mark = GuiSkinTexel(Picture("toggle on"), 7, 7);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Channel(kToggleBoxX + 7, kToggleBoxY + 7, c), ChannelOf(mark, c), 3) << "channel " << c;
    EXPECT_LT(Channel(kToggleBoxX + 1, kToggleBoxY + 1, 0), mark.r / 2);
}

// The slider (40, 200, 200, 12) has a 10-pixel thumb and a track padding of -1 each side: 1.92 pixels a value, so the
// tap at x 140 centres the thumb at value (140 - 40 - 5) / 1.92, about 49.5.
TEST_F(IMGUISceneProcess, ATapOnTheSliderCentresItsThumbThere)
{
    const std::vector<std::string> lines = LinesWith(*s_Output, "imgui slider ");
    ASSERT_EQ(lines.size(), 1u) << *s_Output;
    const double value = std::atof(lines[0].c_str() + lines[0].find("imgui slider ") + 13);
    EXPECT_NEAR(value, 95.0 / 1.92, 0.6);
}

// The view (20, 260, 200, 100) over 400 pixels of labels 30 apart: its vertical bar stands at x 206 .. 220 with a
// 34-pixel thumb on 88 pixels of travel for 300 of scrolling, so dragging the thumb 44 pixels scrolls 200; the labels
// show inside the view and nothing of them below its bottom.
TEST_F(IMGUISceneProcess, DraggingTheScrollViewsBarScrollsItsClippedContent)
{
    const std::vector<std::string> lines = LinesWith(*s_Output, "imgui scroll ");
    ASSERT_FALSE(lines.empty()) << *s_Output;
    const double last = std::atof(lines.back().c_str() + lines.back().find("imgui scroll ") + 13);
    EXPECT_NEAR(last, 200.0, 2.0) << *s_Output;
    EXPECT_GT(BrightPixels(24, 262, 150, 96), 40) << "labels inside the view";
    EXPECT_EQ(BrightPixels(20, 362, 200, 38), 0) << "content below the view is cut";
    // The thumb (the skin's scroll bar thumb picture) now lies 44 pixels lower: its old place shows the bar's track.
    EXPECT_GT(Channel(213, 262 + 44 + 10, 0), Channel(213, 264, 0) + 20);
}
} // namespace
