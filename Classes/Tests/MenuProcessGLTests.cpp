// velmo-player as a process on the game's bundle: the menu of the UI scene and the popups of the start-up scene's
// window manager as the player shows them (screenshots sampled at known pixels of the 750 x 1334 frame), driven by
// touch-script taps and the back key, and what their buttons leave on disk (the share's picture, the saved switches).
#include "Classes/Tests/SavedProgressRuns.h"

#include "Platform/AudioKit/AudioKitDecoder.h"
#include "Platform/EGL/PngReadback.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace saved_progress;

// The reference layout is the screen in view points (375 x 667) at two pixels a point.
constexpr int kScale = 2;

struct Colour
{
    float r, g, b;
};

struct Shot
{
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    // The pixel at view point (x, y), origin top-left.
    Colour At(int x, int y) const
    {
        const size_t p = (size_t(y * kScale) * w + size_t(x * kScale)) * 4;
        return {float(pixels[p]), float(pixels[p + 1]), float(pixels[p + 2])};
    }
};

std::string Text(Colour c) { return std::to_string(int(c.r)) + " " + std::to_string(int(c.g)) + " " + std::to_string(int(c.b)); }

bool Near(Colour a, Colour b, float tolerance)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// A test's own folder with a home of its own; the runs' outputs are kept for the failure messages.
class MenuRuns
{
public:
    MenuRuns()
    {
        char pattern[] = "/tmp/velmo-menu-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Home = MakeHome(m_Folder + "/home");
    }
    ~MenuRuns() { std::filesystem::remove_all(m_Folder); }
    const Home& home() const { return m_Home; }
    const std::string& folder() const { return m_Folder; }
    std::string persistent() const { return m_Folder + "/home/velmo-home/Documents"; }
    // The presenter's record of what the player showed (share sheets, opened links).
    std::string presented() const { return m_Folder + "/home/velmo-home/Library/Caches/Presenter/presented.jsonl"; }

    // A run of `frames` ticks with the script's lines; the frame of tick `shotFrame` is read back when it is given.
    std::string Run(int frames, const std::string& script, int shotFrame = 0, Shot* shot = nullptr, const std::string& options = "")
    {
        const std::string scriptPath = m_Folder + "/script" + std::to_string(m_Runs) + ".txt";
        std::ofstream(scriptPath) << script;
        std::string command = PlayerCommand(m_Home, frames, scriptPath) + options;
        const std::string shotPath = m_Folder + "/shot" + std::to_string(m_Runs++) + ".png";
        if (shot != nullptr)
            command += " --screenshot-frame " + std::to_string(shotFrame) + " --screenshot '" + shotPath + "'";
        const std::string output = RunCommand(command);
        if (shot != nullptr)
        {
            EXPECT_TRUE(ReadPngRGBA(shotPath.c_str(), &shot->w, &shot->h, shot->pixels)) << output;
        }
        return output;
    }

    // A device file telling the player's preferred language, as the --device option for Run.
    std::string Device(const std::string& language) const
    {
        const std::string path = m_Folder + "/device-" + language + ".txt";
        std::ofstream(path) << "preferredLanguage = " << language << "\n";
        return " --device '" + path + "'";
    }

private:
    std::string m_Folder;
    Home m_Home;
    int m_Runs = 0;
};

// A tap of one frame at view point (x, y).
std::string Tap(int frame, int x, int y)
{
    return "frame " + std::to_string(frame) + " began 1 " + std::to_string(x) + " " + std::to_string(y) + "\n" + "frame " +
           std::to_string(frame + 1) + " ended 1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// A touch held at (x, y) from frame `down` until it ends at frame `up`.
std::string Hold(int down, int up, const int at[2])
{
    const std::string place = std::to_string(at[0]) + " " + std::to_string(at[1]) + "\n";
    return "frame " + std::to_string(down) + " began 1 " + place + "frame " + std::to_string(up) + " ended 1 " + place;
}

std::string Key(int frame, const char* key) { return "frame " + std::to_string(frame) + " key " + std::string(key) + "\n"; }

// Places of the scenes' layout, in view points: the menu toggle in the upper left corner, the menu's buttons in a
// column below it, a point of the menu panel between the first two buttons; the leave popup's two buttons.
constexpr int kToggle[2] = {34, 34};
constexpr int kAudioButton[2] = {38, 94};
constexpr int kShareButton[2] = {38, 250};
constexpr int kPanelGap[2] = {38, 120};
// (Beside their labels, at mid-height: the buttons span x 63..179 and 196..311, y 345..392.)
constexpr int kStayButton[2] = {78, 368};
constexpr int kLeaveButton[2] = {210, 368};
// The leave popup's buttons as the prefab paints them.
constexpr Colour kStayBlue{0.3f * 255, 0.6f * 255, 0.9f * 255};
constexpr Colour kLeaveRed{0.85f * 255, 0.35f * 255, 0.3f * 255};
// The menu panel's near-grey dark (0.1, 0.1, 0.13 at 0.85) over the green ground: every channel low, green hardly
// above red (the ground's green stands well above its red).
bool IsPanelDark(Colour c) { return c.r < 60.0f && c.g < 60.0f && c.b < 60.0f && c.g - c.r < 15.0f; }

constexpr int kFirstTapFrame = 40;
} // namespace

// With the menu closed the back key asks whether to leave: the leave popup slides in over the dimmed board with its
// blue "Stay" and red "Leave" buttons; the same run without the key shows neither.
TEST(MenuProcess, TheBackKeyWithTheMenuClosedOpensTheLeavePopup)
{
    MenuRuns runs;
    Shot plain, asked;
    const std::string none = runs.Run(kFirstTapFrame + 30, "", kFirstTapFrame + 30, &plain);
    const std::string output = runs.Run(kFirstTapFrame + 30, Key(kFirstTapFrame, "escape"), kFirstTapFrame + 30, &asked);
    ASSERT_EQ(asked.w, 750u) << output;
    ASSERT_EQ(asked.h, 1334u) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_TRUE(LinesWith(output, "no prefab is set").empty()) << output;
    EXPECT_TRUE(Near(asked.At(kStayButton[0], kStayButton[1]), kStayBlue, 4.0f)) << Text(asked.At(kStayButton[0], kStayButton[1]));
    EXPECT_TRUE(Near(asked.At(kLeaveButton[0], kLeaveButton[1]), kLeaveRed, 4.0f)) << Text(asked.At(kLeaveButton[0], kLeaveButton[1]));
    EXPECT_FALSE(Near(plain.At(kStayButton[0], kStayButton[1]), kStayBlue, 40.0f)) << Text(plain.At(kStayButton[0], kStayButton[1]));
    EXPECT_FALSE(Near(plain.At(kLeaveButton[0], kLeaveButton[1]), kLeaveRed, 40.0f)) << Text(plain.At(kLeaveButton[0], kLeaveButton[1]));
    // The shade dims what lies behind: a corner of the ground is darker than without the popup.
    const Colour before = plain.At(2, 660), after = asked.At(2, 660);
    EXPECT_LT(after.g, before.g - 10.0f) << Text(before) << " -> " << Text(after);

    // A second back key, the popup open, presses its "Stay" (the popup's own listener outranks the scene's): it
    // closes, and nothing asks again.
    Shot stayed;
    const std::string twice =
        runs.Run(kFirstTapFrame + 60, Key(kFirstTapFrame, "escape") + Key(kFirstTapFrame + 20, "escape"), kFirstTapFrame + 60, &stayed);
    EXPECT_TRUE(LinesWith(twice, "Exception").empty()) << twice;
    EXPECT_FALSE(Near(stayed.At(kStayButton[0], kStayButton[1]), kStayBlue, 40.0f)) << Text(stayed.At(kStayButton[0], kStayButton[1])) << "\n" << twice;
    EXPECT_NEAR(stayed.At(2, 660).g, before.g, 3.0f) << "the shade is gone";
}

// With the menu open the back key closes it (it presses the toggle) and asks nothing; only a second back key, the
// menu closed, asks whether to leave.
TEST(MenuProcess, TheBackKeyWithTheMenuOpenClosesTheMenuAndASecondAsksWhetherToLeave)
{
    MenuRuns runs;
    const std::string opened = Tap(kFirstTapFrame, kToggle[0], kToggle[1]);
    Shot closed, asked;
    const std::string output = runs.Run(kFirstTapFrame + 70, opened + Key(kFirstTapFrame + 30, "escape"), kFirstTapFrame + 70, &closed);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_FALSE(IsPanelDark(closed.At(kPanelGap[0], kPanelGap[1]))) << Text(closed.At(kPanelGap[0], kPanelGap[1])) << "\n" << output;
    EXPECT_FALSE(Near(closed.At(kStayButton[0], kStayButton[1]), kStayBlue, 40.0f)) << Text(closed.At(kStayButton[0], kStayButton[1]));
    EXPECT_FALSE(Near(closed.At(kLeaveButton[0], kLeaveButton[1]), kLeaveRed, 40.0f)) << Text(closed.At(kLeaveButton[0], kLeaveButton[1]));

    const std::string twice = runs.Run(kFirstTapFrame + 100, opened + Key(kFirstTapFrame + 30, "escape") + Key(kFirstTapFrame + 60, "escape"),
                                       kFirstTapFrame + 100, &asked);
    EXPECT_TRUE(LinesWith(twice, "Exception").empty()) << twice;
    EXPECT_TRUE(Near(asked.At(kStayButton[0], kStayButton[1]), kStayBlue, 4.0f)) << Text(asked.At(kStayButton[0], kStayButton[1])) << "\n" << twice;
    EXPECT_TRUE(Near(asked.At(kLeaveButton[0], kLeaveButton[1]), kLeaveRed, 4.0f)) << Text(asked.At(kLeaveButton[0], kLeaveButton[1]));
}

// A tap on the toggle opens the menu: the dark panel with the audio button slides in below the toggle.
TEST(MenuProcess, ATapOnTheToggleOpensTheMenu)
{
    MenuRuns runs;
    Shot closed, open;
    runs.Run(kFirstTapFrame + 30, "", kFirstTapFrame + 30, &closed);
    const std::string output = runs.Run(kFirstTapFrame + 30, Tap(kFirstTapFrame, kToggle[0], kToggle[1]), kFirstTapFrame + 30, &open);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_FALSE(IsPanelDark(closed.At(kPanelGap[0], kPanelGap[1]))) << Text(closed.At(kPanelGap[0], kPanelGap[1]));
    EXPECT_TRUE(IsPanelDark(open.At(kPanelGap[0], kPanelGap[1]))) << Text(open.At(kPanelGap[0], kPanelGap[1])) << "\n" << output;
    // The audio icon's left disc (music, on): white through the panel's opaque middle.
    const Colour icon = open.At(kAudioButton[0] - 9, kAudioButton[1]);
    EXPECT_GT(icon.r + icon.g + icon.b, 3 * 200.0f) << Text(icon);
}

// The veil behind the open menu is the level's colour whenever the menu opens: opened during the board's opening
// flash (its first second) it used to freeze the flash's pale colour, (159, 176, 166), for as long as it stayed open.
TEST(MenuProcess, TheMenusVeilIsTheSameWhenItOpensDuringTheBoardsFadeIn)
{
    MenuRuns runs;
    // Below the board, away from the tiles and the menu panel.
    constexpr int kGround[2] = {187, 640};
    Colour settled{};
    for (const int opened : {kFirstTapFrame + 20, 15, 25})
    {
        Shot shot;
        const std::string output = runs.Run(opened + 30, Tap(opened, kToggle[0], kToggle[1]), opened + 30, &shot);
        EXPECT_TRUE(IsPanelDark(shot.At(kPanelGap[0], kPanelGap[1]))) << opened << ": the menu is open\n" << output;
        const Colour veil = shot.At(kGround[0], kGround[1]);
        if (opened == kFirstTapFrame + 20)
            settled = veil;
        EXPECT_TRUE(Near(veil, settled, 3.0f)) << "opened at frame " << opened << ": " << Text(veil) << ", after the fade-in " << Text(settled);
        EXPECT_LT(veil.r + veil.g + veil.b, 3 * 100.0f) << "a dark veil, opened at frame " << opened << ": " << Text(veil);
    }
}

// A tap on the audio button switches the effects off (both on -> music only) and saves the three switches at once:
// the local record a next run reads holds them.
TEST(MenuProcess, ATapOnTheAudioButtonSavesTheSwitchedChannels)
{
    MenuRuns runs;
    const std::string output =
        runs.Run(kFirstTapFrame + 40, Tap(kFirstTapFrame, kToggle[0], kToggle[1]) + Tap(kFirstTapFrame + 15, kAudioButton[0], kAudioButton[1]));
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    const std::string saved = DecodeSaved(SavedPreference(runs.home(), "settings"));
    EXPECT_NE(saved.find("\"audioChannel0\":true"), std::string::npos) << saved << "\n" << output;
    EXPECT_NE(saved.find("\"audioChannel1\":true"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"audioChannel2\":false"), std::string::npos) << saved;
}

// A tap on the share button captures the screen into the persistent folder: a PNG of the screen's size.
TEST(MenuProcess, ATapOnTheShareButtonWritesTheScreensPicture)
{
    MenuRuns runs;
    const std::string output =
        runs.Run(kFirstTapFrame + 60, Tap(kFirstTapFrame, kToggle[0], kToggle[1]) + Tap(kFirstTapFrame + 15, kShareButton[0], kShareButton[1]));
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    const std::string picture = runs.persistent() + "/board.png";
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    ASSERT_TRUE(ReadPngRGBA(picture.c_str(), &w, &h, pixels)) << picture << "\n" << output;
    EXPECT_EQ(w, 750u);
    EXPECT_EQ(h, 1334u);
}

// The share sheet gets the written picture (with the message): it is handed over once the engine's writer has
// stored the file, which takes wall time while the unpaced frames run on, so the run goes on long enough for a loaded
// machine (docs/game-shell.md, the share's timing).
TEST(MenuProcess, TheShareSheetGetsTheMessageAndTheWrittenPicture)
{
    MenuRuns runs;
    const std::string output =
        runs.Run(kFirstTapFrame + 300, Tap(kFirstTapFrame, kToggle[0], kToggle[1]) + Tap(kFirstTapFrame + 15, kShareButton[0], kShareButton[1]));
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    const std::vector<std::string> sheets = LinesWith(ReadFile(runs.presented()), "\"share-sheet\"");
    ASSERT_EQ(sheets.size(), 1u) << ReadFile(runs.presented()) << "\n" << output;
    EXPECT_NE(sheets[0].find("{\"text\": \"Can you solve this board?\"}"), std::string::npos) << sheets[0];
    EXPECT_NE(sheets[0].find("{\"image\": \"" + runs.persistent() + "/board.png\", \"width\": 750, \"height\": 1334}"), std::string::npos)
        << sheets[0];
}

// A held press tints the pressed button's icon (the colour-tint transition the scene gives the menu's buttons: 0.55
// grey while down) and the release brings it back to white.
TEST(MenuProcess, APressedMenuButtonIsTintedUntilItsRelease)
{
    MenuRuns runs;
    const std::string opened = Tap(kFirstTapFrame, kToggle[0], kToggle[1]);
    const int down = kFirstTapFrame + 20;
    const std::string held = Hold(down, down + 20, kAudioButton);
    Shot pressed, after;
    const std::string output = runs.Run(down + 12, opened + held, down + 10, &pressed);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    runs.Run(down + 40, opened + held, down + 35, &after);
    // The audio icon's left disc (music, on): white, times the tint.
    const Colour tinted = pressed.At(kAudioButton[0] - 9, kAudioButton[1]);
    const Colour plain = after.At(kAudioButton[0] - 9, kAudioButton[1]);
    EXPECT_TRUE(Near(tinted, Colour{0.55f * 255, 0.55f * 255, 0.55f * 255}, 6.0f)) << Text(tinted) << "\n" << output;
    EXPECT_GT(plain.r + plain.g + plain.b, 3 * 240.0f) << Text(plain);
}

// The toggle grows while held and turns a quarter on its release, in place about its centre: held, its middle bar
// reaches past the toggle's resting edge; released, the bars stand upright, so the middle one crosses the gap below
// the resting middle bar.
TEST(MenuProcess, TheMenuToggleGrowsWhileHeldAndTurnsAQuarterOnItsRelease)
{
    MenuRuns runs;
    const int down = kFirstTapFrame;
    const std::string held = Hold(down, down + 20, kToggle);
    Shot resting, pressed, turned;
    runs.Run(down + 12, "", down + 10, &resting);
    const std::string output = runs.Run(down + 12, held, down + 10, &pressed);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    runs.Run(down + 40, held, down + 35, &turned);
    // The resting icon: three bars 27.5 points wide and 5.5 high, 9.6 apart, about the toggle's centre (34, 34).
    const Colour bar = resting.At(kToggle[0], kToggle[1]);
    const int beyondBar[2] = {kToggle[0] + 17, kToggle[1]};  // past the resting bar's end (13.75), inside 1.5 times it
    const int belowBar[2] = {kToggle[0], kToggle[1] + 6};    // between the middle and the lower resting bar
    auto differs = [](Colour a, Colour b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 60.0f; };
    ASSERT_TRUE(differs(resting.At(beyondBar[0], beyondBar[1]), bar)) << Text(resting.At(beyondBar[0], beyondBar[1])) << " " << Text(bar);
    ASSERT_TRUE(differs(resting.At(belowBar[0], belowBar[1]), bar)) << Text(resting.At(belowBar[0], belowBar[1])) << " " << Text(bar);
    // Held (and tinted by the button's press colour): the grown bar's end is the bar's own colour.
    EXPECT_TRUE(Near(pressed.At(beyondBar[0], beyondBar[1]), pressed.At(kToggle[0], kToggle[1]), 12.0f))
        << Text(pressed.At(beyondBar[0], beyondBar[1])) << " " << Text(pressed.At(kToggle[0], kToggle[1])) << "\n" << output;
    // Released and back to size, a quarter turned: the upright middle bar runs through the gap.
    EXPECT_TRUE(Near(turned.At(belowBar[0], belowBar[1]), bar, 12.0f)) << Text(turned.At(belowBar[0], belowBar[1])) << " " << Text(bar);
    EXPECT_TRUE(differs(turned.At(beyondBar[0], beyondBar[1]), bar)) << Text(turned.At(beyondBar[0], beyondBar[1]));
}

// The share button grows while held, in place about its centre: held, the left disc of its icon (8.25 points left of
// the centre, 4.8 across) covers a point beyond the resting disc's edge, where the menu panel showed before.
TEST(MenuProcess, TheShareButtonGrowsInPlaceWhileHeld)
{
    MenuRuns runs;
    const std::string opened = Tap(kFirstTapFrame, kToggle[0], kToggle[1]);
    const int down = kFirstTapFrame + 20;
    Shot resting, pressed;
    runs.Run(down + 12, opened, down + 10, &resting);
    const std::string output = runs.Run(down + 12, opened + Hold(down, down + 20, kShareButton), down + 10, &pressed);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    const int beyondDisc[2] = {kShareButton[0] - 15, kShareButton[1]};
    const int disc[2] = {kShareButton[0] - 9, kShareButton[1]};
    EXPECT_TRUE(IsPanelDark(resting.At(beyondDisc[0], beyondDisc[1]))) << Text(resting.At(beyondDisc[0], beyondDisc[1]));
    EXPECT_GT(resting.At(disc[0], disc[1]).g, 200.0f) << Text(resting.At(disc[0], disc[1])) << " (the resting disc, white)";
    // Held (and tinted by the button's press colour): the grown disc reaches the point.
    EXPECT_TRUE(Near(pressed.At(beyondDisc[0], beyondDisc[1]), pressed.At(disc[0], disc[1]), 12.0f))
        << Text(pressed.At(beyondDisc[0], beyondDisc[1])) << " " << Text(pressed.At(disc[0], disc[1])) << "\n" << output;
}

// The rating panel a won level opens (from the prompts' start level on, once a day) takes taps: its "Rate" opens the
// game's store page and turns the rating prompts off in the saved progress.
TEST(MenuProcess, TheRatingPanelsRateButtonOpensTheStorePageAndEndsThePrompts)
{
    MenuRuns runs;
    std::filesystem::create_directories(std::filesystem::path(runs.home().standInFile()).parent_path());
    std::ofstream(runs.home().standInFile(), std::ios::binary) << EncodeSaved(ProgressJson(5));
    const std::string level = TouchScript(5, 5);
    // The panel opens after the level's continue tap (the script's last) and slides in within half a second.
    const int continued = LastFrameOf(level);
    // "Rate", the left of the panel's three buttons.
    const int rate[2] = {91, 378};
    Shot shown;
    const std::string output = runs.Run(continued + 60, level + Tap(continued + 40, rate[0], rate[1]), continued + 35, &shown);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_EQ(LinesWith(output, "analytics: rate_prompt_shown").size(), 1u) << output;
    const Colour green = shown.At(rate[0] - 30, rate[1]);
    EXPECT_TRUE(Near(green, Colour{0.3f * 255, 0.75f * 255, 0.4f * 255}, 4.0f)) << Text(green) << " (the panel's Rate button)";
    EXPECT_EQ(LinesWith(output, "analytics: rate_button").size(), 1u) << output;
    const std::vector<std::string> opened = LinesWith(ReadFile(runs.presented()), "\"open-url\"");
    ASSERT_EQ(opened.size(), 1u) << ReadFile(runs.presented()) << "\n" << output;
    EXPECT_NE(opened[0].find("1000000001"), std::string::npos) << opened[0];
    EXPECT_EQ(LinesWith(output, "velmo-player: open URL ").size(), 1u) << output;
    EXPECT_NE(SavedProgress(runs.home()).find("\"ratePrompt\":{\"enabled\":false"), std::string::npos) << SavedProgress(runs.home());
}

// The rating prompt comes once a calendar day, by the local day: with the wall clock fixed (--clock), a win the day
// the prompt was last shown opens no panel, and a run that starts before midnight and wins after it meets the panel
// again, the new day being another day.
TEST(MenuProcess, TheRatingPanelComesOnceACalendarDayAndAgainAfterMidnight)
{
    const std::string level = TouchScript(5, 5);
    const int continued = LastFrameOf(level);
    // The run starts half its time before midnight: the level is won after it.
    const int before = std::max(1, continued / 60);
    char crossing[32];
    std::snprintf(crossing, sizeof crossing, "2026-12-31 23:59:%02d", 60 - before);
    const struct
    {
        std::string clock;
        int lastPromptDay;  // the day stamp the saved progress holds
        size_t shown;
    } cases[] = {
        {"2026-12-31 12:00:00", 2026365, 0u},
        {crossing, 2026365, 1u},
        {"2027-01-01 00:00:10", 2027001, 0u},
        {"2027-01-01 00:00:10", 2026365, 1u},
    };
    for (const auto& c : cases)
    {
        MenuRuns runs;
        std::filesystem::create_directories(std::filesystem::path(runs.home().standInFile()).parent_path());
        std::ofstream(runs.home().standInFile(), std::ios::binary)
            << EncodeSaved("{\"highestLevel\":5,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":" + std::to_string(c.lastPromptDay) +
                           "},\"usedNotifications\":{\"values\":[]}}");
        const std::string output = runs.Run(continued + 30, level, 0, nullptr, " --clock '" + c.clock + "'");
        EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
        ASSERT_EQ(LinesWith(output, "analytics: level_won level=5").size(), 1u) << c.clock << "\n" << output;
        EXPECT_EQ(LinesWith(output, "analytics: rate_prompt_shown").size(), c.shown) << c.clock << ", last shown on " << c.lastPromptDay << "\n"
                                                                                     << output;
    }
    // A clock that is no local time is refused naming the option.
    MenuRuns runs;
    const std::string refused = runs.Run(2, "", 0, nullptr, " --clock 'tomorrow'");
    EXPECT_NE(refused.find("velmo-player: --clock needs a local time \"YYYY-MM-DD HH:MM:SS\", not \"tomorrow\""), std::string::npos) << refused;
}

// A tap on the leave popup's "Stay" is the popup's alone: the board tile under the button does not turn. The same
// popup closed by the back key (which presses "Stay" without a touch) leaves the board as the tap must: the two
// frames agree over the tile, once the popup has slid out.
TEST(MenuProcess, ATapOnStayTurnsNoTileUnderIt)
{
    MenuRuns runs;
    const int asked = kFirstTapFrame + 20, shot = asked + 60;
    const std::string tap = "frame " + std::to_string(asked + 20) + " began 0 121 368.5\nframe " + std::to_string(asked + 21) + " ended 0 121 368.5\n";
    Shot tapped, keyed;
    const std::string output = runs.Run(shot, Key(asked, "escape") + tap, shot, &tapped);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    runs.Run(shot, Key(asked, "escape") + Key(asked + 20, "escape"), shot, &keyed);
    ASSERT_EQ(tapped.w, keyed.w);
    // The tile under the button, 28 points across (about its hub and the inner halves of its arms).
    float largest = 0.0f;
    for (int y = 368 - 14; y <= 368 + 14; ++y)
        for (int x = 121 - 14; x <= 121 + 14; ++x)
        {
            const Colour a = tapped.At(x, y), b = keyed.At(x, y);
            largest = std::max({largest, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        }
    EXPECT_LE(largest, 3.0f) << output;
}

// With the sound switched off in the saved settings a start is silent from its first sample: the first scene's click
// and the board's music start before the menu that shows the switches loads, and the mixer starts with every sound
// on. The same start with the sound on is heard.
TEST(MenuProcess, ASavedSoundOffStartIsSilentFromItsFirstSample)
{
    const struct
    {
        const char* settings;
        bool heard;
    } cases[] = {
        {"{\"audioChannel0\":false,\"audioChannel1\":false,\"audioChannel2\":false,\"gameServicesSignIn\":false,\"seenKeys\":[]}", false},
        {"{\"audioChannel0\":true,\"audioChannel1\":true,\"audioChannel2\":true,\"gameServicesSignIn\":false,\"seenKeys\":[]}", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        MenuRuns runs;
        std::filesystem::create_directories(runs.home().preferencesFolder());
        std::string stored = EncodeSaved(c.settings);
        // The preferences file stores the saved text as a JSON string.
        std::string escaped;
        for (const char ch : stored)
            escaped += ch == '"' || ch == '\\' ? std::string("\\") + ch : std::string(1, ch);
        std::ofstream(runs.home().preferencesFolder() + "/velmo-player.json") << "{\"settings\":{\"type\":\"string\",\"value\":\"" << escaped << "\"}}";
        const std::string capture = runs.folder() + "/mix.wav";
        const std::string output = RunCommand(PlayerCommand(runs.home(), 60, "") + " --audio-out '" + capture + "'");
        EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
        std::ifstream file(capture, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        AudioKit::DecodedSound decoded;
        ASSERT_EQ(AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded), AudioKit::kOk) << output;
        ASSERT_GT(decoded.frames, 48000u) << output;
        float peak = 0.0f;
        for (const float sample : decoded.samples)
            peak = std::max(peak, std::fabs(sample));
        if (c.heard)
            EXPECT_GT(peak, 0.1f) << output;
        else
            EXPECT_EQ(peak, 0.0f) << output;
    }
}

// On a fresh home the sign-in toggle shows off; the leaderboard button signs the player in, and the toggle follows
// at once (its figure filled white). Its first click then switches it off (the figure an outline over the panel's
// dark) and stores the choice off.
TEST(MenuProcess, TheSignInToggleShowsTheLeaderboardsSignInAndItsFirstClickSwitchesItOff)
{
    constexpr int kLeaderboardButton[2] = {38, 146};
    constexpr int kSignInToggle[2] = {38, 198};
    // The middle of the figure's body: white on the "on" picture, inside the outline on the "off" one.
    constexpr int kFigureBody[2] = {38, 210};
    // The leaderboard view the button opens takes the next tap (its Done button); the toggle's tap comes after it.
    const std::string script = Tap(kFirstTapFrame, kToggle[0], kToggle[1]) + Tap(kFirstTapFrame + 15, kLeaderboardButton[0], kLeaderboardButton[1]) +
                               Tap(kFirstTapFrame + 25, 187, 333) + Tap(kFirstTapFrame + 35, kSignInToggle[0], kSignInToggle[1]);
    auto white = [](Colour c) { return c.r > 200.0f && c.g > 200.0f && c.b > 200.0f; };
    Shot before, signedIn, clicked;
    {
        MenuRuns runs;
        runs.Run(kFirstTapFrame + 14, script, kFirstTapFrame + 14, &before);
    }
    {
        MenuRuns runs;
        const std::string output = runs.Run(kFirstTapFrame + 34, script, kFirstTapFrame + 34, &signedIn);
        EXPECT_NE(output.find("Game services: sign-in answered true"), std::string::npos) << output;
    }
    MenuRuns runs;
    const std::string output = runs.Run(kFirstTapFrame + 50, script, kFirstTapFrame + 50, &clicked);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_FALSE(white(before.At(kFigureBody[0], kFigureBody[1]))) << "a fresh player's toggle is off: " << Text(before.At(kFigureBody[0], kFigureBody[1]));
    EXPECT_TRUE(white(signedIn.At(kFigureBody[0], kFigureBody[1]))) << "the toggle follows the sign-in: " << Text(signedIn.At(kFigureBody[0], kFigureBody[1]));
    EXPECT_FALSE(white(clicked.At(kFigureBody[0], kFigureBody[1]))) << "the first click switches it off: " << Text(clicked.At(kFigureBody[0], kFigureBody[1]));
    const std::string saved = DecodeSaved(SavedPreference(runs.home(), "settings"));
    EXPECT_NE(saved.find("\"gameServicesSignIn\":false"), std::string::npos) << saved << "\n" << output;
}

// The leaderboard view opened from the menu takes the application's focus, and a tap on it (its Done button) closes it
// and gives the focus back; that tap does not reach the game (the menu under it stays open). Before, nothing closed
// the view and the game stayed out of focus for the rest of the run.
TEST(MenuProcess, TheLeaderboardViewHoldsTheFocusUntilATapClosesIt)
{
    constexpr int kLeaderboardButton[2] = {38, 146};
    const int shown = kFirstTapFrame + 15, closed = kFirstTapFrame + 40;
    const std::string script = Tap(kFirstTapFrame, kToggle[0], kToggle[1]) + Tap(shown, kLeaderboardButton[0], kLeaderboardButton[1]) +
                               Tap(closed, kToggle[0], kToggle[1]);
    MenuRuns runs;
    Shot after;
    const std::string output = runs.Run(closed + 20, script, closed + 20, &after);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    const std::vector<std::string> focus = LinesWith(output, "OnApplicationFocus(");
    const std::vector<std::string> want = {"OnApplicationFocus(true)", "OnApplicationFocus(false)", "OnApplicationFocus(true)"};
    EXPECT_EQ(focus, want) << output;
    const size_t lost = output.find("OnApplicationFocus(false)"), closing = output.find("velmo-player: the game service's view was closed");
    ASSERT_NE(closing, std::string::npos) << output;
    EXPECT_LT(lost, closing) << output;
    EXPECT_LT(closing, output.rfind("OnApplicationFocus(true)")) << output;
    EXPECT_TRUE(IsPanelDark(after.At(kPanelGap[0], kPanelGap[1]))) << "the closing tap stayed on the view: the menu is open\n"
                                                                  << Text(after.At(kPanelGap[0], kPanelGap[1]));
}

// The rating panel in the device's language. Each of its texts is the table's translation, as the run prints what
// it set: German as written, Arabic in its joined forms laid out right to left (reversed for left-to-right drawing).
// On screen the panel's question band differs from the English one, pixel for pixel.
TEST(MenuProcess, TheRatingPanelSpeaksTheDevicesLanguage)
{
    struct Case
    {
        const char* language;  // none: no device file, English
        const char* question;  // none: checked as Arabic below
        const char* rate;
    };
    // "تقييم" joined: teh initial, qaf medial, yeh medial twice, meem final, the last drawn first.
    const Case cases[] = {
        {nullptr, "Enjoying the puzzles?", "Rate"},
        {"de", "Gefallen dir die Rätsel?", "Bewerten"},
        {"ar", nullptr, "\uFEE2\uFEF4\uFEF4\uFED8\uFE97"},
    };
    const std::string level = TouchScript(5, 5);
    const int continued = LastFrameOf(level);
    // The question's band on the panel (300 x 170 in the middle of the screen, the question 16 points below its top).
    constexpr int kLeft = 50, kRight = 325, kTop = 265, kBottom = 296;
    // The Rate button: 84 x 48, 12 points in from the panel's left and 16 up from its bottom.
    constexpr int kRateLeft = 50, kRateRight = 133, kRateTop = 355, kRateBottom = 402;
    std::vector<std::vector<bool>> inks;
    std::vector<double> middles;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language != nullptr ? c.language : "English");
        MenuRuns runs;
        std::filesystem::create_directories(std::filesystem::path(runs.home().standInFile()).parent_path());
        std::ofstream(runs.home().standInFile(), std::ios::binary) << EncodeSaved(ProgressJson(5));
        Shot shown;
        const std::string output =
            runs.Run(continued + 40, level, continued + 35, &shown, c.language != nullptr ? runs.Device(c.language) : std::string());
        EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
        EXPECT_TRUE(LinesWith(output, "Localisation:").empty()) << output;
        ASSERT_EQ(LinesWith(output, "analytics: rate_prompt_shown").size(), 1u) << output;
        EXPECT_EQ(LinesWith(output, "localized text rating_rate: "), std::vector<std::string>{std::string("localized text rating_rate: ") + c.rate})
            << output;
        const std::vector<std::string> questions = LinesWith(output, "localized text rating_question: ");
        ASSERT_EQ(questions.size(), 1u) << output;
        if (c.question != nullptr)
            EXPECT_EQ(questions[0], std::string("localized text rating_question: ") + c.question);
        else
        {
            // Only Arabic presentation forms, spaces and the question mark, which comes first once reversed.
            const std::string text = questions[0].substr(std::string("localized text rating_question: ").size());
            EXPECT_EQ(text.rfind("\u061F", 0), 0u) << text;
            for (size_t i = 0; i < text.size();)
            {
                const unsigned char lead = static_cast<unsigned char>(text[i]);
                const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                const std::string glyph = text.substr(i, length);
                EXPECT_TRUE(glyph == " " || glyph == "\u061F" || (glyph >= "\uFE70" && glyph <= "\uFEFC")) << text << " at byte " << i;
                i += length;
            }
        }
        // Light text on the dark panel.
        std::vector<bool> ink;
        for (int y = kTop; y < kBottom; ++y)
            for (int x = kLeft; x < kRight; ++x)
            {
                const Colour p = shown.At(x, y);
                ink.push_back(p.r > 150.0f && p.g > 150.0f && p.b > 150.0f);
            }
        EXPECT_GT(std::count(ink.begin(), ink.end(), true), 100) << "no text in the question's band";
        inks.push_back(ink);
        // The height of the "Rate" label's text: its ink's mean row.
        double rows = 0, inked = 0;
        for (int y = kRateTop; y < kRateBottom; ++y)
            for (int x = kRateLeft; x < kRateRight; ++x)
            {
                const Colour p = shown.At(x, y);
                if (p.r > 150.0f && p.g > 150.0f && p.b > 150.0f)
                    rows += y, inked += 1;
            }
        ASSERT_GT(inked, 20.0) << "no text on the Rate button";
        middles.push_back(rows / inked);
        // The label stays on its button, clear of its rounded ends: German "Bewerten" at the labels' 18 points
        // reached past both.
        int spilled = 0;
        for (int y = kRateTop; y < kRateBottom; ++y)
            for (int x : {kRateLeft - 6, kRateLeft - 3, kRateLeft, kRateLeft + 3, kRateRight - 3, kRateRight, kRateRight + 3, kRateRight + 6})
            {
                const Colour p = shown.At(x, y);
                spilled += p.r > 150.0f && p.g > 150.0f && p.b > 150.0f ? 1 : 0;
            }
        EXPECT_EQ(spilled, 0) << "the Rate label runs over its button's ends";
    }
    ASSERT_EQ(middles.size(), 3u);
    // Not lifted off its place (a text ending in an empty line stands half a line, some 10 points, higher): Arabic
    // letters reach further down than Latin ones, so its ink may sit a little lower, never higher.
    for (size_t i = 1; i < middles.size(); ++i)
    {
        EXPECT_GT(middles[i], middles[0] - 2.0) << cases[i].language << ": the Rate label stands above the English one";
        EXPECT_LT(middles[i], middles[0] + 6.0) << cases[i].language << ": the Rate label stands below the English one";
    }
    ASSERT_EQ(inks.size(), 3u);
    for (size_t i = 1; i < inks.size(); ++i)
    {
        size_t differing = 0;
        for (size_t p = 0; p < inks[0].size(); ++p)
            differing += inks[0][p] != inks[i][p];
        EXPECT_GT(differing, 200u) << cases[i].language << " looks like English";
    }
}

// "Leave" quits the game: the engine shuts down after that frame, then the application terminates in platform order
// and the run ends there with its closing lines, the screenshot it was asked for and the mixed audio. Before, the
// shell's exit from inside the frame dropped them (and the termination).
TEST(MenuProcess, TheLeaveButtonEndsTheRunInPlatformOrder)
{
    MenuRuns runs;
    Shot shot;
    const std::string output = runs.Run(kFirstTapFrame + 300, Key(kFirstTapFrame, "escape") + Tap(kFirstTapFrame + 20, kLeaveButton[0], kLeaveButton[1]),
                                        kFirstTapFrame + 10, &shot);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    const size_t quit = output.find("OnApplicationQuit()\n");
    const size_t terminated = output.find("-> applicationWillTerminate()\n");
    ASSERT_NE(quit, std::string::npos) << output;
    ASSERT_NE(terminated, std::string::npos) << output;
    EXPECT_LT(quit, terminated) << output;
    EXPECT_EQ(LinesWith(output, "velmo-player: screenshot of frame ").size(), 1u) << output;
    EXPECT_EQ(LinesWith(output, "velmo-player: audio mixed ").size(), 1u) << output;
    // The run ended at the quit, not after the ticks it was given.
    EXPECT_TRUE(LinesWith(output, "velmo-player: tick 300 ").empty()) << output;
    EXPECT_EQ(shot.w, 750u) << output;
}

// The panels are the disc cut into nine slices at its centre lines: straight edges between whole rounded corners.
// Cut at a quarter of the disc, the edge slices held part of its arc, so the rating panel's sides bulged by some
// 2 points between its corners (and its buttons came to points at their ends).
TEST(MenuProcess, TheRatingPanelsSidesAreStraight)
{
    MenuRuns runs;
    std::filesystem::create_directories(std::filesystem::path(runs.home().standInFile()).parent_path());
    std::ofstream(runs.home().standInFile(), std::ios::binary) << EncodeSaved(ProgressJson(5));
    const std::string level = TouchScript(5, 5);
    const int continued = LastFrameOf(level);
    Shot shown;
    const std::string output = runs.Run(continued + 40, level, continued + 35, &shown);
    ASSERT_EQ(LinesWith(output, "analytics: rate_prompt_shown").size(), 1u) << output;
    // The panel, 300 x 170 in the middle of the screen, spans x 37.5 to 337.5 and y 248.5 to 418.5; its corners are
    // 32 units. Between them each row's first dark pixel from the left is the panel's side.
    int nearest = 1000, farthest = -1;
    for (int y = 248 + 34; y <= 418 - 34; ++y)
    {
        int side = -1;
        for (int x = 20; x < 60 && side < 0; ++x)
        {
            const Colour p = shown.At(x, y);
            if (p.r + p.g + p.b < 200.0f)
                side = x;
        }
        ASSERT_GE(side, 0) << "no panel in row " << y;
        nearest = std::min(nearest, side);
        farthest = std::max(farthest, side);
    }
    EXPECT_LE(farthest - nearest, 1) << "the panel's left side runs from x " << nearest << " to " << farthest;
}
