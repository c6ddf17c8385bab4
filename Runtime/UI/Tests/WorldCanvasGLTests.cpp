// A world-space canvas drawn on Mesa through a camera with the scene's sprites: its batches reach the camera as
// intermediate renderers, sort by distance with the sprite and draw with the content's "UI/Default" shader, so the
// nearer sprite hides the canvas where it covers it and the canvas shows around it.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"
#include "Runtime/Sprites/SpriteDrawing.h"
#include "Runtime/Sprites/SpriteModule.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"
#include "Runtime/UI/Tests/CanvasWorldSetup.h"
#include "Tools/ContentBuilder/HexTileSprites.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
constexpr int kSize = 128;
constexpr float kPixelsPerUnit = 16.0f;   // orthographic size 4 over 128 pixels
const ColorRGBAf kBackground(0.1f, 0.1f, 0.15f, 1.0f);

class WorldCanvasGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device == nullptr)
            return;
        StartShaderDrawing();
        TextureObjectMap::Create();
        StartSpriteGraphics();
        UI::testing::SetUpCanvasWorld();
        MakeTarget(kSize);
        spriteShader = ContentShader("Sprites-Default.json");
        uiShader = ContentShader("UI-Default.json");
        ASSERT_NE(spriteShader, nullptr);
        ASSERT_NE(uiShader, nullptr);
        spriteMaterial = Material::NewForShader(spriteShader);
        uiMaterial = Material::NewForShader(uiShader);
        texture = PaintHexTileTexture("HexTile");
        texture->Apply(false, false);
        sprite = MakeHexTileSprite(*texture, "HexTile");
        sprite->PostLoad(0);
        quad = UI::testing::MakeQuadMesh(1);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            UI::ReleaseCanvasIntermediateRenderers();
            for (GameObject* go : gameObjects)
                DestroyGameObjectHierarchy(*go);
            gameObjects.clear();
            quad->Release();
            for (Object* object : {static_cast<Object*>(sprite), static_cast<Object*>(texture), static_cast<Object*>(spriteMaterial),
                                   static_cast<Object*>(uiMaterial), static_cast<Object*>(spriteShader), static_cast<Object*>(uiShader)})
                if (object != nullptr)
                    DeleteObjectNow(object);
            UI::Canvas::SetDisplaySizeQuery(nullptr);
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            ForgetSpriteStencilStates();
            StopShaderDrawing();
        }
        GfxDeviceGLESTest::TearDown();
    }
    GameObject* Add(const char* name, const char* transform, const char* component, const Vector3f& position)
    {
        GameObject* go = CreateGameObject(name, transform, component, nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return go;
    }
    // The pixel's colour, 0..255 per channel.
    static ColorRGBA32 At(const std::vector<uint8_t>& pixels, float wx, float wy)
    {
        const int x = int((wx + 4.0f) * kPixelsPerUnit), y = int((wy + 4.0f) * kPixelsPerUnit);
        const uint8_t* p = &pixels[size_t((y * kSize + x) * 4)];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }

    Shader* spriteShader = nullptr;
    Shader* uiShader = nullptr;
    Material* spriteMaterial = nullptr;
    Material* uiMaterial = nullptr;
    Texture2D* texture = nullptr;
    Sprite* sprite = nullptr;
    SharedMeshData* quad = nullptr;
    std::vector<GameObject*> gameObjects;
};

TEST_F(WorldCanvasGLTest, ANearerSpriteHidesTheCanvasBehindIt)
{
    if (device == nullptr)
        GTEST_SKIP() << "no Mesa context";
    // The canvas 5 units behind the sprite: a red 4 x 4 square centred on the sprite.
    GameObject* canvasObject = Add("Canvas", "RectTransform", "Canvas", Vector3f(0, 0, 5));
    UI::Canvas* canvas = canvasObject->FindComponent<UI::Canvas>();
    canvas->SetRenderMode(UI::kCanvasWorldSpace);
    UI::CanvasRenderer* square =
        UI::testing::MakeQuadRenderer("Square", static_cast<Transform*>(canvasObject->GetTransformComponent()), quad, -2.0f, -2.0f, 4.0f, 4.0f);
    square->SetMaterial(uiMaterial, 0);
    square->SetColor(ColorRGBAf(1, 0, 0, 1));

    SpriteRenderer* tile = Add("Tile", "Transform", "SpriteRenderer", Vector3f(0, 0, 0))->FindComponent<SpriteRenderer>();
    tile->SetMaterialCount(1);
    tile->SetMaterialInstanceID(0, spriteMaterial->GetInstanceID());
    tile->PostLoad(0);
    tile->SetSprite(sprite->GetInstanceID());

    Camera* camera = Add("Camera", "Transform", "Camera", Vector3f(0, 0, -10))->FindComponent<Camera>();
    camera->AssignOrthographic(true);
    camera->AssignOrthographicSize(4.0f);
    camera->AssignClearFlags(kCameraClearSolidColor);
    camera->AssignBackgroundColor(kBackground);

    UI::GetCanvasManager()->WillRenderCanvases();
    UI::EmitCanvasesForAllCameras(1);
    EXPECT_EQ(canvas->GetIntermediateRenderers().Count(), 1);
    device->Clear(kGfxClearAll, kBackground, 1.0f, 0);
    ASSERT_TRUE(RenderCamera(*device, *camera));
    std::vector<uint8_t> pixels(size_t(kSize * kSize * 4), 0);
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));

    // The hex tile's centre is opaque: the sprite's texel, not the canvas's red.
    const float side = float(kHexTileTextureSize) / kHexTilePixelsPerUnit;
    const float pixelCentre = (float(kSize / 2) + 0.5f) / kPixelsPerUnit - 4.0f;
    ColorRGBA32 centreTexel;
    ASSERT_TRUE(SampleTileImageReference(&HexTilePixel, pixelCentre / side + 0.5f, pixelCentre / side + 0.5f, centreTexel));
    ASSERT_EQ(centreTexel.a, 255);
    const ColorRGBA32 centre = At(pixels, pixelCentre, pixelCentre);
    EXPECT_NEAR(centre.r, centreTexel.r, 2);
    EXPECT_NEAR(centre.g, centreTexel.g, 2);
    EXPECT_NEAR(centre.b, centreTexel.b, 2);
    // Beside the tile, inside the square: red; outside the square: the background.
    const ColorRGBA32 beside = At(pixels, 1.7f, 1.7f);
    EXPECT_EQ(beside.r, 255);
    EXPECT_EQ(beside.g, 0);
    EXPECT_EQ(beside.b, 0);
    const ColorRGBA32 outside = At(pixels, 3.0f, 3.0f);
    EXPECT_NEAR(outside.r, 26, 1);
    EXPECT_NEAR(outside.b, 38, 1);

    // After the frame the canvas's renderers are gone and the camera sees the canvas no more until it is emitted again.
    UI::ReleaseCanvasIntermediateRenderers();
    EXPECT_TRUE(canvas->GetIntermediateRenderers().IsEmpty());
}

// An untextured square samples the canvases' white texel: drawn on a second device made at the first one's address,
// and again after the device reloaded its resources, it is still white (a texel kept from the freed device drew it
// black).
TEST_F(WorldCanvasGLTest, AnUntexturedSquareStaysWhiteOnANewDeviceAtTheOldAddressAndAfterAReload)
{
    if (device == nullptr)
        GTEST_SKIP() << "no Mesa context";
    auto squareCentre = [this](const char* when) {
        GameObject* canvasObject = Add("Canvas", "RectTransform", "Canvas", Vector3f(0, 0, 5));
        UI::Canvas* canvas = canvasObject->FindComponent<UI::Canvas>();
        canvas->SetRenderMode(UI::kCanvasWorldSpace);
        UI::CanvasRenderer* square =
            UI::testing::MakeQuadRenderer("Square", static_cast<Transform*>(canvasObject->GetTransformComponent()), quad, -2.0f, -2.0f, 4.0f, 4.0f);
        square->SetMaterial(uiMaterial, 0);
        square->SetColor(ColorRGBAf(1, 1, 1, 1));
        Camera* camera = Add("Camera", "Transform", "Camera", Vector3f(0, 0, -10))->FindComponent<Camera>();
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(4.0f);
        camera->AssignClearFlags(kCameraClearSolidColor);
        camera->AssignBackgroundColor(kBackground);
        UI::GetCanvasManager()->WillRenderCanvases();
        UI::EmitCanvasesForAllCameras(1);
        device->Clear(kGfxClearAll, kBackground, 1.0f, 0);
        EXPECT_TRUE(RenderCamera(*device, *camera)) << when;
        std::vector<uint8_t> pixels(size_t(kSize * kSize * 4), 0);
        ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0)) << when;
        UI::ReleaseCanvasIntermediateRenderers();
        return At(pixels, 0.5f, 0.5f);
    };
    auto expectWhite = [](const ColorRGBA32& c, const char* when) {
        EXPECT_EQ(c.r, 255) << when;
        EXPECT_EQ(c.g, 255) << when;
        EXPECT_EQ(c.b, 255) << when;
    };
    expectWhite(squareCentre("the first device"), "the first device");

    // The whole world again, on a new device in the freed one's block.
    const GfxDevice* firstAddress = device;
    keepDeviceBlock = true;
    TearDown();
    SetUp();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(static_cast<const GfxDevice*>(device), firstAddress);
    expectWhite(squareCentre("the second device"), "the second device");

    device->ReloadGraphicsResources(4);
    expectWhite(squareCentre("after the reload"), "after the reload");
}
}  // namespace
