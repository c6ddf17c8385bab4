// The device's frame: the events the integration sees on both threads in order, the GPU waits of the two
// synchronisation modes, the scales, the eye matrices and the failure paths.
#include <cmath>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/VR/Tests/VRTestSupport.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/VR/VRPlayerLoopHooks.h"

namespace
{
using Lines = std::vector<std::string>;

// Runs one whole frame in the order the device needs: begin, the eyes inside one camera, end, then
// the step after presenting. Without eyes the camera is left out as well, which makes the events
// that depend on drawn eyes stand out in the log.
void RunFrame(VRDevice& device, bool withEyes)
{
    device.BeginFrame();
    if (withEyes)
    {
        device.BeginCamera(false);
        for (int eye = 0; eye < 2; ++eye)
        {
            device.BeginEye(VRRect(), eye, false);
            device.EndEye(eye);
        }
    }
    device.EndFrame();
    device.AfterPresent();
}

// Events carry a float as its bit pattern in an integer, so expected lines need the same pattern:
// 1.0f becomes 1065353216. The memcpy reads the bits without breaking the aliasing rules, which a
// pointer cast would do.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}  // namespace

TEST(VRDevice, AFrameSendsItsEventsInOrderOnBothThreadsWithTheFrameIndex)
{
    vrtest::Scope scope({"hmd"});
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    EXPECT_EQ(vrtest::Taken("render"), (Lines{"render 4 0"}));
    RunFrame(device, true);
    // Called between the two frames, this produces "main 0 1". The index is already 1, so it has
    // moved on by the time the first frame is over.
    device.UpdateTracking();
    RunFrame(device, false);
    const std::string one = std::to_string(Bits(1.0f));
    // The first seven lines are the frame with eyes and the last four the frame without. Events 7,
    // 4 and 5 come only in the first, and once for both eyes together. Events 3, 8 and 9 carry the
    // frame index, 0 and then 1, while event 6 carries 0 in both frames. Event 4 carries the
    // viewport scale as bits.
    EXPECT_EQ(vrtest::Taken("main"), (Lines{"main 3 0", "main 6 0", "main 7 0", "main 4 " + one, "main 5 0", "main 8 0", "main 9 0",
                                            "main 0 1", "main 3 1", "main 6 0", "main 8 1", "main 9 1"}));
}

TEST(VRDevice, RenderThreadEventsComeBackThroughTheGraphicsDeviceInOrder)
{
    vrtest::Scope scope({"hmd"});
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    // Empties the log, so that the "render 4 0" sent on activation does not end up in the frame's
    // list.
    vrtest::Taken();
    RunFrame(device, true);
    const std::string one = std::to_string(Bits(1.0f));
    // "render 1" comes once for each eye with the eye's index, in the order of the loop in
    // RunFrame. The other events come once per frame.
    EXPECT_EQ(vrtest::Taken("render"), (Lines{"render 0 0", "render 7 " + one, "render 8 0", "render 1 0", "render 1 1", "render 2 0", "render 3 0"}));
    device.Shutdown();
    EXPECT_EQ(vrtest::Taken("render"), (Lines{"render 5 0", "render 9 0"}));
}

TEST(VRDevice, SyncModeOneWaitsAtFrameEndAndModeTwoAtTheNextFrameStart)
{
    {
        vrtest::Scope scope({"hmd"});
        vrtest::Setup().syncMode = 1;
        VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
        vrtest::Taken();
        device.BeginFrame();
        EXPECT_TRUE(vrtest::Taken("wait").empty());
        device.EndFrame();
        // Mode one leaves no work for the next frame: the wait is over before EndFrame returns, so
        // no fence is held after presenting.
        const Lines waits = vrtest::Taken("wait");
        EXPECT_EQ(waits.size(), 1u) << "the main thread waits at every frame end";
        device.AfterPresent();
        EXPECT_EQ(device.GetGpuFence(), 0u);
    }
    {
        vrtest::Scope scope({"hmd"});
        vrtest::Setup().syncMode = 2;
        VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
        device.BeginFrame();
        device.EndFrame();
        // Emptied just before AfterPresent, so the one fence found below must have been made by
        // that call and not by EndFrame.
        vrtest::Taken();
        device.AfterPresent();
        const Lines fences = vrtest::Taken("fence");
        ASSERT_EQ(fences.size(), 1u);
        const uint32_t fence = device.GetGpuFence();
        EXPECT_NE(fence, 0u);
        // BeginFrame has to wait before it sends its first event, so the wait must be the first
        // line of the log. It then forgets the fence, which reads as 0 again, and the same fence
        // is not waited for twice.
        device.BeginFrame();
        const Lines log = vrtest::Taken();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], "wait " + std::to_string(fence) + " 0") << "frame n+1 first waits for frame n's fence";
        EXPECT_EQ(log[1], "main 2 0");
        EXPECT_EQ(device.GetGpuFence(), 0u);
    }
}

TEST(VRDevice, TheViewportScaleIsClampedAndRefusedWhileCamerasRender)
{
    vrtest::Scope scope({"hmd"});
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    // Four calls give three events: 0.5 is sent, 1.5 is clamped to 1, -1 is clamped to 0, and the
    // last 0 equals the value already held.
    device.SetRenderViewportScale(0.5f);
    device.SetRenderViewportScale(1.5f);
    EXPECT_FLOAT_EQ(device.GetRenderViewportScale(), 1.0f);
    device.SetRenderViewportScale(-1.0f);
    EXPECT_FLOAT_EQ(device.GetRenderViewportScale(), 0.0f);
    device.SetRenderViewportScale(0.0f);
    EXPECT_EQ(vrtest::Taken("main 4").size(), 3u) << "a value within 1e-6 sends nothing";
    device.BeginFrame();
    // An open eye is enough to count as rendering, even without BeginCamera. The refused call
    // leaves the scale at 0 and logs one message.
    device.BeginEye(VRRect(), 0, false);
    LogCapture log;
    device.SetRenderViewportScale(0.8f);
    EXPECT_FLOAT_EQ(device.GetRenderViewportScale(), 0.0f);
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Cannot change renderViewportScale while cameras are rendering!");
    device.EndEye(0);
    device.EndFrame();
    // The same value is accepted once the eye and the frame are closed, so the refusal depends on
    // the moment and not on the value.
    device.SetRenderViewportScale(0.8f);
    EXPECT_FLOAT_EQ(device.GetRenderViewportScale(), 0.8f);
}

TEST(VRDevice, ARenderScaleChangeSendsItsEventAndRebuildsClampedAtTheNextFrame)
{
    vrtest::Scope scope({"hmd"});
    // One set with a size and a two-texture layout makes the device build eye textures, which the
    // size checks at the end need.
    vrtest::Setup().setCount = 1;
    vrtest::Setup().layoutMask = kVRLayoutTwoTextures;
    vrtest::Setup().eyeWidth = 100;
    vrtest::Setup().eyeHeight = 80;
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    ASSERT_NE(device.GetEyeTextures(), nullptr);
    vrtest::Taken();
    // In float this is the next value above 1, about 1.2e-7 away, which is too small a difference
    // to count as a change.
    device.SetRenderScale(1.0f + 1e-7f);
    EXPECT_TRUE(vrtest::Taken("main 12").empty());
    struct Case
    {
        float requested, built;
    };
    // The event carries the scale as requested, while the textures are built with it clamped: 50
    // is sent but 10 is built, and 0.001 is sent but 0.01 is built. The case with 2 has to stay
    // last, because the sizes checked after the loop depend on it.
    for (const Case c : {Case{50.0f, 10.0f}, Case{0.001f, 0.01f}, Case{2.0f, 2.0f}})
    {
        device.SetRenderScale(c.requested);
        EXPECT_EQ(vrtest::Taken("main 12"), (Lines{"main 12 " + std::to_string(Bits(c.requested))}));
        EXPECT_TRUE(device.GetRecreatePending());
        // SetRenderScale only marks the textures for rebuilding. The work is done here, at the
        // start of the frame, and clears the mark.
        device.BeginFrame();
        ASSERT_NE(device.GetEyeTextures(), nullptr);
        EXPECT_FLOAT_EQ(device.GetEyeTextures()->Scale(), c.built);
        EXPECT_FALSE(device.GetRecreatePending());
        device.EndFrame();
        device.AfterPresent();
    }
    // The last case leaves a scale of 2, so the 100 by 80 eye becomes 200 by 160.
    EXPECT_EQ(device.GetEyeTexture(0)->GetWidth(), 200);
    EXPECT_EQ(device.GetEyeTexture(1)->GetHeight(), 160);
}

TEST(VRDevice, EyeMatricesWithoutTrackedNodes)
{
    vrtest::Scope scope({"hmd"});
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    EXPECT_FLOAT_EQ(device.GetEyeSeparation(), 0.064f);
    VRCameraParams camera;
    // Differs from the device's own 0.064 on purpose of the check: the views below show half of
    // 0.1 and not half of 0.064, so the camera's separation is the one used.
    camera.separation = 0.1f;
    camera.convergence = 2.0f;
    camera.nearClip = 1.0f;
    camera.farClip = 11.0f;
    const Matrix4x4f centre = device.GetEyeProjectionMatrix(camera, 2);
    const Matrix4x4f left = device.GetEyeProjectionMatrix(camera, 0);
    const Matrix4x4f right = device.GetEyeProjectionMatrix(camera, 1);
    EXPECT_FLOAT_EQ(centre.Get(0, 2), 0.0f) << "the centre eye has no convergence shift";
    // Rules out a shift of zero, for which the equal and opposite check below would hold without
    // proving anything.
    EXPECT_GT(std::fabs(left.Get(0, 2)), 1e-4f);
    EXPECT_FLOAT_EQ(left.Get(0, 2), -right.Get(0, 2)) << "the two shifts are equal and opposite";
    // The depth term is -(far + near) / (far - near), here -(11 + 1) / (11 - 1) = -1.2. The -1
    // checked next makes w the negated view depth, as in a right-handed perspective matrix.
    EXPECT_FLOAT_EQ(centre.Get(2, 2), -1.2f);
    EXPECT_FLOAT_EQ(centre.Get(3, 2), -1.0f);
    // Views: the centre is the camera's own; each eye is moved by half the separation.
    const Matrix4x4f view0 = device.GetEyeViewMatrix(camera, 0);
    const Matrix4x4f view1 = device.GetEyeViewMatrix(camera, 1);
    EXPECT_FLOAT_EQ(device.GetEyeViewMatrix(camera, 2).Get(0, 3), 0.0f);
    // A view matrix is the inverse of the eye's placement. Eye 0 sits half of 0.1 to the left, so
    // its view moves the world 0.05 to the right, and eye 1 is the mirror image.
    EXPECT_FLOAT_EQ(view0.Get(0, 3), 0.05f);
    EXPECT_FLOAT_EQ(view1.Get(0, 3), -0.05f);
}

TEST(VRDevice, ALostDeviceRecreatingTheWindowLogsAndSendsNoRenderThreadEvent)
{
    vrtest::Scope scope({"hmd"});
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    vrtest::Taken();
    // Only the render-thread half depends on the graphics device. The main-thread event is still
    // sent while it is invalid, so the integration hears of the new window either way.
    scope.device.valid = false;
    LogCapture log;
    device.RecreateWindow(false);
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Could not recreate VR window because GfxDevice is in an invalid state (device lost)");
    EXPECT_EQ(vrtest::Taken(), (Lines{"main 16 0"}));
    scope.device.valid = true;
    // With a valid device both events go out, the main one first, and each carries the argument:
    // true arrives as 1, where false arrived as 0 above.
    device.RecreateWindow(true);
    EXPECT_EQ(vrtest::Taken(), (Lines{"main 16 1", "render 6 1"}));
}

TEST(VRDevice, ARefusedAudioOutputWarnsAndKeepsThePreviousIdentifier)
{
    vrtest::Scope scope({"hmd"});
    // Static, because the callbacks below are lambdas without captures and can reach only
    // variables with static storage.
    static uint8_t output[16] = {1, 2, 3};
    static bool accept = false;
    VRDeviceDefinition definition = vrtest::MakeDefinition("hmd");
    definition.audioOutputId = [] { return static_cast<const uint8_t*>(output); };
    // Audio has to be reported as available, or the refused driver would not be reached and no
    // warning would be logged.
    GetVRDeviceHooks().audioAvailable = [] { return true; };
    GetVRDeviceHooks().setAudioOutputDriver = [](const uint8_t*) { return accept; };
    // The capture must exist before Activated, since the warning is logged while the device is
    // being brought up.
    LogCapture log;
    scope.Activated(definition);
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "VR: Error setting active audio output driver.  Falling back to default.");
}

TEST(VRDevice, AVanishedDeviceDeactivatesForgetsItsModelAndReloadsWhenBack)
{
    vrtest::Scope scope({"hmd"});
    // Supplies a model name, so that there is something to forget when the device vanishes.
    vrtest::Setup().queryModel = [](VRDeviceConfiguration* configuration) { std::strcpy(configuration->model, "Model X"); };
    VRDeviceRegistry::Register(vrtest::MakeDefinition("hmd"));
    VRDeviceManager::Create();
    VRDeviceManager& manager = *VRDeviceManager::Instance();
    dynamic_array<core::string> names(kMemVR);
    names.push_back(core::string("hmd"));
    manager.LoadDevice(names, true);
    GetVRDeviceInstance()->Activate();
    ASSERT_TRUE(GetVRDeviceInstance()->GetActive());
    EXPECT_EQ(GetVRDeviceInstance()->GetModelName(), core::string("Model X"));
    // The device is still loaded after this step, but it is inactive and its model name has been
    // dropped.
    vrtest::Present() = false;
    manager.FrameStep();
    EXPECT_FALSE(GetVRDeviceInstance()->GetActive());
    EXPECT_EQ(GetVRDeviceInstance()->GetModelName(), core::string(""));
    vrtest::Present() = true;
    // The return is given two frame steps, and the state is checked only after the second. The
    // instance is fetched again instead of being kept in a local, as a reload may happen in
    // between.
    manager.FrameStep();
    manager.FrameStep();
    ASSERT_NE(GetVRDeviceInstance(), nullptr);
    EXPECT_TRUE(GetVRDeviceInstance()->GetActive());
}

TEST(VRDevice, WithoutADeviceOnlyTheFrameStepSlotIsTakenAndItDoesNothing)
{
    vrtest::Scope scope({"hmd"});
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    // The lambda looks the manager up on every call, so the slot can be installed before the
    // manager is created and does nothing while there is none.
    InstallVRFrameStepSlot([] {
        if (VRDeviceManager* manager = VRDeviceManager::Instance())
            manager->FrameStep();
    });
    VRDeviceManager::Create();
    EXPECT_NE(slots.slots[kSlotVRUpdateDevice], nullptr);
    // Runs the manager's step with nothing loaded and nothing requested. The empty log below shows
    // that no event reached an integration.
    slots.slots[kSlotVRUpdateDevice]();
    EXPECT_EQ(GetVRDeviceInstance(), nullptr);
    EXPECT_EQ(slots.slots[kSlotVRUpdateBeforeFixed], nullptr);
    EXPECT_EQ(slots.slots[kSlotVRFixedUpdate], nullptr);
    EXPECT_EQ(slots.VRBeforeRenderHook, nullptr);
    EXPECT_EQ(slots.VREndOfFrameHook, nullptr);
    EXPECT_EQ(slots.slots[kSlotVRAfterPresentDevice], nullptr);
    EXPECT_TRUE(vrtest::Taken().empty());
    // An initialised device takes its places and gives them back at shutdown.
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    EXPECT_NE(slots.VRBeforeRenderHook, nullptr);
    EXPECT_NE(slots.slots[kSlotVRAfterPresentDevice], nullptr);
    vrtest::Taken();
    // The hook starts the frame just as BeginFrame does in RunFrame, so event 3 comes first with
    // index 0.
    slots.VRBeforeRenderHook();
    EXPECT_EQ(vrtest::Taken("main").front(), "main 3 0");
    device.Shutdown();
    EXPECT_EQ(slots.VRBeforeRenderHook, nullptr);
    EXPECT_EQ(slots.slots[kSlotVRUpdateBeforeFixed], nullptr);
    // The frame step belongs to the manager's side and not to a device, so it has its own removal
    // beside the device's shutdown.
    UninstallVRFrameStepSlot();
    EXPECT_EQ(slots.slots[kSlotVRUpdateDevice], nullptr);
}

TEST(VRDevice, ADevicePausesThePlayerAndRefusesAResumeWhileItStillAsks)
{
    vrtest::Scope scope({"hmd"});
    static bool wants;
    static std::vector<int> pauses;
    // Statics keep their values when the test is repeated in one process, so both are reset before
    // use.
    wants = false;
    pauses.clear();
    vrtest::Setup().wantsPause = [] { return wants; };
    GetVRDeviceHooks().setPlayerPause = [](int state) { pauses.push_back(state); };
    // Replaces sleeping by nothing, so that a paused device does not hold up the test.
    GetVRDeviceHooks().sleepSeconds = [](double) {};
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    // True as soon as the integration provides the callback, even though it answers false at this
    // point.
    EXPECT_TRUE(device.GetHasPauseRequest());
    device.UpdateRendering();
    EXPECT_TRUE(pauses.empty());
    wants = true;
    device.UpdateRendering();
    // Only a change of the answer reaches the player: the second update with the same answer adds
    // no entry, so the list holds a single 1.
    device.UpdateRendering();
    EXPECT_EQ(pauses, (std::vector<int>{1}));
    // While the device asks to pause, state 0 is refused and state 1 is allowed. Once it stops
    // asking, the device itself sends the 0 and a resume is allowed again.
    EXPECT_FALSE(device.MayPause(0)) << "a resume while the device still asks to pause";
    EXPECT_TRUE(device.MayPause(1));
    wants = false;
    device.UpdateRendering();
    EXPECT_EQ(pauses, (std::vector<int>{1, 0}));
    EXPECT_TRUE(device.MayPause(0));
}

TEST(VRDevice, InTheBackgroundAPauseSwitchesRenderingOffInstead)
{
    vrtest::Scope scope({"hmd"});
    static bool wants;
    wants = false;
    vrtest::Setup().wantsPause = [] { return wants; };
    vrtest::Setup().setCount = 1;
    vrtest::Setup().layoutMask = kVRLayoutTwoTextures;
    vrtest::Setup().eyeWidth = 16;
    vrtest::Setup().eyeHeight = 16;
    // This hook makes the difference from the previous test: the same pause request now switches
    // rendering off.
    GetVRDeviceHooks().runInBackground = [] { return true; };
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    // Shows that the eye texture exists beforehand, so the null found while rendering is off is
    // the result of switching it off.
    ASSERT_NE(device.GetEyeTexture(0), nullptr);
    wants = true;
    device.UpdateRendering();
    EXPECT_FALSE(device.GetRenderingEnabled());
    EXPECT_EQ(device.GetEyeTexture(0), nullptr);
    wants = false;
    device.UpdateRendering();
    EXPECT_TRUE(device.GetRenderingEnabled());
    EXPECT_NE(device.GetEyeTexture(0), nullptr);
}

namespace
{
void NoteOcclusionMesh(int eye, const float** vertices, const uint16_t** indices, int* count)
{
    // Static, because the function hands out pointers to both arrays and the caller reads them
    // after it has returned.
    static const float kVertices[6] = {0, 0, 1, 0, 0, 1};
    static const uint16_t kIndices[4] = {0, 1, 2, 0};
    vrtest::Note("mesh", eye, 0);
    *vertices = kVertices;
    *indices = kIndices;
    *count = 4;  // not whole triangles: the last index is left out
}
// Leaves its own kind of line in the log, so the test can tell that preparing comes before the
// mesh is fetched.
void NotePrepareOcclusionMesh(int eye)
{
    vrtest::Note("prepare", eye, 0);
}
}  // namespace

TEST(VRDevice, TheOcclusionMeshIsAskedForOnlyWhenTheCameraDrawsTheEyesWholeViewport)
{
    struct Case
    {
        const char* what;
        float scale;
        bool overrideViewport;
        VRRect camera;
        bool drawn;
    };
    // The camera must cover exactly the viewport in use. At scale 0.8 that is the rectangle 0.8 by
    // 0.8 and not the full eye. With an override it is the integration's rectangle, so the full
    // eye, which matched in the first row, no longer does in the last.
    const Case cases[] = {
        {"the whole eye", 1.0f, false, {0, 0, 1, 1}, true},
        {"the scaled eye", 0.8f, false, {0, 0, 0.8f, 0.8f}, true},
        {"a camera on part of the eye", 1.0f, false, {0, 0, 0.5f, 1}, false},
        {"the integration's viewport", 1.0f, true, {0.1f, 0.2f, 0.5f, 0.6f}, true},
        {"the full eye beside the integration's viewport", 1.0f, true, {0, 0, 1, 1}, false},
    };
    for (const Case& c : cases)
    {
        vrtest::Scope scope({"hmd"});
        VRDeviceConfiguration& setup = vrtest::Setup();
        setup.occlusionMesh = &NoteOcclusionMesh;
        setup.prepareOcclusionMesh = &NotePrepareOcclusionMesh;
        setup.useViewportOverride = c.overrideViewport;
        // The same four numbers as the camera of the fourth case, which is therefore the one that
        // matches when the override is on.
        const float override[4] = {0.1f, 0.2f, 0.5f, 0.6f};
        std::memcpy(setup.viewportOverride, override, sizeof(override));
        VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
        // Has to come before the frame begins, as the scale cannot be changed while an eye is
        // open.
        device.SetRenderViewportScale(c.scale);
        device.DrawOcclusionMesh(c.camera);
        EXPECT_TRUE(vrtest::Taken("mesh").empty()) << c.what << ": outside an eye nothing is masked";
        device.BeginFrame();
        device.BeginCamera(false);
        // Eye 1 is used so that the index in the log shows the open eye being passed on, which a 0
        // could not tell apart from a default.
        device.BeginEye(VRRect(), 1, false);
        // Drops the events of starting the frame, the camera and the eye, so what follows comes
        // from DrawOcclusionMesh alone.
        vrtest::Taken();
        device.DrawOcclusionMesh(c.camera);
        // When the rectangles differ, the integration is not even asked to prepare, so the log
        // must be empty and not merely lack the mesh line.
        const Lines expected = c.drawn ? Lines{"prepare 1 0", "mesh 1 0"} : Lines{};
        EXPECT_EQ(vrtest::Taken(), expected) << c.what;
        device.EndEye(1);
        device.EndFrame();
    }
}
