// Sprite masks: sort keys and the order of their two ends, the cutoff check, refused layer ids, the
// stencil states of the ends, and the two draw records culling makes of one mask.
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/Tests/SpriteTestSupport.h"

namespace
{
class SpriteMaskTest : public SpriteTestBase
{
protected:
    SpriteMask* NewMask(Sprite* sprite)
    {
        GameObject* go = CreateGameObject("Mask", "Transform", "SpriteMask", nullptr);
        m_GameObjects.push_back(go);
        SpriteMask* mask = go->FindComponent<SpriteMask>();
        mask->SetMaterialCount(1);
        mask->PostLoad(0);
        if (sprite != nullptr)
            mask->SetSprite(sprite->GetInstanceID());
        return mask;
    }
};
}  // namespace

TEST_F(SpriteMaskTest, KeysAndTheOrderOfTheEnds)
{
    SpriteMask* mask = NewMask(nullptr);
    EXPECT_EQ(mask->GetRendererType(), kRendererTypeSpriteMask);
    EXPECT_EQ(mask->GetAlphaCutoff(), 0.2f);
    EXPECT_FALSE(mask->IsCustomRangeActive());
    EXPECT_EQ(mask->GetSortingKey(SpriteMask::kBack), 0u);
    EXPECT_EQ(mask->GetSortingKey(SpriteMask::kFront), 0xFFFFFFFFu);
    EXPECT_EQ(SpriteMask::SortKey(0, 0), 0x80008000u);
    EXPECT_EQ(SpriteMask::SortKey(-1, 10), 0x7FFF800Au);

    // Same layer, back order 7 after front order 5: the back is lowered to 5.
    mask->SetCustomRangeActive(true);
    mask->SetSortingOrder(SpriteMask::kFront, 5);
    mask->SetSortingOrder(SpriteMask::kBack, 7);
    EXPECT_EQ(mask->GetEndOrder(SpriteMask::kBack), 5);
    EXPECT_EQ(mask->GetSortingKey(SpriteMask::kBack), SpriteMask::SortKey(0, 5));
    EXPECT_EQ(mask->GetSortingKey(SpriteMask::kFront), SpriteMask::SortKey(0, 5));

    // Cutoffs are clamped to 0..1.
    for (const std::pair<float, float>& c : {std::make_pair(1.5f, 1.0f), std::make_pair(-3.0f, 0.0f), std::make_pair(0.5f, 0.5f)})
    {
        mask->SetAlphaCutoff(c.first);
        EXPECT_EQ(mask->GetAlphaCutoff(), c.second) << c.first;
    }

    // A unique id that names no sorting layer is refused with the id and the end.
    LogCapture log;
    mask->SetSortingLayer(SpriteMask::kFront, 12345);
    EXPECT_EQ(log.Count("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list). UniqueID : 12345 Node : 1"),
              1u);
    EXPECT_EQ(mask->GetEndLayer(SpriteMask::kFront), 0);
}

TEST_F(SpriteMaskTest, TwoRecordsPerMaskDrawnWithIncrementThenDecrement)
{
    ASSERT_EQ(device.createdStencils.size(), 5u);
    // The two end states: always pass, all bits read and written, increment (back) or decrement (front) on pass.
    for (int i = 3; i < 5; ++i)
    {
        const GfxStencilState& state = device.createdStencils[size_t(i)];
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.readMask, 0xFF);
        EXPECT_EQ(state.writeMask, 0xFF);
        EXPECT_EQ(state.funcFront, 8);
        EXPECT_EQ(state.funcBack, 8);
        EXPECT_EQ(state.failFront, 0);
        EXPECT_EQ(state.zfailBack, 0);
        EXPECT_EQ(state.passFront, i == 3 ? 4 : 3);
        EXPECT_EQ(state.passBack, state.passFront);
    }
    Sprite* sprite = NewSprite(NewTexture(64, 64), SpriteRect{0, 0, 64, 64});
    SpriteMask* mask = NewMask(sprite);
    EXPECT_EQ(mask->GetLocalAABB().GetExtent(), Vector3f(0.32f, 0.32f, 0.1f));
    mask->BoundsChanged();
    CullResults results;
    CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
    ASSERT_EQ(results.records.size(), 2u);
    EXPECT_EQ(results.records[0].sortingLayer, INT32_MIN);
    EXPECT_EQ(results.records[1].sortingLayer, INT32_MAX);
    const int32_t nodes[2] = {results.records[0].nodeIndex, results.records[1].nodeIndex};
    results.nodes.nodes[size_t(nodes[0])].drawRunCallback(device, results.nodes, nodes, 2, 9, nullptr);
    ASSERT_EQ(device.stencilStates.size(), 2u);
    EXPECT_EQ(device.stencilStates[0].first, GetSpriteMaskEndState(true));
    EXPECT_EQ(device.stencilStates[1].first, GetSpriteMaskEndState(false));
    EXPECT_EQ(device.stencilStates[0].second, 0);
    EXPECT_EQ(device.draws.size(), 2u);

    // A destroyed sprite is dropped: no node, and zero bounds.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), sprite));
    DeleteObjectNow(sprite);
    EXPECT_EQ(mask->GetCachedSprite(), nullptr);
    RenderNodeQueue queue;
    EXPECT_EQ(mask->AppendRenderNode(queue), -1);
}
