// On Mesa: cameras that draw through their stack's intermediate texture (HDR, multisampled), the full-screen
// copies and image-effect chains around it, and cameras rendered into the six faces of a cube. A camera draws an orange quad over a blue-grey
// background into a 96 x 48 render texture; the picture drawn through the intermediate and copied into
// the texture must be the picture drawn straight into it.
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraRenderToCubemap.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageEffectChain.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

namespace
{
constexpr int kWidth = 96, kHeight = 48;
const ColorRGBAf kBackground(0.2f, 0.4f, 0.6f, 1.0f);
const ColorRGBAf kQuadColor(1.0f, 0.6f, 0.2f, 1.0f);

typedef std::vector<uint8_t> Pixels;

// What the effects of a chain saw, in call order.
struct EffectCall
{
    int effect;
    RenderTexture* source;
    RenderTexture* destination;
    std::string sourceName;
};
std::vector<EffectCall> g_Calls;

template<int N>
void CopyingEffect(Velmo::Component*, RenderTexture* source, RenderTexture* destination)
{
    g_Calls.push_back(EffectCall{N, source, destination, source != nullptr ? source->GetObjectName() : ""});
    Blit(source, destination);
}

class CameraOffscreenGLTest : public CameraGLTestWorld
{
protected:
    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        g_Calls.clear();
        blitShader = KeptContentShader("BlitCopy.json", "Hidden/BlitCopy");
        // The depth copy's shader is loaded but not listed: a test lists it when it wants it found.
        blitDepthShader = KeptContentShader("BlitCopyDepth.json");
        shader = KeptContentShader("Tests-KeywordColor.json");
        ASSERT_NE(shader, nullptr);
        material = Material::NewForShader(shader);
        made.push_back(material);
        material->AssignColor(ShaderPropertyIdForName("_Color"), kQuadColor);
        quad = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        made.push_back(quad);
        BuildSpriteQuad(*quad);
        texture = MakeTexture(kRTFormatARGB32, 2);
    }
    void TearDown() override
    {
        if (device != nullptr)
            ForgetCubemapFilterMaterials();
        CameraGLTestWorld::TearDown();
    }

    RenderTexture* MakeTexture(int32_t colorFormat, int32_t depthFormat)
    {
        RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        rt->AssignWidth(kWidth);
        rt->AssignHeight(kHeight);
        rt->AssignColorFormat(colorFormat);
        rt->AssignDepthFormat(depthFormat);
        rt->PostLoad(0);
        made.push_back(rt);
        return rt;
    }

    // An orthographic camera three units high looking along +z into the texture.
    Camera* AddCamera()
    {
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = go->FindComponent<Camera>();
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(1.5f);
        camera->AssignClearFlags(kCameraClearSolidColor);
        camera->AssignBackgroundColor(kBackground);
        camera->AssignNormalizedRect(CameraRect{0.0f, 0.0f, 1.0f, 1.0f});
        camera->AssignTargetTexture(texture);
        camera->AssignAllowMSAA(false);
        camera->AssignAllowHDR(false);
        return camera;
    }

    // The quad turned by `degrees` about the view axis (edges across pixel rows when turned), off the
    // centre so that neither the rows nor the columns are symmetric.
    void AddQuad(float degrees, const Vector3f& position = Vector3f(-0.4f, 0.3f, 0.0f))
    {
        GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        const float half = degrees * 3.14159265f / 360.0f;
        static_cast<Transform*>(go->GetTransformComponent())
            ->SetLocalTRS(position, Quaternionf(0, 0, std::sin(half), std::cos(half)), Vector3f(1.6f, 1.6f, 1));
        go->FindComponent<MeshFilter>()->SetSharedMesh(quad->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, material->GetInstanceID());
        renderer->PostLoad(0);
    }

    // A quad of its own colour at `position`, turned by the Euler angles (degrees about x, y, z).
    void AddColouredQuad(const ColorRGBAf& color, const Vector3f& position, float aboutX, float aboutY)
    {
        Material* own = Material::NewForShader(shader);
        own->AssignColor(ShaderPropertyIdForName("_Color"), color);
        made.push_back(own);
        GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        const Quaternionf rx(std::sin(aboutX * 3.14159265f / 360.0f), 0, 0, std::cos(aboutX * 3.14159265f / 360.0f));
        const Quaternionf ry(0, std::sin(aboutY * 3.14159265f / 360.0f), 0, std::cos(aboutY * 3.14159265f / 360.0f));
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, rx * ry, Vector3f(4, 4, 1));
        go->FindComponent<MeshFilter>()->SetSharedMesh(quad->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, own->GetInstanceID());
        renderer->PostLoad(0);
    }

    void AllowHDR(bool allow)
    {
        for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
            settings->GetTierSettings(tier).useHDR = allow;
    }

    Pixels Read(RenderTexture& rt)
    {
        EXPECT_TRUE(rt.IsCreated());
        RenderTexture::MakeActiveTarget(&rt);
        Pixels pixels(size_t(kWidth * kHeight * 4), 0);
        ImageReference image(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        return pixels;
    }

    // Renders the frame's cameras; every logged message fails the test.
    Pixels RenderFrame()
    {
        LogCapture::Log().clear();
        RenderCamerasForDisplay(*device, 0);
        for (const std::string& message : LogCapture::Log())
            ADD_FAILURE() << message;
        return Read(*texture);
    }

    static int Channel(const Pixels& p, int x, int y, int c) { return p[size_t(4 * (y * kWidth + x) + c)]; }
    static bool Near(const Pixels& p, int x, int y, const ColorRGBAf& color, int tolerance)
    {
        const float want[3] = {color.r, color.g, color.b};
        for (int c = 0; c < 3; ++c)
            if (std::abs(Channel(p, x, y, c) - int(std::lround(want[c] * 255.0f))) > tolerance)
                return false;
        return true;
    }
    // Pixels that are neither the background nor the quad: the blended edge pixels.
    static int BlendedPixels(const Pixels& p)
    {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += !Near(p, x, y, kBackground, 3) && !Near(p, x, y, kQuadColor, 3);
        return count;
    }

    Shader* blitShader = nullptr;
    Shader* blitDepthShader = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Mesh* quad = nullptr;
    RenderTexture* texture = nullptr;
};
}  // namespace

// HDR asked and allowed: the camera draws into a half-float intermediate, which the end of the stack
// copies into the texture; the picture is the one drawn straight in, within 1 per channel.
TEST_F(CameraOffscreenGLTest, AnHDRCameraDrawsThroughTheIntermediateIntoTheSamePicture)
{
    AddQuad(0.0f);
    Camera* camera = AddCamera();
    const Pixels direct = RenderFrame();
    const int createdBefore = TempRenderTexturePool::Instance().GetCreatedCount();
    camera->AssignAllowHDR(true);
    AllowHDR(true);
    const Pixels throughIntermediate = RenderFrame();
    EXPECT_EQ(TempRenderTexturePool::Instance().GetCreatedCount(), createdBefore + 1);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
    int differing = 0;
    for (size_t i = 0; i < direct.size(); ++i)
        differing += std::abs(int(direct[i]) - int(throughIntermediate[i])) > 1;
    EXPECT_EQ(differing, 0);
    // The quad's centre lands at (48 - 0.4 * 16, 24 + 0.3 * 16): 16 pixels a unit, rows counted from the bottom.
    EXPECT_TRUE(Near(throughIntermediate, 42, 29, kQuadColor, 1));
    EXPECT_TRUE(Near(throughIntermediate, 42, 10, kBackground, 1));
    EXPECT_TRUE(Near(throughIntermediate, 2, 2, kBackground, 1));
    // The second frame takes the pooled intermediate again.
    RenderFrame();
    EXPECT_EQ(TempRenderTexturePool::Instance().GetCreatedCount(), createdBefore + 1);
}

// With the quality level's anti-aliasing 4 the intermediate is multisampled and resolved before the
// copy: a turned quad's edges blend, and away from them the picture is the aliased one.
TEST_F(CameraOffscreenGLTest, AMultisampledIntermediateBlendsTheEdgesOnly)
{
    if (!GraphicsCapsInstance().hasMSAARenderbuffers)
        GTEST_SKIP() << "no multisampled render buffers";
    AddQuad(30.0f);
    Camera* camera = AddCamera();
    const Pixels aliased = RenderFrame();
    EXPECT_EQ(BlendedPixels(aliased), 0);
    quality->m_QualitySettings[0].antiAliasing = 4;
    camera->AssignAllowMSAA(true);
    camera->AssignAllowHDR(true);
    AllowHDR(true);
    const Pixels smooth = RenderFrame();
    EXPECT_GT(BlendedPixels(smooth), 20);
    int farFromEdges = 0, equal = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // A pixel whose 3 x 3 neighbourhood is one colour in the aliased picture is away from the edges.
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                {
                    const int nx = std::clamp(x + dx, 0, kWidth - 1), ny = std::clamp(y + dy, 0, kHeight - 1);
                    for (int c = 0; c < 3; ++c)
                        uniform = uniform && Channel(aliased, nx, ny, c) == Channel(aliased, x, y, c);
                }
            if (!uniform)
                continue;
            ++farFromEdges;
            bool same = true;
            for (int c = 0; c < 3; ++c)
                same = same && std::abs(Channel(aliased, x, y, c) - Channel(smooth, x, y, c)) <= 1;
            equal += same;

        }
    EXPECT_GT(farFromEdges, kWidth * kHeight / 2);
    EXPECT_EQ(equal, farFromEdges);
}

// A source marked as stored upside down (negative texel height) is copied with v flipped: its rows land
// reversed. Render textures drawn here are stored the device's way up and copy row for row.
TEST_F(CameraOffscreenGLTest, ABlitReversesTheRowsOfAFlippedSourceOnly)
{
    AddQuad(0.0f);
    AddCamera();
    const Pixels source = RenderFrame();
    Pixels reversed(source.size());
    for (int y = 0; y < kHeight; ++y)
        std::copy(source.begin() + 4 * kWidth * y, source.begin() + 4 * kWidth * (y + 1), reversed.begin() + 4 * kWidth * (kHeight - 1 - y));
    ASSERT_NE(reversed, source);
    ASSERT_FALSE(IsStoredUpsideDown(*texture));
    RenderTexture* copy = MakeTexture(kRTFormatARGB32, 0);
    LogCapture::Log().clear();
    ASSERT_TRUE(Blit(texture, copy));
    EXPECT_EQ(Read(*copy), source);
    texture->SetVerticalFlip(true);
    ASSERT_TRUE(IsStoredUpsideDown(*texture));
    ASSERT_TRUE(Blit(texture, copy));
    EXPECT_EQ(Read(*copy), reversed);
    EXPECT_TRUE(LogCapture::Log().empty());
}

// Three final effects run in component order (the transform's, index 0, before the camera's, index 1;
// equal indices in the order of addition) through two "ImageEffects Temp" textures, both back in the pool
// afterwards; the picture reaches the texture unchanged.
TEST_F(CameraOffscreenGLTest, ThreeEffectsRunInComponentOrderThroughTwoTemporaries)
{
    AddQuad(0.0f);
    Camera* camera = AddCamera();
    const Pixels direct = RenderFrame();
    Velmo::Component* transform = camera->GetGameObject()->GetTransformComponent();
    camera->GetImageEffects().Add(ImageEffectEntry{camera, &CopyingEffect<2>, false, false});
    camera->GetImageEffects().Add(ImageEffectEntry{transform, &CopyingEffect<1>, false, false});
    camera->GetImageEffects().Add(ImageEffectEntry{camera, &CopyingEffect<3>, false, false});
    const int createdBefore = TempRenderTexturePool::Instance().GetCreatedCount();
    const Pixels effected = RenderFrame();
    ASSERT_EQ(g_Calls.size(), 3u);
    EXPECT_EQ(g_Calls[0].effect, 1);
    EXPECT_EQ(g_Calls[1].effect, 2);
    EXPECT_EQ(g_Calls[2].effect, 3);
    // The camera draws straight into its texture: the first effect reads it, the others temporaries, and
    // the last draws into the texture.
    EXPECT_EQ(g_Calls[0].source, texture);
    EXPECT_EQ(g_Calls[1].sourceName, "ImageEffects Temp");
    EXPECT_EQ(g_Calls[2].sourceName, "ImageEffects Temp");
    EXPECT_NE(g_Calls[1].source, g_Calls[2].source);
    EXPECT_EQ(g_Calls[2].destination, texture);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetCreatedCount(), createdBefore + 2);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
    EXPECT_EQ(effected, direct);
}

// A camera of a stack of its own (another viewport) that draws through an HDR intermediate and clears only depth
// keeps the picture under its rectangle: the texture's pixels are copied into the intermediate before it draws.
TEST_F(CameraOffscreenGLTest, ADepthOnlyCameraThroughTheIntermediateKeepsThePictureUnderIt)
{
    AddQuad(0.0f);
    AddCamera();
    const Pixels alone = RenderFrame();
    Camera* over = AddCamera();
    over->AssignDepth(1.0f);
    over->AssignNormalizedRect(CameraRect{0.25f, 0.25f, 0.5f, 0.5f});
    over->AssignClearFlags(kCameraClearDepth);
    over->AssignCullingMask(1u << 5);
    over->AssignAllowHDR(true);
    AllowHDR(true);
    const Pixels both = RenderFrame();
    int differing = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        differing += std::abs(int(alone[i]) - int(both[i])) > 1;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
}

// A camera given a render texture's colour and depth surfaces as its target buffers draws into them as into that
// texture; releasing the texture while the camera is enabled resets the camera's buffers, with the message.
TEST_F(CameraOffscreenGLTest, TargetBuffersDrawLikeTheirTextureAndTheirReleaseIsReported)
{
    AddQuad(0.0f);
    Camera* camera = AddCamera();
    const Pixels direct = RenderFrame();
    RenderTexture* buffers = MakeTexture(kRTFormatARGB32, 2);
    ASSERT_TRUE(buffers->Create());
    camera->AssignTargetTexture(nullptr);
    RenderSurfaceBase* color = buffers->GetColorSurface();
    camera->AssignTargetBuffers(&color, 1, buffers->GetDepthSurface());
    EXPECT_EQ(camera->CountExplicitColorBuffers(), 1);
    LogCapture::Log().clear();
    RenderCamerasForDisplay(*device, 0);
    for (const std::string& message : LogCapture::Log())
        ADD_FAILURE() << message;
    EXPECT_EQ(Read(*buffers), direct);

    RenderTexture::MakeActiveTarget(nullptr);
    LogCapture::Log().clear();
    buffers->Release();
    EXPECT_EQ(camera->CountExplicitColorBuffers(), 0);
    EXPECT_EQ(camera->GetTargetDepthBuffer(), nullptr);
    ASSERT_EQ(LogCapture::Log().size(), 1u);
    EXPECT_EQ(LogCapture::Log()[0], "Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!");
}

// One opaque effect's source and destination are the same texture: it runs from a copy of it.
TEST_F(CameraOffscreenGLTest, AnEffectInPlaceRunsFromACopy)
{
    AddQuad(0.0f);
    Camera* camera = AddCamera();
    camera->GetImageEffects().Add(ImageEffectEntry{camera, &CopyingEffect<1>, true, false});
    const Pixels picture = RenderFrame();
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_NE(g_Calls[0].source, g_Calls[0].destination);
    EXPECT_EQ(g_Calls[0].sourceName, "ImageEffects Temp");
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
    EXPECT_TRUE(Near(picture, 42, 29, kQuadColor, 1));
    EXPECT_TRUE(Near(picture, 2, 2, kBackground, 1));
}

// Pass 1 of the one-pass copy material is refused with its message; -1 draws every pass. A depth source
// takes the depth copy: while its shader is not found that blit alone is refused, and it is found once
// listed.
TEST_F(CameraOffscreenGLTest, BlitPassesAndMaterialsByFormat)
{
    RenderTexture* destination = MakeTexture(kRTFormatARGB32, 2);
    RenderTexture* colour = MakeTexture(kRTFormatARGB32, 0);
    RenderTexture* depth = MakeTexture(kRTFormatDepth, 2);
    Material* copy = GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    LogCapture::Log().clear();
    EXPECT_FALSE(BlitWithMaterial(colour, destination, 0, *copy, 1, kBlitBindDestination));
    ASSERT_EQ(LogCapture::Log().size(), 1u);
    EXPECT_EQ(LogCapture::Log()[0], "Invalid pass number (1) for Graphics.Blit (Material \"Hidden/BlitCopy\" with 1 passes)");
    LogCapture::Log().clear();
    EXPECT_TRUE(BlitWithMaterial(colour, destination, 0, *copy, -1, kBlitBindDestination));
    EXPECT_TRUE(Blit(colour, destination));
    EXPECT_TRUE(LogCapture::Log().empty());
    EXPECT_FALSE(Blit(depth, destination));
    ASSERT_EQ(LogCapture::Log().size(), 1u);
    EXPECT_EQ(LogCapture::Log()[0], "Unable to use Blit. Shader is not yet initialized!");
    mapper->GetShaders().Add(blitDepthShader, "Hidden/BlitCopyDepth");
    LogCapture::Log().clear();
    EXPECT_TRUE(Blit(depth, destination));
    EXPECT_TRUE(LogCapture::Log().empty());
    EXPECT_NE(GetBlitCopyDepthMaterial(), copy);
}

// The HDR stack's intermediate cannot be made:
// the camera's draw is skipped with one message, and the texture keeps what it held.
TEST_F(CameraOffscreenGLTest, AnIntermediateThatCannotBeMadeSkipsTheDraw)
{
    AddQuad(0.0f);
    Camera* camera = AddCamera();
    const Pixels before = RenderFrame();
    camera->AssignAllowHDR(true);
    AllowHDR(true);
    GraphicsCaps saved = GraphicsCapsInstance();
    // Without non-power-of-two targets the 96 x 48 intermediate fails to create (the texture exists).
    GraphicsCapsInstance().npotSupport2 = 0;
    camera->AssignBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    LogCapture::Log().clear();
    RenderCamerasForDisplay(*device, 0);
    GraphicsCapsInstance() = saved;
    ASSERT_GE(LogCapture::Log().size(), 1u);
    bool named = false;
    for (const std::string& line : LogCapture::Log())
        named = named || line.find("intermediate render texture") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(Read(*texture), before);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
}

namespace
{
const ColorRGBAf kFaceColors[6] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                   ColorRGBAf(1, 1, 0, 1), ColorRGBAf(0, 1, 1, 1), ColorRGBAf(1, 0, 1, 1)};
}  // namespace

// Six quads of their own colours at +X, -X, +Y, -Y, +Z and -Z around a perspective camera whose own field of view
// and aspect are not the faces': each face of the cube render texture reads back its own quad's colour at its
// centre, and the camera gets its settings and target back.
TEST_F(CameraOffscreenGLTest, SixQuadsReadBackFromTheirCubeFaces)
{
    const Vector3f at[6] = {Vector3f(3, 0, 0), Vector3f(-3, 0, 0), Vector3f(0, 3, 0), Vector3f(0, -3, 0), Vector3f(0, 0, 3), Vector3f(0, 0, -3)};
    const float aboutX[6] = {0, 0, 90, 90, 0, 0}, aboutY[6] = {90, 90, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        AddColouredQuad(kFaceColors[i], at[i], aboutX[i], aboutY[i]);
    Camera* camera = AddCamera();
    static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    camera->AssignOrthographic(false);
    camera->AssignFieldOfView(40.0f);
    camera->AssignNearClip(0.1f);
    camera->AssignTargetTexture(nullptr);
    RenderTexture* cube = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    made.push_back(cube);
    cube->AssignWidth(32);
    cube->AssignHeight(32);
    cube->AssignDimension(kRTDimensionCube);
    cube->AssignDepthFormat(0);
    cube->PostLoad(0);
    LogCapture::Log().clear();
    ASSERT_TRUE(RenderCameraToCubemap(*device, *camera, cube, 0x3F));
    for (const std::string& message : LogCapture::Log())
        ADD_FAILURE() << message;
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 40.0f);
    EXPECT_TRUE(camera->IsImplicitAspect());
    EXPECT_TRUE(camera->IsImplicitWorldToCamera());
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
    ExpectCubeFaceColours(*device, *cube, kFaceColors, 0);
}

// Targets that are not a cube, a Cubemap that is not readable: refused with their messages, nothing borrowed. A face
// mask of 0 still takes the intermediate, gives it back and restores the camera.
TEST_F(CameraOffscreenGLTest, CubeTargetsAreCheckedAndAnEmptyMaskStillBorrows)
{
    Camera* camera = AddCamera();
    struct Case
    {
        Texture* target;
        const char* message;
    };
    Cubemap* unreadable = static_cast<Cubemap*>(Object::Produce(Cubemap::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    made.push_back(unreadable);
    unreadable->SetIsReadable(false);
    const Case cases[] = {{nullptr, "A valid Cubemap texture or render texture must be provided"},
                          {texture, "Render texture must be a cubemap"},
                          {unreadable, "Unable to render to cubemap, make sure it's marked as'Readable'"}};
    for (const Case& c : cases)
    {
        LogCapture::Log().clear();
        EXPECT_FALSE(RenderCameraToCubemap(*device, *camera, c.target, 0x3F)) << c.message;
        ASSERT_EQ(LogCapture::Log().size(), 1u) << c.message;
        EXPECT_EQ(LogCapture::Log()[0], c.message);
    }
    RenderTexture* cube = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    made.push_back(cube);
    cube->AssignWidth(16);
    cube->AssignHeight(16);
    cube->AssignDimension(kRTDimensionCube);
    cube->PostLoad(0);
    const int created = TempRenderTexturePool::Instance().GetCreatedCount();
    // A legacy-deferred camera renders its faces forward and gets its path back.
    camera->AssignRenderingPath(kRenderPathPrePass);
    LogCapture::Log().clear();
    EXPECT_TRUE(RenderCameraToCubemap(*device, *camera, cube, 0));
    EXPECT_EQ(camera->GetRenderingPath(), kRenderPathPrePass);
    EXPECT_TRUE(LogCapture::Log().empty());
    EXPECT_EQ(TempRenderTexturePool::Instance().GetCreatedCount(), created + 1);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
    EXPECT_EQ(camera->GetTargetTexture(), texture);
}

namespace
{
// A cube render texture of `size` with or without mips, every face of every mip cleared to `color`.
RenderTexture* MakeCube(std::vector<Object*>& made, GfxDevice& device, int size, bool mips, const ColorRGBAf& color)
{
    RenderTexture* cube = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    made.push_back(cube);
    cube->AssignWidth(size);
    cube->AssignHeight(size);
    cube->AssignDimension(kRTDimensionCube);
    cube->AssignDepthFormat(0);
    cube->AssignMipMap(mips);
    cube->AssignGenerateMips(false);
    cube->PostLoad(0);
    EXPECT_TRUE(cube->Create());
    for (int mip = 0; mip < cube->GetMipmapCount(); ++mip)
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::MakeActiveTarget(cube, mip, face);
            ClearRenderTarget(device, 1, color, 0, nullptr, 1.0f);
        }
    return cube;
}

std::array<int, 3> FaceCentre(GfxDevice& device, RenderTexture& cube, int mip, int face)
{
    RenderTexture::MakeActiveTarget(&cube, mip, face);
    const int size = std::max(cube.GetWidth() >> mip, 1);
    uint8_t pixel[4] = {};
    ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
    EXPECT_TRUE(device.ReadbackImage(image, size / 2, size / 2, 1, 1, 0, 0));
    return {pixel[0], pixel[1], pixel[2]};
}
}  // namespace

// A blend into a cube without mips draws its six faces into mip 0: half of red and half of blue on each.
TEST_F(CameraOffscreenGLTest, ABlendWithoutMipsFillsTheSixFacesOfMipZero)
{
    ContentShader("CubeBlend.json", mapper, "Hidden/CubeBlend");
    RenderTexture* red = MakeCube(made, *device, 8, false, ColorRGBAf(1, 0, 0, 1));
    RenderTexture* blue = MakeCube(made, *device, 8, false, ColorRGBAf(0, 0, 1, 1));
    RenderTexture* destination = MakeCube(made, *device, 8, false, ColorRGBAf(0, 1, 0, 1));
    LogCapture::Log().clear();
    ASSERT_TRUE(BlendCubemaps(red, blue, destination, 0.5f));
    for (const std::string& message : LogCapture::Log())
        ADD_FAILURE() << message;
    for (int face = 0; face < 6; ++face)
    {
        const std::array<int, 3> got = FaceCentre(*device, *destination, 0, face);
        EXPECT_NEAR(got[0], 128, 1) << "face " << face;
        EXPECT_EQ(got[1], 0) << "face " << face;
        EXPECT_NEAR(got[2], 128, 1) << "face " << face;
    }
    // t beyond 1 is 1: all blue.
    ASSERT_TRUE(BlendCubemaps(red, blue, destination, 3.0f));
    EXPECT_EQ(FaceCentre(*device, *destination, 0, 5), (std::array<int, 3>{0, 0, 255}));
    // Not a cube: refused with its message.
    LogCapture::Log().clear();
    EXPECT_FALSE(BlendCubemaps(red, blue, texture, 0.5f));
    EXPECT_EQ(LogCapture::Log().size(), 1u);
}

// The blur: mips 1..1 only blur mip 1 into b and copy it back into a (0: the chain did not end); a 1 x 1 cube has
// nothing to blur; textures that are not cubes of one size, or a first mip past their mips, are refused.
TEST_F(CameraOffscreenGLTest, TheBlurStaysInsideTheTexturesMips)
{
    ContentShader("CubeCopy.json", mapper, "Hidden/CubeCopy");
    ContentShader("CubeBlur.json", mapper, "Hidden/CubeBlur");
    RenderTexture* a = MakeCube(made, *device, 8, true, ColorRGBAf(0, 0, 0, 1));
    RenderTexture* b = MakeCube(made, *device, 8, true, ColorRGBAf(0, 0, 0, 1));
    // Mip 0 of a is white: blurring mip 1 from it whitens mip 1 of b, and the copy back whitens mip 1 of a.
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::MakeActiveTarget(a, 0, face);
        ClearRenderTarget(*device, 1, ColorRGBAf(1, 1, 1, 1), 0, nullptr, 1.0f);
    }
    LogCapture::Log().clear();
    EXPECT_EQ(ConvolveCubemapMips(a, b, false, 0x3F, 1, 1, true), 0);
    EXPECT_TRUE(LogCapture::Log().empty());
    EXPECT_EQ(FaceCentre(*device, *b, 1, 2), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(FaceCentre(*device, *a, 1, 2), (std::array<int, 3>{255, 255, 255}));
    // Mip 2 was left alone.
    EXPECT_EQ(FaceCentre(*device, *a, 2, 2), (std::array<int, 3>{0, 0, 0}));

    RenderTexture* tiny = MakeCube(made, *device, 1, true, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(ConvolveCubemapMips(tiny, tiny, false, 0x3F, 0, -1, true), 0);
    EXPECT_EQ(ConvolveCubemapMips(nullptr, b, false, 0x3F, 0, -1, true), -1);
    LogCapture::Log().clear();
    EXPECT_EQ(ConvolveCubemapMips(a, texture, false, 0x3F, 0, -1, true), -1);
    EXPECT_EQ(ConvolveCubemapMips(a, b, false, 0x3F, 9, -1, true), -1);
    EXPECT_EQ(LogCapture::Log().size(), 2u);
}

// Without their shaders the cube filters draw nothing: the blend answers false, the blur -1.
TEST_F(CameraOffscreenGLTest, CubeFiltersWithoutTheirShadersDrawNothing)
{
    RenderTexture* a = MakeCube(made, *device, 8, true, ColorRGBAf(1, 0, 0, 1));
    RenderTexture* b = MakeCube(made, *device, 8, true, ColorRGBAf(0, 0, 1, 1));
    EXPECT_FALSE(BlendCubemaps(a, b, b, 0.5f));
    EXPECT_EQ(ConvolveCubemapMips(a, b, false, 0x3F, 0, -1, true), -1);
    // Only the copy shader: the blur's is still missing.
    ContentShader("CubeCopy.json", mapper, "Hidden/CubeCopy");
    EXPECT_EQ(ConvolveCubemapMips(a, b, false, 0x3F, 0, -1, true), -1);
    EXPECT_EQ(FaceCentre(*device, *b, 0, 0), (std::array<int, 3>{0, 0, 255}));
}

namespace
{
// The depth-normals texture as its camera's render left it, read at the event after it.
std::vector<uint8_t> s_DepthNormals;
void ReadDepthNormals(Camera& camera, int event)
{
    RenderTexture* texture = camera.GetDepthNormalsTexture();
    if (event != kCameraEventAfterDepthNormalsTexture || texture == nullptr)
        return;
    RenderTexture::MakeActiveTarget(texture);
    s_DepthNormals.assign(size_t(kWidth * kHeight * 4), 0);
    ImageReference image(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, s_DepthNormals.data());
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
}

class CameraDepthNormalsGLTest : public CameraOffscreenGLTest
{
protected:
    void SetUp() override
    {
        CameraOffscreenGLTest::SetUp();
        if (HasFatalFailure())
            return;
        depthNormalsShader = KeptContentShader("Internal-DepthNormals.json");
        ASSERT_NE(depthNormalsShader, nullptr);
        settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Shader = PPtr<Shader>(depthNormalsShader);
        cube = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        made.push_back(cube);
        BuildCube(*cube);
        // The left cube's material says it is opaque; the right one's shader has no "RenderType".
        tagged = Material::NewForShader(shader);
        made.push_back(tagged);
        tagged->AssignColor(ShaderPropertyIdForName("_Color"), kQuadColor);
        tagged->SetTagOverride(ShaderTagNames::BuiltinTags().renderType, ShaderTagNames::IdForName("Opaque"));
        AddCube(tagged, Vector3f(-1.2f, 0.0f, 0.0f));
        AddCube(material, Vector3f(1.2f, 0.0f, 0.0f));
        s_DepthNormals.clear();
        GetCameraCallbackLists().cameraEvent.Register(&ReadDepthNormals);
    }
    void TearDown() override
    {
        GetCameraCallbackLists().cameraEvent.Unregister(&ReadDepthNormals);
        CameraOffscreenGLTest::TearDown();
    }
    void AddCube(Material* with, const Vector3f& position)
    {
        GameObject* go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        go->FindComponent<MeshFilter>()->SetSharedMesh(cube->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, with->GetInstanceID());
        renderer->PostLoad(0);
    }
    // The cubes' centres: 16 pixels a unit around the texture's centre.
    static constexpr int kTaggedX = 48 - 19, kUntaggedX = 48 + 19, kCentreY = 24;
    Shader* depthNormalsShader = nullptr;
    Mesh* cube = nullptr;
    Material* tagged = nullptr;
};
}  // namespace

// A camera asking for the depth-normals texture gets the opaque-tagged cube drawn into it with the settings' shader
// (its face towards the camera reads 0.5, 0.5 with a small depth) over the clear colour (0.5, 0.5, 1, 1); the cube whose
// shader has no "RenderType" is not drawn; a deferred camera, or any camera while the record has no shader or mode 0,
// makes none.
TEST_F(CameraDepthNormalsGLTest, TheDepthNormalsTextureHoldsTheOpaqueTaggedRecordsOnly)
{
    Camera* camera = AddCamera();
    camera->AssignDepthTextureMode(kDepthTextureModeDepthNormals);
    RenderFrame();
    ASSERT_EQ(s_DepthNormals.size(), size_t(kWidth * kHeight * 4));
    const auto at = [](int x, int y, int c) { return int(s_DepthNormals[size_t(4 * (y * kWidth + x) + c)]); };
    EXPECT_NEAR(at(kTaggedX, kCentreY, 0), 128, 2);
    EXPECT_NEAR(at(kTaggedX, kCentreY, 1), 128, 2);
    EXPECT_LT(at(kTaggedX, kCentreY, 2), 16);
    for (int c : {0, 1})
        EXPECT_NEAR(at(kUntaggedX, kCentreY, c), 128, 1) << c;
    EXPECT_EQ(at(kUntaggedX, kCentreY, 2), 255);
    EXPECT_EQ(at(kUntaggedX, kCentreY, 3), 255);
    EXPECT_EQ(at(2, 2, 2), 255);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);

    // A deferred camera (deferred paths are perspective; this device reports none by itself) never makes one.
    const bool hadDeferred = GraphicsCapsInstance().hasDeferredShading;
    GraphicsCapsInstance().hasDeferredShading = true;
    camera->AssignOrthographic(false);
    camera->AssignRenderingPath(kRenderPathDeferred);
    EXPECT_EQ(camera->GetEffectiveRenderingPath(), kRenderPathDeferred);
    s_DepthNormals.clear();
    RenderFrame();
    GraphicsCapsInstance().hasDeferredShading = hadDeferred;
    EXPECT_TRUE(s_DepthNormals.empty());
    camera->AssignRenderingPath(kRenderPathForward);
    camera->AssignOrthographic(true);

    // Without its shader, or with the record's mode 0, none is made and nothing is reported.
    settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Shader = PPtr<Shader>();
    RenderFrame();
    EXPECT_TRUE(s_DepthNormals.empty());
    settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Shader = PPtr<Shader>(depthNormalsShader);
    settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Mode = 0;
    RenderFrame();
    EXPECT_TRUE(s_DepthNormals.empty());
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
}

// A standalone render with a replacement shader and the tag "RenderType" draws the tagged cube with the replacement's
// subshader of that value and leaves the cube without the tag out; the ordinary frame then draws both as before.
TEST_F(CameraDepthNormalsGLTest, AReplacementRenderDrawsOnlyTheRecordsItsShaderHasASubshaderFor)
{
    Camera* camera = AddCamera();
    const Pixels plain = RenderFrame();
    ASSERT_TRUE(Near(plain, kTaggedX, kCentreY, kQuadColor, 1));
    ASSERT_TRUE(Near(plain, kUntaggedX, kCentreY, kQuadColor, 1));
    LogCapture::Log().clear();
    ASSERT_TRUE(StandaloneRenderCamera(*device, *camera, depthNormalsShader, "RenderType"));
    EXPECT_TRUE(LogCapture::Log().empty());
    const Pixels replaced = Read(*texture);
    EXPECT_NEAR(Channel(replaced, kTaggedX, kCentreY, 0), 128, 2);
    EXPECT_NEAR(Channel(replaced, kTaggedX, kCentreY, 1), 128, 2);
    EXPECT_LT(Channel(replaced, kTaggedX, kCentreY, 2), 16);
    EXPECT_TRUE(Near(replaced, kUntaggedX, kCentreY, kBackground, 1));
    EXPECT_TRUE(Near(replaced, 2, 2, kBackground, 1));
    // Without a tag every record takes the replacement's first subshader.
    ASSERT_TRUE(StandaloneRenderCamera(*device, *camera, depthNormalsShader, ""));
    EXPECT_LT(Channel(Read(*texture), kUntaggedX, kCentreY, 2), 16);
    EXPECT_EQ(RenderFrame(), plain);
}
