// End to end on Mesa: a red-to-green line renderer and a closed blue square under an orthographic
// camera, culled, built and drawn through the forward loop with the content's "Sprites/Default" shader;
// pixels at known places read back as the line's colours and the background.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"

namespace
{
constexpr int kSize = 256;
// Size 4 is half the height, so 8 units cover 256 pixels: 256 / 8 = 32.
constexpr float kPixelsPerUnit = 32.0f;   // orthographic size 4 over 256 pixels
const ColorRGBAf kBackground(0.1f, 0.1f, 0.15f, 1.0f);

// Sets up one white-textured sprite material that all lines share, and records each game object it
// makes so that TearDown can destroy it.
class LineDrawGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        // Without a device nothing below is created; TearDown and the test check for the same
        // null.
        if (device == nullptr)
            return;
        StartShaderDrawing();
        TextureObjectMap::Create();
        LineRenderer::InitializeClass();
        MakeTarget(kSize);
        shader = ContentShader("Sprites-Default.json");
        ASSERT_NE(shader, nullptr);
        material = Material::NewForShader(shader);
        // The shader multiplies by its texture: white, so the vertex colours show as they are.
        white = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        white->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        // One entry for each of the 4 x 4 texels.
        std::vector<ColorRGBA32> texels(16, ColorRGBA32(255, 255, 255, 255));
        white->SetPixels32(0, texels.data(), 16);
        white->Apply(false, false);
        material->AssignTexture(ShaderPropertyIdForName("_MainTex"), white);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // The game objects go first, as their renderers name the material, which in turn uses
            // the texture and the shader.
            for (GameObject* go : gameObjects)
                DestroyGameObjectHierarchy(*go);
            DeleteObjectNow(material);
            DeleteObjectNow(white);
            DeleteObjectNow(shader);
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            StopShaderDrawing();
        }
        GfxDeviceGLESTest::TearDown();
    }
    GameObject* Add(const char* name, const char* component, const Vector3f& position)
    {
        // The null pointer ends the list of component names.
        GameObject* go = CreateGameObject(name, "Transform", component, nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return go;
    }
    LineRenderer* AddLine(const Vector3f* positions, size_t count, const ColorRGBAf& start, const ColorRGBAf& end, float width)
    {
        LineRenderer* line = Add("Line", "LineRenderer", Vector3f(0, 0, 0))->FindComponent<LineRenderer>();
        // Also stores two default positions, which SetPositions replaces below.
        line->RestoreDefaults();
        line->SetMaterialCount(1);
        line->SetMaterialInstanceID(0, material->GetInstanceID());
        line->PostLoad(0);
        EXPECT_TRUE(line->SetPositions(positions, count));
        LineParameters& p = line->GetWritableParameters();
        p.widthMultiplier = width;
        p.SetStartColor(start);
        p.SetEndColor(end);
        // Writing through the parameters does not touch the bounds, so the new width has to be
        // announced.
        line->ParametersChanged();
        return line;
    }
    // Window pixel of a world point (y up).
    static int Pixel(float world) { return int(std::floor((world + 4.0f) * kPixelsPerUnit)); }
    ColorRGBA32 At(const std::vector<uint8_t>& pixels, float wx, float wy) const
    {
        // Rows run upwards from the bottom, 4 bytes a pixel: world (0, 2) is pixel (128, 192), at
        // byte (192 * 256 + 128) * 4 = 197120. Both coordinates must lie in [-4, 4), as 4 already
        // gives pixel 256, outside the image.
        const size_t i = size_t(Pixel(wy) * kSize + Pixel(wx)) * 4;
        return ColorRGBA32(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
    }

    Shader* shader = nullptr;
    Material* material = nullptr;
    Texture2D* white = nullptr;
    std::vector<GameObject*> gameObjects;
};

::testing::AssertionResult Near(const ColorRGBA32& got, int r, int g, int b)
{
    // Allows 3 steps a channel for rounding and for sampling at pixel centres; alpha is not
    // compared.
    if (std::abs(int(got.r) - r) <= 3 && std::abs(int(got.g) - g) <= 3 && std::abs(int(got.b) - b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ") vs (" << r << ", " << g << ", " << b << ")";
}
}  // namespace

TEST_F(LineDrawGLTest, LinesDrawTheirColoursAtTheirPlaces)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    // With a width of 1 this line covers y from 1.5 to 2.5 and x from -3 to 3.
    const Vector3f across[2] = {Vector3f(-3, 2, 0), Vector3f(3, 2, 0)};
    AddLine(across, 2, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), 1.0f);
    // The corners give the bottom, right and top sides; the left side, from (-2, -1) back to (-2,
    // -3), exists only through the loop flag.
    const Vector3f square[4] = {Vector3f(-2, -3, 0), Vector3f(2, -3, 0), Vector3f(2, -1, 0), Vector3f(-2, -1, 0)};
    LineRenderer* loop = AddLine(square, 4, ColorRGBAf(0, 0, 1, 1), ColorRGBAf(0, 0, 1, 1), 0.5f);
    // Needs no bounds update: the closing side runs between two positions that the box already
    // covers.
    loop->SetLoop(true);

    Camera* camera = Add("Camera", "Camera", Vector3f(0, 0, -10))->FindComponent<Camera>();
    camera->AssignOrthographic(true);
    camera->AssignOrthographicSize(4.0f);
    camera->AssignClearFlags(kCameraClearSolidColor);
    camera->AssignBackgroundColor(kBackground);
    device->Clear(kGfxClearAll, kBackground, 1.0f, 0);
    ASSERT_TRUE(RenderCamera(*device, *camera));

    std::vector<uint8_t> pixels(size_t(kSize * kSize * 4), 0);
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    // Adding 0.5 rounds to the nearest byte: 0.15 * 255 = 38.25 gives 38.
    const int bgR = int(kBackground.r * 255 + 0.5f), bgG = int(kBackground.g * 255 + 0.5f), bgB = int(kBackground.b * 255 + 0.5f);
    // The open line: red at its start, green at its end, the mix in the middle; one width across.
    EXPECT_TRUE(Near(At(pixels, -2.95f, 2.0f), 254, 1, 0));
    // At x = 2.95 the line is 5.95 / 6 = 0.992 of the way along, so about 2 of 255 red remain,
    // within the tolerance of 1.
    EXPECT_TRUE(Near(At(pixels, 2.95f, 2.0f), 1, 254, 0));
    EXPECT_TRUE(Near(At(pixels, 0.02f, 2.0f), 128, 127, 0));
    // The next three samples bracket the width: 2.4 lies inside the edge at 2.5, 2.6 lies outside
    // it, and 1.4 lies below the other edge at 1.5.
    EXPECT_TRUE(Near(At(pixels, 0.0f, 2.4f), 128, 127, 0));
    EXPECT_TRUE(Near(At(pixels, 0.0f, 2.6f), bgR, bgG, bgB));
    EXPECT_TRUE(Near(At(pixels, 0.0f, 1.4f), bgR, bgG, bgB));
    // Beyond the end at x = 3, so the line must not run past its last position.
    EXPECT_TRUE(Near(At(pixels, 3.3f, 2.0f), bgR, bgG, bgB));
    // The closed square: every side drawn, the closing side too, its inside empty.
    EXPECT_TRUE(Near(At(pixels, 0.0f, -3.0f), 0, 0, 255));
    // The right side is 0.5 wide and covers x from 1.75 to 2.25.
    EXPECT_TRUE(Near(At(pixels, 2.0f, -2.0f), 0, 0, 255));
    EXPECT_TRUE(Near(At(pixels, 0.0f, -1.0f), 0, 0, 255));
    // The closing side; without the loop flag this would be background.
    EXPECT_TRUE(Near(At(pixels, -2.0f, -2.0f), 0, 0, 255));
    // The inner edges of the top and bottom sides are at y = -1.25 and -2.75, so the centre is
    // 0.75 from either and shows a filled square at once.
    EXPECT_TRUE(Near(At(pixels, 0.0f, -2.0f), bgR, bgG, bgB));
}
