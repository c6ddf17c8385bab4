// End to end on Mesa: cameras whose target is a render texture of a non-power-of-two size draw into it
// on the OpenGL ES device: a full-rect camera clears to its background and draws a flat-coloured quad, a
// second camera that clears nothing draws the same quad in its upper-right quarter; cameras on a quarter
// of the texture clear exactly their rectangle (colour, or depth alone) through the clear shader. The
// texture's read-back is the picture the test computes, the quads on pixel edges.
#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

namespace
{
constexpr int kTargetWidth = 96, kTargetHeight = 48;
const ColorRGBAf kTargetBackground(0.2f, 0.4f, 0.6f, 1.0f);
const ColorRGBAf kTargetQuadColor(1.0f, 0.6f, 0.2f, 1.0f);

// A pixel rectangle [x0, x1) x [y0, y1) of one colour; later entries cover earlier ones.
struct Area
{
    int x0, y0, x1, y1;
    ColorRGBAf color;
};

class CameraTargetTextureGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (HasFatalFailure())
            return;
        CreateMeshIDGenerator();
        StartShaderDrawing();
        TextureObjectMap::Create();
        if (TransformChangeDispatch::Get() == nullptr)
            TransformChangeDispatch::CreateInstance();
        EnsureRendererScene();
        InstallCameraTargetHooks();

        shader = ContentShader("Tests-KeywordColor.json");
        ASSERT_NE(shader, nullptr);
        material = Material::NewForShader(shader);
        material->AssignColor(ShaderPropertyIdForName("_Color"), kTargetQuadColor);
        quad = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        BuildSpriteQuad(*quad);
        clearShader = ContentShader("Internal-Clear.json");
        ASSERT_NE(clearShader, nullptr);
        SetBuiltinClearShader(clearShader);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (GameObject* go : gameObjects)
                DestroyGameObjectHierarchy(*go);
            TempRenderTexturePool::Instance().DestroyAll();
            SetBuiltinClearShader(nullptr);
            for (Object* object : {static_cast<Object*>(texture), static_cast<Object*>(quad), static_cast<Object*>(material),
                                   static_cast<Object*>(depthMaterial), static_cast<Object*>(shader), static_cast<Object*>(depthShader),
                                   static_cast<Object*>(clearShader)})
                if (object != nullptr)
                    DeleteObjectNow(object);
            StopShaderDrawing();
            DestroyMeshIDGenerator();
        }
        GfxDeviceGLESTest::TearDown();
    }

    // An orthographic camera three units high looking along +z into the texture.
    Camera* AddCamera(float depth, uint32_t clearFlags, const CameraRect& rect)
    {
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = go->FindComponent<Camera>();
        camera->AssignDepth(depth);
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(1.5f);
        camera->AssignClearFlags(clearFlags);
        camera->AssignBackgroundColor(kTargetBackground);
        camera->AssignNormalizedRect(rect);
        camera->AssignTargetTexture(texture);
        return camera;
    }

    void MakeTexture()
    {
        texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        texture->AssignWidth(kTargetWidth);
        texture->AssignHeight(kTargetHeight);
        texture->AssignColorFormat(kRTFormatARGB32);
        texture->AssignDepthFormat(2);
        texture->PostLoad(0);
    }

    // The sprite quad with that material, centred at (0, 0, z) and scaled, on a layer.
    void AddQuad(Material& with, float z, float scale, uint32_t layer)
    {
        GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, z), Quaternionf(0, 0, 0, 1), Vector3f(scale, scale, 1));
        go->FindComponent<MeshFilter>()->SetSharedMesh(quad->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, with.GetInstanceID());
        renderer->PostLoad(0);
    }

    // Renders the cameras without a logged message and compares the texture's read-back with the areas.
    void RenderAndExpect(std::initializer_list<Area> areas)
    {
        LogCapture::Log().clear();
        RenderCamerasForDisplay(*device, 0);
        for (const std::string& message : LogCapture::Log())
            ADD_FAILURE() << message;
        ASSERT_TRUE(texture->IsCreated());
        RenderTargetSetup setup;
        setup.color[0] = texture->GetColorSurface();
        setup.depth = texture->GetDepthSurface();
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        std::vector<uint8_t> pixels(size_t(kTargetWidth * kTargetHeight * 4), 0);
        ImageReference image(kTargetWidth, kTargetHeight, kTargetWidth * 4, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kTargetWidth, kTargetHeight, 0, 0));
        int wrong = 0;
        for (int y = 0; y < kTargetHeight; ++y)
            for (int x = 0; x < kTargetWidth; ++x)
            {
                ColorRGBAf want;
                for (const Area& area : areas)
                    if (x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1)
                        want = area.color;
                const float channels[3] = {want.r, want.g, want.b};
                for (int c = 0; c < 3; ++c)
                {
                    const int got = pixels[size_t(4 * (y * kTargetWidth + x) + c)];
                    if (std::fabs(float(got) - channels[c] * 255.0f) > 1.0f && wrong++ < 8)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << got << " vs " << channels[c] * 255.0f;
                }
            }
        EXPECT_EQ(wrong, 0);
    }

    Shader* shader = nullptr;
    Shader* depthShader = nullptr;
    Shader* clearShader = nullptr;
    Material* material = nullptr;
    Material* depthMaterial = nullptr;
    Mesh* quad = nullptr;
    RenderTexture* texture = nullptr;
    std::vector<GameObject*> gameObjects;
};

}  // namespace

TEST_F(CameraTargetTextureGLTest, TextureCamerasDrawIntoANonPowerOfTwoTexture)
{
    ASSERT_EQ(GraphicsCapsInstance().npotSupport2, 2);
    MakeTexture();
    AddQuad(*material, 0.0f, 1.0f, 0);
    AddCamera(0.0f, kCameraClearSolidColor, CameraRect{0.0f, 0.0f, 1.0f, 1.0f});
    AddCamera(1.0f, kCameraClearNothing, CameraRect{0.5f, 0.5f, 0.5f, 0.5f});
    // The first camera: 16 pixels a unit over the whole texture, the unit quad around its centre (48, 24);
    // the second: 8 pixels a unit over the quarter from (48, 24), the quad around (72, 36).
    RenderAndExpect({{0, 0, kTargetWidth, kTargetHeight, kTargetBackground}, {40, 16, 56, 32, kTargetQuadColor}, {68, 32, 76, 40, kTargetQuadColor}});
    EXPECT_EQ(texture->GetWidth(), kTargetWidth);
    EXPECT_EQ(texture->GetHeight(), kTargetHeight);
}

// A camera on the upper-right quarter that clears its colour covers exactly that quarter with its own
// background, over the first camera's picture.
TEST_F(CameraTargetTextureGLTest, AQuarterCameraClearsItsColourRectangle)
{
    MakeTexture();
    AddQuad(*material, 0.0f, 1.0f, 0);
    AddCamera(0.0f, kCameraClearSolidColor, CameraRect{0.0f, 0.0f, 1.0f, 1.0f})->AssignCullingMask(1u << 0);
    const ColorRGBAf inset(0.8f, 0.2f, 0.4f, 1.0f);
    Camera* quarter = AddCamera(1.0f, kCameraClearSolidColor, CameraRect{0.5f, 0.5f, 0.5f, 0.5f});
    quarter->AssignBackgroundColor(inset);
    quarter->AssignCullingMask(0);
    RenderAndExpect({{0, 0, kTargetWidth, kTargetHeight, kTargetBackground}, {40, 16, 56, 32, kTargetQuadColor}, {48, 24, kTargetWidth, kTargetHeight, inset}});
}

// A depth-only clear on the quarter forgets the first camera's near quad there alone: the far quad the
// quarter camera draws shows inside the quarter and stays hidden behind the near quad everywhere else.
TEST_F(CameraTargetTextureGLTest, AQuarterCameraClearsItsDepthRectangle)
{
    MakeTexture();
    depthShader = ContentShader("Internal-ErrorShader.json");   // flat magenta, writes depth
    ASSERT_NE(depthShader, nullptr);
    depthMaterial = Material::NewForShader(depthShader);
    AddQuad(*depthMaterial, 0.0f, 8.0f, 0);
    AddQuad(*material, 2.0f, 16.0f, 8);
    AddCamera(0.0f, kCameraClearSolidColor, CameraRect{0.0f, 0.0f, 1.0f, 1.0f})->AssignCullingMask(1u << 0);
    AddCamera(1.0f, kCameraClearDepth, CameraRect{0.5f, 0.5f, 0.5f, 0.5f})->AssignCullingMask(1u << 8);
    const ColorRGBAf magenta(1.0f, 0.0f, 1.0f, 1.0f);
    RenderAndExpect({{0, 0, kTargetWidth, kTargetHeight, magenta}, {48, 24, kTargetWidth, kTargetHeight, kTargetQuadColor}});
}

// Each kind of render texture the device can hold is made on it without a logged message: sizes that are
// not powers of two (with mipmaps too), arrays, volumes and cube maps.
TEST_F(CameraTargetTextureGLTest, RenderTexturesOfEveryKindAreMadeOnTheDevice)
{
    struct Case
    {
        const char* name;
        int width, height, dimension, volumeDepth;
        bool mipMap;
    };
    const Case cases[] = {{"2D 100 x 60", 100, 60, kRTDimension2D, 1, false}, {"2D 100 x 60 with mipmaps", 100, 60, kRTDimension2D, 1, true},
                          {"2D array of 3", 48, 48, kRTDimension2DArray, 3, false}, {"volume 16 x 16 x 4", 16, 16, kRTDimension3D, 4, false},
                          {"cube 32", 32, 32, kRTDimensionCube, 1, false}};
    for (const Case& c : cases)
    {
        LogCapture::Log().clear();
        RenderTexture* made =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made->AssignWidth(c.width);
        made->AssignHeight(c.height);
        made->AssignDimension(c.dimension);
        made->AssignVolumeDepth(c.volumeDepth);
        made->AssignMipMap(c.mipMap);
        made->AssignDepthFormat(c.dimension == kRTDimension2D ? 2 : 0);
        made->PostLoad(0);
        EXPECT_TRUE(made->Create()) << c.name;
        EXPECT_TRUE(made->IsCreated()) << c.name;
        EXPECT_EQ(made->GetWidth(), c.width) << c.name;
        for (const std::string& message : LogCapture::Log())
            ADD_FAILURE() << c.name << ": " << message;
        DeleteObjectNow(made);
    }
}
