// End to end on Mesa: the content builder's hex texture and sprite, fifty sprite renderers (tints, x and
// y flips, one sliced, mask interactions 1 and 2 over a round sprite mask) under an orthographic camera
// drawn through culling and the forward loop with the content's "Sprites/Default" and "Sprites/Mask"
// shaders; the read-back equals the picture the test computes from the hex and disc images (inside and
// outside the mask), and the device counts a few batches, not one draw per tile. Tiles whose material
// has an instanced pass draw as one instanced draw, the same picture as their dynamic batch.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/OpenGLES/BufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"
#include "Runtime/Sprites/SpriteDrawing.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/SpriteModule.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Tools/ContentBuilder/HexTileSprites.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
constexpr int kSize = 256;
constexpr float kPixelsPerUnit = 32.0f;   // orthographic size 4 over 256 pixels
const ColorRGBAf kBackground(0.1f, 0.1f, 0.15f, 1.0f);

struct Tile
{
    float x, y;
    ColorRGBAf tint;
    bool flipX, flipY;
    int interaction;
    Vector2f slicedSize;   // (0, 0): simple
};

class SpriteDrawGLTest : public GfxDeviceGLESTest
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
        MakeTarget(kSize);

        shader = ContentShader("Sprites-Default.json");
        maskShader = ContentShader("Sprites-Mask.json");
        ASSERT_NE(shader, nullptr);
        ASSERT_NE(maskShader, nullptr);
        material = Material::NewForShader(shader);
        maskMaterial = Material::NewForShader(maskShader);
        texture = PaintHexTileTexture("HexTile");
        texture->Apply(false, false);
        sprite = MakeHexTileSprite(*texture, "HexTile");
        sprite->PostLoad(0);
        maskTexture = PaintRoundMaskTexture("Round");
        maskTexture->Apply(false, false);
        maskSprite = MakeHexTileSprite(*maskTexture, "Round");
        maskSprite->PostLoad(0);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (GameObject* go : gameObjects)
                DestroyGameObjectHierarchy(*go);
            for (Object* object : {static_cast<Object*>(sprite), static_cast<Object*>(texture), static_cast<Object*>(material),
                                   static_cast<Object*>(shader), static_cast<Object*>(maskSprite), static_cast<Object*>(maskTexture),
                                   static_cast<Object*>(maskMaterial), static_cast<Object*>(maskShader)})
                if (object != nullptr)
                    DeleteObjectNow(object);
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            ForgetSpriteStencilStates();
            ForgetSpriteMaskStates();
            StopShaderDrawing();
        }
        GfxDeviceGLESTest::TearDown();
    }

    GameObject* Add(const char* name, const char* component, const Vector3f& position)
    {
        GameObject* go = CreateGameObject(name, "Transform", component, nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return go;
    }
    // A renderer of the sprite with the test's material, loaded; draw modes other than simple at size.
    SpriteRenderer* AddRenderer(Sprite& drawn, float x, float y, int drawMode = kSpriteDrawModeSimple, const Vector2f& size = Vector2f(1, 1))
    {
        SpriteRenderer* renderer = Add("Tile", "SpriteRenderer", Vector3f(x, y, 0))->FindComponent<SpriteRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, material->GetInstanceID());
        renderer->PostLoad(0);
        renderer->SetSprite(drawn.GetInstanceID());
        if (drawMode != kSpriteDrawModeSimple)
        {
            renderer->SetDrawMode(drawMode);
            renderer->SetSize(size);
            renderer->PostLoad(1);
        }
        return renderer;
    }
    void AddTile(const Tile& tile)
    {
        SpriteRenderer* renderer = AddRenderer(*sprite, tile.x, tile.y, tile.slicedSize.x > 0 ? kSpriteDrawModeSliced : kSpriteDrawModeSimple,
                                               tile.slicedSize);
        renderer->SetColor(tile.tint);
        renderer->SetFlipX(tile.flipX);
        renderer->SetFlipY(tile.flipY);
        renderer->SetMaskInteraction(tile.interaction);
    }

    // Reads the target back and compares it with want (three floats per pixel) where checked is set;
    // counts the compared pixels and those that differ from the background.
    int CompareReadback(const std::vector<float>& want, const std::vector<bool>& checked, int& compared, int& tilePixels)
    {
        std::vector<uint8_t> pixels(size_t(kSize * kSize * 4), 0);
        ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        int wrong = 0;
        compared = tilePixels = 0;
        for (int i = 0; i < kSize * kSize; ++i)
        {
            if (!checked[size_t(i)])
                continue;
            ++compared;
            bool background = true;
            for (int c = 0; c < 3; ++c)
            {
                const float expected = want[size_t(i * 3 + c)] * 255.0f;
                background = background && std::fabs(expected - (c == 2 ? kBackground.b : kBackground.r) * 255.0f) < 0.5f;
                if (std::fabs(float(pixels[size_t(i * 4 + c)]) - expected) > 1.0f && wrong++ < 8)
                    ADD_FAILURE() << "pixel (" << i % kSize << ", " << i / kSize << ") channel " << c << ": " << int(pixels[size_t(i * 4 + c)])
                                  << " vs " << expected;
            }
            tilePixels += background ? 0 : 1;
        }
        return wrong;
    }
    std::vector<float> BackgroundPicture() const
    {
        std::vector<float> want(size_t(kSize * kSize * 3));
        for (int i = 0; i < kSize * kSize; ++i)
        {
            want[size_t(i * 3 + 0)] = kBackground.r;
            want[size_t(i * 3 + 1)] = kBackground.g;
            want[size_t(i * 3 + 2)] = kBackground.b;
        }
        return want;
    }
    Camera* AddCamera()
    {
        Camera* camera = Add("Camera", "Camera", Vector3f(0, 0, -10))->FindComponent<Camera>();
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(4.0f);
        camera->AssignClearFlags(kCameraClearSolidColor);
        camera->AssignBackgroundColor(kBackground);
        return camera;
    }

    Shader* shader = nullptr;
    Shader* maskShader = nullptr;
    Material* material = nullptr;
    Material* maskMaterial = nullptr;
    Texture2D* texture = nullptr;
    Texture2D* maskTexture = nullptr;
    Sprite* sprite = nullptr;
    Sprite* maskSprite = nullptr;
    std::vector<GameObject*> gameObjects;
};
}  // namespace

TEST_F(SpriteDrawGLTest, FiftyTilesDrawAsComputedInAFewBatches)
{
    const ColorRGBAf tints[4] = {ColorRGBAf(1.0f, 0.6f, 0.2f, 1.0f), ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f), ColorRGBAf(0.2f, 0.8f, 0.3f, 1.0f),
                                 ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)};
    std::vector<Tile> tiles;
    for (int i = 0; i < 47; ++i)
    {
        const int row = i / 8, column = i % 8;
        tiles.push_back(Tile{-3.3f + float(column) * 0.8f + (row % 2 == 1 ? 0.4f : 0.0f), 3.3f - float(row) * 0.7f, tints[i % 4], i % 3 == 1, i % 5 == 2,
                             0, Vector2f(0, 0)});
    }
    // One sliced tile stretched to 1.5 x 0.5 units; over a round mask of radius 0.5 at (1.25, -2), one
    // tile drawn only inside masks and one only outside them, each half over the disc.
    tiles.push_back(Tile{-2.5f, -2.0f, tints[3], false, false, 0, Vector2f(1.5f, 0.5f)});
    tiles.push_back(Tile{1.0f, -2.0f, tints[1], false, false, 1, Vector2f(0, 0)});
    tiles.push_back(Tile{1.5f, -2.0f, tints[2], false, false, 2, Vector2f(0, 0)});
    for (const Tile& tile : tiles)
        AddTile(tile);
    const Vector3f maskCentre(1.25f, -2.0f, 0.0f);
    const float maskScale = 2.0f;
    GameObject* maskObject = Add("Mask", "SpriteMask", maskCentre);
    static_cast<Transform*>(maskObject->GetTransformComponent())->SetLocalTRS(maskCentre, Quaternionf(0, 0, 0, 1), Vector3f(maskScale, maskScale, 1));
    SpriteMask* mask = maskObject->FindComponent<SpriteMask>();
    mask->SetMaterialCount(1);
    mask->SetMaterialInstanceID(0, maskMaterial->GetInstanceID());
    mask->PostLoad(0);
    mask->SetSprite(maskSprite->GetInstanceID());
    // Inside the disc: where the mask image is opaque (its cutoff is 0.2); unknown near its edge.
    auto insideMask = [&](float wx, float wy, bool& known) {
        const float size = maskScale * float(kHexTileTextureSize) / kHexTilePixelsPerUnit;
        ColorRGBA32 texel;
        known = SampleTileImageReference(&RoundMaskPixel, (wx - maskCentre.x) / size + 0.5f, (wy - maskCentre.y) / size + 0.5f, texel);
        return texel.a > 51;
    };

    Camera* camera = AddCamera();
    device->Clear(kGfxClearAll, kBackground, 1.0f, 0);
    device->ResetFrameStats();
    ASSERT_TRUE(RenderCamera(*device, *camera));
    const GfxDeviceStats::Counters counters = device->GetFrameStats().counters;
    // The mask's two ends and one dynamic batch per mask interaction, each a single draw; no tile is
    // drawn on its own.
    EXPECT_EQ(counters.drawCalls, 5);
    EXPECT_EQ(counters.batchedDrawCalls, 50);

    std::vector<float> want = BackgroundPicture();
    std::vector<bool> checked(size_t(kSize * kSize), true);
    const float side = float(kHexTileTextureSize) / kHexTilePixelsPerUnit;
    for (const Tile& tile : tiles)
    {
        const float width = tile.slicedSize.x > 0 ? tile.slicedSize.x : side, height = tile.slicedSize.x > 0 ? tile.slicedSize.y : side;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const float wx = (float(x) + 0.5f) / kPixelsPerUnit - 4.0f, wy = (float(y) + 0.5f) / kPixelsPerUnit - 4.0f;
                float u = (wx - tile.x) / width + 0.5f, v = (wy - tile.y) / height + 0.5f;
                if (u < -0.1f || v < -0.1f || u > 1.1f || v > 1.1f)
                    continue;
                u = tile.flipX ? 1.0f - u : u;
                v = tile.flipY ? 1.0f - v : v;
                ColorRGBA32 texel;
                if (!SampleTileImageReference(&HexTilePixel, u, v, texel))
                    checked[size_t(y * kSize + x)] = false;
                if (texel.a == 0)
                    continue;
                if (tile.interaction != 0)
                {
                    bool known = true;
                    const bool inside = insideMask(wx, wy, known);
                    if (!known)
                        checked[size_t(y * kSize + x)] = false;
                    if (inside != (tile.interaction == 1))
                        continue;
                }
                float* p = &want[size_t((y * kSize + x) * 3)];
                p[0] = tile.tint.r * texel.r / 255.0f;
                p[1] = tile.tint.g * texel.g / 255.0f;
                p[2] = tile.tint.b * texel.b / 255.0f;
            }
    }
    int compared = 0, tilePixels = 0;
    const int wrong = CompareReadback(want, checked, compared, tilePixels);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, kSize * kSize * 8 / 10);
    EXPECT_GT(tilePixels, 47 * 100);
}

namespace
{
// Where a point t units from the low edge of a sliced or tiled axis of length size samples the sprite
// (0..1 across it): the borders keep their size, the middle stretches or repeats.
float NineSliceCoordinate(float t, float size, float spriteSize, float border, bool tiled)
{
    const float middle = spriteSize - 2.0f * border;
    float s;
    if (t < border)
        s = t;
    else if (t > size - border)
        s = spriteSize - (size - t);
    else if (tiled)
        s = border + std::fmod(t - border, middle);
    else
        s = border + (t - border) * middle / (size - 2.0f * border);
    return s / spriteSize;
}
}  // namespace

TEST_F(SpriteDrawGLTest, SlicedTilesKeepTheirCornersAndTiledOnesRepeat)
{
    constexpr float kBorderPixels = 16.0f;
    Sprite* framed = MakeHexTileSprite(*texture, "HexFramed", kBorderPixels);
    ASSERT_NE(framed, nullptr);
    framed->PostLoad(0);
    struct Case
    {
        int drawMode;
        float x, y;
        Vector2f size;
    };
    // Edges on pixel boundaries; the tiled middles hold whole tiles (5 by 3 of 0.25 units).
    const Case cases[] = {{kSpriteDrawModeSliced, -2.0f, 1.5f, Vector2f(3, 2)}, {kSpriteDrawModeTiled, 2.0f, -2.0f, Vector2f(1.5f, 1.0f)}};
    for (const Case& c : cases)
        AddRenderer(*framed, c.x, c.y, c.drawMode, c.size);
    Camera* camera = AddCamera();
    device->Clear(kGfxClearAll, kBackground, 1.0f, 0);
    ASSERT_TRUE(RenderCamera(*device, *camera));

    std::vector<float> want = BackgroundPicture();
    std::vector<bool> checked(size_t(kSize * kSize), true);
    const float side = float(kHexTileTextureSize) / kHexTilePixelsPerUnit, border = kBorderPixels / kHexTilePixelsPerUnit;
    for (const Case& c : cases)
    {
        const bool tiled = c.drawMode == kSpriteDrawModeTiled;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const float wx = (float(x) + 0.5f) / kPixelsPerUnit - 4.0f, wy = (float(y) + 0.5f) / kPixelsPerUnit - 4.0f;
                const float tx = wx - (c.x - c.size.x * 0.5f), ty = wy - (c.y - c.size.y * 0.5f);
                if (tx < 0 || ty < 0 || tx > c.size.x || ty > c.size.y)
                    continue;
                ColorRGBA32 texel;
                if (!SampleTileImageReference(&HexTilePixel, NineSliceCoordinate(tx, c.size.x, side, border, tiled),
                                              NineSliceCoordinate(ty, c.size.y, side, border, tiled), texel))
                    checked[size_t(y * kSize + x)] = false;
                if (texel.a == 0)
                    continue;
                float* p = &want[size_t((y * kSize + x) * 3)];
                p[0] = texel.r / 255.0f;
                p[1] = texel.g / 255.0f;
                p[2] = texel.b / 255.0f;
            }
    }
    int compared = 0, tilePixels = 0;
    EXPECT_EQ(CompareReadback(want, checked, compared, tilePixels), 0);
    EXPECT_GT(compared, kSize * kSize * 8 / 10);
    // The sliced tile covers 96 by 64 pixels and most of it is drawn.
    EXPECT_GT(tilePixels, 96 * 64 / 2);
    for (GameObject* go : gameObjects)
        DestroyGameObjectHierarchy(*go);
    gameObjects.clear();
    DeleteObjectNow(framed);
}

namespace
{
// The sprite shader's instanced form: world matrix, tint and flips per instance from an instancing buffer.
const char* const kInstancedSpriteShader = R"({"name": "Tests/InstancedSprite",
  "properties": [{"name": "_MainTex", "type": "texture", "default": "white", "dimension": 2},
                 {"name": "_Color", "type": "color", "value": [1, 1, 1, 1]}],
  "subshaders": [{"tags": {"Queue": "Transparent"}, "passes": [{"instanced": true, "channels": 9,
    "state": {"blend": ["SrcAlpha", "OneMinusSrcAlpha"], "zWrite": 0, "zTest": "LEqual", "cull": "Off"},
    "glsl": "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec2 in_TEXCOORD0;\nuniform highp mat4 velmo_MatrixVP;\nuniform highp float velmo_BaseInstanceID;\nuniform VelmoInstancing_Sprite { highp mat4 velmo_ObjectToWorldArray[16]; highp vec4 velmo_SpriteRendererColorArray[16]; highp vec4 velmo_SpriteFlipArray[16]; };\nuniform lowp vec4 _Color;\nout lowp vec4 vColor;\nout highp vec2 vTexcoord;\nvoid main() { int i = int(velmo_BaseInstanceID) + gl_InstanceID; vec4 position = vec4(in_POSITION0.xy * velmo_SpriteFlipArray[i].xy, in_POSITION0.zw); gl_Position = velmo_MatrixVP * (velmo_ObjectToWorldArray[i] * position); vColor = velmo_SpriteRendererColorArray[i] * _Color; vTexcoord = in_TEXCOORD0; }\n#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform lowp sampler2D _MainTex;\nin lowp vec4 vColor;\nin highp vec2 vTexcoord;\nout lowp vec4 fragColor;\nvoid main() { fragColor = texture(_MainTex, vTexcoord) * vColor; }\n#endif\n"}]}]})";
}  // namespace

TEST_F(SpriteDrawGLTest, InstancedTilesDrawAsTheBatchedOnes)
{
    ShaderAssetData asset;
    std::string error;
    ASSERT_TRUE(BuildShaderAsset(kInstancedSpriteShader, ".", asset, error)) << error;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(asset.Write(bytes));
    Shader* instancedShader = ReadShaderObject(bytes, nullptr, nullptr);
    Material* instanced = Material::NewForShader(instancedShader);
    instanced->SetEnableInstancingVariants(true);
    // The runtime's initialise pass and device creation through CreateGfxDevice: the instancing flag
    // follows the device's caps.
    InitializeInstancing();
    GraphicsCapsInstance().FinishDetection(0, device->GetRenderer());
    ASSERT_TRUE(IsInstancingSupported());
    const ColorRGBAf tints[3] = {ColorRGBAf(1.0f, 0.6f, 0.2f, 1.0f), ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f), ColorRGBAf(1, 1, 1, 1)};
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 9; ++i)
    {
        renderers.push_back(AddRenderer(*sprite, -3.0f + float(i % 3) * 2.0f, 2.5f - float(i / 3) * 2.0f));
        renderers.back()->SetColor(tints[i % 3]);
        renderers.back()->SetFlipX(i % 2 == 1);
        renderers.back()->SetFlipY(i % 4 == 3);
    }
    Camera* camera = AddCamera();
    auto drawWith = [&](Material& material, std::vector<uint8_t>& pixels) {
        for (SpriteRenderer* renderer : renderers)
            renderer->SetMaterialInstanceID(0, material.GetInstanceID());
        device->Clear(kGfxClearAll, kBackground, 1.0f, 0);
        device->ResetFrameStats();
        EXPECT_TRUE(RenderCamera(*device, *camera));
        pixels.assign(size_t(kSize * kSize * 4), 0);
        ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        return device->GetFrameStats().counters;
    };
    std::vector<uint8_t> instancedPixels, batchedPixels;
    const GfxDeviceStats::Counters instancedCounters = drawWith(*instanced, instancedPixels);
    const GfxDeviceStats::Counters batchedCounters = drawWith(*material, batchedPixels);
    // One instanced draw against one dynamic batch of nine.
    EXPECT_EQ(instancedCounters.drawCalls, 1);
    EXPECT_EQ(instancedCounters.batchedDrawCalls, 0);
    EXPECT_EQ(batchedCounters.batchedDrawCalls, 9);
    int different = 0, drawn = 0;
    for (size_t i = 0; i < instancedPixels.size(); i += 4)
    {
        drawn += std::abs(int(batchedPixels[i]) - int(kBackground.r * 255.0f + 0.5f)) > 2 ? 1 : 0;
        for (size_t c = 0; c < 3; ++c)
            different += std::abs(int(instancedPixels[i + c]) - int(batchedPixels[i + c])) > 1 ? 1 : 0;
    }
    EXPECT_EQ(different, 0);
    EXPECT_GT(drawn, 9 * 100);
    DeleteObjectNow(instanced);
    DeleteObjectNow(instancedShader);
    CleanupInstancing();
}

TEST_F(SpriteDrawGLTest, SteadyFramesReuseTheDynamicBuffersOnceTheGPUIsDoneAndAllocateNothing)
{
    // Two materials taking turns in sorting order: every tile is a batch of its own, a dynamic chunk each. The
    // second has a shader of its own, so that each program keeps the value plan of one material.
    Shader* secondShader = ContentShader("Sprites-Default.json");
    ASSERT_NE(secondShader, nullptr);
    Material* second = Material::NewForShader(secondShader);
    const int kTiles = 12;
    for (int i = 0; i < kTiles; ++i)
    {
        SpriteRenderer* renderer = AddRenderer(*sprite, -3.0f + float(i % 4) * 2.0f, 2.5f - float(i / 4) * 2.0f);
        renderer->SetSortingOrder(int16_t(i));
        if (i % 2 == 1)
            renderer->SetMaterialInstanceID(0, second->GetInstanceID());
    }
    Camera* camera = AddCamera();
    GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(GfxDevice::DynamicVertexBuffers(*device));
    DataBufferPoolGLES& pool = DataBufferPoolGLES::Instance();
    // The frame each GL buffer name was last used in, over every frame so far.
    // Indexed by name; sized once, so that the check allocates nothing in the frames it counts.
    std::vector<uint32_t> lastUse;
    const uint32_t kUnseen = ~0u;
    const auto forget = [&]() { lastUse.assign(4096, kUnseen); };
    forget();
    int reused = 0;
    std::vector<uint8_t> firstPixels, pixels;
    const auto frame = [&](std::vector<uint8_t>& read) {
        const uint32_t completed = pool.CompletedFrame();
        device->Clear(kGfxClearAll, kBackground, 1.0f, 0);
        EXPECT_TRUE(RenderCamera(*device, *camera));
        if (&read == &firstPixels)
        {
            read.assign(size_t(kSize * kSize * 4), 0);
            ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, read.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        }
        // A storage the frame wrote into was used by an earlier frame only if the GPU had finished that frame.
        for (bool index : {false, true})
            for (int b = 0; b < vbo.BufferCount(index); ++b)
            {
                const DataBufferGLES* storage = static_cast<BufferGLES*>(vbo.Buffer(index, b))->Storage();
                ASSERT_NE(storage, nullptr);
                ASSERT_LT(storage->GetBuffer(), lastUse.size());
                uint32_t& seen = lastUse[storage->GetBuffer()];
                if (seen != kUnseen && seen != storage->LastUseFrame())
                {
                    EXPECT_LE(seen, completed) << "buffer " << storage->GetBuffer() << " reused while the GPU may read it";
                    ++reused;
                }
                seen = storage->LastUseFrame();
            }
        // The frame's end as the player makes it. A present waits for the display, which keeps the GPU at most
        // a frame or two behind; here the frame waits for the GPU instead.
        device->EndFrame();
        device->FinishRendering();
        EndDynamicVBOFrame(*device);
    };
    frame(firstPixels);
    const int buffers = vbo.BufferCount(false);
    EXPECT_GE(buffers, kTiles) << "a chunk per tile";
    forget();
    for (int warm = 0; warm < 8; ++warm)
        frame(pixels);
    forget();
    reused = 0;
    const uint64_t before = EngineAllocationCount();
    const int kSteady = 8;
    for (int steady = 0; steady < kSteady; ++steady)
        frame(pixels);
    const uint64_t allocations = EngineAllocationCount() - before;
    EXPECT_EQ(allocations, 0u) << "over " << kSteady << " steady frames";
    // The chunks of every frame are carved from the same buffers, and their storage went round the pool.
    EXPECT_EQ(vbo.BufferCount(false), buffers);
    EXPECT_EQ(vbo.BufferCount(true), buffers);
    EXPECT_GT(reused, 0);
    // The last frame draws what the first did.
    pixels.assign(size_t(kSize * kSize * 4), 0);
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    EXPECT_EQ(pixels, firstPixels);
    DeleteObjectNow(second);
    DeleteObjectNow(secondShader);
}
