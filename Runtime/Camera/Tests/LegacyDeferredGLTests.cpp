// On Mesa: a perspective camera on the light pre-pass path over a cube of the content's lit shader (drawn by the loop:
// its base pass stores the normal, its final pass the colour lit by the light buffer), drawn into a 96 x 48 render
// texture with the content's pre-pass lighting shader. The loop's camera events come in order, the light buffer is
// the 16 x 16 fallback without lights and the full-size one with a light, a missing legacy shader skips the lights
// and gives the final pass white (LDR) or black (HDR), a shader with a base and a final pass
// ("Tests-PrePassColor.json") reads the light buffer it was given, the shadow fade and the depth-normals combine
// reach the passes that read them, and every temporary goes back to the pool.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/LegacyDeferredLoop.h"
#include "Runtime/Camera/Tests/DeferredGLTestWorld.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
// The world's target size, for the free functions below.
constexpr int kLegacyDeferredWidth = 96, kLegacyDeferredHeight = 48;
std::vector<int> g_LegacyDeferredEvents;
// The bound target as the lights end (event 7): its name, size and the red and alpha of a pixel.
std::string g_LightTargetName;
int g_LightTargetWidth = -1, g_LightTargetHeight = -1, g_LightRed = -1, g_LightAlpha = -1;
// "_LightBuffer" as the final pass begins (event 8).
int32_t g_LightBufferTexture = -1;
// The bound target's red at the picture's centre as the final pass ends (event 9).
int g_FinalCentreRed = -1;

// "velmo_LightmapFade" as the base pass (event 4) and the final pass (event 8) begin; "velmo_Ambient" at event 4.
Vector4f g_FadeAtBase, g_FadeAtFinal, g_AmbientAtBase;
// The depth-normals texture as the forward opaque stage begins (event 10).
DepthNormalsSeen g_LegacyDeferredDepthNormals;
LightsDepthSeen g_LegacyDeferredDepth;

void RecordLegacyEvent(Camera& camera, int event)
{
    if ((event >= 4 && event <= 9) || event == 10)
        g_LegacyDeferredEvents.push_back(event);
    if (event == 4)
    {
        g_FadeAtBase = DeviceBuiltinVector("velmo_LightmapFade");
        g_AmbientAtBase = DeviceBuiltinVector("velmo_Ambient");
    }
    if (event == 8)
        g_FadeAtFinal = DeviceBuiltinVector("velmo_LightmapFade");
    if (event == 10)
        g_LegacyDeferredDepthNormals.Record(kLegacyDeferredWidth, kLegacyDeferredHeight);
    g_LegacyDeferredDepth.Record(camera, event);
    if (event == 7)
    {
        RenderTexture* active = RenderTexture::FindActive(0);
        g_LightTargetName = active != nullptr ? active->GetObjectName() : "";
        g_LightTargetWidth = active != nullptr ? active->GetWidth() : -1;
        g_LightTargetHeight = active != nullptr ? active->GetHeight() : -1;
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        if (GetGfxDevice().ReadbackImage(image, 1, 1, 1, 1, 0, 0))
        {
            g_LightRed = pixel[0];
            g_LightAlpha = pixel[3];
        }
    }
    if (event == 9)
    {
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        g_FinalCentreRed = GetGfxDevice().ReadbackImage(image, kLegacyDeferredWidth / 2, kLegacyDeferredHeight / 2, 1, 1, 0, 0) ? pixel[0] : -2;
    }
    if (event == 8 && gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
    {
        const ShaderPropertySheet& sheet = *gPassShaderState->m_GlobalProperties;
        const int offset = sheet.FindTextureOffset(ShaderPropertyIdForName("_LightBuffer"));
        g_LightBufferTexture = offset >= 0 ? sheet.GetTextureRecordAt(offset).textureID : 0;
    }
}

bool g_OneLight = false;
void CollectLights(dynamic_array<DeferredLight>& lights)
{
    lights.resize_uninitialized(0);
    if (!g_OneLight)
        return;
    DeferredLight light;
    light.type = kDeferredLightDirectional;
    light.color = ColorRGBAf(1, 1, 1, 1);
    light.main = true;
    lights.push_back(light);
}
void SetupNoLegacyPass(GfxDevice&, ShaderKeywordSet&, const DeferredLight&) {}
void CollectNoProbes(dynamic_array<DeferredReflectionProbe>& probes, DeferredDefaultReflection& sky)
{
    probes.resize_uninitialized(0);
    sky = DeferredDefaultReflection();
}
ColorRGBAf SceneAmbient()
{
    return ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
}
const DeferredLightingHooks kHooks = {&CollectLights, &SetupNoLegacyPass, &CollectNoProbes, &SceneAmbient};

class LegacyDeferredGLTest : public DeferredGLTestWorld
{
protected:
    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        savedPrePass = GraphicsCapsInstance().hasLightPrePass;
        GraphicsCapsInstance().hasLightPrePass = true;
        g_LegacyDeferredEvents.clear();
        g_OneLight = false;
        GetCameraCallbackLists().cameraEvent.Register(&RecordLegacyEvent);
        savedHooks = GetDeferredLightingHooks();
        SetDeferredLightingHooks(&kHooks);
        KeptContentShader("BlitCopy.json", "Hidden/BlitCopy");
        KeptContentShader("Internal-StencilWrite.json", "Hidden/Internal-StencilWrite");
        legacyShader = KeptContentShader("Internal-LightPrePass.json");
        settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>(legacyShader);
        MakeSceneObjects();
    }
    void TearDown() override
    {
        GetCameraCallbackLists().cameraEvent.Unregister(&RecordLegacyEvent);
        SetDeferredLightingHooks(savedHooks);
        CameraGLTestWorld::TearDown();
        GraphicsCapsInstance().hasLightPrePass = savedPrePass;
    }

    Camera* AddCamera(bool hdr)
    {
        if (hdr)
            for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
                settings->GetTierSettings(tier).useHDR = true;
        return AddCameraOnPath(kRenderPathPrePass, hdr);
    }
    std::vector<std::string> RenderFrame()
    {
        LogCapture::Log().clear();
        g_LegacyDeferredEvents.clear();
        g_LightTargetName.clear();
        g_LightTargetWidth = g_LightTargetHeight = g_LightRed = g_LightAlpha = -1;
        g_LightBufferTexture = -1;
        g_FinalCentreRed = -1;
        g_FadeAtBase = g_FadeAtFinal = g_AmbientAtBase = Vector4f(-1, -1, -1, -1);
        g_LegacyDeferredDepthNormals = DepthNormalsSeen();
        RenderCamerasForDisplay(*device, 0);
        return LogCapture::Log();
    }

    bool savedPrePass = false;
    const DeferredLightingHooks* savedHooks = nullptr;
    Shader* legacyShader = nullptr;
};
}  // namespace

TEST_F(LegacyDeferredGLTest, TheLightBufferIsTheFallbackWithoutLightsAndFullSizeWithOne)
{
    struct Case
    {
        const char* what;
        bool light;
        bool hdr;
        const char* name;
        int width, height;
        int clear;  // the light buffer's red and alpha where no light reached
    };
    // The directional light's quad covers every pixel, so only the clear of the fallback is read.
    const Case cases[] = {
        {"no light, LDR", false, false, "Fake Light Buffer", kFakeLightBufferSize, kFakeLightBufferSize, 255},
        {"no light, HDR", false, true, "Fake Light Buffer", kFakeLightBufferSize, kFakeLightBufferSize, 0},
        {"one light, LDR", true, false, "Light Buffer", kLegacyDeferredWidth, kLegacyDeferredHeight, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        g_OneLight = c.light;
        AddCube();
        Camera* camera = AddCamera(c.hdr);
        ASSERT_EQ(kRenderPathPrePass, camera->GetEffectiveRenderingPath());
        const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
        for (const std::string& message : RenderFrame())
            ADD_FAILURE() << message;
        // Base pass, lights, final pass, then the forward opaque stage that draws the cube.
        EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8, 9, 10}), g_LegacyDeferredEvents);
        EXPECT_EQ(c.name, g_LightTargetName);
        EXPECT_EQ(c.width, g_LightTargetWidth);
        EXPECT_EQ(c.height, g_LightTargetHeight);
        if (c.clear >= 0)
        {
            EXPECT_EQ(c.clear, g_LightRed);
            EXPECT_EQ(c.clear, g_LightAlpha);
        }
        EXPECT_GT(g_LightBufferTexture, 0);
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
        // The next frame borrows the same textures again: none is made.
        const int created = TempRenderTexturePool::Instance().GetCreatedCount();
        RenderFrame();
        EXPECT_EQ(created, TempRenderTexturePool::Instance().GetCreatedCount());
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
    }
}

TEST_F(LegacyDeferredGLTest, AMissingLegacyShaderSkipsTheLightsAndTheFinalPassReadsWhiteOrBlack)
{
    for (const bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        TearDown();
        SetUp();
        settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>();
        g_OneLight = true;
        AddCube();
        AddCamera(hdr);
        const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
        RenderFrame();
        // No lighting events and no light buffer: the base and final passes still run.
        EXPECT_EQ((std::vector<int>{4, 5, 8, 9, 10}), g_LegacyDeferredEvents);
        Texture2D* white = BuiltinTextures::White();
        ASSERT_NE(nullptr, white);
        EXPECT_EQ(hdr ? BuiltinTextures::BlackTextureId() : white->GetTextureID(), g_LightBufferTexture);
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
    }
}

TEST_F(LegacyDeferredGLTest, WithoutItsBaseTargetTheLoopLeavesEveryRecordToTheForwardLoop)
{
    // Outside a camera stack no built-in temporary can be had: nothing drawn, the forward list untouched.
    Camera* camera = AddCamera(false);
    ASSERT_EQ(nullptr, GetCurrentStackState());
    CullResults results;
    dynamic_array<int32_t> forward(kMemTempAlloc);
    forward.push_back(7);
    g_LegacyDeferredEvents.clear();
    EXPECT_FALSE(RunLegacyDeferred(*device, *camera, results, 0, 0, forward));
    EXPECT_TRUE(g_LegacyDeferredEvents.empty());
    EXPECT_EQ(1u, forward.size());
}

TEST_F(LegacyDeferredGLTest, TheFinalPassDrawsThePrePassRecordsLitByTheLightBuffer)
{
    // A shader with a base and a final pass: its cube is drawn by the loop, in the colour times the light buffer.
    Material* prePass = Material::NewForShader(KeptContentShader("Tests-PrePassColor.json"));
    made.push_back(prePass);
    prePass->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f));
    material = prePass;
    struct Case
    {
        const char* what;
        bool legacyShader;
        bool hdr;
        int red;  // 0.6 of white; nothing of black
    };
    const Case cases[] = {
        {"the fallback light buffer (white)", true, false, 153},
        {"no legacy shader, HDR: the black texture", false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.legacyShader)
            settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>();
        AddCube();
        AddCamera(c.hdr);
        for (const std::string& message : RenderFrame())
            ADD_FAILURE() << message;
        EXPECT_NEAR(c.red, g_FinalCentreRed, 2);
        for (GameObject* go : gameObjects)
            DestroyGameObjectHierarchy(*go);
        gameObjects.clear();
    }
}

TEST_F(LegacyDeferredGLTest, ACameraThatClearsNothingKeepsTheLastFramesDepth)
{
    // Frame 1 draws the cube at the origin; frame 2 moves it back and dims it. Clear flags 4 keeps frame 1's depth
    // through the base pass, so the moved cube stays hidden behind it; a camera that clears draws it.
    Material* prePass = Material::NewForShader(KeptContentShader("Tests-PrePassColor.json"));
    made.push_back(prePass);
    material = prePass;
    for (const bool clearsNothing : {true, false})
    {
        SCOPED_TRACE(clearsNothing ? "clear flags 4" : "solid colour");
        prePass->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(0.6f, 0.6f, 0.6f, 1.0f));
        AddCube();
        Camera* camera = AddCamera(false);
        RenderFrame();
        EXPECT_NEAR(153, g_FinalCentreRed, 2);
        if (clearsNothing)
            camera->AssignClearFlags(4);
        static_cast<Transform*>(gameObjects[0]->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
        prePass->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        RenderFrame();
        EXPECT_NEAR(clearsNothing ? 153 : 51, g_FinalCentreRed, 2);
        for (GameObject* go : gameObjects)
            DestroyGameObjectHierarchy(*go);
        gameObjects.clear();
    }
}

TEST_F(LegacyDeferredGLTest, TheBasePassReadsTheAmbientAndTheWholeFadeAndTheFinalPassTheFadesScaleAndOffset)
{
    // The default quality level (shadow distance 15, stable fit) and the 30-degree camera: the fade ends 10 from its
    // centre and starts 3 before that.
    g_OneLight = true;
    AddCube();
    AddCamera(false);
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    const float scale = 1.0f / 3.0f, offset = -7.0f / 3.0f;
    const Vector4f expected[2] = {Vector4f(scale, offset, 15.0f, 10.0f), Vector4f(scale, offset, 1.0f, 1.0f)};
    const Vector4f seen[2] = {g_FadeAtBase, g_FadeAtFinal};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected[i][c], seen[i][c], 1e-4f) << (i == 0 ? "base pass" : "final pass") << " component " << c;
    // The lighting module's ambient colour, as stored in this gamma-space project.
    EXPECT_FLOAT_EQ(0.5f, g_AmbientAtBase.y);
    EXPECT_FLOAT_EQ(0.75f, g_AmbientAtBase.z);
}

TEST_F(LegacyDeferredGLTest, ADepthNormalsCameraCombinesItsTextureFromTheBasePassNormals)
{
    KeptContentShader("Internal-CombineDepthNormals.json", "Hidden/Internal-CombineDepthNormals");
    AddCube();
    Camera* camera = AddCamera(false);
    camera->AssignDepthTextureMode(2);
    const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    EXPECT_EQ("Camera DepthNormals", g_LegacyDeferredDepthNormals.name);
    EXPECT_EQ(g_LegacyDeferredDepthNormals.textureID, g_LegacyDeferredDepthNormals.global);
    // The lit cube's base pass stores its world normal: the face towards the camera encodes to (0.5, 0.5).
    EXPECT_NEAR(128, g_LegacyDeferredDepthNormals.centre[0], 2);
    EXPECT_NEAR(128, g_LegacyDeferredDepthNormals.centre[1], 2);
    EXPECT_LT(g_LegacyDeferredDepthNormals.centre[2], 255);
    EXPECT_EQ(255, g_LegacyDeferredDepthNormals.corner[2]);
    EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
}

TEST_F(LegacyDeferredGLTest, TheLitCubeTakesTheLightThatReachesItFromTheLightBuffer)
{
    // The sun shines along +z onto the face the camera sees (N.L 1); no ambient light. The cube's red is its colour's
    // (0.9) times the light, whatever the light buffer's encoding; without the light it stays dark.
    struct Case
    {
        const char* what;
        bool light;
        bool hdr;
        int red;
    };
    const Case cases[] = {{"no light", false, false, 0}, {"the sun, LDR", true, false, 229}, {"the sun, HDR", true, true, 229}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        int32_t ambient = -1;
        ASSERT_TRUE(FindBuiltinVectorName("velmo_AmbientSky", ambient));
        device->GetBuiltinValues().GetVector(ambient) = Vector4f(0, 0, 0, 0);
        g_OneLight = c.light;
        AddCube();
        AddCamera(c.hdr);
        for (const std::string& message : RenderFrame())
            ADD_FAILURE() << message;
        // Read from the camera's target after the frame: in high dynamic range the loop draws into the stack's float
        // intermediate, which is copied there at the end.
        RenderTexture::MakeActiveTarget(texture);
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        ASSERT_TRUE(device->ReadbackImage(image, kLegacyDeferredWidth / 2, kLegacyDeferredHeight / 2, 1, 1, 0, 0));
        EXPECT_NEAR(c.red, pixel[0], 3);
    }
}

TEST_F(LegacyDeferredGLTest, TheLightsReadTheDepthTheirDeviceCanGive)
{
    // OpenGL ES 2 draws the base pass again into a depth texture of its own, OpenGL ES 3 and desktop OpenGL copy the
    // camera's depth, Metal reads the camera's depth texture; every way gives the same depth (the combined
    // depth-normals texture's depth at the cube), and after the loop the camera's own depth texture is back.
    KeptContentShader("Internal-CombineDepthNormals.json", "Hidden/Internal-CombineDepthNormals");
    struct Case
    {
        int renderer;
        const char* copyName;
        const char* baseName;
    };
    const Case cases[] = {{11, "Deferred Depth", ""}, {17, "Deferred Depth", ""}, {8, "", "Deferred BasePassDepth"}, {16, "", ""}};
    const int savedRenderer = device->GetRenderer();
    int referenceDepth = -1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        g_OneLight = true;
        AddCube();
        Camera* camera = AddCamera(false);
        camera->AssignDepthTextureMode(2);
        device->SetRenderer(c.renderer);
        const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
        const std::vector<std::string> log = RenderFrame();
        device->SetRenderer(savedRenderer);
        for (const std::string& message : log)
            ADD_FAILURE() << message;
        EXPECT_EQ(c.copyName, g_LegacyDeferredDepth.copyName);
        EXPECT_EQ(c.baseName, g_LegacyDeferredDepth.baseName);
        ASSERT_GT(g_LegacyDeferredDepth.own, 0);
        const int32_t expected = g_LegacyDeferredDepth.copy != 0 ? g_LegacyDeferredDepth.copy : g_LegacyDeferredDepth.basePass != 0 ? g_LegacyDeferredDepth.basePass : g_LegacyDeferredDepth.own;
        EXPECT_EQ(expected, g_LegacyDeferredDepth.atLights);
        EXPECT_EQ(g_LegacyDeferredDepth.own, g_LegacyDeferredDepth.afterLoop);
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
        EXPECT_LT(g_LegacyDeferredDepthNormals.centre[2], 255);
        if (referenceDepth < 0)
            referenceDepth = g_LegacyDeferredDepthNormals.centre[2];
        EXPECT_NEAR(referenceDepth, g_LegacyDeferredDepthNormals.centre[2], 1);
        for (GameObject* go : gameObjects)
            DestroyGameObjectHierarchy(*go);
        gameObjects.clear();
    }
}
