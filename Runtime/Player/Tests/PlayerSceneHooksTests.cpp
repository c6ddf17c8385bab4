// The player's scene wiring drives the behaviour and delayed-call passes in the frame's order.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSceneHooks.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Player/Tests/RecordingDevice.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"

namespace
{
std::vector<std::string> s_Calls;

// The user data is a small number carried in the pointer itself and is read back as one without
// being dereferenced. A call scheduled with 4 as its user data logs "delayed 4".
int32_t RecordDelayedCall(Object*, void* userData)
{
    s_Calls.push_back("delayed " + std::to_string(reinterpret_cast<intptr_t>(userData)));
    return 1;
}

class PlayerSceneHooksTest : public GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        s_Calls.clear();
        g_PlayerLoopSlots = PlayerLoopSlots{};
        g_PlayerFrameState = PlayerFrameState{};
        SetPlayerCoreHooks(nullptr);
        SetPlayerStartupHooks(nullptr);
        SetSceneManagerHooks(nullptr);
        // The recording hooks go in before the device is created, so that creation runs through
        // them and needs no real graphics device.
        RecordingDevice::Install();
        ASSERT_TRUE(CreatePlayerGfxDevice());
        ShellFunctions shell = {};
        shell.ShellDisplayCount = [] { return 1; };
        InstallShellFunctions(&shell);
        // The three hook tables were emptied above, so this install finds no earlier entry to keep
        // and fills in its own.
        InstallPlayerSceneHooks();
        InstallCorePlayerLoopCallbacks();
        calls = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        SetGameManagerInSlot(kDelayedCallManagerSlot, calls);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is deleted, so it never holds a pointer to a
        // deleted object.
        SetGameManagerInSlot(kDelayedCallManagerSlot, nullptr);
        DeleteObjectNow(calls);
        RecordingDevice::Uninstall();
        SetPlayerCoreHooks(nullptr);
        SetPlayerStartupHooks(nullptr);
        SetSceneManagerHooks(nullptr);
        g_PlayerLoopSlots = PlayerLoopSlots{};
        GameObjectFixture::TearDown();
    }
    DelayedCallManager* calls = nullptr;
};
}  // namespace

TEST_F(PlayerSceneHooksTest, AFrameRunsBehaviourAndDelayedCallPassesInTheirOrder)
{
    // Declared before the time manager, so it is destroyed after it and the manual time source
    // outlives the manager.
    ManualClock clock;
    ScopedTimeManager time;
    time->SetTimeScale(1.0f);
    GameObject* gameObject = MakeNode("Mover");
    gameObject->Activate();
    TestScriptBehaviour* script = MakeComponent<TestScriptBehaviour>("Behaviour");
    script->name = "mover";
    script->calls = &s_Calls;
    gameObject->AddComponentInternal(script);
    PlayerLoop();  // the time manager's reset frame
    // Whatever the first frame logged is dropped, so the comparison below covers the second frame
    // alone.
    s_Calls.clear();

    // Each call carries its own mode as user data, so the log shows which pass ran it. The passes
    // decide the order in the log, not the order of scheduling here.
    for (int mode : {kRunAtEndOfFrame, kRunInFrame, kRunInFixedStep, kRunEarly})
        calls->Schedule(&RecordDelayedCall, gameObject->GetInstanceID(), reinterpret_cast<void*>(intptr_t(mode)), nullptr, mode, 0.0f, 0.0f);
    // One and a half fixed steps are enough for one fixed update but not for two, which is why
    // "mover.FixedUpdate" is expected exactly once.
    clock.Advance(time->GetFixedTimestep() * 1.5);
    SetShouldRenderThisFrame(true);
    PlayerLoop();
    // The whole list is compared, so a pass that is missing, repeated or out of place fails. Each
    // delayed pass up to "delayed 2" comes directly before or after the script callback it is
    // paired with, and "delayed 32" closes the frame.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"delayed 4", "mover.FixedUpdate", "delayed 1", "mover.Update", "delayed 2", "mover.LateUpdate",
                                                 "delayed 32"}));
    // The engine clocks read the time manager's.
    EXPECT_DOUBLE_EQ(GetFrameClockTime(), time->GetDynamicTime().curFrameTime);
    EXPECT_EQ(GetEngineFrameCount(), time->GetFrameCount());
}

TEST_F(PlayerSceneHooksTest, EntriesAlreadyInstalledAreKept)
{
    // This is a copy of the table. Changing an entry in it has no effect until the copy is handed
    // back through SetPlayerCoreHooks.
    PlayerCoreHooks core = GetPlayerCoreHooks();
    EXPECT_NE(core.updateBehaviours, nullptr);
    EXPECT_NE(GetPlayerStartupHooks().startBatchDeleteThread, nullptr);
    EXPECT_NE(GetSceneManagerHooks().unloadCurrentLevel, nullptr);
    // Static because the hook is a plain function pointer and its lambda can't capture. It is set
    // to 0 separately, since the initialisation of a static runs only once per process.
    static int s_Own;
    s_Own = 0;
    core.updateBehaviours = [] { ++s_Own; };
    SetPlayerCoreHooks(&core);
    // The second install meets a table whose updateBehaviours is already set. Had it replaced the
    // entry, the call below would leave s_Own at 0.
    InstallPlayerSceneHooks();
    GetPlayerCoreHooks().updateBehaviours();
    EXPECT_EQ(s_Own, 1);
}

// A scene load takes an active on-screen keyboard down through the shell, and leaves a keyboard that is not up alone.
TEST_F(PlayerSceneHooksTest, ASceneLoadHidesAShownKeyboard)
{
    static bool s_Active;
    static int s_Hides;
    for (bool active : {true, false})
    {
        s_Active = active;
        s_Hides = 0;
        // Starting from the installed table keeps the display count entry from SetUp, as only the
        // two keyboard entries are replaced.
        ShellFunctions shell = GetShellFunctions();
        shell.ShellKeyboardIsActive = [] { return s_Active; };
        shell.ShellKeyboardHide = [] { ++s_Hides; };
        InstallShellFunctions(&shell);
        GetSceneManagerHooks().hideKeyboardIfShown();
        EXPECT_EQ(s_Hides, active ? 1 : 0);
    }
}
