// The tests' notification test screen scene in two player processes sharing one home (--scene NotificationScreen,
// 480 x 800 at scale 1): the first run's touch script taps the address field (row 0) and types an address through
// the on-screen keyboard, which the screen stores in the preferences at once; the second run reads it back on start
// (and so initialises the manager), and three taps on row 6 raise the badge to 3. Rows follow the screen's layout:
// row height H / 10 = 80, gap H / 160 = 5, row k at (16, 37 + 85 k, 448, 80).
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/ScreenshotPixels.h"
#include "Platform/EGL/PngReadback.h"
#include "Tools/ContentBuilder/GuiSkinPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

constexpr int kRowX = 16, kRowWidth = 448, kRowHeight = 80;
constexpr const char* kAddress = "http://127.0.0.1:9/tests";
// The details panel: a header of 3 rows, 3 gaps and 32 pixels (287) centred at y 256, its first button 5 below it.
constexpr int kDetailsButtonY = 256 + 287 + 5 + 40;

int RowTop(int row)
{
    return 37 + row * 85;
}

std::string Tap(int frame, int x, int y)
{
    return " --touch 'frame " + std::to_string(frame) + " began 0 " + std::to_string(x) + " " + std::to_string(y) + "' --touch 'frame " +
           std::to_string(frame + 1) + " ended 0 " + std::to_string(x) + " " + std::to_string(y) + "'";
}

const GuiSkinPicture& Picture(const char* name)
{
    for (const GuiSkinPicture& picture : GuiSkinPictures())
        if (std::string(picture.name) == name)
            return picture;
    ADD_FAILURE() << "no skin picture " << name;
    return GuiSkinPictures()[0];
}

int ChannelOf(const ColorRGBA32& colour, int c)
{
    return c == 0 ? colour.r : c == 1 ? colour.g : colour.b;
}

class NotificationScreenProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/velmo-notification-screen-XXXXXX";
        s_Folder = new std::string(mkdtemp(pattern));
        const std::string bundle = *s_Folder + "/VelmoPlayerTests.app";
        if (symlink(VELMO_TEST_BUNDLE_PATH, bundle.c_str()) != 0)
            return;
        const std::string player = std::string(VELMO_PLAYER_PATH) + " --bundle '" + bundle + "' --scene NotificationScreen --screen 480x800@1";
        const int fieldY = RowTop(0) + kRowHeight / 2, badgeY = RowTop(6) + kRowHeight / 2;
        s_First = new std::string(RunCommand(player + " --frames 16" + Tap(5, 240, fieldY) + " --touch 'frame 8 keyboard text " + kAddress +
                                             "' --touch 'frame 10 keyboard done'"));
        std::ifstream file(*s_Folder + "/velmo-home/Library/Preferences/velmo-player.json");
        std::ostringstream text;
        text << file.rdbuf();
        s_Preferences = new std::string(text.str());
        const std::string shot = *s_Folder + "/screen.png";
        s_Second = new std::string(RunCommand(player + " --frames 20 --screenshot '" + shot + "'" + Tap(5, 240, badgeY) + Tap(8, 240, badgeY) +
                                              Tap(11, 240, badgeY)));
        s_Pixels = new dynamic_array<uint8_t>(kMemTempAlloc);
        s_Read = ReadPngRGBA(shot.c_str(), &s_Width, &s_Height, *s_Pixels);
        // Opened by notification 5 (with one user-data entry): the start's initialisation reports it clicked and, as
        // the manager handles received ones, received too. The screen shows the clicked one's details first; one tap
        // on the details button dismisses it and shows the received one, a second tap dismisses that too.
        std::ofstream(*s_Folder + "/launch.json") << R"({"id": "5", "kind": "sample"})";
        const std::string launched = player + " --frames 10 --launch-notification '" + *s_Folder + "/launch.json' --screenshot '" + shot + "'";
        for (int run = 0; run < 3; ++run)
        {
            const std::string taps = run == 0 ? "" : run == 1 ? Tap(5, 240, kDetailsButtonY) : Tap(5, 240, kDetailsButtonY) + Tap(8, 240, kDetailsButtonY);
            s_Launched[run] = new std::string(RunCommand(launched + taps));
            s_LaunchedPixels[run] = new dynamic_array<uint8_t>(kMemTempAlloc);
            uint32_t width = 0, height = 0;
            s_LaunchedRead[run] = ReadPngRGBA(shot.c_str(), &width, &height, *s_LaunchedPixels[run]) && width == s_Width;
        }
        // The clicked one on an 800 x 600 screen, whose rows (60) are lower than its five lines of details.
        s_Small = new std::string(RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle '" + bundle +
                                             "' --scene NotificationScreen --screen 400x300@2 --frames 10 --launch-notification '" + *s_Folder +
                                             "/launch.json' --screenshot '" + shot + "'"));
        s_SmallPixels = new dynamic_array<uint8_t>(kMemTempAlloc);
        uint32_t smallHeight = 0;
        s_SmallRead = ReadPngRGBA(shot.c_str(), &s_SmallWidth, &smallHeight, *s_SmallPixels) && s_SmallWidth == 800 && smallHeight == 600;
        // Last, a tap on row 8's toggle box switches notifications off; the screen reads the switch back.
        s_Switched = new std::string(RunCommand(player + " --frames 12 --screenshot '" + shot + "'" + Tap(5, kRowX + 7, RowTop(8) + 11)));
        s_SwitchedPixels = new dynamic_array<uint8_t>(kMemTempAlloc);
        uint32_t width = 0, height = 0;
        s_SwitchedRead = ReadPngRGBA(shot.c_str(), &width, &height, *s_SwitchedPixels) && width == s_Width;
        std::ifstream switched(*s_Folder + "/velmo-home/Library/Preferences/velmo-player.json");
        std::ostringstream switchedText;
        switchedText << switched.rdbuf();
        s_SwitchedPreferences = new std::string(switchedText.str());
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(*s_Folder);
        for (std::string** text : {&s_Folder, &s_First, &s_Second, &s_Preferences, &s_Switched, &s_SwitchedPreferences, &s_Small})
        {
            delete *text;
            *text = nullptr;
        }
        delete s_Pixels;
        s_Pixels = nullptr;
        delete s_SwitchedPixels;
        s_SwitchedPixels = nullptr;
        delete s_SmallPixels;
        s_SmallPixels = nullptr;
        for (int run = 0; run < 3; ++run)
        {
            delete s_Launched[run];
            delete s_LaunchedPixels[run];
            s_Launched[run] = nullptr;
            s_LaunchedPixels[run] = nullptr;
        }
    }
    void SetUp() override
    {
        ASSERT_NE(s_First, nullptr) << "the bundle could not be linked into the run's folder";
        ASSERT_TRUE(s_Read) << *s_Second;
    }

    static int Channel(int x, int y, int c) { return screenshot_pixels::Channel(*s_Pixels, s_Width, x, y, c); }
    static int BrightPixels(int x0, int y0, int width, int height)
    {
        return screenshot_pixels::BrightPixels(*s_Pixels, s_Width, x0, y0, width, height);
    }

    static inline std::string *s_Folder = nullptr, *s_First = nullptr, *s_Second = nullptr, *s_Preferences = nullptr;
    static inline dynamic_array<uint8_t>* s_Pixels = nullptr;
    static inline std::string* s_Launched[3] = {};
    static inline std::string *s_Switched = nullptr, *s_SwitchedPreferences = nullptr;
    static inline dynamic_array<uint8_t>* s_SwitchedPixels = nullptr;
    static inline bool s_SwitchedRead = false;
    static inline dynamic_array<uint8_t>* s_LaunchedPixels[3] = {};
    static inline bool s_LaunchedRead[3] = {};
    static inline std::string* s_Small = nullptr;
    static inline dynamic_array<uint8_t>* s_SmallPixels = nullptr;
    static inline uint32_t s_SmallWidth = 0;
    static inline bool s_SmallRead = false;
    static inline uint32_t s_Width = 0, s_Height = 0;
    static inline bool s_Read = false;
};

TEST_F(NotificationScreenProcess, TheTypedAddressIsStoredAtOnceAndReadBackOnTheNextStart)
{
    EXPECT_NE(s_Preferences->find(std::string("\"TestServerAddressKey\":{\"type\":\"string\",\"value\":\"") + kAddress + "\"}"), std::string::npos)
        << *s_Preferences;
    // Without an address the first run's start does not initialise; the second run's start finds the stored one.
    EXPECT_TRUE(LinesWith(*s_First, "Notification test screen: initialised").empty()) << *s_First;
    EXPECT_EQ(LinesWith(*s_Second, "Notification test screen: initialised true").size(), 1u) << *s_Second;
    EXPECT_TRUE(LinesWith(*s_First, "Exception").empty()) << *s_First;
    EXPECT_TRUE(LinesWith(*s_Second, "Exception").empty()) << *s_Second;
}

TEST_F(NotificationScreenProcess, ThreeTapsOnRow6LeaveTheBadgeAt3)
{
    EXPECT_EQ(LinesWith(*s_Second, "badge 3").size(), 1u) << *s_Second;
    EXPECT_TRUE(LinesWith(*s_Second, "badge 4").empty()) << *s_Second;
}

// Rows 1 to 7 are buttons in the skin's "button" picture (sampled left of their centred captions), row 8 the toggle
// (on: the initialised manager is switched on) whose box stands 4 pixels below the row's top, and row 0 the field
// holding the address's text.
TEST_F(NotificationScreenProcess, TheRowsShowTheSkinsButtonsAndTheAddressText)
{
    const GuiSkinPicture& button = Picture("button");
    const ColorRGBA32 top = GuiSkinTexel(button, 8, 6), bottom = GuiSkinTexel(button, 8, 9);
    for (int row = 1; row <= 7; ++row)
        for (int y : {RowTop(row) + 20, RowTop(row) + kRowHeight / 2, RowTop(row) + kRowHeight - 20})
            for (int c = 0; c < 3; ++c)
            {
                const int low = std::min(ChannelOf(top, c), ChannelOf(bottom, c)) - 3, high = std::max(ChannelOf(top, c), ChannelOf(bottom, c)) + 3;
                EXPECT_GE(Channel(kRowX + 12, y, c), low) << "row " << row << " y " << y << " channel " << c;
                EXPECT_LE(Channel(kRowX + 12, y, c), high) << "row " << row << " y " << y << " channel " << c;
            }
    // Between two rows lies the gap: the black of the camera.
    EXPECT_LT(Channel(kRowX + 12, RowTop(4) - 2, 0), 20);
    const ColorRGBA32 mark = GuiSkinTexel(Picture("toggle on"), 7, 7);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Channel(kRowX + 7, RowTop(8) + 4 + 7, c), ChannelOf(mark, c), 3) << "channel " << c;
    EXPECT_GT(BrightPixels(kRowX + 2, RowTop(0) + 2, kRowWidth / 2, 24), 30) << "the address's text in row 0";
    EXPECT_EQ(BrightPixels(kRowX + 2, RowTop(0) + 30, kRowWidth - 4, kRowHeight - 34), 0) << "one line of text at the field's top";
}
// The clicked notification's details replace the main panel (no row 3 button at its right end, no address field); its
// details button hides and dismisses it and the received one's details follow ("Received notification" is wider than
// "Clicked notification": its header line reaches past x 165); dismissing that brings the main panel back.
TEST_F(NotificationScreenProcess, AClickedNotificationIsShownBeforeTheReceivedOneAndEachButtonDismissesOne)
{
    for (int run = 0; run < 3; ++run)
    {
        ASSERT_TRUE(s_LaunchedRead[run]) << *s_Launched[run];
        EXPECT_TRUE(LinesWith(*s_Launched[run], "Exception").empty()) << *s_Launched[run];
    }
    const auto channel = [](int run, int x, int y) { return int((*s_LaunchedPixels[run])[(size_t(y) * s_Width + size_t(x)) * 4]); };
    const auto headerEnd = [&](int run) {
        int bright = 0;
        for (int y = 258; y < 280; ++y)
            for (int x = 166; x < 190; ++x)
                bright += channel(run, x, y) > 150 ? 1 : 0;
        return bright;
    };
    const int button = GuiSkinTexel(Picture("button"), 8, 8).r;
    for (int run : {0, 1})
    {
        EXPECT_LT(channel(run, 440, RowTop(3) + 40), 10) << "run " << run << ": a details panel, black where row 3's button would be";
        EXPECT_LT(channel(run, kRowX + 12, RowTop(0) + 20), 10) << "run " << run << ": and no address field";
        EXPECT_NEAR(channel(run, kRowX + 12, kDetailsButtonY), button, 12) << "run " << run << ": the details button";
    }
    EXPECT_EQ(headerEnd(0), 0) << "the clicked one first";
    EXPECT_GT(headerEnd(1), 5) << "then the received one";
    EXPECT_NEAR(channel(2, 440, RowTop(3) + 40), button, 12) << "both dismissed: the main panel's row 3 again";
    EXPECT_GT(channel(2, kRowX + 12, RowTop(0) + 20), 15) << "and its address field";
}
// On 800 x 600 the details button is 60 high (413 to 473) and its text five lines ("", "", "kind: sample", "", the
// footer): drawn at the size that fits, the footer stands inside the button, above its lower edge, instead of under
// the next button (476 to 536), whose caption keeps its size.
TEST_F(NotificationScreenProcess, TheDetailsFitTheirButtonOnALowScreen)
{
    ASSERT_TRUE(s_SmallRead) << *s_Small;
    EXPECT_TRUE(LinesWith(*s_Small, "Exception").empty()) << *s_Small;
    const auto bright = [](int y0, int y1) { return screenshot_pixels::BrightPixels(*s_SmallPixels, s_SmallWidth, 250, y0, 300, y1 - y0); };
    EXPECT_GT(bright(436, 455), 50) << "the entry line";
    EXPECT_GT(bright(455, 472), 50) << "the footer, inside the button";
    EXPECT_EQ(bright(470, 480), 0) << "nothing across the button's lower edge";
    EXPECT_GT(bright(500, 516), 400) << "the next button's caption at the skin's size";
}
// Row 8's toggle sets the manager's switch and shows what the manager reads back: off in the preferences, the box
// without its check mark.
TEST_F(NotificationScreenProcess, Row8SwitchesNotificationsOffAndShowsTheSwitchReadBack)
{
    ASSERT_TRUE(s_SwitchedRead) << *s_Switched;
    EXPECT_NE(s_SwitchedPreferences->find(R"("notifications.enabled":{"type":"i","value":0})"), std::string::npos) << *s_SwitchedPreferences;
    const ColorRGBA32 box = GuiSkinTexel(Picture("toggle"), 7, 7);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR((*s_SwitchedPixels)[(size_t(RowTop(8) + 4 + 7) * s_Width + size_t(kRowX + 7)) * 4 + size_t(c)], ChannelOf(box, c), 3)
            << "channel " << c;
}
} // namespace
