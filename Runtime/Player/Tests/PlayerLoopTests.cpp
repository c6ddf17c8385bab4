#include <gtest/gtest.h>
#include <utility>
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Player/Tests/RecordingDevice.h"

namespace
{
std::vector<int> s_Calls;

template<int N>
void RecordSlot()
{
    s_Calls.push_back(N);
}
template<int... N>
void InstallRecorders(std::integer_sequence<int, N...>)
{
    ((g_PlayerLoopSlots.slots[N] = &RecordSlot<N>), ...);
}

std::vector<int> ExpectedFrame(int fixedSteps)
{
    std::vector<int> order = {0, 1, 3, 2, 4, 5, 6};
    for (int slot = 8; slot <= 36; ++slot)
        order.push_back(slot);
    for (int step = 0; step < fixedSteps; ++step)
    {
        order.push_back(37);
        order.push_back(50);
        for (int slot = 38; slot <= 49; ++slot)
            order.push_back(slot);
    }
    for (int slot : {51, 52, 53, 54, 59, 55, 56, 57, 58})
        order.push_back(slot);
    for (int slot = 60; slot <= 74; ++slot)
        order.push_back(slot);
    for (int slot : {79, 80, 112, 75, 76, 77})
        order.push_back(slot);
    for (int slot = 81; slot <= 90; ++slot)
        order.push_back(slot);
    for (int slot : {78, 91, 92, 93, 113, 94, 95, 96, 97, 98, 99, 111})
        order.push_back(slot);
    for (int slot = 101; slot <= 110; ++slot)
        order.push_back(slot);
    return order;
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_PlayerLoopSlots = PlayerLoopSlots{};
        g_PlayerFrameState = PlayerFrameState{};
        s_Calls.clear();
    }
    void TearDown() override
    {
        g_PlayerLoopSlots = PlayerLoopSlots{};
        g_PlayerFrameState = PlayerFrameState{};
        SetPlayerCoreHooks(nullptr);
        InstallShellFunctions(nullptr);
    }
};

TEST_F(PlayerLoopTest, OneFrameCallsTheSlotsInTheirFixedOrderWithTheGrantedFixedSteps)
{
    InstallRecorders(std::make_integer_sequence<int, kPlayerLoopSlotCount>());
    PlayerLoop();  // no time manager: no fixed step
    EXPECT_EQ(s_Calls, ExpectedFrame(0));
    EXPECT_EQ(s_Calls.size(), 36u + 62u);

    ManualClock clock;
    ScopedTimeManager time;
    // Frame 1 after a reset: one fixed step at time 0; frame 2: the nominal step grants one more;
    // then 60 ms of real time grant three.
    for (int expectedSteps : {1, 1, 3})
    {
        if (expectedSteps == 3)
            clock.Advance(0.06);
        time->Update();
        s_Calls.clear();
        PlayerLoop();
        EXPECT_EQ(s_Calls, ExpectedFrame(expectedSteps));
        EXPECT_EQ(s_Calls.size(), 36u + 14u * expectedSteps + 62u);
    }
}

TEST_F(PlayerLoopTest, RecursiveCallIsReportedAndTheOuterFrameGoesOn)
{
    InstallRecorders(std::make_integer_sequence<int, kPlayerLoopSlotCount>());
    g_PlayerLoopSlots.slots[5] = [] {
        s_Calls.push_back(5);
        PlayerLoop();
    };
    LogCapture log;
    PlayerLoop();
    EXPECT_EQ(log.Count("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it."), 1u);
    EXPECT_EQ(s_Calls, ExpectedFrame(0));
    EXPECT_FALSE(IsPlayerLoopActive());
}

TEST_F(PlayerLoopTest, ManagedExceptionLeavesTheLoopInactive)
{
    g_PlayerLoopSlots.slots[60] = [] { throw CorvanExceptionWrapper{nullptr}; };
    EXPECT_THROW(PlayerLoop(), CorvanExceptionWrapper);
    EXPECT_FALSE(IsPlayerLoopActive());
    g_PlayerLoopSlots.slots[60] = &RecordSlot<60>;
    PlayerLoop();
    EXPECT_EQ(s_Calls, std::vector<int>{60});
}

TEST_F(PlayerLoopTest, SlotHundredRunsOnlyThroughTheCoreCallbackInRenderedFrames)
{
    InstallCorePlayerLoopCallbacks();
    g_PlayerLoopSlots.slots[7] = &RecordSlot<7>;
    g_PlayerLoopSlots.slots[kSlotVRAfterPresentDevice] = &RecordSlot<100>;
    SetShouldRenderThisFrame(false);
    PlayerLoop();
    EXPECT_TRUE(s_Calls.empty());
    SetShouldRenderThisFrame(true);
    PlayerLoop();
    EXPECT_EQ(s_Calls, std::vector<int>{100});
}

struct HookLog
{
    static inline std::vector<std::string> calls;
};

class CoreCallbacksTest : public PlayerLoopTest
{
protected:
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        HookLog::calls.clear();
        RecordingDevice::Install();
        ASSERT_TRUE(CreatePlayerGfxDevice());
        RecordingDevice::calls.clear();
        PlayerCoreHooks hooks = {};
        hooks.updateBehaviours = [] { HookLog::calls.push_back("behaviours"); };
        hooks.updateInputAxes = [] { HookLog::calls.push_back("input axes"); };
        hooks.discardBatchModeRenderers = [] { HookLog::calls.push_back("discard batch renderers"); };
        hooks.renderCamerasForDisplay = [](int index) { HookLog::calls.push_back("cameras " + std::to_string(index)); };
        SetPlayerCoreHooks(&hooks);
        ShellFunctions shell = {};
        shell.ShellDisplayCount = [] { return 2; };
        InstallShellFunctions(&shell);
    }
    void TearDown() override
    {
        RecordingDevice::Uninstall();
        static const char* argv[] = {"player"};
        CommandLine::Initialize(1, argv);
        PlayerLoopTest::TearDown();
    }
};

TEST_F(CoreCallbacksTest, RenderedFrameDrawsTheMainDisplayAndPresentsIt)
{
    InstallCorePlayerLoopCallbacks();
    SetShouldRenderThisFrame(true);
    PlayerLoop();
    EXPECT_EQ(RecordingDevice::calls, (std::vector<std::string>{"beginFrame", "setActiveDisplay 0", "endFrame", "present -1", "resetFrameStats"}));
    EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"input axes", "behaviours", "cameras 0"}));
    EXPECT_FALSE(IsFrameRendered());
}

TEST_F(CoreCallbacksTest, RenderFlagOffDrawsNothingWhileTimeAndScriptsRun)
{
    ManualClock clock;
    ScopedTimeManager time;
    InstallCorePlayerLoopCallbacks();
    SetShouldRenderThisFrame(false);
    time->SetTimeScale(1.0f);
    PlayerLoop();
    PlayerLoop();
    EXPECT_EQ(time->GetFrameCount(), 2);
    EXPECT_EQ(RecordingDevice::Count("beginFrame"), 0u);
    EXPECT_EQ(RecordingDevice::Count("present -1"), 0u);
    EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"input axes", "behaviours", "input axes", "behaviours"}));
}

TEST_F(CoreCallbacksTest, BatchModeDiscardsRenderersInsteadOfDrawing)
{
    static const char* argv[] = {"player", "-batchmode"};
    CommandLine::Initialize(2, argv);
    InstallCorePlayerLoopCallbacks();
    SetShouldRenderThisFrame(true);
    PlayerLoop();
    EXPECT_EQ(RecordingDevice::Count("beginFrame"), 0u);
    EXPECT_EQ(RecordingDevice::Count("present -1"), 0u);
    EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"input axes", "behaviours", "discard batch renderers"}));
}

TEST_F(CoreCallbacksTest, LostDeviceSkipsTheFrameWithItsLogLine)
{
    RecordingDevice::validState = false;
    LogCapture log;
    RenderAllDisplays(true);
    EXPECT_EQ(log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1u);
    EXPECT_EQ(RecordingDevice::calls, std::vector<std::string>{"handleInvalidState"});
    EXPECT_FALSE(IsFrameRendered());

    RecordingDevice::calls.clear();
    RecordingDevice::recovers = true;
    RenderAllDisplays(true);
    EXPECT_EQ(RecordingDevice::Count("handleInvalidState"), 1u);
    EXPECT_EQ(RecordingDevice::Count("present -1"), 1u);
}

TEST_F(CoreCallbacksTest, PresentFrameIfDuePresentsOnReadinessOrAPendingResolutionChange)
{
    struct Case
    {
        int32_t readiness;
        bool pending;
        bool presents;
    };
    for (Case c : {Case{1, false, true}, Case{1, true, true}, Case{0, false, false}, Case{0, true, true}, Case{2, true, false}, Case{-1, false, false}})
    {
        RecordingDevice::calls.clear();
        g_PlayerFrameState.presentPending = c.pending;
        PresentFrameIfDue(c.readiness);
        EXPECT_EQ(RecordingDevice::Count("present -1"), c.presents ? 1u : 0u) << c.readiness << " " << c.pending;
        EXPECT_FALSE(IsPresentPending());
    }
}

TEST(TargetFrameRateTest, DisplayLinkRateFollowsTheTarget)
{
    static int s_Told = 0;
    ShellFunctions shell = {};
    shell.ShellFramerateChange = [](int fps) { s_Told = fps; };
    InstallShellFunctions(&shell);
    SetTargetFrameRate(45);
    EXPECT_EQ(s_Told, 45);
    EXPECT_EQ(GetTargetFrameRate(), 45);
    InstallShellFunctions(nullptr);
    for (auto [target, fps] : {std::pair{0, 30}, std::pair{-1, 30}, std::pair{120, 60}, std::pair{60, 60}, std::pair{45, 45}})
        EXPECT_EQ(DisplayLinkFramesPerSecondFor(target), fps) << target;
}
}
