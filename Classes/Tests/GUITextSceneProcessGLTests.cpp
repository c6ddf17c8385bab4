// The tests' GUI-text scene in a player process (--scene GUIText): taps reach a GUIText's object through the camera's
// GUI layer (hit 0 of the mouse-event pass), a text on layer 2 never takes one, and a tap beside the texts reaches
// nothing; the screenshot shows the texts drawn.
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

// The messages of the probe lines "GUIText probe 'NAME' frame N: MESSAGE", as "NAME MESSAGE", in order.
std::vector<std::string> ProbeMessages(const std::string& output)
{
    std::vector<std::string> messages;
    for (const std::string& text : LinesWith(output, "GUIText probe '"))
    {
        const size_t at = text.find("GUIText probe '") + 15;
        const size_t nameEnd = text.find("' frame ", at);
        const size_t colon = text.find(": ", nameEnd == std::string::npos ? at : nameEnd);
        if (nameEnd == std::string::npos || colon == std::string::npos)
            continue;
        messages.push_back(text.substr(at, nameEnd - at) + " " + text.substr(colon + 2));
    }
    return messages;
}

class GUITextSceneProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-guitext-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

// 256 x 256 at scale 1; touch rows count from the top. "Tap Text" is centred on the middle, "Ignored Text" on row 38
// (viewport y 0.85) on layer 2.
TEST_F(GUITextSceneProcessTest, ATapOnAGUITextReachesItsObjectThroughTheGUILayer)
{
    const std::string shot = folder + "/guitext.png";
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                          " --scene GUIText --frames 40 --screen 256x256@1 --screenshot " + shot +
                                          // On the middle text, on the layer-2 text, then on the empty corner.
                                          " --touch 'frame 10 began 0 128 128' --touch 'frame 11 ended 0 128 128'"
                                          " --touch 'frame 20 began 0 128 38' --touch 'frame 21 ended 0 128 38'"
                                          " --touch 'frame 30 began 0 12 244' --touch 'frame 31 ended 0 12 244'");
    ASSERT_NE(output.find("screenshot of frame 40 written"), std::string::npos) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;

    // The press and the release inside the text: its object hears down (the press comes before the hover messages),
    // enter, the click and up; moving away to the next tap, exit. The layer-2 text and the empty corner hear nothing.
    EXPECT_EQ(ProbeMessages(output), (std::vector<std::string>{"Tap Text OnMouseDown", "Tap Text OnMouseEnter", "Tap Text OnMouseUpAsButton",
                                                               "Tap Text OnMouseUp", "Tap Text OnMouseExit"}))
        << output;

    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &width, &height, pixels));
    ASSERT_EQ(width, 256u);
    // Text pixels (white) in a band around each text's centre, none in the empty corner.
    const auto litInBand = [&](int row0, int row1, int x0, int x1) {
        int lit = 0;
        for (int row = row0; row <= row1; ++row)
            for (int x = x0; x <= x1; ++x)
                lit += pixels[size_t((row * 256 + x) * 4)] > 128 ? 1 : 0;
        return lit;
    };
    EXPECT_GT(litInBand(118, 138, 96, 160), 0) << "the middle text is drawn";
    EXPECT_GT(litInBand(28, 48, 96, 160), 0) << "the layer-2 text is drawn all the same";
    EXPECT_EQ(litInBand(230, 255, 0, 30), 0);
}
} // namespace
