// On Mesa: a perspective camera on the deferred shading path over a cube of the content's lit shader, drawn into a
// 96 x 48 render texture with the content's deferred shading shader. The camera events of the loop come in their
// order, the built-in temporaries go back to the pool, and a deferred shader that is missing or has too few passes
// leaves the camera drawing forward with the graphics settings' message. The reflections run between the G-buffer and
// the lights; what each probe or the sky reached is read from the reflections target's alpha as its drawing ends.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredReflectionsPass.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/DeferredGLTestWorld.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

namespace
{
// The world's target size, for the free functions below.
constexpr int kDeferredShadingWidth = 96, kDeferredShadingHeight = 48;
std::vector<int> g_Events;
// The reflections target's alpha at the picture's centre and corner, read as its drawing ends (event 22).
int g_ReflectionCentreAlpha = -1, g_ReflectionCornerAlpha = -1;

// The alpha of the bound colour target at a pixel.
int BoundTargetAlpha(int x, int y)
{
    uint8_t pixel[4] = {};
    ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
    return GetGfxDevice().ReadbackImage(image, x, y, 1, 1, 0, 0) ? pixel[3] : -2;
}

// "velmo_LightmapFade" as the G-buffer begins (event 4) and as the lights begin (event 6).
Vector4f g_FadeAtGBuffer, g_FadeAtLights;
DepthNormalsSeen g_DepthNormals;
// The same texture once the forward loop has drawn the leftovers and the transparent records (event 17).
DepthNormalsSeen g_DepthNormalsAfterForward;
LightsDepthSeen g_Depth;

void RecordEvent(Camera& camera, int event)
{
    g_Depth.Record(camera, event);
    // The deferred loop's events and the forward opaque one that follows it.
    if ((event >= 4 && event <= 9) || event == 21 || event == 22 || event == 10)
        g_Events.push_back(event);
    if (event == kCameraEventBeforeGBuffer)
        g_FadeAtGBuffer = DeviceBuiltinVector("velmo_LightmapFade");
    if (event == kCameraEventBeforeLighting)
        g_FadeAtLights = DeviceBuiltinVector("velmo_LightmapFade");
    if (event == 10)
        g_DepthNormals.Record(kDeferredShadingWidth, kDeferredShadingHeight);
    if (event == kCameraEventAfterForwardAlpha)
        g_DepthNormalsAfterForward.Record(kDeferredShadingWidth, kDeferredShadingHeight);
    if (event == kCameraEventAfterReflections)
    {
        g_ReflectionCentreAlpha = BoundTargetAlpha(kDeferredShadingWidth / 2, kDeferredShadingHeight / 2);
        g_ReflectionCornerAlpha = BoundTargetAlpha(1, 1);
    }
}

// The frame's reflection probes for the loop, in place of the lighting module's.
std::vector<DeferredReflectionProbe> g_Probes;
DeferredDefaultReflection g_Sky;
void CollectNoLights(dynamic_array<DeferredLight>& lights)
{
    lights.resize_uninitialized(0);
}
void SetupNoPass(GfxDevice&, ShaderKeywordSet&, const DeferredLight&) {}
void CollectProbes(dynamic_array<DeferredReflectionProbe>& probes, DeferredDefaultReflection& sky)
{
    probes.resize_uninitialized(0);
    for (const DeferredReflectionProbe& probe : g_Probes)
        probes.push_back(probe);
    sky = g_Sky;
}
const DeferredLightingHooks kProbeHooks = {&CollectNoLights, &SetupNoPass, &CollectProbes};

// The built-in resources with one object, the probes' box "Cube.fbx" (none when null), for the length of a scope.
class BuiltinCubeScope
{
public:
    explicit BuiltinCubeScope(Mesh* cube) : m_Saved(GetPlayerStartupHooks())
    {
        s_CubeID = cube != nullptr ? cube->GetInstanceID() : 0;
        m_Hooks = m_Saved;
        m_Hooks.instanceIDForFileObject = [](const char*, int64_t local) { return local == 10202 ? s_CubeID : 0; };
        SetPlayerStartupHooks(&m_Hooks);
        BuiltinResourceManagerInstance().BuildBuiltinResourceList();
    }
    ~BuiltinCubeScope()
    {
        BuiltinResourceManagerInstance().Reset();
        SetPlayerStartupHooks(&m_Saved);
    }

private:
    static inline int32_t s_CubeID = 0;
    PlayerStartupHooks m_Saved;
    PlayerStartupHooks m_Hooks;
};

class DeferredShadingGLTest : public DeferredGLTestWorld
{
protected:
    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        // The device keeps the shaders' deferred passes only when it can shade deferred.
        savedDeferred = GraphicsCapsInstance().hasDeferredShading;
        GraphicsCapsInstance().hasDeferredShading = true;
        g_Events.clear();
        GetCameraCallbackLists().cameraEvent.Register(&RecordEvent);
        KeptContentShader("BlitCopy.json", "Hidden/BlitCopy");
        KeptContentShader("Internal-StencilWrite.json", "Hidden/Internal-StencilWrite");
        deferredShader = KeptContentShader("Internal-DeferredShading.json");
        settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading).m_Shader = PPtr<Shader>(deferredShader);
        reflectionsShader = KeptContentShader("Internal-DeferredReflections.json");
        savedHooks = GetDeferredLightingHooks();
        g_Probes.clear();
        g_Sky = DeferredDefaultReflection();
        g_ReflectionCentreAlpha = g_ReflectionCornerAlpha = -1;
        g_FadeAtGBuffer = g_FadeAtLights = Vector4f(-1, -1, -1, -1);
        g_DepthNormals = DepthNormalsSeen();
        g_DepthNormalsAfterForward = DepthNormalsSeen();
        g_Depth = LightsDepthSeen();
        MakeSceneObjects();
    }
    void TearDown() override
    {
        GetCameraCallbackLists().cameraEvent.Unregister(&RecordEvent);
        SetDeferredLightingHooks(savedHooks);
        CameraGLTestWorld::TearDown();
        GraphicsCapsInstance().hasDeferredShading = savedDeferred;
    }

    // The camera on the deferred shading path.
    Camera* AddCamera() { return AddCameraOnPath(kRenderPathDeferred, false); }
    // Renders the frame's cameras; the messages logged on the way.
    std::vector<std::string> RenderFrame()
    {
        LogCapture::Log().clear();
        g_Events.clear();
        RenderCamerasForDisplay(*device, 0);
        return LogCapture::Log();
    }

    void UseReflections(int mode)
    {
        BuiltinShaderSettings& reflections = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections);
        reflections.m_Shader = PPtr<Shader>(reflectionsShader);
        reflections.m_Mode = mode;
    }

    bool savedDeferred = false;
    const DeferredLightingHooks* savedHooks = nullptr;
    Shader* deferredShader = nullptr;
    Shader* reflectionsShader = nullptr;
};
}  // namespace

TEST_F(DeferredShadingGLTest, TheLoopsEventsComeInOrderAndTheTemporariesGoBack)
{
    AddCube();
    Camera* camera = AddCamera();
    ASSERT_EQ(kRenderPathDeferred, camera->GetEffectiveRenderingPath());
    const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    // G-buffer, lighting, final pass, then the forward opaque stage.
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8, 9, 10}), g_Events);
    EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
    // The next frame reuses the pool's textures: none is made again.
    const int created = TempRenderTexturePool::Instance().GetCreatedCount();
    RenderFrame();
    EXPECT_EQ(created, TempRenderTexturePool::Instance().GetCreatedCount());
    EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
}

TEST_F(DeferredShadingGLTest, AnEmptySceneStillRunsTheGBufferAndLightingEvents)
{
    AddCamera();
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8, 9, 10}), g_Events);
}

TEST_F(DeferredShadingGLTest, InHDRTheFinalPassEventsRunWithoutADecode)
{
    for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
        settings->GetTierSettings(tier).useHDR = true;
    AddCube();
    Camera* camera = AddCamera();
    camera->AssignAllowHDR(true);
    const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8, 9, 10}), g_Events);
    EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
}

TEST_F(DeferredShadingGLTest, AnUnusableDeferredShaderLeavesTheCameraDrawingForward)
{
    Shader* onePass = KeptContentShader("BlitCopyDepth.json");
    struct Case
    {
        const char* what;
        Shader* shader;
        const char* message;
    };
    const Case cases[] = {{"no deferred shader", nullptr, nullptr},
                          {"a shader of one pass", onePass, "This custom render path shader needs to have at least 2 passes."}};
    for (const Case& c : cases)
    {
        settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading).m_Shader = PPtr<Shader>(c.shader);
        if (gameObjects.empty())
        {
            AddCube();
            AddCamera();
        }
        const std::vector<std::string> messages = RenderFrame();
        // No deferred event: the opaque records went through the forward loop.
        EXPECT_EQ((std::vector<int>{10}), g_Events) << c.what;
        if (c.message == nullptr)
        {
            EXPECT_TRUE(messages.empty()) << c.what;
        }
        else
        {
            EXPECT_NE(messages.end(), std::find_if(messages.begin(), messages.end(),
                                                   [&](const std::string& m) { return m.find(c.message) != std::string::npos; }))
                << c.what;
        }
    }
}

TEST_F(DeferredShadingGLTest, WithoutItsGBufferTheLoopLeavesEveryRecordToTheForwardLoop)
{
    // Outside a camera stack no built-in temporary can be had: the loop reports that it drew nothing deferred, so
    // the driver draws the records forward instead of dropping them.
    Camera* camera = AddCamera();
    ASSERT_EQ(nullptr, GetCurrentStackState());
    CullResults results;
    dynamic_array<int32_t> forward(kMemTempAlloc);
    forward.push_back(7);
    g_Events.clear();
    EXPECT_FALSE(RunDeferredShading(*device, *camera, results, 0, 0, forward));
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(1u, forward.size());
}

TEST_F(DeferredShadingGLTest, ReflectionsRunBetweenTheGBufferAndTheLightsWhenTheirSettingIsOn)
{
    AddCube();
    AddCamera();
    struct Case
    {
        const char* what;
        bool shader;
        int mode;
        std::vector<int> events;
    };
    const Case cases[] = {{"on", true, 1, {4, 5, 21, 22, 6, 7, 8, 9, 10}},
                          {"mode 0", true, 0, {4, 5, 6, 7, 8, 9, 10}},
                          {"no shader", false, 1, {4, 5, 6, 7, 8, 9, 10}}};
    for (const Case& c : cases)
    {
        UseReflections(c.mode);
        if (!c.shader)
            settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader = PPtr<Shader>();
        const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
        for (const std::string& message : RenderFrame())
            ADD_FAILURE() << c.what << ": " << message;
        EXPECT_EQ(c.events, g_Events) << c.what;
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount()) << c.what;
    }
}

TEST_F(DeferredShadingGLTest, ProbesDrawOverTheGBufferOnlyWhereTheirBoxesReach)
{
    // The cube (2 across at the origin) fills the picture's centre; the corner is background. A probe's draw writes
    // its weight into the reflections target's alpha, so alpha 255 marks a pixel the probe reached.
    AddCube();
    AddCamera();
    UseReflections(1);
    SetDeferredLightingHooks(&kProbeHooks);
    const BuiltinCubeScope builtins(cube);
    const auto probe = [](const Vector3f& center, float half, float blend) {
        DeferredReflectionProbe p;
        p.center = center;
        p.halfExtents = Vector3f(half, half, half);
        p.blendDistance = blend;
        return p;
    };
    struct Case
    {
        const char* what;
        DeferredReflectionProbe probe;
        int centre;
    } cases[] = {
        // Between the clip planes: its volume marked, then drawn.
        {"a box around the cube", probe(Vector3f(0, 0, 0), 2.0f, 0.0f), 255},
        // Around the camera: its back faces, depth Greater.
        {"the camera inside a box", probe(Vector3f(0, 0, -8), 9.0f, 0.5f), 255},
        // A box beside the cube covers none of its pixels.
        {"a box off to the side", probe(Vector3f(30, 0, 0), 2.0f, 0.0f), 0},
    };
    for (const Case& c : cases)
    {
        g_Probes.assign(1, c.probe);
        // With a resource list in place, materials look for the error shader this world does not have.
        for (const std::string& message : RenderFrame())
            if (message.find("Internal-ErrorShader.shader") == std::string::npos)
                ADD_FAILURE() << c.what << ": " << message;
        // No default reflection: the probe is still drawn, the sky quad is not (the background stays clear).
        EXPECT_EQ(c.centre, g_ReflectionCentreAlpha) << c.what;
        EXPECT_EQ(0, g_ReflectionCornerAlpha) << c.what;
    }
}

TEST_F(DeferredShadingGLTest, ABrokenReflectionsSetupSkipsWhatItCannotDraw)
{
    AddCube();
    AddCamera();
    SetDeferredLightingHooks(&kProbeHooks);
    DeferredReflectionProbe around;
    around.halfExtents = Vector3f(2, 2, 2);
    g_Probes.assign(1, around);
    Shader* onePass = KeptContentShader("BlitCopyDepth.json");
    struct Case
    {
        const char* what;
        bool cube;
        Shader* shader;
        const char* message;
    };
    const Case cases[] = {{"no \"Cube.fbx\"", false, reflectionsShader, "The resource Cube.fbx could not be loaded from the resource file!"},
                          {"a shader of one pass", true, onePass, nullptr}};
    for (const Case& c : cases)
    {
        UseReflections(1);
        settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader = PPtr<Shader>(c.shader);
        const BuiltinCubeScope builtins(c.cube ? cube : nullptr);
        const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
        const std::vector<std::string> messages = RenderFrame();
        // The reflections still bracket their events; what cannot be drawn is left out and the frame goes on.
        EXPECT_EQ((std::vector<int>{4, 5, 21, 22, 6, 7, 8, 9, 10}), g_Events) << c.what;
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount()) << c.what;
        for (const std::string& message : messages)
            if (message.find("Internal-ErrorShader.shader") == std::string::npos && (c.message == nullptr || message.find(c.message) == std::string::npos))
                ADD_FAILURE() << c.what << ": " << message;
        if (c.message != nullptr)
        {
            EXPECT_NE(messages.end(), std::find_if(messages.begin(), messages.end(),
                                                   [&](const std::string& m) { return m.find(c.message) != std::string::npos; }))
                << c.what;
            // No box: nothing reached the reflections target.
            EXPECT_EQ(0, g_ReflectionCentreAlpha) << c.what;
        }
    }
}

TEST_F(DeferredShadingGLTest, TheDefaultReflectionCoversTheGBufferPixelsOnly)
{
    AddCube();
    AddCamera();
    UseReflections(1);
    SetDeferredLightingHooks(&kProbeHooks);
    RenderTexture* sky = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    made.push_back(sky);
    sky->AssignWidth(16);
    sky->AssignHeight(16);
    sky->AssignDimension(kRTDimensionCube);
    sky->PostLoad(0);
    ASSERT_TRUE(sky->Create());
    g_Sky.textureID = sky->GetTextureID();
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    // The sky's quad reaches every surface the G-buffer drew (weight 1), never the background.
    EXPECT_EQ(255, g_ReflectionCentreAlpha);
    EXPECT_EQ(0, g_ReflectionCornerAlpha);
}

TEST_F(DeferredShadingGLTest, TheGBufferReadsTheFadesScaleAndOffsetAndTheLightsTheWholeFade)
{
    // The default quality level: shadow distance 15 under the far plane, stable fit. The 30-degree camera's fade sphere
    // sits a third of the distance ahead (radius 10), the fade starting a fifth of the distance before its end.
    ASSERT_FLOAT_EQ(15.0f, QualitySettingsInstance()->GetCurrent().shadowDistance);
    ASSERT_EQ(1, QualitySettingsInstance()->GetCurrent().shadowProjection);
    AddCube();
    AddCamera();
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    const float scale = 1.0f / 3.0f, offset = -7.0f / 3.0f;
    const Vector4f expected[2] = {Vector4f(scale, offset, 1.0f, 1.0f), Vector4f(scale, offset, 15.0f, 10.0f)};
    const Vector4f seen[2] = {g_FadeAtGBuffer, g_FadeAtLights};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected[i][c], seen[i][c], 1e-4f) << (i == 0 ? "G-buffer" : "lights") << " component " << c;
    const Vector4f centre = DeviceBuiltinVector("velmo_ShadowFadeCenterAndType");
    EXPECT_NEAR(0.0f, centre.x, 1e-4f);
    EXPECT_NEAR(-5.0f, centre.z, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, centre.w);
}

TEST_F(DeferredShadingGLTest, ADepthNormalsCameraCombinesItsTextureFromTheGBuffer)
{
    KeptContentShader("Internal-CombineDepthNormals.json", "Hidden/Internal-CombineDepthNormals");
    AddCube();
    Camera* camera = AddCamera();
    camera->AssignDepthTextureMode(2);
    const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    EXPECT_EQ("Camera DepthNormals", g_DepthNormals.name);
    EXPECT_NE(0, g_DepthNormals.textureID);
    EXPECT_EQ(g_DepthNormals.textureID, g_DepthNormals.global);
    // The cube's face looks straight at the camera: its view normal encodes to (0.5, 0.5); its depth lies short of
    // the far plane. Where nothing was drawn the clear stays.
    EXPECT_NEAR(128, g_DepthNormals.centre[0], 2);
    EXPECT_NEAR(128, g_DepthNormals.centre[1], 2);
    EXPECT_LT(g_DepthNormals.centre[2], 255);
    EXPECT_EQ((std::vector<int>{128, 128, 255, 255}),
              (std::vector<int>{g_DepthNormals.corner[0], g_DepthNormals.corner[1], g_DepthNormals.corner[2], g_DepthNormals.corner[3]}));
    EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
}

// A record the G-buffer cannot draw (its material turns the deferred pass off) is drawn by the forward loop and then
// added to the combined depth-normals texture by the depth-normals shader over the camera's depth; with that shader's
// mode 0 it stays out, as the combine left it.
TEST_F(DeferredShadingGLTest, TheForwardLeftoversJoinTheDepthNormalsTexture)
{
    KeptContentShader("Internal-CombineDepthNormals.json", "Hidden/Internal-CombineDepthNormals");
    BuiltinShaderSettings& depthNormals = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    depthNormals.m_Shader = PPtr<Shader>(KeptContentShader("Internal-DepthNormals.json"));
    const_cast<SharedMaterialData*>(material->GetSharedData())->m_DisabledPasses.push_back(ShaderTagNames::LightModeTagIds()[kDeferredPassType]);
    AddCube();
    Camera* camera = AddCamera();
    camera->AssignDepthTextureMode(2);
    for (int mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        depthNormals.m_Mode = mode;
        const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
        for (const std::string& message : RenderFrame())
            ADD_FAILURE() << message;
        // The combine saw no G-buffer pixel of the cube.
        EXPECT_EQ((std::vector<int>{128, 128, 255, 255}),
                  (std::vector<int>{g_DepthNormals.centre[0], g_DepthNormals.centre[1], g_DepthNormals.centre[2], g_DepthNormals.centre[3]}));
        ASSERT_EQ("Camera DepthNormals", g_DepthNormalsAfterForward.name);
        const uint8_t* centre = g_DepthNormalsAfterForward.centre;
        if (mode == 1)
        {
            // The face towards the camera, short of the far plane.
            EXPECT_NEAR(128, centre[0], 2);
            EXPECT_NEAR(128, centre[1], 2);
            EXPECT_LT(centre[2], 255);
        }
        else
            EXPECT_EQ((std::vector<int>{128, 128, 255, 255}), (std::vector<int>{centre[0], centre[1], centre[2], centre[3]}));
        const uint8_t* corner = g_DepthNormalsAfterForward.corner;
        EXPECT_EQ((std::vector<int>{128, 128, 255, 255}), (std::vector<int>{corner[0], corner[1], corner[2], corner[3]}));
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
    }
    depthNormals.m_Shader = PPtr<Shader>();
}

TEST_F(DeferredShadingGLTest, WithoutTheCombineShaderOrTheModeBitNoDepthNormalsTextureIsMade)
{
    // No "Hidden/Internal-CombineDepthNormals" listed: the mode bit asks in vain, and nothing is logged.
    AddCube();
    Camera* camera = AddCamera();
    camera->AssignDepthTextureMode(2);
    for (const std::string& message : RenderFrame())
        ADD_FAILURE() << message;
    EXPECT_EQ("", g_DepthNormals.name);
    // With the shader but without the bit, none either.
    KeptContentShader("Internal-CombineDepthNormals.json", "Hidden/Internal-CombineDepthNormals");
    camera->AssignDepthTextureMode(1);
    RenderFrame();
    EXPECT_EQ("", g_DepthNormals.name);
}

TEST_F(DeferredShadingGLTest, TheLightsReadADepthCopyOnlyWhereTheDeviceCanCopyDepth)
{
    // OpenGL ES 3 and desktop OpenGL copy the depth after the G-buffer; OpenGL ES 2 and Metal keep the camera's depth
    // texture. Either way the combined depth-normals texture sees the same depth, and after the loop the camera's own
    // depth texture is published again.
    KeptContentShader("Internal-CombineDepthNormals.json", "Hidden/Internal-CombineDepthNormals");
    AddCube();
    Camera* camera = AddCamera();
    camera->AssignDepthTextureMode(2);
    const int savedRenderer = device->GetRenderer();
    int referenceDepth = -1;
    for (const auto& [renderer, copied] : {std::pair<int, bool>{11, true}, {17, true}, {8, false}, {16, false}})
    {
        SCOPED_TRACE(renderer);
        device->SetRenderer(renderer);
        const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
        const std::vector<std::string> log = RenderFrame();
        device->SetRenderer(savedRenderer);
        for (const std::string& message : log)
            ADD_FAILURE() << message;
        ASSERT_GT(g_Depth.own, 0);
        EXPECT_EQ(copied ? "Deferred Depth" : "", g_Depth.copyName);
        EXPECT_EQ(copied ? g_Depth.copy : g_Depth.own, g_Depth.atLights);
        EXPECT_EQ(g_Depth.own, g_Depth.afterLoop);
        EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
        if (referenceDepth < 0)
            referenceDepth = g_DepthNormals.centre[2];
        EXPECT_LT(g_DepthNormals.centre[2], 255);
        EXPECT_NEAR(referenceDepth, g_DepthNormals.centre[2], 1);
    }
}
