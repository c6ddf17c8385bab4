// The managed classes over the player's state through their wrappers: Time over the time manager, Input's argument
// checks, preferences, the application's platform values, the screen's full-screen request and the display origin.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Platform/Host/HostDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"
#include "Runtime/PlayerPlatform/SystemInformation.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

#include <string>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kPlayerBindingsInstalled = InstallPlayerBindings();

// Makes a managed string from UTF-8 text, for arguments that a script would pass as System.String.
ManagedStringHeader* PlayerText(const char* text)
{
    return corvan::vm::NewStringFromUtf8(text);
}

// The install result is a namespace-scope constant, set before any test runs, so the bindings are
// registered by the time the base SetUp brings up the runtime.
class PlayerBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kPlayerBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
    }
};

TEST_F(PlayerBindingsTest, TimeReadsTheActiveClockAndItsFrameCount)
{
    ManualClock clock;
    ScopedTimeManager time;
    // The first update happens at time zero and gives the later frames a starting point. The next
    // two advance by 0.02 and 0.05, so the last delta is 0.05 and the real time is their sum,
    // 0.07.
    clock.Advance(0.0);
    time->Update();
    clock.Advance(0.02);
    time->Update();
    clock.Advance(0.05);
    time->Update();
    EXPECT_EQ(VelmoEngine_Time_get_time(nullptr), static_cast<float>(time->GetActiveTime().curFrameTime));
    EXPECT_FLOAT_EQ(VelmoEngine_Time_get_deltaTime(nullptr), 0.05f);
    EXPECT_FLOAT_EQ(VelmoEngine_Time_get_realtimeSinceStartup(nullptr), 0.07f);
    EXPECT_EQ(VelmoEngine_Time_get_frameCount(nullptr), time->GetFrameCount());
    // The assertion needs enough elapsed time for a fixed step to be due. Once it is entered, the
    // same deltaTime call answers 0.02 and no longer the frame's 0.05.
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_FLOAT_EQ(VelmoEngine_Time_get_deltaTime(nullptr), 0.02f);  // inside a fixed step the fixed clock answers
}

// The one-second wait starts at 0.5 and so ends at 1.5: it still holds at 1.25 and is over at
// 1.75. On scaled time it would never end at scale 0, and at scale 4 it would be over by the first
// check, since 0.75 real seconds are 3 scaled ones.
TEST_F(PlayerBindingsTest, RealtimeWaitsFollowTheRealClockAtAnyTimeScale)
{
    for (float scale : {1.0f, 0.0f, 4.0f})
    {
        ManualClock clock;
        ScopedTimeManager time;
        time->SetTimeScale(scale);
        clock.Advance(0.5);
        time->Update();
        auto* now = corvan::vm::NewObject<VelmoEngine_RealtimeWait>(
            reinterpret_cast<VmClassRecord*>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "RealtimeWait")));
        // A wait of zero seconds is over at once, without needing another update.
        VelmoEngine_RealtimeWait_ctor(now, 0.0f, nullptr);
        EXPECT_FALSE(VelmoEngine_RealtimeWait_get_KeepWaiting(now, nullptr)) << scale;
        auto* later = corvan::vm::NewObject<VelmoEngine_RealtimeWait>(
            reinterpret_cast<VmClassRecord*>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "RealtimeWait")));
        VelmoEngine_RealtimeWait_ctor(later, 1.0f, nullptr);
        clock.Advance(0.75);
        time->Update();
        EXPECT_TRUE(VelmoEngine_RealtimeWait_get_KeepWaiting(later, nullptr)) << scale;
        clock.Advance(0.5);
        time->Update();
        EXPECT_FALSE(VelmoEngine_RealtimeWait_get_KeepWaiting(later, nullptr)) << scale;
    }
}

// No ScopedTimeManager is made here, so the getters must cope with there being no manager at all.
TEST_F(PlayerBindingsTest, TimeWithoutATimeManagerIsZero)
{
    EXPECT_EQ(VelmoEngine_Time_get_time(nullptr), 0.0f);
    EXPECT_EQ(VelmoEngine_Time_get_frameCount(nullptr), 0);
}

TEST_F(PlayerBindingsTest, InputRefusesKeyCodesMouseButtonsAndTouchIndicesOutOfRange)
{
    const char* const kKey = "ArgumentException: Invalid KeyCode enum.";
    const char* const kButton = "ArgumentException: Invalid mouse button index.";
    // An empty text from Raised means that nothing was thrown. These calls probe the edges: key 0
    // and button 6 are accepted, while key 570, button 7 and negative values are refused.
    EXPECT_EQ(Raised([] { EXPECT_FALSE(VelmoEngine_Input_GetKeyDown(0, nullptr)); }), "");
    EXPECT_EQ(Raised([] { VelmoEngine_Input_GetKeyDown(570, nullptr); }), kKey);
    EXPECT_EQ(Raised([] { VelmoEngine_Input_GetKeyDown(-1, nullptr); }), kKey);
    EXPECT_EQ(Raised([] { VelmoEngine_Input_GetKey(570, nullptr); }), kKey);
    EXPECT_EQ(Raised([] { EXPECT_FALSE(VelmoEngine_Input_GetMouseButton(6, nullptr)); }), "");
    EXPECT_EQ(Raised([] { VelmoEngine_Input_GetMouseButton(7, nullptr); }), kButton);
    EXPECT_EQ(Raised([] { VelmoEngine_Input_GetMouseButtonDown(-1, nullptr); }), kButton);
    EXPECT_EQ(Raised([] { VelmoEngine_Input_GetMouseButtonUp(7, nullptr); }), kButton);

    ResetTouchState();
    // Valid indices run from 0 to count - 1, so count itself is the first one out of range,
    // whatever number of touches is reported.
    const int32_t count = VelmoEngine_Input_get_touchCount(nullptr);
    EXPECT_EQ(Raised([count] { VelmoEngine_Input_GetTouch(count, nullptr); }), "ArgumentException: Index out of bounds.");
    EXPECT_EQ(Raised([] { VelmoEngine_Input_GetTouch(-1, nullptr); }), "ArgumentException: Index out of bounds.");
    EXPECT_TRUE(VelmoEngine_Input_get_touchSupported(nullptr));
    EXPECT_FALSE(VelmoEngine_Input_get_mousePresent(nullptr));
}

// Kept at namespace scope because the hook takes a plain function pointer, so the listener cannot
// capture a local vector.
std::vector<int> s_DeleteAllCalls;

TEST_F(PlayerBindingsTest, PreferencesRoundTripAndDeleteAllTellsItsListenersBeforeAndAfter)
{
    VelmoEngine_PlayerPrefs_SetInt(PlayerText("runs"), 3, nullptr);
    VelmoEngine_PlayerPrefs_SetStringOrThrow(PlayerText("name"), PlayerText("hex"), nullptr);
    VelmoEngine_PlayerPrefs_SetFloat(PlayerText("volume"), 0.5f, nullptr);
    EXPECT_EQ(VelmoEngine_PlayerPrefs_GetInt(PlayerText("runs"), 0, nullptr), 3);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_PlayerPrefs_GetString(PlayerText("name"), nullptr, nullptr)), "hex");
    // A float is not an integer: its integer read is the default.
    EXPECT_EQ(VelmoEngine_PlayerPrefs_GetInt(PlayerText("volume"), -7, nullptr), -7);
    // A null key answers the given default and does not raise.
    EXPECT_EQ(VelmoEngine_PlayerPrefs_GetInt(nullptr, 11, nullptr), 11);

    s_DeleteAllCalls.clear();
    auto listener = [](int after) { s_DeleteAllCalls.push_back(after); };
    // The unary plus turns the lambda into a function pointer. Unregister must be given the same
    // pointer, or the listener would stay installed for later tests.
    PlayerPrefsDeleteAllHooks().Register(+listener);
    VelmoEngine_PlayerPrefs_DeleteAll(nullptr);
    PlayerPrefsDeleteAllHooks().Unregister(+listener);
    // The listener runs twice, with 0 before the deletion and 1 after it, so one function can
    // serve both moments.
    EXPECT_EQ(s_DeleteAllCalls, (std::vector<int>{0, 1}));
    EXPECT_EQ(VelmoEngine_PlayerPrefs_GetInt(PlayerText("runs"), 0, nullptr), 0);
}

TEST_F(PlayerBindingsTest, TheApplicationAndDeviceValuesOfThisPlatform)
{
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_Application_get_velmoVersion(nullptr)), "2017.1.1f1");
    EXPECT_FALSE(VelmoEngine_Application_get_isEditor(nullptr));
    EXPECT_EQ(VelmoEngine_Application_get_platform(nullptr), 8);
    EXPECT_EQ(VelmoEngine_SystemInfo_get_deviceType(nullptr), 1);
    EXPECT_EQ(VelmoEngine_SystemInfo_get_operatingSystemFamily(nullptr), 0);
    // Without the shell's identifier source the text is empty, never made from null.
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_SystemInfo_get_deviceUniqueIdentifier(nullptr)), "");
    // The text depends on the device running the test, so only its presence is checked.
    EXPECT_FALSE(corvan::vm::StringToUtf8(VelmoEngine_SystemInfo_get_operatingSystem(nullptr)).empty());
}

// SystemInfo.supportsComputeShaders follows the device's compute capability, read at each call, so a script sees
// false on a device that cannot run compute programs.
TEST_F(PlayerBindingsTest, SupportsComputeShadersFollowsTheDevicesCapability)
{
    // The capabilities are shared by the whole process, so the old value is kept and put back at
    // the end, before other tests read it.
    const uint32_t kept = GraphicsCapsInstance().shaderCaps;
    struct Case
    {
        uint32_t shaderCaps;
        bool supported;
    };
    // The last two rows show that only the compute bit counts: every other bit set still gives
    // false, and all bits together give true.
    const Case cases[] = {{kShaderCapsCompute, true}, {0, false}, {~uint32_t(kShaderCapsCompute), false}, {~0u, true}};
    for (const Case& c : cases)
    {
        GraphicsCapsInstance().shaderCaps = c.shaderCaps;
        EXPECT_EQ(VelmoEngine_SystemInfo_get_supportsComputeShaders(nullptr), c.supported) << std::hex << c.shaderCaps;
    }
    GraphicsCapsInstance().shaderCaps = kept;
}

// Application.systemLanguage from managed code: the device's preferred language as the enum, kept once answered.
TEST_F(PlayerBindingsTest, TheSystemLanguageIsTheDevicesPreferredLanguage)
{
    const std::string kept = HostDevice().preferredLanguage;
    // The language is cached after the first answer, so an answer given to an earlier test has to
    // be dropped before the device value is changed.
    ResetSystemInformationCaches();
    // The region part is ignored: "de-AT" gives German, just as a bare "de" would be expected to.
    HostDevice().preferredLanguage = "de-AT";
    EXPECT_EQ(VelmoEngine_Application_get_systemLanguage(nullptr), VelmoEngine_SystemLanguage_German);
    HostDevice().preferredLanguage = "ru";
    EXPECT_EQ(VelmoEngine_Application_get_systemLanguage(nullptr), VelmoEngine_SystemLanguage_German) << "kept once answered";
    ResetSystemInformationCaches();
    EXPECT_EQ(VelmoEngine_Application_get_systemLanguage(nullptr), VelmoEngine_SystemLanguage_Russian);
    HostDevice().preferredLanguage = kept;
    // Restoring the device value is not enough, because the cache still holds Russian; this reset
    // lets later tests see the real language.
    ResetSystemInformationCaches();
}

TEST_F(PlayerBindingsTest, OpenURLKeepsTheTextAndRunsNothing)
{
    // The space, semicolon and shell-style substitution must arrive unchanged in the stored text,
    // with no escaping or trimming. A null URL replaces the stored text with an empty one and
    // raises nothing.
    VelmoEngine_Application_OpenURL(PlayerText("https://example.org/a b;$(touch x)"), nullptr);
    EXPECT_EQ(std::string(LastOpenedURL().c_str()), "https://example.org/a b;$(touch x)");
    VelmoEngine_Application_OpenURL(nullptr, nullptr);
    EXPECT_EQ(std::string(LastOpenedURL().c_str()), "");
}

TEST_F(PlayerBindingsTest, AFullScreenRequestAlreadyPendingStoresNothingNew)
{
    // Counts the requests and then passes each one to the base class, which must still record it
    // as pending, since the setter's behaviour depends on that state.
    struct RecordingScreen : ScreenManager
    {
        void RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override
        {
            ++requests;
            ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
        }
        int requests = 0;
    } screen;
    ScreenManager* previous = GetScreenManagerPointer();
    SetScreenManager(&screen);
    screen.SetFullScreen(false);
    VelmoEngine_Screen_set_fullScreen(true, nullptr);
    EXPECT_EQ(screen.requests, 1);
    // No frame has applied the first request, so the setter must compare with the pending value.
    // Comparing with the mode in effect, still false, would send a second request.
    VelmoEngine_Screen_set_fullScreen(true, nullptr);  // true is pending already
    EXPECT_EQ(screen.requests, 1);
    // False matches the mode in effect but differs from the pending true, so it must go through as
    // a request of its own.
    VelmoEngine_Screen_set_fullScreen(false, nullptr);
    EXPECT_EQ(screen.requests, 2);
    // The recording screen is a local, so the global pointer must be put back before the function
    // returns, or it would dangle.
    SetScreenManager(previous);
}

TEST_F(PlayerBindingsTest, ARelativeMousePositionIsTruncatedAndAnswersDisplayZerosOrigin)
{
    // The input lies away from the origin on both axes, yet every component of the answer is zero,
    // so the result does not echo the position passed in.
    const VelmoEngine_Vector3 at = VelmoEngine_Display_RelativeMouseAt(VelmoEngine_Vector3{10.7f, -3.2f, 0.0f}, nullptr);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
}
TEST_F(PlayerBindingsTest, ASceneEqualsOnlyABoxedSceneOfTheSameHandle)
{
    VmClassRecord* sceneClass = FindManagedClassNested("VelmoEngine.dll", "VelmoEngine.SceneManagement", "Scene");
    VmClassRecord* intClass = FindClassInAssembly("mscorlib.dll", "System", "Int32");
    ASSERT_NE(sceneClass, nullptr);
    ASSERT_NE(intClass, nullptr);
    VelmoEngine_SceneManagement_Scene scene{5};
    VelmoEngine_SceneManagement_Scene same{5};
    VelmoEngine_SceneManagement_Scene other{6};
    int32_t five = 5;
    EXPECT_TRUE(VelmoEngine_SceneManagement_Scene_Equals(&scene, corvan::vm::BoxValue(sceneClass, &same), nullptr));
    EXPECT_FALSE(VelmoEngine_SceneManagement_Scene_Equals(&scene, corvan::vm::BoxValue(sceneClass, &other), nullptr));
    // The boxed integer holds the same 5 as the scene's handle, so only the class check can tell
    // them apart. Comparing the bytes alone would wrongly report them equal.
    EXPECT_FALSE(VelmoEngine_SceneManagement_Scene_Equals(&scene, corvan::vm::BoxValue(intClass, &five), nullptr));
    EXPECT_FALSE(VelmoEngine_SceneManagement_Scene_Equals(&scene, nullptr, nullptr));
    // No scene has the handle: no name.
    EXPECT_EQ(VelmoEngine_SceneManagement_Scene_get_name(&scene, nullptr), nullptr);
}
} // namespace
