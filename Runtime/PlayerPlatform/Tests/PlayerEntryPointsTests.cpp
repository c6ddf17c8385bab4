/*
 * Exercises the player's platform entry points by swapping the hook and shell tables for small
 * recorders and comparing what comes out. One group maps graphics API lists to shell codes, one
 * tracks which place a display handle holds and when its size is asked for, and one replays the
 * shell's resign and activate sequence against the player loop. Hook tables, manager slots, the
 * display list and the pending events outlive a single test, so the order in which they are set
 * and cleared matters. Pause messages are partly queued, which is why frames are run between the
 * calls.
 */
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerMessages.h"
#include "Runtime/Player/PlayerPlatformEvents.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace
{
// The expected lists fix the mapping: 16 gives 4, 11 gives 3 and 8 gives 2, in the order of the
// settings. Values without a code, here 4 and 17, are dropped, so {17, 11} gives {3}. When nothing
// is left the answer is the single code 2, and a max of 2 cuts {16, 11, 8} to {4, 3}.
TEST(SelectRenderingApisTest, BuildSettingsListBecomesShellCodes)
{
    struct Case
    {
        std::vector<int32_t> renderers;
        int max;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{16, 11, 8}, 4, {4, 3, 2}}, {{8, 16}, 4, {2, 4}}, {{16, 11, 8}, 2, {4, 3}}, {{4, 17}, 4, {2}}, {{}, 4, {2}}, {{17, 11}, 4, {3}},
    };
    // Static because the hook is a plain function pointer: its lambda can capture nothing, yet it
    // must see the list of the current case.
    static std::vector<int32_t> s_List;
    PlayerStartupHooks hooks = {};
    hooks.graphicsAPIs = [](int32_t* out, int max) {
        int n = 0;
        for (int32_t r : s_List)
            if (n < max)
                out[n++] = r;
        return n;
    };
    SetPlayerStartupHooks(&hooks);
    for (const Case& c : cases)
    {
        s_List = c.renderers;
        int out[8] = {};
        const int count = SelectRenderingApis(c.max, out);
        EXPECT_EQ(std::vector<int>(out, out + count), c.expected);
    }
    // With neither a hook nor a list the fallback code 2 still comes back. This needs an empty
    // build settings slot, because the next test shows that a loaded list would be read here.
    SetPlayerStartupHooks(nullptr);
    int out[4] = {};
    ASSERT_EQ(SelectRenderingApis(4, out), 1);
    EXPECT_EQ(out[0], 2);
}

TEST(SelectRenderingApisTest, WithoutAHookTheLoadedBuildSettingsListIsRead)
{
    EnsureNativeClassesRegistered();
    SetPlayerStartupHooks(nullptr);
    BuildSettings* settings =
        static_cast<BuildSettings*>(Object::Produce(BuildSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    settings->m_GraphicsAPIs.push_back(11);
    settings->m_GraphicsAPIs.push_back(8);
    SetGameManagerInSlot(kBuildSettingsSlot, settings);
    int out[4] = {};
    const int count = SelectRenderingApis(4, out);
    EXPECT_EQ(std::vector<int>(out, out + count), (std::vector<int>{3, 2}));
    // The slot is emptied before the object is deleted, so it does not keep a pointer to a
    // destroyed manager.
    SetGameManagerInSlot(kBuildSettingsSlot, nullptr);
    DeleteObjectNow(settings);
}

int s_SizeQueries = 0;
int s_Records[10];

class DisplayListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_SizeQueries = 0;
        ShellFunctions shell = {};
        // The width carries the index of the record, so display 1 answers 101 and a size read from
        // the wrong display shows up in the comparison.
        shell.ShellDisplayRenderingSize = [](void* screen, int* w, int* h) {
            ++s_SizeQueries;
            *w = 100 + static_cast<int>(static_cast<int*>(screen) - s_Records);
            *h = 50;
        };
        shell.ShellDisplaySystemSize = [](void*, int* w, int* h) { *w = *h = 7; };
        InstallShellFunctions(&shell);
        // The display list survives from test to test, so it is emptied here to let the places
        // start at 0.
        UpdatePlayerDisplayList(nullptr, 0);
    }
    void TearDown() override { InstallShellFunctions(nullptr); }
    static void Update(std::initializer_list<int> indices)
    {
        std::vector<void*> records;
        for (int i : indices)
            records.push_back(&s_Records[i]);
        UpdatePlayerDisplayList(records.data(), static_cast<int>(records.size()));
    }
    // A vacated place still counts and reads as -1. DisplayAt may ask the shell for sizes, so the
    // test that counts size queries does not use this helper.
    static std::vector<int> Entries()
    {
        std::vector<int> entries;
        for (uint32_t i = 0; i < DisplayList::Count(); ++i)
        {
            void* record = DisplayList::DisplayAt(static_cast<int>(i));
            entries.push_back(record == nullptr ? -1 : static_cast<int>(static_cast<int*>(record) - s_Records));
        }
        return entries;
    }
};

TEST_F(DisplayListTest, EntriesKeepTheirPlaceAndVacatedOnesAreReused)
{
    Update({0, 1, 2});
    EXPECT_EQ(Entries(), (std::vector<int>{0, 1, 2}));
    // The same handles in another order move nothing, so an index held by a caller keeps meaning
    // the same display.
    Update({2, 0, 1});
    EXPECT_EQ(Entries(), (std::vector<int>{0, 1, 2}));
    // Dropping record 1 leaves a hole at index 1 instead of moving record 2 down. Record 3 then
    // fills that hole rather than being appended.
    Update({0, 2});
    EXPECT_EQ(Entries(), (std::vector<int>{0, -1, 2}));
    Update({0, 2, 3});
    EXPECT_EQ(Entries(), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(DisplayList::DisplayAt(-1), nullptr);
    EXPECT_EQ(DisplayList::DisplayAt(3), nullptr);
}

TEST_F(DisplayListTest, NinthDisplayIsIgnored)
{
    Update({0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(DisplayList::Count(), 8u);
    EXPECT_EQ(Entries(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(GetPendingPlatformEvents().displaysChanged);
    // The flag lives in the shared pending events, so it is lowered by hand to keep later tests
    // from seeing this change.
    GetPendingPlatformEvents().displaysChanged = false;
}

TEST_F(DisplayListTest, SizesAreQueriedOncePerChange)
{
    Update({0, 1});
    // Updating the list asks for no size. The first DisplayAt(1) does, and the other four calls
    // use the remembered answer, giving one query in total.
    for (int i = 0; i < 5; ++i)
        DisplayList::DisplayAt(1);
    EXPECT_EQ(s_SizeQueries, 1);
    int rw, rh, sw, sh;
    DisplayList::SizesAt(1, &rw, &rh, &sw, &sh);
    EXPECT_EQ(rw, 101);
    EXPECT_EQ(sw, 7);
    InvalidateDisplaySize(&s_Records[1]);
    DisplayList::DisplayAt(1);
    DisplayList::DisplayAt(1);
    EXPECT_EQ(s_SizeQueries, 2);
    // Records 0 and 1 keep their places, yet the update discards the remembered sizes, so the next
    // access makes the third query.
    Update({1, 0});
    DisplayList::DisplayAt(1);
    EXPECT_EQ(s_SizeQueries, 3);
}

std::vector<std::string> s_Messages;

// The player loop with its core callbacks and build settings, as pause handling needs.
class PauseProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        // The thread running the test is declared the main thread, so its pause calls take effect
        // at once while those of another thread wait for a frame.
        SetMainThreadId(CurrentThreadId());
        s_Messages.clear();
        SetPlayerMessageObserver([](const char* message, int argument) {
            // A negative argument marks a message without a value. Otherwise 0 is recorded as "
            // false" and a positive number as " true".
            s_Messages.push_back(std::string(message) + (argument < 0 ? "" : argument ? " true" : " false"));
        });
        InstallCorePlayerLoopCallbacks();
        buildSettings = static_cast<BuildSettings*>(Object::Produce(BuildSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        SetGameManagerInSlot(kBuildSettingsSlot, buildSettings);
        SetPlayerPause(kPlayerRunning, false);
        GetPendingPlatformEvents() = PendingPlatformEvents{};
    }
    void TearDown() override
    {
        // The pause state is put back while the build settings are still in their slot, because
        // SetPlayerPause can be ignored without them.
        SetPlayerPause(kPlayerRunning, false);
        SetGameManagerInSlot(kBuildSettingsSlot, nullptr);
        DeleteObjectNow(buildSettings);
        SetPlayerMessageObserver(nullptr);
        g_PlayerLoopSlots = PlayerLoopSlots{};
    }
    // The shell's resign and become-active sequences.
    void Resign()
    {
        SetPlayerFocus(false);
        // Remembered before anything changes, so that BecomeActive can tell a pause made by this
        // sequence from one the game had already asked for.
        wasPausedBeforeResign = IsPlayerPaused();
        if (!wasPausedBeforeResign)
        {
            // The message is queued first and delivered by the extra frame, while the player still
            // runs. VelmoPause(1) then changes the state without sending the message again.
            PlayerWillResignActive();
            RunPlayerFrameRendered();
            s_Messages.push_back("-- end of extra frame");
            VelmoPause(1);
        }
    }
    void BecomeActive()
    {
        if (IsPlayerPaused() && !wasPausedBeforeResign)
        {
            // Resuming works the same way: the message waits in the queue and arrives in the next
            // frame, after the focus message that is sent directly.
            PlayerDidBecomeActive();
            VelmoPause(0);
        }
        SetPlayerFocus(true);
    }
    BuildSettings* buildSettings = nullptr;
    bool wasPausedBeforeResign = false;
};

TEST_F(PauseProtocolTest, ResignAndActivateDeliverEachPauseMessageOnceInsideAFrame)
{
    Resign();
    EXPECT_TRUE(IsPlayerPaused());
    BecomeActive();
    EXPECT_FALSE(IsPlayerPaused());
    s_Messages.push_back("-- next frame");
    RunPlayerFrameRendered();
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"OnApplicationFocus false", "OnApplicationPause true", "-- end of extra frame",
                                                    "OnApplicationFocus true", "-- next frame", "OnApplicationPause false"}));
}

TEST_F(PauseProtocolTest, GamePausedBeforeResigningStaysPaused)
{
    // Without a resign before it, VelmoPause sends its message at once. Resign then finds the
    // player paused and skips its extra frame, and BecomeActive leaves the pause alone.
    VelmoPause(1);
    EXPECT_EQ(s_Messages, std::vector<std::string>{"OnApplicationPause true"});
    s_Messages.clear();
    Resign();
    BecomeActive();
    RunPlayerFrameRendered();
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"OnApplicationFocus false", "OnApplicationFocus true"}));
}

TEST_F(PauseProtocolTest, PauseStateRules)
{
    SetPlayerPause(kPlayerPaused, false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    // A soft pause does not weaken a hard one, so the state stays kPlayerPaused.
    SetPlayerPause(kPlayerPausedSoft, false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    SetPlayerPause(kPlayerRunning, false);
    // With no build settings in the slot a request to pause is ignored and the player stays
    // running.
    SetGameManagerInSlot(kBuildSettingsSlot, nullptr);
    SetPlayerPause(kPlayerPaused, false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    SetGameManagerInSlot(kBuildSettingsSlot, buildSettings);
}

TEST_F(PauseProtocolTest, CallsFromAnotherThreadWarnAndAreAppliedOnTheMainThread)
{
    testing::internal::CaptureStdout();
    std::thread other([] {
        PlayerWillResignActive();
        VelmoPause(1);
    });
    // Joining before the captured output is read guarantees that the warnings of both calls are in
    // it. Until a frame runs, neither the state nor the messages have changed.
    other.join();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Warning: Calling VelmoPause functions should be done on the main thread!"), std::string::npos);
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_TRUE(s_Messages.empty());
    RunPlayerFrameRendered();
    EXPECT_TRUE(IsPlayerPaused());
    // Applied in order: the resign queued the message, the pause then kept quiet.
    EXPECT_EQ(s_Messages, std::vector<std::string>{"OnApplicationPause true"});
}
}
