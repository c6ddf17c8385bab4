// The managed pre-cull callback: a camera's culling pass hands the camera's wrapper to the subscribers of
// Camera.preCullCallback once "OnPreCull" has gone to its game object; without a subscriber nothing happens.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include "VelmoEngine.gen.h"
#include "BindingsTests.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
class CameraCallbackTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        ASSERT_NE(Camera::GetTypeRecordStatic(), nullptr);
        manager = MakeManager();
        BindingsTests_PreCullListener_Reset(nullptr);
        cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        ASSERT_NE(cameraObject, nullptr);
        camera = cameraObject->FindComponent<Camera>();
        camera->AssignTargetSize(64, 64);
    }
    void TearDown() override
    {
        BindingsTests_PreCullListener_Reset(nullptr);
        if (cameraObject != nullptr)
            DestroyGameObjectHierarchy(*cameraObject);
        DeleteObjectNow(manager);
    }

    MonoManager* manager = nullptr;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraCallbackTest, EveryCullingPassHandsTheCameraToThePreCullSubscribers)
{
    CullResults unheard;
    ASSERT_TRUE(CullCameraStandalone(*camera, unheard));
    EXPECT_EQ(BindingsTests_PreCullListener_Calls(nullptr), 0);

    BindingsTests_PreCullListener_Subscribe(nullptr);
    BindingsTests_PreCullListener_Subscribe(nullptr);
    CullResults results;
    ASSERT_TRUE(CullCameraStandalone(*camera, results));
    EXPECT_EQ(BindingsTests_PreCullListener_Calls(nullptr), 2);
    VelmoEngine_Camera* last = BindingsTests_PreCullListener_Last(nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(last), ScriptingWrapperForObject(camera));

    // A camera that will not cull (disabled, in the per-frame loop) still tells its subscribers first.
    camera->SetEnabled(false);
    CullResults disabled;
    EXPECT_FALSE(CullCameraForStack(*camera, 0, disabled));
    EXPECT_EQ(BindingsTests_PreCullListener_Calls(nullptr), 4);
}
// A subscriber's exception is logged and the culling goes on, even while managed exceptions end the process: a
// script's raise (a damaged scene's component) must not end the player.
TEST_F(CameraCallbackTest, ARaisingPreCullSubscriberIsLoggedAndTheCameraStillCulls)
{
    BindingsTests_PreCullListener_Subscribe(nullptr);
    BindingsTests_PreCullListener_Subscribe(nullptr);
    BindingsTests_PreCullListener_RaiseFromNowOn(nullptr);
    CapturedLog log;
    CullResults results;
    EXPECT_TRUE(CullCameraStandalone(*camera, results));
    // The raise ends that invocation: the second subscriber is not called.
    EXPECT_EQ(BindingsTests_PreCullListener_Calls(nullptr), 1);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, LogType_Exception);
    EXPECT_NE(log.entries[0].message.find("System.InvalidOperationException: no culling"), std::string::npos) << log.entries[0].message;
}

// A script added at run time gets its instance after it joined its game object: the game object still learns that it
// receives "OnWillRenderObject", so its renderer's culling marks it.
TEST_F(CameraCallbackTest, AScriptAddedAtRunTimeIsKnownAsAWillRenderReceiver)
{
    GameObject* owner = CreateGameObject("Receiver", "Transform", nullptr);
    ASSERT_NE(owner, nullptr);
    const uint32_t bit = 1u << kOnWillRenderObject.index;
    EXPECT_EQ(owner->GetSupportedMessages() & bit, 0u);
    ScriptingClassPtr script = FindClassInAssembly("ScriptingTests", "ScriptingTests", "WillRenderScript");
    ASSERT_NE(script, nullptr);
    EXPECT_NE(VelmoEngine_GameObject_AddComponent(Managed<VelmoEngine_GameObject>(owner),
                                                  reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(script)), nullptr),
              nullptr);
    EXPECT_NE(owner->GetSupportedMessages() & bit, 0u);
    DestroyGameObjectHierarchy(*owner);
}
}  // namespace

namespace
{
// FireOnPreRender and FireOnPostRender hand the camera to their own subscribers, the first subscribed first; with
// none they do nothing, and neither reaches the other's subscribers.
TEST_F(CameraCallbackTest, RenderCallbacksRunTheirOwnSubscribersInOrder)
{
    auto* managed = reinterpret_cast<VelmoEngine_Camera*>(ScriptingWrapperForObject(camera));
    BindingsTests_RenderListeners_Take(true, nullptr);
    VelmoEngine_Camera_FireOnPreRender(managed, nullptr);
    VelmoEngine_Camera_FireOnPostRender(managed, nullptr);
    EXPECT_EQ(BindingsTests_RenderListeners_Take(false, nullptr), 0);

    BindingsTests_RenderListeners_Subscribe(false, false, nullptr);
    BindingsTests_RenderListeners_Subscribe(true, false, nullptr);
    BindingsTests_RenderListeners_Subscribe(true, true, nullptr);
    VelmoEngine_Camera_FireOnPreRender(managed, nullptr);
    EXPECT_EQ(BindingsTests_RenderListeners_Take(false, nullptr), 12);
    VelmoEngine_Camera_FireOnPostRender(managed, nullptr);
    EXPECT_EQ(BindingsTests_RenderListeners_Take(true, nullptr), 2);
}
} // namespace

namespace
{
// A render of the camera raises onPreRender before it draws and onPostRender after, once each per render.
TEST_F(CameraCallbackTest, ARenderRaisesThePreAndPostRenderEventsAroundItsDrawing)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    RenderTargetSetup setup;
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.depth = device.GetBackBufferDepthSurface();
    setup.colorCount = 1;
    device.SetRenderTargets(setup);

    BindingsTests_RenderListeners_Take(true, nullptr);
    ASSERT_TRUE(RenderCamera(device, *camera));
    EXPECT_EQ(BindingsTests_RenderListeners_Take(false, nullptr), 0);

    BindingsTests_RenderListeners_Subscribe(false, false, nullptr);  // First hears pre-render
    BindingsTests_RenderListeners_Subscribe(true, true, nullptr);    // Second hears post-render
    ASSERT_TRUE(RenderCamera(device, *camera));
    EXPECT_EQ(BindingsTests_RenderListeners_Take(false, nullptr), 12);
    ASSERT_TRUE(RenderCamera(device, *camera));
    EXPECT_EQ(BindingsTests_RenderListeners_Take(true, nullptr), 12);
    SetGfxDevice(nullptr);
}
} // namespace
