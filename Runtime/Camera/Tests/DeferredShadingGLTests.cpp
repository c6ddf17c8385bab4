// On Mesa: a perspective camera on the deferred shading path over a cube of the content's lit shader, drawn into a
// 96 x 48 render texture with the content's deferred shading shader. The camera events of the loop come in their
// order, the built-in temporaries go back to the pool, and a deferred shader that is missing or has too few passes
// leaves the camera drawing forward with the graphics settings' message.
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
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

namespace
{
constexpr int kWidth = 96, kHeight = 48;
std::vector<int> g_Events;

void RecordEvent(Camera&, int event)
{
    // The deferred loop's events and the forward opaque one that follows it.
    if ((event >= 4 && event <= 9) || event == 21 || event == 22 || event == 10)
        g_Events.push_back(event);
}

class DeferredShadingGLTest : public CameraGLTestWorld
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
        material = Material::NewForShader(KeptContentShader("Lit-Simple.json"));
        made.push_back(material);
        material->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(0.9f, 0.5f, 0.2f, 1.0f));
        cube = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        made.push_back(cube);
        BuildCube(*cube);
        texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(texture);
        texture->AssignWidth(kWidth);
        texture->AssignHeight(kHeight);
        texture->AssignColorFormat(kRTFormatARGB32);
        texture->AssignDepthFormat(2);
        texture->PostLoad(0);
    }
    void TearDown() override
    {
        GetCameraCallbackLists().cameraEvent.Unregister(&RecordEvent);
        CameraGLTestWorld::TearDown();
        GraphicsCapsInstance().hasDeferredShading = savedDeferred;
    }

    // A perspective camera at z -10 looking along +z into the texture, on the deferred shading path.
    Camera* AddCamera()
    {
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = go->FindComponent<Camera>();
        camera->AssignOrthographic(false);
        camera->AssignFieldOfView(30.0f);
        camera->AssignClearFlags(kCameraClearSolidColor);
        camera->AssignBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        camera->AssignNormalizedRect(CameraRect{0.0f, 0.0f, 1.0f, 1.0f});
        camera->AssignTargetTexture(texture);
        camera->AssignAllowMSAA(false);
        camera->AssignAllowHDR(false);
        camera->AssignRenderingPath(kRenderPathDeferred);
        return camera;
    }
    void AddCube()
    {
        GameObject* go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
        go->FindComponent<MeshFilter>()->SetSharedMesh(cube->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, material->GetInstanceID());
        renderer->PostLoad(0);
    }
    // Renders the frame's cameras; the messages logged on the way.
    std::vector<std::string> RenderFrame()
    {
        LogCapture::Log().clear();
        g_Events.clear();
        RenderCamerasForDisplay(*device, 0);
        return LogCapture::Log();
    }

    bool savedDeferred = false;
    Shader* deferredShader = nullptr;
    Material* material = nullptr;
    Mesh* cube = nullptr;
    RenderTexture* texture = nullptr;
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
