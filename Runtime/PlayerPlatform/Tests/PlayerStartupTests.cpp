// The player driven through its entry points in the shell's order, over a data folder the content
// builder writes, with a recording graphics device; the game managers come from the data folder
// through the persistence layer's loaders.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Tests/RecordingAudioInterface.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include <cstring>
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/InputManagerHooks.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerMessages.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/WebViewController.h"
#include "Runtime/Serialize/GameManagerLoading.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"

namespace
{
// One list shared by all the recorders, so the order of calls across scripting, loading, graphics
// and shell can be compared. It is global because the hooks are plain function pointers without
// captures.
std::vector<std::string> s_PlayerStartupEvents;
// The value -1 means that the exit function was not called, which a real status of 0 could not
// express.
int s_ExitStatus = -1;
bool s_ScriptingStarts = true;
bool s_DeviceCreates = true;
// Set and cleared by the device's begin and end hooks and read by its isInsideFrame hook, so the
// player gets consistent answers from the recording device.
bool s_InsideFrame = false;
const char* s_GpuMessage = "";
std::string s_LoaderError;

// The persistence layer's loaders, each followed by one event per slot it filled (in slot order);
// a set loader error stands for a file that does not load.
void RecordFilledSlots(const bool (&before)[kGameManagerSlotCount])
{
    for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
        if (!before[slot] && GameManagerInSlot(slot) != nullptr)
            s_PlayerStartupEvents.push_back("loaded " + std::string(GameManagerInSlot(slot)->GetTypeRecord()->className));
}

// Wraps a loader: it notes which slots are occupied, runs the load, then reports the slots that
// became filled. With a loader error set the load is not run at all and the text is returned as
// its result. A load that really fails still has the slots it managed to fill reported.
template<class Load>
core::string LoadRecorded(Load load)
{
    if (!s_LoaderError.empty())
        return core::string(s_LoaderError.c_str());
    // The table is filled in two steps, without and then with graphics. Without this snapshot the
    // second step would report the managers of the first again.
    bool before[kGameManagerSlotCount];
    for (int slot = 0; slot < kGameManagerSlotCount; ++slot)
        before[slot] = GameManagerInSlot(slot) != nullptr;
    const core::string error = load();
    RecordFilledSlots(before);
    return error;
}

class PlayerStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_PlayerStartupEvents.clear();
        s_ExitStatus = -1;
        s_ScriptingStarts = s_DeviceCreates = true;
        s_GpuMessage = "";
        s_LoaderError.clear();
        // Records the status in place of ending the process. Control therefore returns to the
        // caller after a failed start, and a test has to look at s_ExitStatus before it goes on.
        SetPlayerExitFunction([](int status) {
            s_ExitStatus = status;
            s_PlayerStartupEvents.push_back("exit " + std::to_string(status));
        });
        char pattern[] = "/tmp/velmo-player-XXXXXX";
        bundle = mkdtemp(pattern);

        PlayerStartupHooks startup = {};
        // The managed path contains the random name of the temporary folder, so it is shortened to
        // "Data/Managed" to keep the expected event constant. A path without that part is recorded
        // whole, which makes the difference visible.
        startup.startScriptingRuntime = [](const char* managed, const char*, int argc, const char** argv) {
            s_PlayerStartupEvents.push_back(std::string("start runtime ") + (strstr(managed, "/Data/Managed") != nullptr ? "Data/Managed" : managed) +
                               " " + std::to_string(argc) + " '" + argv[0] + "'");
            return s_ScriptingStarts;
        };
        startup.shutdownScriptingRuntime = [] { s_PlayerStartupEvents.push_back("shut runtime down"); };
        startup.gpuSupportMessage = [] { return s_GpuMessage; };
        startup.loadScene = [](const char* scene, const char* shared, int mode, bool async) -> void* {
            s_PlayerStartupEvents.push_back(std::string("load ") + scene + " " + shared + " mode " + std::to_string(mode) + (async ? " async" : ""));
            return nullptr;
        };
        SetPlayerStartupHooks(&startup);

        GameManagerTableHooks table = {};
        // The real loaders run behind these hooks, so the managers are read from the data folder
        // and just the bookkeeping is added around them.
        table.loadNoGraphics = [](const core::string& path) { return LoadRecorded([&] { return LoadGlobalGameManagersNoGraphics(path); }); };
        table.loadWithGraphics = [](const core::string& path, const core::string& assets, uint32_t mask) {
            return LoadRecorded([&] { return LoadGlobalGameManagersWithGraphics(path, assets, mask); });
        };
        SetGameManagerTableHooks(&table);

        PlayerGfxDeviceHooks device = {};
        // The device reports its creation even when it is told to fail, so the event alone does
        // not mean that a device exists.
        device.createDevice = [] {
            s_PlayerStartupEvents.push_back("create device");
            return s_DeviceCreates;
        };
        device.releaseDevice = [] { s_PlayerStartupEvents.push_back("release device"); };
        device.isInsideFrame = [] { return s_InsideFrame; };
        device.beginFrame = [] {
            s_PlayerStartupEvents.push_back("begin frame");
            s_InsideFrame = true;
        };
        device.endFrame = [] {
            s_PlayerStartupEvents.push_back("end frame");
            s_InsideFrame = false;
        };
        device.presentFrameForDisplay = [](int) { s_PlayerStartupEvents.push_back("present"); };
        device.finishRendering = [] { s_PlayerStartupEvents.push_back("finish rendering"); };
        SetPlayerGfxDeviceHooks(&device);

        ShellFunctions shell = {};
        shell.ShellDisplayCount = [] { return 1; };
        shell.StartMotionSensors = [] { s_PlayerStartupEvents.push_back("start motion sensors"); };
        shell.StopMotionSensors = [] { s_PlayerStartupEvents.push_back("stop motion sensors"); };
        InstallShellFunctions(&shell);
        SetPlayerMessageObserver([](const char* message, int) { s_PlayerStartupEvents.push_back(std::string("message ") + message); });

        // Static storage keeps the argument list valid after SetUp has returned.
        static const char* argv[] = {"velmo-player"};
        StartRealtimeClock();
        PreparePlayerProcess(1, argv);
    }
    void TearDown() override
    {
        // Shuts the player down while the recorders are still installed, since shutting down calls
        // into them. For a test that has already done so this second call does nothing.
        ShutdownPlayer();
        SetPlayerStartupHooks(nullptr);
        SetGameManagerTableHooks(nullptr);
        SetPlayerGfxDeviceHooks(nullptr);
        InstallShellFunctions(nullptr);
        SetPlayerMessageObserver(nullptr);
        SetPlayerExitFunction(nullptr);
        // rmdir removes empty folders only, so the files of the data folder are deleted by name
        // first. A file added to what the content builder writes has to be added here, or the
        // folder stays behind.
        for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets", "velmo default resources"})
            remove((bundle + "/Data/" + name).c_str());
        rmdir((bundle + "/Data").c_str());
        rmdir(bundle.c_str());
    }
    // Compares the complete text of a line, so the expected string needs its trailing newline.
    bool Printed(const std::string& text) const
    {
        for (const CapturedConsoleLine& line : ConsoleCapture::Lines())
            if (line.text == text)
                return true;
        return false;
    }
    size_t Count(const std::string& event) const
    {
        size_t n = 0;
        // The comparison yields 0 or 1, so the sum is the number of events equal to the whole
        // text.
        for (const std::string& e : s_PlayerStartupEvents)
            n += e == event;
        return n;
    }
    std::string bundle;
};

TEST_F(PlayerStartupTest, DataFolderDrivesStartUpFramesAndShutdown)
{
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    ConsoleCapture console;
    LaunchPlayerNoGraphics(bundle.c_str());
    LaunchPlayerGraphics();
    // The address of a local variable is enough as a display handle, since the recording hooks do
    // not look inside it.
    int mainDisplay = 0;
    void* displays[] = {&mainDisplay};
    UpdatePlayerDisplayList(displays, 1);
    StartPlayerFirstScene();
    SetPlayerFocus(true);
    // A failed launch step would return here as well, so the status is checked before the managers
    // are used.
    ASSERT_EQ(s_ExitStatus, -1);
    ASSERT_NE(PlayerSettingsInstance(), nullptr);
    ASSERT_NE(TimeManagerInstance(), nullptr);
    EXPECT_TRUE(Printed("Initialize engine version: " + std::string(EngineVersionText().c_str()) + "\n"));
    // The same version line is not printed by a second graphics initialisation.
    EXPECT_TRUE(InitializeEngineGraphics());

    for (int frame = 0; frame < 3; ++frame)
    {
        // Device input is updated ahead of the frame that consumes it, as the shell does it.
        UpdateDeviceInputForFrame();
        RunPlayerFrameRendered();
    }
    EXPECT_EQ(TimeManagerInstance()->GetFrameCount(), 3);
    // Called here and not left to TearDown, so that the shutdown events are part of the comparison
    // below.
    ShutdownPlayer();

    size_t versionLines = 0;
    // Matches the format string and not the finished text, so the count does not depend on the
    // version number.
    for (const CapturedConsoleLine& line : ConsoleCapture::Lines())
        versionLines += line.format == "Initialize engine version: %s\n";
    EXPECT_EQ(versionLines, 1u);
    // The whole sequence is compared, so an extra, missing or moved event fails the test. Managers
    // appear in slot order within each of the two loads, with the creation of the device between
    // them. At the end the quit message goes out while the scripting runtime still exists, and the
    // device is released last.
    const std::vector<std::string> expected = {
        "start runtime Data/Managed 1 ''",
        // The essential managers, before graphics.
        "loaded PlayerSettings", "loaded InputManager", "loaded GraphicsSettings", "loaded BuildSettings", "loaded QualitySettings",
        "loaded RuntimeInitializeOnLoadManager",
        "create device",
        // Every other global manager the build has a class for (field-less ones included).
        "loaded TagManager", "loaded AudioManager", "loaded ScriptMapper", "loaded MonoManager", "loaded TimeManager",
        "loaded DelayedCallManager", "loaded PhysicsManager", "loaded ResourceManager", "loaded NetworkManager",
        "loaded MasterServerInterface", "loaded Physics2DSettings", "loaded CloudWebServicesManager", "loaded VelmoAnalyticsManager",
        "loaded VelmoConnectSettings", "loaded CrashReportManager", "loaded PerformanceReportingManager",
        "start motion sensors",
        "load level0 sharedassets0.assets mode 2",
        // The loaded build settings let focus through.
        "message OnApplicationFocus",
        "begin frame", "end frame", "present",
        "begin frame", "end frame", "present",
        "begin frame", "end frame", "present",
        "message OnApplicationQuit",
        "finish rendering",
        "shut runtime down",
        "stop motion sensors",
        "release device",
    };
    EXPECT_EQ(s_PlayerStartupEvents, expected);
}

TEST_F(PlayerStartupTest, MissingManagersFileNamesTheDataFolder)
{
    ConsoleCapture console;
    // The bundle folder is still empty here, so the launch finds no managers file. The message
    // must name the Data folder inside the bundle, not the bundle itself.
    LaunchPlayerNoGraphics(bundle.c_str());
    EXPECT_TRUE(Printed("No GlobalGameManagers file was found at " + bundle + "/Data, quitting player!\n"));
    EXPECT_TRUE(Printed("   engine intialization failed\n"));
    EXPECT_EQ(s_ExitStatus, 1);
    EXPECT_EQ(Count("loaded PlayerSettings"), 0u);
}

TEST_F(PlayerStartupTest, CutManagersFileStopsStartUpWithTheLoadersText)
{
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    // Cutting the file to 600 bytes leaves one that can be found and opened but is incomplete,
    // which takes a different path from a missing file.
    ASSERT_EQ(truncate((bundle + "/Data/globalgamemanagers").c_str(), 600), 0);
    ConsoleCapture console;
    LaunchPlayerNoGraphics(bundle.c_str());
    bool named = false;
    for (const CapturedConsoleLine& line : ConsoleCapture::Lines())
        named = named || line.text.rfind("PlayerInitEngineNoGraphics settings: ", 0) == 0;
    EXPECT_TRUE(named);
    EXPECT_TRUE(Printed("   engine intialization failed\n"));
    EXPECT_EQ(s_ExitStatus, 1);
}

TEST_F(PlayerStartupTest, FailingStepsPrintTheirLineAndExitWithOne)
{
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    struct Case
    {
        const char* failure;
        const char* line;
    };
    for (const Case& c : {Case{"runtime", "   CORVAN intialization failed\n"}, Case{"loader", "   engine intialization failed\n"},
                          Case{"device", "   gfx device intialization failed\n"}, Case{"gpu", "   gfx intialization failed\n"}})
    {
        // Ends what the previous case started, so the next launch begins from a newly prepared
        // process. The shutdown records events itself, which is why the list is cleared after it.
        ShutdownPlayer();
        static const char* argv[] = {"velmo-player"};
        PreparePlayerProcess(1, argv);
        s_PlayerStartupEvents.clear();
        s_ExitStatus = -1;
        // Each case switches on exactly one failure and leaves the other three steps working, so
        // the printed line can be tied to its step.
        s_ScriptingStarts = strcmp(c.failure, "runtime") != 0;
        s_LoaderError = strcmp(c.failure, "loader") == 0 ? "Failed to load BuildSettings (internal index #10).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions." : "";
        s_DeviceCreates = strcmp(c.failure, "device") != 0;
        s_GpuMessage = strcmp(c.failure, "gpu") == 0 ? "OpenGL ES 3.0 is required" : "";
        ConsoleCapture console;
        LaunchPlayerNoGraphics(bundle.c_str());
        // The runtime and loader cases fail in the first launch call, the device and GPU cases
        // need the second. As the recorded exit returns, the test itself must not start graphics
        // after a failure.
        if (s_ExitStatus == -1)
            LaunchPlayerGraphics();
        EXPECT_TRUE(Printed(c.line)) << c.failure;
        EXPECT_EQ(s_ExitStatus, 1) << c.failure;
        if (strcmp(c.failure, "loader") == 0)
        {
            // The general failure line is the same for any loader error, so the reason is checked
            // as well. The loader's text is passed on unchanged, line breaks included.
            EXPECT_TRUE(Printed("PlayerInitEngineNoGraphics settings: " + s_LoaderError + "\n"));
        }
        if (strcmp(c.failure, "gpu") == 0)
        {
            // The text of the GPU hook is the reason for the refusal and appears after the prefix.
            // An empty text, as in the other cases, lets the start continue.
            EXPECT_TRUE(Printed("PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required\n"));
        }
        s_ScriptingStarts = s_DeviceCreates = true;
        s_GpuMessage = "";
        s_LoaderError.clear();
    }
}

TEST_F(PlayerStartupTest, ShutdownWithoutSettingsSendsNoQuitMessage)
{
    // SetUp has prepared the process but nothing was launched, so no settings are loaded. The
    // runtime's shutdown hook is called even so, while the scenes get no quit message.
    ShutdownPlayer();
    EXPECT_EQ(Count("message OnApplicationQuit"), 0u);
    EXPECT_EQ(Count("shut runtime down"), 1u);
    // A second request (termination after a quit) does nothing.
    ShutdownPlayer();
    EXPECT_EQ(Count("shut runtime down"), 1u);
}

// State a module's shutdown callback resets and an object's destructor reads (as the built-in shaders are for the
// shaders' destructors). Plain on purpose: only the shutdown's wait for the batch-delete thread orders the two.
int s_ModuleState = 0;
// Three outcomes stay apart: -1 means the destructor did not run, 0 that it ran after the module's
// reset, and 1 that it ran in time.
int s_StateSeenByDestructor = -1;

class ModuleStateReader : public TestObject
{
public:
    ModuleStateReader(MemoryLabel label, ObjectCreationMode mode) : TestObject(label, mode) {}
    ~ModuleStateReader() override
    {
        // A destructor that takes a while, so the shutdown reaches the modules' callbacks before it ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Read after the pause and not before it. If the shutdown did not wait, the reset would
        // fall into those 50 milliseconds and 0 would be stored.
        s_StateSeenByDestructor = s_ModuleState;
    }
};

// Objects deleted just before the player shuts down are destroyed on the batch-delete thread; the modules'
// shutdown callbacks run only once they are gone, so a destructor still sees the module's state.
TEST_F(PlayerStartupTest, DestructorsOnTheBatchDeleteThreadEndBeforeTheModulesShutDown)
{
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    LaunchPlayerNoGraphics(bundle.c_str());
    LaunchPlayerGraphics();
    // Without the thread the deletion could not overlap the shutdown, and the test would pass
    // without checking the order.
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    s_ModuleState = 1;
    s_StateSeenByDestructor = -1;
    // Kept in a variable so that Register and Unregister get the same function pointer.
    void (*const resetModule)() = [] { s_ModuleState = 0; };
    GetEngineCallbacks().playerShutdown.Register(resetModule);

    TestObject::s_NextType = FindTypeByName("GameObject");
    Object* reader = VELMO_NEW(ModuleStateReader, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    // The batch deletion takes instance IDs, so the object needs one before it can be handed over.
    Object::RegisterWithNewInstanceID(reader);
    const int32_t id = reader->GetInstanceID();
    DeleteObjectsByInstanceId(&id, 1);
    ShutdownPlayer();
    // The callback stays registered until the shutdown is over, because running it there is the
    // point of the test.
    GetEngineCallbacks().playerShutdown.Unregister(resetModule);

    // Both checks are needed: the final 0 shows that the reset did run, and without it the 1 seen
    // by the destructor would say nothing about the order.
    EXPECT_EQ(s_StateSeenByDestructor, 1) << "the destructor ran after the module's shutdown";
    EXPECT_EQ(s_ModuleState, 0);
}

// The web view over a running player: a soft pause while it shows, "Close" takes it away and the player runs again.
TEST_F(PlayerStartupTest, TheWebViewsCloseButtonResumesThePlayer)
{
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    LaunchPlayerNoGraphics(bundle.c_str());
    HostWindow window(HostScreen::Main());
    // The window is made key before the load, so the controller has a window to put its web view
    // and close button into.
    window.MakeKeyAndVisible();
    {
        WebViewController controller;
        // Sets a known running state first, so that the soft pause below is a real change and
        // closing the view has something to return from.
        SetPlayerPause(kPlayerRunning, true);
        SetPlayerPause(kPlayerPausedSoft, true);
        controller.Load("https://example.org/help");
        EXPECT_EQ(controller.WebView().superview, &window);
        EXPECT_EQ(controller.CloseButton().superview, &window);
        EXPECT_EQ(controller.CloseButton().title, "Close");
        EXPECT_FALSE(HostStatusBarHidden());
        EXPECT_EQ(controller.WebView().requestedURL, "https://example.org/help");
        // The error text ends up in an HTML page, so its markup characters must be escaped:
        // <route> becomes &lt;route&gt;, & becomes &amp; and the quotes become &quot;. Otherwise
        // the browser would take <route> for a tag and not show it.
        controller.WebView().FailLoad("No <route> & no \"host\"");
        EXPECT_NE(controller.WebView().loadedHTML.find("No &lt;route&gt; &amp; no &quot;host&quot;"), std::string::npos)
            << controller.WebView().loadedHTML;
        // A page that fails to load does not resume the player. It stays paused until the button
        // is pressed.
        EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedSoft);

        controller.CloseButton().SendTouchUpInside();
        // One tap undoes all that Load did: the player runs, both views have left the window and
        // the status bar is hidden again.
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_TRUE(window.subviews.empty());
        EXPECT_TRUE(HostStatusBarHidden());
    }
    ShutdownPlayer();
}

// Pausing and resuming the player tell the audio module (a soft pause over a hard one says nothing); its shutdown
// hook runs once, before the scripting runtime goes.
TEST_F(PlayerStartupTest, ThePlayersPauseAndShutdownReachTheAudioModule)
{
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    LaunchPlayerNoGraphics(bundle.c_str());
    // Brought to running before the audio recorder exists, so this change is not among the
    // recorded events.
    SetPlayerPause(kPlayerRunning, false);
    s_PlayerStartupEvents.clear();
    {
        // The recorder appends to the same list as the other hooks, which makes it possible to
        // compare its shutdown event with the end of the scripting runtime.
        RecordingAudioInterface audio(s_PlayerStartupEvents);
        SetPlayerPause(kPlayerPaused, false);
        SetPlayerPause(kPlayerPausedSoft, false);
        SetPlayerPause(kPlayerRunning, false);
        // The shutdown happens inside the block, while the recording audio interface still exists
        // to receive it.
        ShutdownPlayer();
    }
    std::vector<std::string> audioEvents;
    // Keeps the audio events and the end of the runtime. Other shutdown events are not the subject
    // here and would tie the test to their order.
    for (const std::string& event : s_PlayerStartupEvents)
        if (event.rfind("audio ", 0) == 0 || event == "shut runtime down")
            audioEvents.push_back(event);
    EXPECT_EQ(audioEvents, (std::vector<std::string>{"audio paused 1", "audio paused 0", "audio player shutdown", "shut runtime down"}));
}

// Every change between running and paused reaches the pause-state callbacks once, whether the scenes are told or not
// and whether the pause is soft or hard (the director stops the graphs' sounds from there); a soft pause over a hard
// one and a state set again say nothing.
TEST_F(PlayerStartupTest, EveryChangeOfThePauseStateReachesThePauseStateCallbacksOnce)
{
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    LaunchPlayerNoGraphics(bundle.c_str());
    // The running state is set before the callback is registered, so the first recorded change is
    // the pause that follows.
    SetPlayerPause(kPlayerRunning, false);
    s_PlayerStartupEvents.clear();
    auto record = [](bool paused) { s_PlayerStartupEvents.push_back(paused ? "pause state paused" : "pause state running"); };
    GetEngineCallbacks().playerPauseStateChanged.Register(record);
    // Of the six calls four are changes. Running to paused reports, the repeated pause and the
    // soft pause over the hard one do not, and running reports again. Then a soft pause from
    // running reports as paused, and the last call as running.
    SetPlayerPause(kPlayerPaused, false);
    SetPlayerPause(kPlayerPaused, true);
    SetPlayerPause(kPlayerPausedSoft, true);
    SetPlayerPause(kPlayerRunning, true);
    SetPlayerPause(kPlayerPausedSoft, false);
    SetPlayerPause(kPlayerRunning, false);
    // Removed before the shutdown, so the list holds nothing but the results of the six calls.
    GetEngineCallbacks().playerPauseStateChanged.Unregister(record);
    ShutdownPlayer();
    std::vector<std::string> states;
    for (const std::string& event : s_PlayerStartupEvents)
        if (event.rfind("pause state ", 0) == 0)
            states.push_back(event);
    EXPECT_EQ(states, (std::vector<std::string>{"pause state paused", "pause state running", "pause state paused", "pause state running"}));
}

// Application.Quit sets the input manager's two quit flags: after that frame the player shuts down and the shell
// ends the application.
TEST_F(PlayerStartupTest, AQuitRequestedInAFrameShutsThePlayerDownAndEndsTheApplication)
{
    // Installing the input manager's hooks changes the core hook table, which TearDown does not
    // restore, so a copy is kept and put back at the end.
    const PlayerCoreHooks saved = GetPlayerCoreHooks();
    InstallInputManagerHooks();
    // Starts from the table that SetUp installed and adds two entries. A fresh table would lose
    // the display count and the motion sensor recorders.
    ShellFunctions shell = GetShellFunctions();
    shell.ShellQuitApplication = [] { s_PlayerStartupEvents.push_back("shell quit application"); };
    shell.ShellStopDisplayLink = [] { s_PlayerStartupEvents.push_back("shell stop display link"); };
    InstallShellFunctions(&shell);
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str()));
    LaunchPlayerNoGraphics(bundle.c_str());
    LaunchPlayerGraphics();
    StartPlayerFirstScene();
    // A frame with neither flag set comes first and must not end the application. This shows that
    // the flags cause the quit, not the running of a frame.
    RunPlayerFrame(false);
    EXPECT_EQ(Count("shell quit application"), 0u);
    InputManager* input = InputManagerInstance();
    ASSERT_NE(input, nullptr);
    input->m_QuitRequested = input->m_QuitApplication = true;
    RunPlayerFrame(false);
    // The counts of one show that the quit message and the runtime's shutdown are not repeated,
    // although both the frame and the quit lead to the end of the player.
    EXPECT_EQ(Count("message OnApplicationQuit"), 1u);
    EXPECT_EQ(Count("shut runtime down"), 1u);
    EXPECT_EQ(Count("shell quit application"), 1u);
    EXPECT_EQ(Count("shell stop display link"), 0u) << "the application's end comes first";
    SetPlayerCoreHooks(&saved);
}
}
