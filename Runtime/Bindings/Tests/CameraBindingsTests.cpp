// The managed Camera class over its internal calls, through the generated bodies and wrappers: the settings, the
// screen conversions and their by-value forms, the main camera and the list of all cameras.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

#include <cmath>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kCameraBindingsInstalled = InstallCameraBindings();

// The whole text is pinned, class name and message, because the tests compare it with EXPECT_EQ
// and not by prefix.
const char* const kNullReference = "NullReferenceException: Object reference not set to an instance of an object.";

// Fixture that calls the generated managed methods on real engine cameras. The helpers record what
// they create, so a test only builds cameras and textures and leaves their destruction to
// TearDown.
class CameraBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here returns before the base set-up, and the test framework then skips
        // the test body, so no managed call runs without its internal calls registered.
        ASSERT_TRUE(kCameraBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        // Wrappers take their classes from the scripting manager.
        manager = MakeManager();
    }
    void TearDown() override
    {
        // Game objects go first, so the cameras are gone before the render textures they may still
        // target. The manager goes last, since wrappers depend on it for their classes.
        for (GameObject* go : gameObjects)
            DestroyGameObjectHierarchy(*go);
        for (Object* object : objects)
            DestroyObjectChecked(object, false);
        DeleteObjectNow(manager);
    }
    // A camera at the origin looking along +z, drawing into a 640 x 480 target.
    Camera* NewCamera(uint16_t tag = 0)
    {
        // The first string is the object's name, the following ones are the components to add, and
        // nullptr ends the list.
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(go);
        go->SetTag(tag);
        Camera* camera = go->FindComponent<Camera>();
        // The size is given by hand because no frame is drawn here. The expected values of the
        // tests rest on it: 640 / 480 is the aspect behind the orthographic world points, and the
        // pixel rect is scaled by the same two numbers.
        camera->AssignTargetSize(640, 480);
        camera->ResetAspect();
        return camera;
    }
    RenderTexture* NewRenderTexture()
    {
        // A texture belongs to no game object, so it is recorded in the separate list of loose
        // objects that TearDown destroys one by one.
        auto* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        texture->AssignWidth(64);
        texture->AssignHeight(64);
        objects.push_back(texture);
        return texture;
    }
    static VelmoEngine_Camera* ManagedCamera(Camera* camera) { return Managed<VelmoEngine_Camera>(camera); }
    static ScriptingArrayPtr CameraArray(int64_t length)
    {
        // The elements are references, hence the element size of one object pointer. A new array
        // holds nulls, which the tests use to tell a written slot from an untouched one.
        return ScriptingArrayNew(FindEngineClassByName("Camera"), sizeof(ScriptingObjectPtr), length);
    }
    // The trailing nullptr fills the method record parameter that ends the signature of the
    // generated methods.
    static int32_t AllCameras(ScriptingArrayPtr array) { return VelmoEngine_Camera_GetAllCameras(array, nullptr); }
    static ScriptingObjectPtr Element(ScriptingArrayPtr array, size_t index) { return *ScriptingArrayObjectAddress(array, index); }

    std::vector<GameObject*> gameObjects;
    std::vector<Object*> objects;
    MonoManager* manager = nullptr;
};

TEST_F(CameraBindingsTest, SettingsReadAndWriteTheEngineCamera)
{
    Camera* camera = NewCamera();
    VelmoEngine_Camera* managed = ManagedCamera(camera);
    // One row per float property. The engine's own getter is listed beside the generated pair, so
    // a setter and getter that agree with each other but reach the wrong field still fail.
    struct Case
    {
        const char* name;
        void (*set)(VelmoEngine_Camera*, float, const VmMethodRecord*);
        float (*get)(VelmoEngine_Camera*, const VmMethodRecord*);
        float (*engine)(const Camera&);
        float value;
    };
    // The lambdas capture nothing and so convert to plain function pointers. Each value is exact
    // in binary, which lets the loop compare with EXPECT_EQ instead of a tolerance.
    const Case cases[] = {
        {"fieldOfView", &VelmoEngine_Camera_set_fieldOfView, &VelmoEngine_Camera_get_fieldOfView, [](const Camera& c) { return c.GetFieldOfView(); }, 35.5f},
        {"near", &VelmoEngine_Camera_set_nearClipPlane, &VelmoEngine_Camera_get_nearClipPlane, [](const Camera& c) { return c.GetNear(); }, 0.25f},
        {"far", &VelmoEngine_Camera_set_farClipPlane, &VelmoEngine_Camera_get_farClipPlane, [](const Camera& c) { return c.GetFar(); }, 250.0f},
        {"orthographicSize", &VelmoEngine_Camera_set_orthographicSize, &VelmoEngine_Camera_get_orthographicSize,
         [](const Camera& c) { return c.GetOrthographicSize(); }, 6.5f},
        {"aspect", &VelmoEngine_Camera_set_aspect, &VelmoEngine_Camera_get_aspect, [](const Camera& c) { return c.GetAspect(); }, 0.75f},
    };
    for (const Case& c : cases)
    {
        c.set(managed, c.value, nullptr);
        EXPECT_EQ(c.engine(*camera), c.value) << c.name;
        EXPECT_EQ(c.get(managed, nullptr), c.value) << c.name;
        // A null instance has to surface as a managed exception, not as a read through a null
        // pointer.
        EXPECT_EQ(Raised([&] { c.get(nullptr, nullptr); }), kNullReference) << c.name;
    }
    // An explicit aspect stays when the target changes.
    EXPECT_FALSE(camera->IsImplicitAspect());

    // These four are written on the engine side and read through the managed getters, so only the
    // reading direction is covered for them.
    camera->AssignDepth(-3.0f);
    camera->AssignCullingMask(0x00F0u);
    camera->AssignClearFlags(kCameraClearSolidColor);
    camera->AssignTargetDisplay(2);
    EXPECT_EQ(VelmoEngine_Camera_get_depth(managed, nullptr), -3.0f);
    EXPECT_EQ(VelmoEngine_Camera_get_cullingMask(managed, nullptr), 0x00F0);
    EXPECT_EQ(VelmoEngine_Camera_get_clearFlags(managed, nullptr), int32_t(kCameraClearSolidColor));
    EXPECT_EQ(VelmoEngine_Camera_get_targetDisplay(managed, nullptr), 2);

    // The value forms: what is set reads back as the same four floats.
    const VelmoEngine_Color background{0.25f, 2.0f, -1.0f, 0.5f};
    // Green 2 and blue -1 lie outside 0 to 1 on purpose: the colour must pass through without
    // being clamped.
    VelmoEngine_Camera_set_backgroundColor(managed, background, nullptr);
    EXPECT_EQ(camera->GetBackgroundColor().g, 2.0f);
    const VelmoEngine_Color backgroundBack = VelmoEngine_Camera_get_backgroundColor(managed, nullptr);
    EXPECT_EQ(std::vector<float>({backgroundBack.r, backgroundBack.g, backgroundBack.b, backgroundBack.a}), std::vector<float>({0.25f, 2.0f, -1.0f, 0.5f}));
    const VelmoEngine_Rect rect{0.125f, 0.25f, 0.5f, 0.625f};
    VelmoEngine_Camera_set_rect(managed, rect, nullptr);
    const VelmoEngine_Rect rectBack = VelmoEngine_Camera_get_rect(managed, nullptr);
    EXPECT_EQ(std::vector<float>({rectBack.m_XMin, rectBack.m_YMin, rectBack.m_Width, rectBack.m_Height}), std::vector<float>({0.125f, 0.25f, 0.5f, 0.625f}));
    // The pixel rect is the viewport on the 640 x 480 target, and a pixel rect set becomes the viewport.
    const VelmoEngine_Rect pixels = VelmoEngine_Camera_get_pixelRect(managed, nullptr);
    // Worked from the viewport set above: x 0.125 * 640 = 80, y 0.25 * 480 = 120, width 0.5 * 640
    // = 320, height 0.625 * 480 = 300.
    EXPECT_EQ(std::vector<float>({pixels.m_XMin, pixels.m_YMin, pixels.m_Width, pixels.m_Height}), std::vector<float>({80.0f, 120.0f, 320.0f, 300.0f}));
    // The way back divides by the target size: y 240 / 480 = 0.5 and width 320 / 640 = 0.5.
    VelmoEngine_Camera_set_pixelRect(managed, VelmoEngine_Rect{0.0f, 240.0f, 320.0f, 240.0f}, nullptr);
    EXPECT_EQ(camera->GetNormalizedViewportRect().y, 0.5f);
    EXPECT_EQ(camera->GetNormalizedViewportRect().width, 0.5f);

    EXPECT_EQ(VelmoEngine_Camera_get_targetTexture(managed, nullptr), nullptr);
    RenderTexture* target = NewRenderTexture();
    camera->AssignTargetTexture(target);
    // The getter must return the very wrapper the texture already has, because managed code
    // compares references.
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_Camera_get_targetTexture(managed, nullptr)), ScriptingWrapperForObject(target));

    // A destroyed camera's wrapper raises like a null one.
    DestroyObjectChecked(camera, false);
    EXPECT_EQ(Raised([&] { VelmoEngine_Camera_get_rect(managed, nullptr); }), kNullReference);
    EXPECT_EQ(Raised([&] { VelmoEngine_Camera_set_orthographicSize(managed, 1.0f, nullptr); }), kNullReference);
}

// Covers the conversions with numbers that can be checked by hand: without perspective, x and y do
// not depend on depth.
TEST_F(CameraBindingsTest, OrthographicScreenPointsLandOnTheCameraPlaneAndAFailedConversionIsZero)
{
    Camera* camera = NewCamera();
    camera->AssignOrthographic(true);
    camera->AssignOrthographicSize(5.0f);
    // The near plane is moved off zero so that the cases show where depth is counted from: a point
    // of depth 0 lands at z = -10, the camera's own plane, and not at -9.7.
    camera->AssignNearClip(0.3f);
    static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())->SetLocalTRS(Vector3f(2, 3, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    VelmoEngine_Camera* managed = ManagedCamera(camera);
    struct Case
    {
        VelmoEngine_Vector3 screen;
        // For the last case, 288 is 48 pixels above the centre row 240, and 48 * 10 / 480 = 1, so
        // y is 3 + 1 = 4; depth 4 gives z = -10 + 4 = -6. For the lower left corner, x is 2 -
        // 6.667 = -4.667 and y is 3 - 5 = -2.
        VelmoEngine_Vector3 world;
    };
    // Size 5 spans 10 units over 480 pixels; the camera's plane is z = -10, depth adds along +z.
    const Case cases[] = {
        {{320, 240, 0}, {2, 3, -10}},
        {{0, 0, 0}, {2 - 5 * 640.0f / 480.0f, -2, -10}},
        {{640, 480, 0}, {2 + 5 * 640.0f / 480.0f, 8, -10}},
        {{320, 288, 4}, {2, 4, -6}},
    };
    for (const Case& c : cases)
    {
        const VelmoEngine_Vector3 world = VelmoEngine_Camera_ScreenToWorldPoint(managed, c.screen, nullptr);
        EXPECT_NEAR(world.x, c.world.x, 1e-4f) << c.screen.x << "," << c.screen.y << "," << c.screen.z;
        EXPECT_NEAR(world.y, c.world.y, 1e-4f) << c.screen.x << "," << c.screen.y << "," << c.screen.z;
        EXPECT_NEAR(world.z, c.world.z, 1e-4f) << c.screen.x << "," << c.screen.y << "," << c.screen.z;
    }
    // x is 160 / 640 and y is 360 / 480; the depth passes through unscaled.
    const VelmoEngine_Vector3 viewport = VelmoEngine_Camera_ScreenToViewportPoint(managed, VelmoEngine_Vector3{160, 360, 7}, nullptr);
    EXPECT_FLOAT_EQ(viewport.x, 0.25f);
    EXPECT_FLOAT_EQ(viewport.y, 0.75f);
    EXPECT_FLOAT_EQ(viewport.z, 7.0f);

    // No target yet (a camera that has not drawn): nothing converts, and the result is the zero vector.
    camera->AssignTargetSize(0, 0);
    // The point has a depth of 5, so a zero z shows that the whole result is cleared and no input
    // component leaks through.
    const VelmoEngine_Vector3 failed = VelmoEngine_Camera_ScreenToWorldPoint(managed, VelmoEngine_Vector3{320, 240, 5}, nullptr);
    EXPECT_EQ(std::vector<float>({failed.x, failed.y, failed.z}), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(Raised([] { VelmoEngine_Camera_ScreenToWorldPoint(nullptr, VelmoEngine_Vector3{}, nullptr); }), kNullReference);
}

TEST_F(CameraBindingsTest, ScreenPointToRayIgnoresTheDepthOfThePoint)
{
    Camera* camera = NewCamera();
    camera->AssignFieldOfView(60.0f);
    VelmoEngine_Camera* managed = ManagedCamera(camera);
    // The two rays differ only in the depth of the screen point, 0 against 55, and both must equal
    // the engine's ray, which is asked for with x and y alone.
    const VelmoEngine_Ray nearRay = VelmoEngine_Camera_ScreenPointToRay(managed, VelmoEngine_Vector3{100, 400, 0}, nullptr);
    const VelmoEngine_Ray deepRay = VelmoEngine_Camera_ScreenPointToRay(managed, VelmoEngine_Vector3{100, 400, 55}, nullptr);
    const Ray engine = camera->ScreenPointToRay(100, 400);
    for (const VelmoEngine_Ray& ray : {nearRay, deepRay})
    {
        EXPECT_EQ(ray.m_Origin.x, engine.m_Origin.x);
        EXPECT_EQ(ray.m_Origin.y, engine.m_Origin.y);
        EXPECT_EQ(ray.m_Origin.z, engine.m_Origin.z);
        EXPECT_EQ(ray.m_Direction.x, engine.m_Direction.x);
        EXPECT_EQ(ray.m_Direction.y, engine.m_Direction.y);
        EXPECT_EQ(ray.m_Direction.z, engine.m_Direction.z);
    }
    // Through the upper left of the picture, from the near plane in front of the camera.
    EXPECT_LT(nearRay.m_Direction.x, 0.0f);
    // The point (100, 400) is left of the centre column 320 and above the centre row 240, as
    // screen y counts upward from the bottom.
    EXPECT_GT(nearRay.m_Direction.y, 0.0f);
    EXPECT_GT(nearRay.m_Origin.z, 0.0f);
}

TEST_F(CameraBindingsTest, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    // The lookup has to recognise this number as the main camera's tag; NewCamera's default of 0
    // leaves a camera untagged for this purpose.
    const uint16_t kMainCameraTag = 5;
    EXPECT_EQ(VelmoEngine_Camera_get_main(nullptr), nullptr);
    Camera* untagged = NewCamera();
    Camera* tagged = NewCamera(kMainCameraTag);
    // Without this check the comparison below could pass with null on both sides.
    ASSERT_NE(ManagedCamera(tagged), nullptr);
    EXPECT_EQ(VelmoEngine_Camera_get_main(nullptr), ManagedCamera(tagged));
    // Disabled, the only tagged camera is no main camera, though an untagged one is enabled.
    tagged->SetEnabled(false);
    EXPECT_TRUE(untagged->GetEnabled());
    EXPECT_EQ(VelmoEngine_Camera_get_main(nullptr), nullptr);
    Camera* second = NewCamera(kMainCameraTag);
    // The disabled tagged camera still exists and was created earlier, so the search has to pass
    // over it and go on to the next one.
    EXPECT_EQ(VelmoEngine_Camera_get_main(nullptr), ManagedCamera(second));
}

// The camera with a texture target is created first and yet expected last, which separates the
// screen-first order from plain creation order.
TEST_F(CameraBindingsTest, AllCamerasFillsScreenCamerasFirstAndRefusesAShortArray)
{
    Camera* offScreen = NewCamera();
    offScreen->AssignTargetTexture(NewRenderTexture());
    Camera* first = NewCamera();
    Camera* second = NewCamera();
    Camera* disabled = NewCamera();
    disabled->SetEnabled(false);
    // Cameras drawing into textures count as well; a disabled one is no camera that renders.
    ASSERT_EQ(VelmoEngine_Camera_get_allCamerasCount(nullptr), 3);

    ScriptingArrayPtr exact = CameraArray(3);
    EXPECT_EQ(AllCameras(exact), 3);
    EXPECT_EQ(Element(exact, 0), ScriptingWrapperForObject(first));
    EXPECT_EQ(Element(exact, 1), ScriptingWrapperForObject(second));
    EXPECT_EQ(Element(exact, 2), ScriptingWrapperForObject(offScreen));

    // A longer array keeps what lies past the last camera.
    ScriptingArrayPtr longer = CameraArray(5);
    // The marker is the disabled camera's wrapper, which the fill itself would never store, so
    // finding it afterwards proves that slot 4 was not touched.
    ScriptingArraySetObject(longer, 4, ScriptingWrapperForObject(disabled));
    EXPECT_EQ(AllCameras(longer), 3);
    EXPECT_EQ(Element(longer, 2), ScriptingWrapperForObject(offScreen));
    EXPECT_EQ(Element(longer, 3), nullptr);
    EXPECT_EQ(Element(longer, 4), ScriptingWrapperForObject(disabled));

    // One short: refused, and nothing written.
    ScriptingArrayPtr shortArray = CameraArray(2);
    // Three cameras do not fit into two slots. The length is checked before the first write, so
    // the caller never sees a partly filled array.
    EXPECT_EQ(Raised([&] { AllCameras(shortArray); }),
              "ArgumentException: Passed in array to fill with cameras is to small to hold the number of cameras. Use "
              "Camera.allCamerasCount to get the needed size.");
    EXPECT_EQ(Element(shortArray, 0), nullptr);
    EXPECT_EQ(Element(shortArray, 1), nullptr);
    // A null array is refused with a different text from that of a null camera, so kNullReference
    // does not fit here.
    EXPECT_EQ(Raised([&] { AllCameras(nullptr); }), "NullReferenceException: (null)");
}
} // namespace
