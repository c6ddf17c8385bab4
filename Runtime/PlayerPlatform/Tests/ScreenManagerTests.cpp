// The screen manager: the base's answers, and the device's manager over the shell's reports.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"

namespace
{
// Collects everything the console handler below is given. The fixture does not empty it, so a test
// that compares it has to clear it first.
std::string s_Printed;

bool CapturePrint(int, const char* format, va_list args)
{
    // Room for 255 characters and the terminator; vsnprintf cuts a longer line rather than
    // overrunning.
    char buffer[256];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Printed += buffer;
    return false;
}

// The device's manager and the platform hooks are reached through free functions and outlive a
// single test, so the reset runs on both sides of each test.
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetScreenManager(); }
    void TearDown() override
    {
        // A test's hook table is a local of its body and has ended by now, so the hooks are taken
        // out before the manager is reset.
        SetScreenPlatformHooks(nullptr);
        ResetScreenManager();
    }
};

TEST(ScreenManagerBase, AnswersAsAHeadlessScreen)
{
    ScreenManager base;
    EXPECT_FALSE(base.HasCapability());
    EXPECT_EQ(base.GetDPI(), 0.0f);
    EXPECT_EQ(base.GetSleepTimeout(), -1);
    // The base ignores the new timeout: 30 goes in and -1 is still read back.
    base.SetSleepTimeout(30);
    EXPECT_EQ(base.GetSleepTimeout(), -1);
    base.SetScreenOrientation(3);
    EXPECT_EQ(base.GetScreenOrientation(), 3);
    base.RequestOrientation(5);
    EXPECT_EQ(base.GetScreenOrientation(), 3) << "a request does not change the current orientation";
    EXPECT_EQ(base.GetRequestedOrientation(), 5);
    // Three entries go in so that the empty result proves GetResolutions clears the list instead
    // of merely adding nothing.
    std::vector<ScreenResolution> list(3);
    base.GetResolutions(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(base.GetCursorLockState(), 0);
}

// The surface's shape overrules a report that contradicts it. Wider than tall turns 1 into 3 and 2
// into 4; taller than wide turns 3 into 2 and 4 into 1. The two mappings are not inverses: 1
// becomes 3, and 3 turned back becomes 2. A report that fits the shape, or a square surface, is
// kept as it is.
TEST_F(ScreenManagerTest, ALandscapeSurfaceTurnsPortraitReportsAndBack)
{
    struct Case
    {
        unsigned width, height;
        int reported, kept;
    };
    for (const Case& c : {Case{960, 640, 1, 3}, Case{960, 640, 2, 4}, Case{640, 960, 3, 2}, Case{640, 960, 4, 1}, Case{640, 960, 1, 1},
                          Case{960, 640, 3, 3}, Case{640, 640, 2, 2}})
    {
        EXPECT_EQ(SetScreenSizeAndOrientation(c.width, c.height, c.reported), c.kept) << c.width << "x" << c.height << " " << c.reported;
        EXPECT_EQ(GetScreenManagerIPhone().GetScreenOrientation(), c.kept);
    }
    // The loop ended with the square case, so the 640 expected here is that report's width.
    unsigned w = 0, h = 0;
    GetScreenSize(&w, &h);
    EXPECT_EQ(w, 640u);
}

// With orientation 0 the call returns 0 and leaves the rendering width at 750, while the requested
// surface size takes the new 1334x750.
TEST_F(ScreenManagerTest, OrientationZeroStoresTheSurfaceSizeOnly)
{
    SetScreenSizeAndOrientation(750, 1334, 1);
    EXPECT_EQ(SetScreenSizeAndOrientation(1334, 750, 0), 0);
    EXPECT_EQ(GetScreenManagerIPhone().GetWidth(), 750) << "the rendering size is untouched";
    int w = 0, h = 0;
    GetRequestedSurfaceSize(&w, &h);
    EXPECT_EQ(w, 1334);
    EXPECT_EQ(h, 750);
}

TEST_F(ScreenManagerTest, RequestedResolutionFollowsTheOrientationsShape)
{
    SetScreenSizeAndOrientation(1334, 750, 3);
    ScreenManagerIPhone& screen = GetScreenManagerIPhone();
    // The size is asked for as 640x960, but the orientation is 3, a landscape one, so the sides
    // are swapped to 960x640.
    screen.RequestResolution(640, 960, true, 30);
    int w = 0, h = 0;
    GetRequestedSurfaceSize(&w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 640);
    // The shell reports its full 1334x750 surface again, yet the rendering width becomes 960: a
    // requested resolution takes precedence over the reported size.
    SetScreenSizeAndOrientation(1334, 750, 3);
    EXPECT_EQ(screen.GetWidth(), 960);
    EXPECT_EQ(screen.GetCurrentResolution().height, 640);
    // The request asked for a rate of 30; the current resolution still answers 60.
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
    EXPECT_TRUE(screen.ApplyResolution());
    screen.RequestOrientation(1);
    GetRequestedSurfaceSize(&w, &h);
    EXPECT_EQ(w, 640) << "a portrait request turns the requested size";
}

// The effective orientation is the pending request while there is one, and the current orientation
// otherwise: 5 after the request, 1 after the clear. The autorotation flag is separate. It
// survives the clear and drops when a fixed orientation such as 3 is requested.
TEST_F(ScreenManagerTest, AutorotationRequestIsEffectiveUntilCleared)
{
    SetScreenSizeAndOrientation(750, 1334, 1);
    RequestOrientation(5);
    EXPECT_TRUE(IsAutorotationRequested());
    EXPECT_TRUE(IsOrientationRequestPending());
    EXPECT_EQ(GetEffectiveOrientation(), 5);
    ClearOrientationRequest();
    EXPECT_EQ(GetEffectiveOrientation(), 1);
    EXPECT_TRUE(IsAutorotationRequested());
    RequestOrientation(3);
    EXPECT_FALSE(IsAutorotationRequested());
}

TEST_F(ScreenManagerTest, OnlyMinusOneDisablesTheIdleTimer)
{
    ScreenManagerIPhone& screen = GetScreenManagerIPhone();
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    screen.SetSleepTimeout(-1);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    // A value other than -1 is not stored as given: -2 reads back as 15, the same answer as after
    // a reset.
    screen.SetSleepTimeout(-2);
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    // Static, because the hook is a plain function pointer and a lambda converts to one only when
    // it captures nothing.
    static float s_DPI = 326.0f;
    const ScreenPlatformHooks hooks = {nullptr, nullptr, [] { return s_DPI; }};
    SetScreenPlatformHooks(&hooks);
    EXPECT_EQ(screen.GetDPI(), 326.0f);
    EXPECT_EQ(GetScreenManagerPointer(), static_cast<ScreenManager*>(&screen));
}

TEST_F(ScreenManagerTest, SettingTheOrientationIsRefused)
{
    SetScreenSizeAndOrientation(750, 1334, 1);
    s_Printed.clear();
    // The handler is in place for just the one refused call, so the text can be compared exactly.
    SetConsoleOutputHandler(&CapturePrint);
    GetScreenManagerIPhone().SetScreenOrientation(3);
    SetConsoleOutputHandler(nullptr);
    EXPECT_EQ(s_Printed, "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(GetScreenManagerIPhone().GetScreenOrientation(), 1);
}
}

TEST_F(ScreenManagerTest, EachEngineRunGetsAFreshManagerOverTheShellsReport)
{
    SetScreenSizeAndOrientation(750, 1334, 1);
    CreateScreenManagerIPhone();
    ScreenManager* first = GetScreenManagerPointer();
    ASSERT_EQ(first, static_cast<ScreenManager*>(&GetScreenManagerIPhone()));
    // Both settings are moved off their defaults, so the second manager can show that it did not
    // inherit them.
    first->SetOrientationAllowed(2, false);
    first->SetFullScreen(false);

    DestroyScreenManagerIPhone();
    EXPECT_EQ(GetScreenManagerPointer(), nullptr) << "no screen manager between runs";
    DestroyScreenManagerIPhone();  // a second shut-down step finds nothing to free

    CreateScreenManagerIPhone();
    ScreenManagerIPhone& second = GetScreenManagerIPhone();
    EXPECT_EQ(GetScreenManagerPointer(), static_cast<ScreenManager*>(&second));
    EXPECT_TRUE(second.IsOrientationAllowed(2)) << "the last run's settings went with its manager";
    EXPECT_TRUE(second.GetFullScreen());
    EXPECT_EQ(second.GetWidth(), 750) << "the shell's report outlives the manager, as its view does";
    EXPECT_EQ(second.GetScreenOrientation(), 1);
}

TEST_F(ScreenManagerTest, ANewCurrentResolutionReachesTheScreenSizeHook)
{
    static int s_Calls = 0, s_Width = 0, s_Height = 0;
    // Statics keep their values when the test is repeated in one process, so the count starts over
    // here.
    s_Calls = 0;
    // Sets a known size that differs from the next one, before the counting hook is installed.
    SetCurrentResolution(640, 960);
    EXPECT_EQ(s_Calls, 0);

    const PlayerCoreHooks kept = GetPlayerCoreHooks();
    // Works on a copy of the current table with one entry replaced, so the other hooks go on
    // working; the kept table is put back afterwards.
    PlayerCoreHooks hooks = kept;
    hooks.screenSizeChanged = [](int width, int height) {
        ++s_Calls;
        s_Width = width;
        s_Height = height;
    };
    SetPlayerCoreHooks(&hooks);
    SetCurrentResolution(960, 640);
    SetPlayerCoreHooks(&kept);

    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_Width, 960);
    EXPECT_EQ(s_Height, 640);
    EXPECT_EQ(GetScreenManagerIPhone().GetWidth(), 960) << "the size is stored before the hook hears of it";
}
