// On Mesa: a forward camera asking for motion vectors over a cube of the content's lit shader (which has its own
// "MotionVectors" pass), with the content's motion vector shader as graphics settings record 5. Which records get an
// entry (by their renderer's mode, whether they moved this frame and whether their shader draws its own motion), what
// "_CameraMotionVectorsTexture" holds where the cube or the camera moved and where nothing did, and what keeps the
// loop from running (no depth bit, a shader with too few passes or without an object pass).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/MotionVectorLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/Tests/DeferredGLTestWorld.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int kMotionVectorWidth = 96, kMotionVectorHeight = 48;
int32_t g_Frame = 1;
int32_t FrameCount()
{
    return g_Frame;
}
const EngineClockHooks kClocks = {nullptr, nullptr, nullptr, &FrameCount};

// As the opaque image effects begin (after the loop): the stack's motion temporary, the global texture, and the
// motion texture copied into an 8-bit texture (red and green: the motion clamped to 0..1) read at two pixels.
RenderTexture* g_Readable = nullptr;
bool g_HadMotionTexture = false;
int32_t g_GlobalMotion = -1, g_MotionTextureID = -1;
uint8_t g_AtCube[4] = {}, g_AtCorner[4] = {};
// World x = 1 on the cube's face towards the camera (9 away): 1.866 / 9 of the half width right of the centre.
constexpr int kCubeX = 58, kCubeY = kMotionVectorHeight / 2;

int32_t GlobalMotionTexture()
{
    const ShaderPropertySheet& sheet = *gPassShaderState->m_GlobalProperties;
    const int offset = sheet.FindTextureOffset(ShaderPropertyIdForName("_CameraMotionVectorsTexture"));
    return offset >= 0 ? sheet.GetTextureRecordAt(offset).textureID : 0;
}

void RecordMotion(Camera&, int event)
{
    if (event != kCameraEventBeforeImageEffectsOpaque)
        return;
    CameraStackRenderingState* stack = GetCurrentStackState();
    RenderTexture* motion = stack != nullptr ? stack->builtinTemporaries[kMotionVectorsTemporary] : nullptr;
    g_HadMotionTexture = motion != nullptr;
    g_MotionTextureID = motion != nullptr ? motion->GetTextureID() : 0;
    g_GlobalMotion = GlobalMotionTexture();
    if (motion == nullptr || g_Readable == nullptr)
        return;
    RenderTexture* bound = RenderTexture::FindActive(0);
    Blit(motion, g_Readable);
    RenderTexture::MakeActiveTarget(g_Readable);
    ImageReference cube(1, 1, 4, kTexFormatRGBA32, g_AtCube);
    ImageReference corner(1, 1, 4, kTexFormatRGBA32, g_AtCorner);
    GetGfxDevice().ReadbackImage(cube, kCubeX, kCubeY, 1, 1, 0, 0);
    GetGfxDevice().ReadbackImage(corner, 1, 1, 1, 1, 0, 0);
    RenderTexture::MakeActiveTarget(bound);
}

class MotionVectorGLTest : public DeferredGLTestWorld
{
protected:
    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        g_Frame = 1;
        SetEngineClockHooks(&kClocks);
        GetCameraCallbackLists().cameraEvent.Register(&RecordMotion);
        KeptContentShader("BlitCopy.json", "Hidden/BlitCopy");
        motionShader = KeptContentShader("Internal-MotionVectors.json");
        UseMotionShader(motionShader, 1);
        MakeSceneObjects();
        g_Readable = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(g_Readable);
        g_Readable->AssignWidth(kMotionVectorWidth);
        g_Readable->AssignHeight(kMotionVectorHeight);
        g_Readable->AssignColorFormat(kRTFormatARGB32);
        g_Readable->AssignDepthFormat(0);
        g_Readable->PostLoad(0);
    }
    void TearDown() override
    {
        GetCameraCallbackLists().cameraEvent.Unregister(&RecordMotion);
        SetEngineClockHooks(nullptr);
        g_Readable = nullptr;
        CameraGLTestWorld::TearDown();
    }
    void UseMotionShader(Shader* shader, int mode)
    {
        BuiltinShaderSettings& motion = settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
        motion.m_Shader = PPtr<Shader>(shader);
        motion.m_Mode = mode;
    }
    Camera* AddMotionCamera(uint32_t depthTextureMode)
    {
        Camera* camera = AddCameraOnPath(kRenderPathForward, false);
        camera->AssignDepthTextureMode(depthTextureMode);
        return camera;
    }
    MeshRenderer* CubeRenderer(size_t i = 0) { return gameObjects[i]->FindComponent<MeshRenderer>(); }
    void MoveTo(GameObject* go, const Vector3f& position)
    {
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1),
                                                                            go->FindComponent<Camera>() != nullptr ? Vector3f(1, 1, 1) : Vector3f(2, 2, 2));
    }
    // One frame: its draw, then its end (last frame's camera matrix becomes the previous one), the next frame begun.
    std::vector<std::string> RenderFrame(Camera* camera)
    {
        LogCapture::Log().clear();
        g_HadMotionTexture = false;
        g_GlobalMotion = g_MotionTextureID = -1;
        globalBefore = GlobalMotionTexture();
        for (uint8_t* pixel : {g_AtCube, g_AtCorner})
            std::fill(pixel, pixel + 4, uint8_t(0xEE));
        RenderCamerasForDisplay(*device, 0);
        camera->AdvanceViewProjectionHistory();
        ++g_Frame;
        return LogCapture::Log();
    }

    Shader* motionShader = nullptr;
    // "_CameraMotionVectorsTexture" as the frame began.
    int32_t globalBefore = -1;
};
}  // namespace

TEST_F(MotionVectorGLTest, RecordsGetAnEntryByTheirModeTheirMotionAndTheirOwnPass)
{
    // A hand-made culling result over the cube's renderer, its mode, motion and material set per case.
    Material* plain = Material::NewForShader(KeptContentShader("Tests-PrePassColor.json"));
    made.push_back(plain);
    AddCube();
    MeshRenderer* renderer = CubeRenderer();
    int32_t builtinPass = -1;
    Material* builtin = MotionVectorMaterial(builtinPass);
    ASSERT_NE(nullptr, builtin);
    EXPECT_EQ(0, builtinPass);
    struct Case
    {
        const char* what;
        int mode;
        int movedFramesAgo;  // 0: this frame, 1: the last frame, -1: never
        bool ownPass;
        bool entry;
        bool lastPositions = false;  // the node's vertices moved
    };
    const Case cases[] = {
        {"camera motion only, moved", kMotionVectorsCameraOnly, 0, true, false},
        {"per object, unmoved", kMotionVectorsPerObject, -1, false, false},
        {"per object, moved this frame", kMotionVectorsPerObject, 0, false, true},
        {"per object, moved last frame only", kMotionVectorsPerObject, 1, false, false},
        {"no motion forced, unmoved", kMotionVectorsForceNone, -1, false, true},
        {"per object, unmoved, its own pass", kMotionVectorsPerObject, -1, true, true},
        {"per object, unmoved, its vertices moved", kMotionVectorsPerObject, -1, false, true, true},
        {"camera motion only, its vertices moved", kMotionVectorsCameraOnly, -1, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Frame += 5;
        renderer->SetPackedSetting(Renderer::kMotionVectorsShift, 3, uint32_t(c.mode));
        if (c.movedFramesAgo >= 0)
        {
            g_Frame -= c.movedFramesAgo;
            MoveTo(gameObjects[0], Vector3f(float(g_Frame % 7), 0, 0));
            // What culling does for a moved renderer.
            renderer->BoundsChanged();
            g_Frame += c.movedFramesAgo;
        }
        CullResults results;
        RenderNode node;
        node.renderer = renderer;
        node.localToWorld = renderer->GetWorldMatrix();
        node.instanceID = renderer->GetInstanceID();
        node.hasLastPositions = c.lastPositions;
        results.nodes.nodes.push_back(node);
        Material* material = c.ownPass ? this->material : plain;
        results.records.push_back(VisibleDrawRecord{0, 0, material, 2000, 0, 0, 1.0f, Vector3f(0, 0, 0), 0});
        dynamic_array<MotionVectorEntry> entries(kMemTempAlloc);
        BuildMotionVectorEntries(results, 0, 1, *builtin, builtinPass, g_Frame, entries);
        ASSERT_EQ(c.entry ? 1u : 0u, entries.size());
        if (!c.entry)
            continue;
        // Its own pass: the record's material and the lit shader's motion pass; else the built-in one.
        EXPECT_EQ(c.ownPass ? material : builtin, entries[0].material);
        ASSERT_LE(0, entries[0].pass);
        EXPECT_EQ(kMotionVectorPassType, entries[0].material->GetShader()->GetRuntimeShader()->GetSubShader(0).passes[size_t(entries[0].pass)]->state.lightMode);
        const bool moved = c.movedFramesAgo == 0;
        EXPECT_EQ(!moved, entries[0].previousModel.m_Data[12] == node.localToWorld.m_Data[12]);
    }
}

TEST_F(MotionVectorGLTest, TheTextureHoldsTheMotionOfWhatMovedAndZeroElsewhere)
{
    AddCube();
    Camera* camera = AddMotionCamera(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    GameObject* cameraObject = gameObjects.back();
    const size_t inUse = TempRenderTexturePool::Instance().GetInUseCount();
    // The camera's history began before its target gave it its aspect: the first frame shows that change.
    RenderFrame(camera);
    for (const std::string& message : RenderFrame(camera))
        ADD_FAILURE() << message;
    ASSERT_TRUE(g_HadMotionTexture);
    EXPECT_EQ(g_MotionTextureID, g_GlobalMotion);
    EXPECT_EQ(inUse, TempRenderTexturePool::Instance().GetInUseCount());
    // Nothing moved: zero motion on the cube (drawn by its own pass) and behind it.
    EXPECT_EQ(0, g_AtCube[0]);
    EXPECT_EQ(0, g_AtCorner[0]);

    // The cube moves one unit right: about 0.104 of the picture's width (26 of 255) where it now is.
    // The cube's vertices moving half a unit (one unit of the world at its scale 2) while its transform stays: its
    // renderer's last positions give the same motion.
    dynamic_array<Vector3f> resting(kMemTempAlloc), shifted(kMemTempAlloc);
    resting.resize_uninitialized(cube->GetVertexCount());
    cube->GetPositions(resting.data());
    for (const Vector3f& p : resting)
        shifted.push_back(p + Vector3f(0.5f, 0, 0));
    struct Case
    {
        const char* what;
        int mode;
        bool moveCube;
        bool moveCamera;
        bool moveVertices;
        int cubeRed;
    };
    const Case cases[] = {
        {"the cube moved", kMotionVectorsPerObject, true, false, false, 26},
        {"the cube moved, no motion forced", kMotionVectorsForceNone, true, false, false, 0},
        {"the camera moved left", kMotionVectorsCameraOnly, false, true, false, 26},
        {"the cube's vertices moved", kMotionVectorsPerObject, false, false, true, 26},
        {"the cube's vertices moved, no motion forced", kMotionVectorsForceNone, false, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MoveTo(gameObjects[0], Vector3f(0, 0, 0));
        MoveTo(cameraObject, Vector3f(0, 0, -10));
        cube->SetVertices(resting.data(), uint32_t(resting.size()));
        CubeRenderer()->SetPackedSetting(Renderer::kMotionVectorsShift, 3, uint32_t(c.mode));
        RenderFrame(camera);
        RenderFrame(camera);
        if (c.moveCube)
            MoveTo(gameObjects[0], Vector3f(1, 0, 0));
        if (c.moveCamera)
            MoveTo(cameraObject, Vector3f(-1, 0, -10));
        if (c.moveVertices)
            cube->SetVertices(shifted.data(), uint32_t(shifted.size()));
        for (const std::string& message : RenderFrame(camera))
            ADD_FAILURE() << message;
        EXPECT_NEAR(c.cubeRed, g_AtCube[0], 2);
        EXPECT_EQ(0, g_AtCube[1]);
        // The clear far behind: the camera's sideways move shows there only as a trace.
        EXPECT_LE(g_AtCorner[0], 1);
        // A frame later nothing moved: the kept positions are this frame's, and there is no motion.
        if (c.moveVertices)
        {
            RenderFrame(camera);
            EXPECT_EQ(0, g_AtCube[0]);
        }
    }
    cube->SetVertices(resting.data(), uint32_t(resting.size()));
}

// A renderer keeps its last positions only while cameras draw motion vectors (this frame or the last), for
// per-object motion, without additional streams of its own and with a mesh of the vertex count it drew; and only for
// the frame in which its vertices moved.
TEST_F(MotionVectorGLTest, ARendererKeepsLastPositionsOnlyWhereTheyAreDrawn)
{
    AddCube();
    MeshRenderer* renderer = CubeRenderer();
    dynamic_array<Vector3f> resting(kMemTempAlloc), shifted(kMemTempAlloc), more(kMemTempAlloc);
    resting.resize_uninitialized(cube->GetVertexCount());
    cube->GetPositions(resting.data());
    for (const Vector3f& p : resting)
        shifted.push_back(p + Vector3f(0, 0.25f, 0));
    more = shifted;
    more.push_back(Vector3f(0, 0, 0));
    Mesh* streams = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    made.push_back(streams);
    streams->SetVertices(resting.data(), uint32_t(resting.size()));
    struct Case
    {
        const char* what;
        int mode;
        int drawnFramesAgo;  // when cameras last drew motion vectors
        bool ownStreams;     // the renderer has additional vertex streams
        bool sameCount;      // the moved mesh keeps its vertex count
        bool kept;
    };
    const Case cases[] = {
        {"per object, drawn this frame", kMotionVectorsPerObject, 0, false, true, true},
        {"per object, drawn last frame", kMotionVectorsPerObject, 1, false, true, true},
        {"per object, drawn two frames ago", kMotionVectorsPerObject, 2, false, true, false},
        {"camera motion only", kMotionVectorsCameraOnly, 0, false, true, false},
        {"no motion forced", kMotionVectorsForceNone, 0, false, true, false},
        {"additional streams of its own", kMotionVectorsPerObject, 0, true, true, false},
        {"another vertex count", kMotionVectorsPerObject, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cube->SetVertices(resting.data(), uint32_t(resting.size()));
        renderer->SetPackedSetting(Renderer::kMotionVectorsShift, 3, uint32_t(c.mode));
        renderer->SetAdditionalVertexStreams(c.ownStreams ? streams->GetInstanceID() : 0);
        // The resting positions drawn in one frame, the moved ones in the next.
        g_Frame += 10;
        MeshRenderer::NoteMotionVectorsDrawn(g_Frame);
        renderer->PrepareForDraw();
        ++g_Frame;
        MeshRenderer::NoteMotionVectorsDrawn(g_Frame - c.drawnFramesAgo);
        const dynamic_array<Vector3f>& moved = c.sameCount ? shifted : more;
        cube->SetVertices(moved.data(), uint32_t(moved.size()));
        renderer->PrepareForDraw();
        EXPECT_EQ(c.kept, renderer->HasLastPositionsThisFrame());
        // The next frame, the vertices still: nothing to show.
        ++g_Frame;
        renderer->PrepareForDraw();
        EXPECT_FALSE(renderer->HasLastPositionsThisFrame());
    }
    for (const std::string& message : LogCapture::Log())
        ADD_FAILURE() << message;
    renderer->SetAdditionalVertexStreams(0);
    cube->SetVertices(resting.data(), uint32_t(resting.size()));
}

TEST_F(MotionVectorGLTest, WithoutTheDepthBitOrAUsableShaderNothingIsDrawn)
{
    AddCube();
    struct Case
    {
        const char* what;
        uint32_t depthTextureMode;
        const char* shaderFile;  // null: the content's motion vector shader
        int mode;
        const char* message;     // a part of the one message logged, or null for none
    };
    const Case cases[] = {
        {"motion bit without the depth bit", kDepthTextureModeMotionVectors, nullptr, 1, nullptr},
        {"the setting's mode 0", kDepthTextureModeDepth | kDepthTextureModeMotionVectors, nullptr, 0, nullptr},
        {"a shader of two passes", kDepthTextureModeDepth | kDepthTextureModeMotionVectors, "Internal-LightPrePass.json", 1, "at least 3 passes"},
        {"no object pass", kDepthTextureModeDepth | kDepthTextureModeMotionVectors, "Skybox-6Sided.json", 1, "no \"MotionVectors\" pass"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseMotionShader(c.shaderFile != nullptr ? KeptContentShader(c.shaderFile) : motionShader, c.mode);
        Camera* camera = AddMotionCamera(c.depthTextureMode);
        const std::vector<std::string> log = RenderFrame(camera);
        EXPECT_FALSE(g_HadMotionTexture);
        EXPECT_EQ(globalBefore, g_GlobalMotion);
        if (c.message == nullptr)
            EXPECT_TRUE(log.empty()) << log.front();
        else
        {
            ASSERT_FALSE(log.empty());
            EXPECT_NE(std::string::npos, log.front().find(c.message)) << log.front();
        }
        DestroyGameObjectHierarchy(*gameObjects.back());
        gameObjects.pop_back();
    }
}
