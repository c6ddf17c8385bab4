/*
 * Checks how CreateGfxDevice picks between a direct device and a client, and what creating and
 * destroying the main device sets off. The fixture installs hooks that build recording devices and
 * note which hook ran and with what renderer. A test then sets the API choice and threading mode,
 * creates a device, and reads the notes, the device kind and the console text. Hooks, command
 * line, threading mode and caps are global, so TearDown puts them back after each test.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// The hooks are plain function pointers without user data, so what they see is kept in these
// variables.
std::string s_Console;
// SetUp leaves this one alone, so a value set by one test is still there in the next.
int s_ApiChoice = 3;
int s_BackendRenderer = 0;
int s_ClientRenderer = 0;
uint32_t s_ClientFlags = 0;
int s_BeforeCreated = 0;
void (*s_Slot)() = nullptr;

// Collects the console text for comparison. A message longer than 255 characters is cut to fit the
// buffer.
bool CaptureConsole(int, const char* format, va_list args)
{
    char buffer[256];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Console += buffer;
    return false;
}

// The device is allocated under kMemGfxDevice, the label that the code deleting it has to name as
// well.
GfxDevice* MakeBackend(int renderer, uint32_t)
{
    s_BackendRenderer = renderer;
    RecordingGfxDevice* device = VELMO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    device->SetRenderer(renderer);
    return device;
}

// Notes the request and then builds the same recording device through MakeBackend, so both
// renderer notes are set on this path. A client renderer still at 0 means that the device was made
// directly.
GfxDevice* MakeClient(int renderer, uint32_t flags)
{
    s_ClientRenderer = renderer;
    s_ClientFlags = flags;
    return MakeBackend(renderer, flags);
}

void CountBeforeCreated() { ++s_BeforeCreated; }

class GfxDeviceChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Console.clear();
        s_BackendRenderer = s_ClientRenderer = 0;
        s_ClientFlags = 0;
        s_BeforeCreated = 0;
        s_Slot = nullptr;
        GfxDeviceHooks& hooks = GetGfxDeviceHooks();
        // Starts from default hooks, so one that a previous test installed, such as
        // clientForRenderer, can't influence this one.
        hooks = GfxDeviceHooks();
        hooks.createBackendDevice = &MakeBackend;
        hooks.createClientDevice = &MakeClient;
        hooks.renderingApiChoice = [] { return s_ApiChoice; };
        hooks.setEndOfFrameDeviceSlot = [](void (*f)()) { s_Slot = f; };
        SetConsoleOutputHandler(&CaptureConsole);
        GetEngineCallbacks().beforeGfxDeviceCreated.Register(&CountBeforeCreated);
        SetGfxThreadingMode(kGfxThreadingNotSet);
    }
    void TearDown() override
    {
        // The device goes first, while the hooks are still installed: destroying it calls the
        // end-of-frame hook to clear the slot.
        DestroyGfxDevice();
        GetEngineCallbacks().beforeGfxDeviceCreated.Unregister(&CountBeforeCreated);
        SetConsoleOutputHandler(nullptr);
        GetGfxDeviceHooks() = GfxDeviceHooks();
        // The argument arrays were locals of the test body, and their switches must not reach the
        // next test.
        CommandLine::Initialize(0, nullptr);
        SetGfxThreadingMode(kGfxThreadingNotSet);
        ResetGraphicsCaps();
    }
};

TEST_F(GfxDeviceChoiceTest, DirectSwitchWinsOverTheOthers)
{
    // The direct switch stands between the other two, so neither being first nor being last can
    // explain why it wins.
    const char* argv[] = {"player", "-force-gfx-mt", "-force-gfx-direct", "-force-gfx-st"};
    CommandLine::Initialize(4, argv);
    ReadGraphicsThreadingSwitches();
    EXPECT_EQ(kGfxThreadingDirect, GetGfxThreadingMode());

    // Without the direct switch, single-threaded wins over multithreaded.
    const char* st[] = {"player", "-force-gfx-mt", "-force-gfx-st"};
    CommandLine::Initialize(3, st);
    ReadGraphicsThreadingSwitches();
    EXPECT_EQ(kGfxThreadingSingleThreaded, GetGfxThreadingMode());
}

TEST_F(GfxDeviceChoiceTest, GraphicsJobsSwitchValues)
{
    // The value has to match as a whole word: "offline" begins with "off" but still turns jobs on.
    // Only "native" and "legacy" choose a mode, 0 and 1; the other two keep the 7 given by the
    // hook.
    struct Case
    {
        const char* value;
        bool enabled;
        int mode;
    } cases[] = {{"off", false, 7}, {"offline", true, 7}, {"native", true, 0}, {"legacy", true, 1}};
    // The hook says jobs are off, so a result of true must come from the switch.
    GetGfxDeviceHooks().graphicsJobsEnabled = [] { return false; };
    GetGfxDeviceHooks().graphicsJobsMode = [] { return 7; };
    for (const Case& c : cases)
    {
        const char* argv[] = {"player", "-force-gfx-jobs", c.value};
        CommandLine::Initialize(3, argv);
        GfxDevice* device = CreateGfxDevice(0);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(c.enabled, GetGraphicsJobsEnabled()) << c.value;
        EXPECT_EQ(c.mode, GetGraphicsJobsMode()) << c.value;
        DestroyGfxDevice();
    }
}

TEST_F(GfxDeviceChoiceTest, OpenGLESRenderersAreAlwaysDirect)
{
    EXPECT_TRUE(RendererAllowsClient(kRendererMetal));
    // The enumerators are cast to int because a braced list in a range loop needs a single element
    // type, and 23 and 0 are plain ints.
    for (int renderer : {int(kRendererOpenGLES2), int(kRendererOpenGLES3), int(kRendererGLSL), int(kRendererNone), 23, 0})
        EXPECT_FALSE(RendererAllowsClient(renderer)) << renderer;
    for (int api : {2, 3})
    {
        s_ApiChoice = api;
        // Asks for threading on purpose: these renderers must still be created directly, with no
        // client call, no device kind and no console line.
        SetGfxThreadingMode(kGfxThreadingMultiThreaded);
        GfxDevice* device = CreateGfxDevice(0);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(api == 2 ? kRendererOpenGLES2 : kRendererOpenGLES3, s_BackendRenderer);
        EXPECT_EQ(0, s_ClientRenderer);
        EXPECT_EQ(kGfxDeviceKindNone, GetGfxDeviceKind());
        EXPECT_EQ(device, &GetGfxDevice());
        EXPECT_TRUE(s_Console.empty());
        DestroyGfxDevice();
    }
}

TEST_F(GfxDeviceChoiceTest, MetalGetsAClientThatSaysWhetherItIsThreaded)
{
    // API choice 4 leads to Metal, which goes through a client in both modes; the mode decides
    // only whether that client is threaded.
    s_ApiChoice = 4;
    SetGfxThreadingMode(kGfxThreadingSingleThreaded);
    GfxDevice* device = CreateGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ("GfxDevice: creating device client; threaded=0\n", s_Console);
    EXPECT_EQ(kGfxDeviceKindClient, GetGfxDeviceKind());
    EXPECT_EQ(kRendererMetal, s_ClientRenderer);
    DestroyGfxDevice();

    // The text is collected by appending, so the first line has to go before the second is
    // compared.
    s_Console.clear();
    SetGfxThreadingMode(kGfxThreadingMultiThreaded);
    ASSERT_NE(nullptr, CreateGfxDevice(0));
    EXPECT_EQ("GfxDevice: creating device client; threaded=1\n", s_Console);
    EXPECT_EQ(kGfxDeviceKindThreadedClient, GetGfxDeviceKind());
}

// A program may put a renderer the mask leaves direct behind the client; the direct switch still wins.
TEST_F(GfxDeviceChoiceTest, ARendererTheProgramAllowsGetsAClientUnlessDirectIsAsked)
{
    // Allows OpenGL ES 3 and nothing else, so the last case, OpenGL ES 2, stays direct even though
    // threading is asked for.
    GetGfxDeviceHooks().clientForRenderer = [](int renderer) { return renderer == kRendererOpenGLES3; };
    struct Case
    {
        int api;
        GfxThreadingMode mode;
        int clientRenderer;
        int kind;
    } cases[] = {
        {3, kGfxThreadingMultiThreaded, kRendererOpenGLES3, kGfxDeviceKindThreadedClient},
        {3, kGfxThreadingSingleThreaded, kRendererOpenGLES3, kGfxDeviceKindClient},
        {3, kGfxThreadingDirect, 0, kGfxDeviceKindNone},
        {2, kGfxThreadingMultiThreaded, 0, kGfxDeviceKindNone},
    };
    for (const Case& c : cases)
    {
        // Cleared each round, or a direct device would seem to have gone through the client of the
        // round before.
        s_ClientRenderer = 0;
        s_ApiChoice = c.api;
        SetGfxThreadingMode(c.mode);
        ASSERT_NE(nullptr, CreateGfxDevice(0)) << c.api << " " << c.mode;
        EXPECT_EQ(c.clientRenderer, s_ClientRenderer) << c.api << " " << c.mode;
        EXPECT_EQ(c.kind, GetGfxDeviceKind()) << c.api << " " << c.mode;
        DestroyGfxDevice();
        // Set back by hand so that a round expecting no kind can't read the one left by an earlier
        // client.
        SetGfxDeviceKind(kGfxDeviceKindNone);
    }
}

TEST_F(GfxDeviceChoiceTest, CallbacksSlotAndSecondaryDevices)
{
    s_ApiChoice = 3;
    // A secondary device stays outside the global bookkeeping: no callback, no main device, no
    // end-of-frame slot. The caller owns it and deletes it under the label it was allocated with.
    GfxDevice* secondary = CreateGfxDevice(kGfxCreateSecondary);
    ASSERT_NE(nullptr, secondary);
    EXPECT_EQ(0, s_BeforeCreated);
    EXPECT_FALSE(HasGfxDevice());
    EXPECT_EQ(nullptr, s_Slot);
    VELMO_DELETE(secondary, kMemGfxDevice);

    // The cast holds because API choice 3 is created directly, by MakeBackend, which makes this
    // type.
    RecordingGfxDevice* device = static_cast<RecordingGfxDevice*>(CreateGfxDevice(0));
    EXPECT_EQ(1, s_BeforeCreated);
    ASSERT_EQ(&GfxDeviceEndOfFrameStep, s_Slot);
    // The end-of-frame step waits for the device's jobs and passes a new frame to its dynamic vertex buffer.
    device->Vbo();
    // Read before the step so that the change can be seen; the check asks for a different frame
    // number, not a particular one.
    uint32_t before = DynamicVBO::GetRenderThreadFrame();
    s_Slot();
    EXPECT_NE(before, DynamicVBO::GetRenderThreadFrame());
    DestroyGfxDevice();
    EXPECT_EQ(nullptr, s_Slot);
    EXPECT_FALSE(HasGfxDevice());
}

// Each device callback notes its list and whether the main device existed while it ran.
std::string s_DeviceEvents;
// Registering and unregistering have to pass the same pointer. Named arrays have one fixed
// address, which repeated string literals would not guarantee.
const char kCreated[] = "created";
const char kCleanup[] = "cleanup";
const char kRebuild[] = "rebuild";
// Appends the list's name and then a plus if the main device exists at that moment, or a minus if
// not, so the text shows both order and timing: "created+ ".
void NoteEvent(const void* name)
{
    s_DeviceEvents += static_cast<const char*>(name);
    s_DeviceEvents += HasGfxDevice() ? "+ " : "- ";
}

TEST_F(GfxDeviceChoiceTest, DeviceCallbackListsRunWithTheMainDevice)
{
    GfxDeviceCallbacks& lists = GetGfxDeviceCallbacks();
    lists.created.Register(&NoteEvent, kCreated);
    lists.cleanup.Register(&NoteEvent, kCleanup);
    lists.rebuildGeometry.Register(&NoteEvent, kRebuild);
    s_DeviceEvents.clear();

    GfxDevice* secondary = CreateGfxDevice(kGfxCreateSecondary);
    ASSERT_NE(nullptr, secondary);
    VELMO_DELETE(secondary, kMemGfxDevice);
    EXPECT_EQ("", s_DeviceEvents);

    GfxDevice* device = CreateGfxDevice(0);
    ASSERT_NE(nullptr, device);
    // The plus matters: by the time the created callbacks run, the new device can already be
    // reached as the main one.
    EXPECT_EQ("created+ ", s_DeviceEvents);
    // A lost context: owners drop their objects, then make them again and rebuild their geometry.
    s_DeviceEvents.clear();
    device->ReloadGraphicsResources(7);
    EXPECT_EQ("cleanup+ created+ rebuild+ ", s_DeviceEvents);
    s_DeviceEvents.clear();
    DestroyGfxDevice();
    // Cleanup runs while the device still exists, so owners can release their objects through it.
    EXPECT_EQ("cleanup+ ", s_DeviceEvents);
    s_DeviceEvents.clear();
    // Destroying again with no device left must do nothing, and in particular must not run cleanup
    // twice.
    DestroyGfxDevice();
    EXPECT_EQ("", s_DeviceEvents);

    // The lists are global and the fixture doesn't clear them, so callbacks left here would run in
    // later tests. The final count of zero covers the whole lists, so it also fails if other code
    // in the program has registered in them.
    lists.created.Unregister(&NoteEvent, kCreated);
    lists.cleanup.Unregister(&NoteEvent, kCleanup);
    lists.rebuildGeometry.Unregister(&NoteEvent, kRebuild);
    EXPECT_EQ(0, lists.created.GetCount() + lists.cleanup.GetCount() + lists.rebuildGeometry.GetCount());
}

TEST_F(GfxDeviceChoiceTest, NoBackendGivesNoDevice)
{
    GetGfxDeviceHooks().createBackendDevice = nullptr;
    EXPECT_EQ(nullptr, CreateGfxDevice(0));
    EXPECT_EQ(nullptr, CreateBackendDevice(kRendererMetal + 10, 0));
}

TEST_F(GfxDeviceChoiceTest, DynamicVertexBuffersFromTwoThreadsMakeOneBuffer)
{
    // Repeated because the two threads meet at the critical moment only some of the time. Each
    // round has a new device, so the buffer has to be created again under the same race.
    for (int round = 0; round < 20; ++round)
    {
        RecordingGfxDevice device;
        int before = FakeDynamicVBO::Constructed().load();
        // Each thread writes its own element, and both are read after the joins, so the test adds
        // no race of its own.
        DynamicVBO* seen[2] = {};
        std::thread a([&] { seen[0] = &GfxDevice::DynamicVertexBuffers(device); });
        std::thread b([&] { seen[1] = &GfxDevice::DynamicVertexBuffers(device); });
        a.join();
        b.join();
        EXPECT_EQ(seen[0], seen[1]);
        // Equal pointers alone would not show a second buffer that was built and thrown away; the
        // constructor count does.
        EXPECT_EQ(before + 1, FakeDynamicVBO::Constructed().load());
    }
}
}  // namespace

TEST_F(GfxDeviceChoiceTest, AClientRendererWithoutTheThreadedDeviceIsRefusedInTheLog)
{
    s_ApiChoice = 4;
    // Removed after SetUp installed it. Metal needs a client, so creation must fail and must not
    // fall back to a direct device.
    GetGfxDeviceHooks().createClientDevice = nullptr;
    LogCapture log;
    EXPECT_EQ(nullptr, CreateGfxDevice(0));
    EXPECT_EQ(kGfxDeviceKindNone, GetGfxDeviceKind());
    EXPECT_FALSE(HasGfxDevice());
    // Stops the test here if the count is wrong, because the next lines read the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message,
              "GfxDevice: renderer 16 needs the threaded graphics device (client and worker), which this program does not build; no device is created.");
    // The mode is a set of bits, so the error bit is tested by itself.
    EXPECT_EQ(log.Lines()[0].mode & kLogModeError, kLogModeError);
}

TEST(GfxDeviceChoiceDeathTest, TheDeviceAskedForBeforeOneExistsIsAClearFailure)
{
    // Makes sure that no device is set, whatever ran before. The death check runs its statement in
    // a child process, so the test program itself goes on.
    SetGfxDevice(nullptr);
    EXPECT_DEATH(GetGfxDevice(), "GetGfxDevice was called while no graphics device exists");
}
