// Visible sprite renderers get their render nodes in the preparation jobs when ready; the others (and,
// in the first frame, those whose materials are not built yet) are left to the main thread, which does
// their work first; a ready frame leaves nothing to it. Masks always take the main-thread step. The module's device hooks
// make the stencil states with a device and drop them, with the renderers' own buffers, at its clean-up.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
class SpriteRendererPreparationTest : public SpriteTestBase
{
protected:
    void SetUp() override
    {
        SpriteTestBase::SetUp();
        shaders.Start(&device);
        InitializeSpriteModule();
    }
    void TearDown() override
    {
        // What the module set up in SetUp goes with the case: its callbacks and bindings would reach a later
        // case's animation system and device.
        CleanupSpriteModule();
        SpriteTestBase::TearDown();
        shaders.Stop();
    }
    ShaderWorld shaders;
    static int NodesOf(const CullResults& results) { return int(results.nodes.nodes.size()); }
    static size_t CullAll()
    {
        CullResults results;
        CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
        return results.followUps.size();
    }
    // Culls everything: the one follow-up and the node count expected.
    static void ExpectOneFollowUp(Renderer* followUp, int nodes)
    {
        CullResults results;
        CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
        ASSERT_EQ(results.followUps.size(), 1u);
        EXPECT_EQ(results.followUps[0], followUp);
        EXPECT_EQ(NodesOf(results), nodes);
    }
};
}  // namespace

TEST_F(SpriteRendererPreparationTest, UnreadyRenderersAreFollowedUpOnTheMainThread)
{
    ASSERT_NE(GetRendererTypeCallbacks(kRendererTypeSprite).jobFill, nullptr);
    Texture2D* texture = NewTexture(64, 64);
    Sprite* drawn = NewSprite(texture, SpriteRect{0, 0, 32, 32});
    Sprite* stale = NewSprite(texture, SpriteRect{0, 0, 32, 32});
    Sprite* textureless = NewSprite(texture, SpriteRect{0, 0, 32, 32});
    SpriteRenderer* ready = NewRenderer(drawn, Vector3f(-0.5f, 0, 0));
    SpriteRenderer* unready = NewRenderer(stale, Vector3f(0.5f, 0, 0));
    SpriteRenderer* failing = NewRenderer(textureless, Vector3f(0, 0.5f, 0));
    NewRenderer(nullptr, Vector3f(0, -0.5f, 0));
    ASSERT_TRUE(ready->PrepareForDraw(false));
    // A first frame makes the material and the mesh checks on the main thread.
    EXPECT_EQ(CullAll(), 3u);
    stale->GetRenderData().InvalidateGpuData();
    textureless->GetRenderData().texture = PPtr<Texture2D>();
    textureless->GetRenderData().InvalidateGpuData();
    ASSERT_TRUE(ready->PrepareForDraw(true));
    ASSERT_FALSE(unready->PrepareForDraw(true));

    CullResults results;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
    ASSERT_EQ(results.followUps.size(), 2u);
    EXPECT_TRUE((results.followUps[0] == unready && results.followUps[1] == failing) ||
                (results.followUps[0] == failing && results.followUps[1] == unready));
    // The follow-up did the upload; the renderer whose texture is gone draws nothing.
    EXPECT_TRUE(stale->IsReadyToDraw());
    EXPECT_FALSE(textureless->IsReadyToDraw());
    EXPECT_EQ(NodesOf(results), 2);

    // Nothing changed: only the renderer that cannot be drawn comes back, the same nodes.
    ExpectOneFollowUp(failing, 2);
}

TEST_F(SpriteRendererPreparationTest, SlicedRendererWaitsForItsMeshInTheFollowUp)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    SpriteRenderer* renderer = NewRenderer(sprite);
    renderer->SetDrawMode(kSpriteDrawModeSliced);
    renderer->SetSize(Vector2f(1.5f, 1));
    renderer->RefreshFromSprite();
    renderer->BoundsChanged();

    CullResults results;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
    // Whether or not the tiling job had finished, the renderer is drawn (on the main thread, which
    // builds its material) and ready afterwards.
    EXPECT_EQ(results.followUps.size(), 1u);
    EXPECT_EQ(NodesOf(results), 1);
    EXPECT_TRUE(renderer->PrepareForDraw(true));

    CullResults again;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, again);
    EXPECT_TRUE(again.followUps.empty());
    EXPECT_EQ(NodesOf(again), 1);
}

TEST_F(SpriteRendererPreparationTest, WithoutCallbacksEveryRendererIsFilledOnTheMainThread)
{
    RegisterRendererTypeCallbacks(kRendererTypeSprite, nullptr, nullptr);
    EXPECT_EQ(GetRendererTypeCallbacks(kRendererTypeSprite).mainThreadFill, nullptr);
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 32, 32});
    SpriteRenderer* renderer = NewRenderer(sprite);
    sprite->GetRenderData().InvalidateGpuData();
    for (int frame = 0; frame < 2; ++frame)
    {
        CullResults results;
        CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
        ASSERT_EQ(results.followUps.size(), 1u);
        EXPECT_EQ(results.followUps[0], renderer);
        // Emission prepares the renderer itself.
        EXPECT_EQ(NodesOf(results), 1);
        EXPECT_TRUE(sprite->IsReadyToDraw());
    }
}

// The built-in sprite shader multiplies by the tint and blends by source alpha: a tint of alpha 0 changes no pixel,
// so such a renderer gets no node. A shader that may ignore the tint draws whatever the tint.
TEST_F(SpriteRendererPreparationTest, ClearTintWithTheSpriteShaderDrawsNothing)
{
    Material* spriteMaterial = shaders.NewFlatMaterialNamed("Sprites/Default", "SPRITE");
    Material* otherMaterial = shaders.NewFlatMaterial();
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 32, 32});
    struct Case
    {
        Material* material;
        float alpha;
        bool drawn;
    };
    const Case cases[] = {{spriteMaterial, 0.0f, false}, {spriteMaterial, -0.25f, false}, {spriteMaterial, 0.002f, true},
                          {spriteMaterial, 1.0f, true},  {otherMaterial, 0.0f, true}};
    std::vector<SpriteRenderer*> renderers;
    for (const Case& c : cases)
    {
        SpriteRenderer* renderer = NewRenderer(sprite);
        renderer->SetMaterialInstanceID(0, c.material->GetInstanceID());
        renderer->SetColor(ColorRGBAf(1, 1, 1, c.alpha));
        renderers.push_back(renderer);
    }
    for (int frame = 0; frame < 2; ++frame)
    {
        CullResults results;
        CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
        std::vector<const Renderer*> drawn;
        for (const RenderNode& node : results.nodes.nodes)
            drawn.push_back(node.renderer);
        for (size_t i = 0; i < renderers.size(); ++i)
            EXPECT_EQ(std::count(drawn.begin(), drawn.end(), renderers[i]), cases[i].drawn ? 1 : 0) << "case " << i << " frame " << frame;
    }
}

TEST_F(SpriteRendererPreparationTest, JobsLeaveTheUnreadyToTheMainThreadInVisibleOrder)
{
    InitializeJobSystem(3);
    Texture2D* texture = NewTexture(64, 64);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 700; ++i)
    {
        sprites.push_back(NewSprite(texture, SpriteRect{0, 0, 32, 32}));
        NewRenderer(sprites.back(), Vector3f(float(i % 20) * 0.01f, float(i / 20) * 0.01f, 0));
    }
    CullResults warm;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, warm);
    ASSERT_EQ(warm.visibleDynamic.size(), 700u);
    // Every seventh sprite loses its upload: exactly those come back, in the order culling saw them.
    for (size_t i = 0; i < sprites.size(); i += 7)
        sprites[i]->GetRenderData().InvalidateGpuData();
    CullResults results;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
    CleanupJobSystem();
    std::vector<Renderer*> expected;
    const SceneNode* nodes = GetRendererRegistry().GetDynamicNodes();
    for (int32_t index : results.visibleDynamic)
    {
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(nodes[index].renderer);
        for (size_t i = 0; i < sprites.size(); i += 7)
            if (renderer->GetCachedSprite() == sprites[i])
                expected.push_back(renderer);
    }
    ASSERT_EQ(expected.size(), 100u);
    EXPECT_EQ(std::vector<Renderer*>(results.followUps.begin(), results.followUps.end()), expected);
    EXPECT_EQ(NodesOf(results), 700);
    for (size_t i = 0; i < sprites.size(); i += 7)
        EXPECT_TRUE(sprites[i]->IsReadyToDraw());
}

TEST_F(SpriteRendererPreparationTest, MasksAreAlwaysPreparedOnTheMainThread)
{
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 32, 32});
    GameObject* go = CreateGameObject("Mask", "Transform", "SpriteMask", nullptr);
    m_GameObjects.push_back(go);
    SpriteMask* mask = go->FindComponent<SpriteMask>();
    mask->SetMaterialCount(1);
    mask->SetSprite(sprite->GetInstanceID());
    mask->BoundsChanged();
    ASSERT_TRUE(sprite->PrepareForDrawing());
    for (int frame = 0; frame < 2; ++frame)
        ExpectOneFollowUp(mask, 2);
}

TEST_F(SpriteRendererPreparationTest, DeviceHooksMakeTheStencilStatesAndDropTheOwnBuffers)
{
    ForgetSpriteStencilStates();
    ForgetSpriteMaskStates();
    InvokeGfxDeviceCreatedCallbacks();
    EXPECT_NE(GetSpriteStencilState(1), nullptr);
    EXPECT_NE(GetSpriteStencilState(2), nullptr);
    EXPECT_NE(GetSpriteMaskEndState(true), nullptr);
    EXPECT_NE(GetSpriteMaskEndState(false), nullptr);
    // With the states in place another device announcement makes nothing new.
    const size_t made = device.createdStencils.size();
    InvokeGfxDeviceCreatedCallbacks();
    EXPECT_EQ(device.createdStencils.size(), made);

    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    SpriteRenderer* renderer = NewRenderer(sprite);
    renderer->SetDrawMode(kSpriteDrawModeSliced);
    renderer->SetSize(Vector2f(1.5f, 1));
    renderer->RefreshFromSprite();
    ASSERT_TRUE(renderer->EnsureReadyToDraw());
    ASSERT_TRUE(renderer->PrepareForDraw(true));
    InvokeGfxDeviceCleanupCallbacks();
    EXPECT_EQ(GetSpriteStencilState(1), nullptr);
    EXPECT_EQ(GetSpriteMaskEndState(true), nullptr);
    EXPECT_FALSE(renderer->PrepareForDraw(true));
    EXPECT_EQ(renderer->GetDrawRenderData()->GetMeshBuffers()->indexBuffer, nullptr);
    // Emitted outside culling, the renderer uploads again by itself.
    RenderNodeQueue queue;
    EXPECT_GE(renderer->AppendRenderNode(queue), 0);
    EXPECT_TRUE(renderer->PrepareForDraw(true));

    // After the module's clean-up the device's lists no longer reach it.
    CleanupSpriteModule();
    InvokeGfxDeviceCreatedCallbacks();
    EXPECT_EQ(GetSpriteStencilState(1), nullptr);
    InitializeSpriteModule();
}
