#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreen.h"

namespace
{
std::vector<std::string> s_Calls;

class RecordingDelegate : public HostApplicationDelegate
{
public:
    bool WillFinishLaunching() override { s_Calls.push_back("willFinish"); return true; }
    bool DidFinishLaunching(const HostLaunchOptions&) override { s_Calls.push_back("didFinish"); return true; }
    void DidBecomeActive() override { s_Calls.push_back("active"); }
    void WillResignActive() override { s_Calls.push_back("resign"); }
    void DidEnterBackground() override { s_Calls.push_back("background"); }
    void WillEnterForeground() override { s_Calls.push_back("foreground"); }
    void WillTerminate() override { s_Calls.push_back("terminate"); }
};

void Tick(void* count)
{
    ++*static_cast<int*>(count);
}

struct HostScope
{
    HostScope() { Reset(); }
    ~HostScope() { Reset(); }
    static void Reset()
    {
        HostApplication::Reset();
        HostRunLoop::Reset();
        HostRunLoop::ConfigureClock(0, false);
        HostNotificationCenter::Reset();
        s_Calls.clear();
    }
};
}

TEST(HostApplication, LifecycleRunsInPlatformOrderAndScriptedEventsArriveAtTheirPass)
{
    HostScope scope;
    RecordingDelegate delegate;
    HostApplication::SetDelegate(&delegate);
    ASSERT_TRUE(HostApplication::Launch());
    HostApplication::ScheduleEvent(1, kHostEventBackground);
    HostApplication::ScheduleEvent(2, kHostEventActivate);
    HostApplication::ScheduleEvent(4, kHostEventTerminate);
    EXPECT_EQ(HostApplication::Run(0, nullptr), 4);
    const std::vector<std::string> expected = {"willFinish", "didFinish", "active", "resign", "background", "foreground", "active", "terminate"};
    EXPECT_EQ(s_Calls, expected);
    EXPECT_TRUE(HostApplication::IsTerminated());
}

TEST(HostDisplayLink, TicksEveryNthRefreshNotWhilePausedAndStepsTheFixedClockPerTick)
{
    HostScope scope;
    HostRunLoop::ConfigureClock(30, false);
    int ticks = 0;
    HostDisplayLink link(&Tick, &ticks);
    link.frameInterval = 2;
    for (int i = 0; i < 6; ++i)
        HostRunLoop::RunOnce();
    EXPECT_EQ(ticks, 3);
    EXPECT_DOUBLE_EQ(HostRunLoop::ClockSeconds(), 3.0 / 30);
    link.paused = true;
    HostRunLoop::RunOnce();
    HostRunLoop::RunOnce();
    EXPECT_EQ(ticks, 3);
    link.Invalidate();
    link.paused = false;
    HostRunLoop::RunOnce();
    EXPECT_EQ(ticks, 3);
}

TEST(HostRunLoop, WorkQueuedDuringAPassRunsOnTheNextOne)
{
    HostScope scope;
    int order = 0, first = 0, second = 0;
    HostRunLoop::DispatchAsyncMain([&] {
        first = ++order;
        HostRunLoop::DispatchAsyncMain([&] { second = ++order; });
    });
    HostRunLoop::RunOnce();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    HostRunLoop::RunOnce();
    EXPECT_EQ(second, 2);
}

TEST(HostScreen, ConnectAndDisconnectPostTheScreenNotifications)
{
    HostScope scope;
    HostScreen::Reset();
    int connected = 0, disconnected = 0;
    HostNotificationCenter::AddObserver(&connected, "UIScreenDidConnectNotification", [&](const HostNotification&) { ++connected; });
    HostNotificationCenter::AddObserver(&disconnected, "UIScreenDidDisconnectNotification", [&](const HostNotification&) { ++disconnected; });
    HostScreen* external = HostScreen::Connect(1920, 1080, 1);
    EXPECT_EQ(HostScreen::Screens().size(), 2u);
    EXPECT_EQ(HostScreen::Screens()[0], HostScreen::Main());
    HostScreen::Disconnect(external);
    HostScreen::Disconnect(HostScreen::Main());  // the main screen stays
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(HostScreen::Screens().size(), 1u);
    HostScreen::Reset();
}

namespace
{
// Leaves the notification centre in its destructor, as a delegate of static storage does at exit.
struct LeavesAtExit
{
    ~LeavesAtExit() { HostNotificationCenter::RemoveObserver(this, nullptr); }
};
}

// An object of static storage made after the first observer subscribed is destroyed after the centre's own list
// would be: it may still leave (the address sanitizer saw the player's surface-texture-cache target read the freed
// list at exit).
TEST(HostNotificationCenterDeathTest, AnObserverLeavingAtExitFindsTheCentreStillThere)
{
    // A fresh process (not a fork of this one, whose list already exists), where the object is made before the
    // list: objects of static storage are destroyed in the reverse order of their making.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static LeavesAtExit leaves;
            HostNotificationCenter::AddObserver(&leaves, "late", [](const HostNotification&) {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
