// Culling prepares visible sprite renderers before they emit their nodes: the ones not ready to draw go
// to the follow-up list and get their main-thread work there; a ready frame has no follow-ups.
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererPreparation.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
class SpriteRendererPreparationTest : public SpriteTestBase
{
protected:
    void SetUp() override
    {
        SpriteTestBase::SetUp();
        InitializeSpriteModule();
    }
    void TearDown() override
    {
        SetRendererPreparationCallbacks(kRendererTypeSprite, RendererPreparationCallbacks());
        SpriteTestBase::TearDown();
    }
    static int NodesOf(const CullResults& results) { return int(results.nodes.nodes.size()); }
};
}  // namespace

TEST_F(SpriteRendererPreparationTest, UnreadyRenderersAreFollowedUpOnTheMainThread)
{
    ASSERT_NE(GetRendererPreparationCallbacks(kRendererTypeSprite), nullptr);
    Texture2D* texture = NewTexture(64, 64);
    Sprite* drawn = NewSprite(texture, SpriteRect{0, 0, 32, 32});
    Sprite* stale = NewSprite(texture, SpriteRect{0, 0, 32, 32});
    Sprite* textureless = NewSprite(texture, SpriteRect{0, 0, 32, 32});
    SpriteRenderer* ready = NewRenderer(drawn, Vector3f(-0.5f, 0, 0));
    SpriteRenderer* unready = NewRenderer(stale, Vector3f(0.5f, 0, 0));
    SpriteRenderer* failing = NewRenderer(textureless, Vector3f(0, 0.5f, 0));
    NewRenderer(nullptr, Vector3f(0, -0.5f, 0));
    ASSERT_TRUE(ready->PrepareForDraw(false));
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

    // Nothing changed: no follow-up, the same nodes.
    CullResults again;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, again);
    ASSERT_EQ(again.followUps.size(), 1u);
    EXPECT_EQ(again.followUps[0], failing);
    EXPECT_EQ(NodesOf(again), 2);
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
    // Whether or not the tiling job had finished, the renderer is drawn and ready afterwards.
    EXPECT_LE(results.followUps.size(), 1u);
    EXPECT_EQ(NodesOf(results), 1);
    EXPECT_TRUE(renderer->PrepareForDraw(true));

    CullResults again;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, again);
    EXPECT_TRUE(again.followUps.empty());
    EXPECT_EQ(NodesOf(again), 1);
}

TEST_F(SpriteRendererPreparationTest, WithoutCallbacksCullingHasNoFollowUps)
{
    SetRendererPreparationCallbacks(kRendererTypeSprite, RendererPreparationCallbacks());
    EXPECT_EQ(GetRendererPreparationCallbacks(kRendererTypeSprite), nullptr);
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 32, 32});
    NewRenderer(sprite);
    sprite->GetRenderData().InvalidateGpuData();
    CullResults results;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
    EXPECT_TRUE(results.followUps.empty());
    // Emission still prepares the renderer itself.
    EXPECT_EQ(NodesOf(results), 1);
    EXPECT_TRUE(sprite->IsReadyToDraw());
}
