// Stereo cameras with a VR device: the stack's stereo target types, the eyes drawn in order into the device's eye
// textures, culling once when both eyes' views agree and per eye when they do not, the field of view the device
// drives, the same device calls as before when no device exists, and steady mono and stereo frames that allocate
// nothing.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VRDeviceInstance.h"
#include "Runtime/VR/VREyeTextureManager.h"
#include "Runtime/VR/VRTrackedNodeManager.h"

namespace
{
VRDeviceConfiguration& DeviceSetup()
{
    static VRDeviceConfiguration setup;
    return setup;
}

bool Initialize(VRDeviceConfiguration* configuration)
{
    *configuration = DeviceSetup();
    return true;
}

bool Present()
{
    return true;
}

// Eyes turned apart by this many degrees about y (0: parallel eyes).
float& EyeTurn()
{
    static float turn = 0.0f;
    return turn;
}

void UpdateNodes(VRNodeState* states, int count)
{
    const float half = EyeTurn() * 0.5f * 3.1415927f / 180.0f * 0.5f;
    for (int k = 0; k < 3 && k < count; ++k)
    {
        VRTrackedNodeManager::MakeResetRecord(states[k]);
        states[k].nodeType = k;
        states[k].uniqueId = uint64_t(k + 1);
        states[k].tracked = 1;
        states[k].position[0] = k == 0 ? -0.032f : (k == 1 ? 0.032f : 0.0f);
        if (k < 2)
        {
            states[k].rotation[1] = std::sin(k == 0 ? -half : half);
            states[k].rotation[3] = std::cos(half);
        }
    }
}

int s_Culls = 0;
size_t s_LastVisible = 0;
void CountCull(const CullingParameters&, const CullResults& results)
{
    ++s_Culls;
    s_LastVisible = results.visibleDynamic.size();
}

struct EyeDraw
{
    int eye;
    RenderTexture* target;
};
std::vector<EyeDraw> s_Draws;
void RecordDraw(Camera&)
{
    CameraStackRenderingState* state = GetCurrentStackState();
    s_Draws.push_back({state != nullptr ? state->eyeIndex : -1, state != nullptr ? state->AcquireStackTarget() : nullptr});
}

class CameraStereoTest : public CameraTargetTestBase
{
protected:
    void SetUp() override
    {
        CameraTargetTestBase::SetUp();
        std::memset(&DeviceSetup(), 0, sizeof(VRDeviceConfiguration));
        DeviceSetup().eyeWidth = 64;
        DeviceSetup().eyeHeight = 32;
        DeviceSetup().setCount = 1;
        DeviceSetup().layoutMask = kVRLayoutTwoTextures;
        EyeTurn() = 0.0f;
        std::memset(&m_Definition, 0, sizeof(m_Definition));
        std::strcpy(m_Definition.name, "stereo");
        m_Definition.initialize = &Initialize;
        m_Definition.isPresent = &Present;
        s_Culls = 0;
        s_LastVisible = 0;
        s_Draws.clear();
        GetCameraCallbackLists().afterCulling.Register(&CountCull);
        GetCameraCallbackLists().beforeCameraRender.Register(&RecordDraw);
    }
    void TearDown() override
    {
        GetCameraCallbackLists().afterCulling.Unregister(&CountCull);
        GetCameraCallbackLists().beforeCameraRender.Unregister(&RecordDraw);
        if (m_Device != nullptr)
        {
            m_Device->Shutdown();
            SetVRDeviceInstance(nullptr);
            VELMO_DELETE(m_Device, kMemVR);
        }
        CameraTargetTestBase::TearDown();
    }
    VRDevice& StartDevice()
    {
        m_Device = VELMO_NEW(VRDevice, kMemVR)(&m_Definition);
        SetVRDeviceInstance(m_Device);
        EXPECT_TRUE(m_Device->Initialize(true));
        m_Device->Activate();
        EXPECT_TRUE(m_Device->GetActive());
        return *m_Device;
    }
    static CameraStackTargetType TargetTypeOf(Camera& camera)
    {
        dynamic_array<Camera*> list(kMemTempAlloc);
        list.push_back(&camera);
        dynamic_array<CameraStack> stacks(kMemTempAlloc);
        BuildCameraStacks(list, stacks);
        CameraStackRenderingState state;
        state.InitFromStack(stacks[0], true);
        return state.targetType;
    }
    VRDeviceDefinition m_Definition;
    VRDevice* m_Device = nullptr;
};
}  // namespace

TEST_F(CameraStereoTest, StereoStacksTakeTheStereoTargetTypes)
{
    Camera* camera = NewCamera(0.0f);
    camera->AssignAllowMSAA(false);
    EXPECT_FALSE(camera->IsStereoEnabled()) << "no device";
    EXPECT_EQ(TargetTypeOf(*camera), kStackTargetBackBuffer);
    StartDevice();
    EXPECT_TRUE(camera->IsStereoEnabled());
    EXPECT_EQ(TargetTypeOf(*camera), kStackTargetStereoEyes);
    camera->AssignNormalizedRect(CameraRect{0.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(TargetTypeOf(*camera), kStackTargetStereoIntermediate);
    camera->AssignTargetEye(0);
    EXPECT_FALSE(camera->IsStereoEnabled()) << "a camera that targets no eye";
}

TEST_F(CameraStereoTest, EyesRenderInOrderIntoTheirEyeTexturesAndParallelEyesCullOnce)
{
    Camera* camera = NewCamera(0.0f);
    camera->AssignAllowMSAA(false);
    NewRenderer(Vector3f(0, 0, 5), 0);
    VRDevice& vr = StartDevice();
    vr.BeginFrame();
    RenderCamerasForDisplay(device, 0);
    ASSERT_EQ(s_Draws.size(), 2u);
    EXPECT_EQ(s_Draws[0].eye, 0);
    EXPECT_EQ(s_Draws[1].eye, 1);
    ASSERT_NE(vr.GetEyeTexture(0), nullptr);
    EXPECT_EQ(s_Draws[0].target, vr.GetEyeTexture(0));
    EXPECT_EQ(s_Draws[1].target, vr.GetEyeTexture(1));
    EXPECT_NE(vr.GetEyeTexture(0), vr.GetEyeTexture(1));
    EXPECT_EQ(s_Culls, 1) << "both eyes drawn from one culling pass";
    // The camera is left as the eye loop found it.
    EXPECT_FLOAT_EQ(camera->GetNormalizedViewportRect().width, 1.0f);
    EXPECT_TRUE(camera->IsImplicitWorldToCamera());
    EXPECT_TRUE(camera->IsImplicitProjection());
    vr.EndFrame();
}

TEST_F(CameraStereoTest, EyesThatLookApartCullEachOnItsOwn)
{
    DeviceSetup().hasTrackedNodes = true;
    DeviceSetup().updateNodes = &UpdateNodes;
    EyeTurn() = 20.0f;
    Camera* camera = NewCamera(0.0f);
    camera->AssignAllowMSAA(false);
    NewRenderer(Vector3f(0, 0, 5), 0);
    VRDevice& vr = StartDevice();
    vr.BeginFrame();
    EXPECT_FALSE(CanCullStereoTogether(*camera));
    RenderCamerasForDisplay(device, 0);
    EXPECT_EQ(s_Draws.size(), 2u);
    EXPECT_EQ(s_Culls, 2);
    vr.EndFrame();
}

TEST_F(CameraStereoTest, AFieldOfViewTheDeviceDrivesIsRefused)
{
    DeviceSetup().deviceFieldOfView = true;
    DeviceSetup().fieldOfView = 90.0f;
    Camera* camera = NewCamera(0.0f);
    camera->SetFieldOfView(40.0f);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 40.0f) << "no device: the value stands";
    StartDevice();
    LogCapture log;
    camera->SetFieldOfView(70.0f);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 40.0f);
    EXPECT_EQ(log.Count("Cannot set field of view on this camera while VR is enabled."), 1u);
}

TEST_F(CameraStereoTest, WithoutADeviceACameraFrameMakesTheSameDeviceCallsAsAMonoRender)
{
    Camera* camera = NewCamera(0.0f);
    NewRenderer(Vector3f(0, 0, 5), 0);
    RenderCamerasForDisplay(device, 0);
    const int clears = device.clears;
    ASSERT_GT(clears, 0);
    ASSERT_EQ(s_Draws.size(), 1u);
    EXPECT_EQ(s_Draws[0].target, nullptr) << "the back buffer";
    EXPECT_EQ(s_Culls, 1);
    EXPECT_FALSE(camera->IsStereoEnabled());
}

TEST_F(CameraStereoTest, SteadyMonoAndStereoFramesAllocateNothingAfterTheFirst)
{
    // More renderers than one scratch block holds the records of: a pass needs several blocks.
    NewCamera(0.0f)->AssignAllowMSAA(false);
    const int kRenderers = 300;
    for (int i = 0; i < kRenderers; ++i)
        NewRenderer(Vector3f(float(i % 20) * 0.3f - 3.0f, float(i / 20) * 0.3f - 2.0f, 5.0f), 0);
    s_Draws.reserve(4);
    const auto allocationsOverSteadyFrames = [&](const auto& frame) {
        for (int warm = 0; warm < 2; ++warm)
            frame();
        const uint64_t before = EngineAllocationCount();
        for (int steady = 0; steady < 4; ++steady)
            frame();
        return EngineAllocationCount() - before;
    };
    const auto monoFrame = [&]() {
        s_Draws.clear();
        RenderCamerasForDisplay(device, 0);
    };
    EXPECT_EQ(allocationsOverSteadyFrames(monoFrame), 0u);
    EXPECT_EQ(s_Draws.size(), 1u);
    EXPECT_EQ(s_LastVisible, size_t(kRenderers));

    VRDevice& vr = StartDevice();
    const auto stereoFrame = [&]() {
        s_Draws.clear();
        vr.BeginFrame();
        RenderCamerasForDisplay(device, 0);
        vr.EndFrame();
        vr.AfterPresent();
    };
    EXPECT_EQ(allocationsOverSteadyFrames(stereoFrame), 0u);
    EXPECT_EQ(s_Draws.size(), 2u) << "both eyes";
    EXPECT_EQ(s_LastVisible, size_t(kRenderers));
}

TEST_F(CameraStereoTest, StoppingCameraRenderingFreesWhatStereoFramesKept)
{
    // Eyes that look apart cull one by one through the mono render's kept results; parallel eyes cull once into the
    // stereo path's own. Once camera rendering lets go of its kept lists (as it does at the player's stop), neither
    // may hold storage, or it outlives the run and the next run starts with the last one's.
    DeviceSetup().hasTrackedNodes = true;
    DeviceSetup().updateNodes = &UpdateNodes;
    Camera* camera = NewCamera(0.0f);
    camera->AssignAllowMSAA(false);
    // The tracked eyes stand 0.064 apart: the camera's separation says so, and parallel eyes cull together.
    camera->AssignStereoSeparation(0.064f);
    for (int i = 0; i < 1000; ++i)
        NewRenderer(Vector3f(float(i % 40) * 0.15f - 3.0f, float(i / 40) * 0.15f - 2.0f, 5.0f), 0);
    VRDevice& vr = StartDevice();
    // The culling passes of a frame (the device reads the eyes' poses a frame ahead: the second frame after a turn
    // shows it).
    const auto stereoFrame = [&]() {
        const int before = s_Culls;
        vr.BeginFrame();
        RenderCamerasForDisplay(device, 0);
        vr.EndFrame();
        vr.AfterPresent();
        return s_Culls - before;
    };
    EyeTurn() = 20.0f;
    stereoFrame();
    ASSERT_EQ(stereoFrame(), 2) << "one pass per eye";
    FreeKeptCameraRenderLists();
    const size_t heldApart = EngineBytesHeld();

    EyeTurn() = 0.0f;
    stereoFrame();
    ASSERT_EQ(stereoFrame(), 1) << "both eyes from one pass";
    const size_t kept = EngineBytesHeld() - heldApart;
    FreeKeptCameraRenderLists();
    // Not to the byte: freeing and remaking the kept lists frame after frame lets unrelated arrays grow by a little.
    EXPECT_LT(EngineBytesHeld() - heldApart, kept / 8) << kept << " bytes kept while rendering";
}

TEST(CameraStereoMirror, EyesAreFittedToTheirPlaceOnTheScreen)
{
    struct Case
    {
        float eyeWidth, eyeHeight, screenWidth, screenHeight;
        bool keepAspect;
        MirrorRect source, destination;
    };
    // Two square eyes on a 2:1 screen fill both halves exactly (m = 1); a wide eye is cropped (or, keeping its aspect,
    // letterboxed); a narrow one loses height (or is pillarboxed).
    const Case cases[] = {
        {100, 100, 200, 100, false, {0, 0, 1, 1}, {0, 0, 0.5f, 1}},
        {200, 100, 200, 100, false, {0.25f, 0, 0.5f, 1}, {0, 0, 0.5f, 1}},
        {200, 100, 200, 100, true, {0, 0, 1, 1}, {0, 0.25f, 0.5f, 0.5f}},
        {50, 100, 200, 100, false, {0, 0.25f, 1, 0.5f}, {0, 0, 0.5f, 1}},
        {50, 100, 200, 100, true, {0, 0, 1, 1}, {0.125f, 0, 0.25f, 1}},
        {100, 100, 0, 100, false, {0, 0, 1, 1}, {0, 0, 0.5f, 1}},  // no screen: left as it is
    };
    for (const Case& c : cases)
    {
        MirrorRect source = {0, 0, 1, 1}, destination = {0, 0, 0.5f, 1};
        FitMirrorEye(c.eyeWidth, c.eyeHeight, c.screenWidth, c.screenHeight, c.keepAspect, source, destination);
        const float* got[2] = {&source.x, &destination.x};
        const float* want[2] = {&c.source.x, &c.destination.x};
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[r][k], want[r][k], 1e-6f) << c.eyeWidth << "x" << c.eyeHeight << " keep " << c.keepAspect << " rect " << r;
    }
}
