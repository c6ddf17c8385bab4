// The GI debug view: where the overlay goes, how a selection steps, and when its texture is rebuilt.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GI/Enlighten/GIDebugTextures.h"
#include "Runtime/GI/Enlighten/GIDebugViewState.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
TEST(GIDebugLayout, TheOverlayKeepsTheTextureAspectInsideAFrame)
{
    struct Case
    {
        int32_t screenW, screenH, texW, texH;
        float scale;
        GIDebugRect frame, texture;
    };
    // At scale 0.5 on 1024 by 768, the height is the smaller of int(758.5 × 0.5) = 379 and int(0.5
    // × int(1014.5 × 0.5)) = 253, so the texture is 506 by 253. Scale 0 keeps the texture's own
    // size. In the last case the narrow screen limits the square to 390. The frame adds one pixel
    // on each side, so 506 by 253 becomes 508 by 255.
    const Case cases[] = {
        {1024, 768, 64, 32, 0.5f, {4, 4, 508, 255}, {5, 5, 506, 253}},
        {1024, 768, 64, 32, 0.0f, {4, 4, 66, 34}, {5, 5, 64, 32}},
        {400, 800, 32, 32, 1.0f, {4, 4, 392, 392}, {5, 5, 390, 390}},
    };
    for (const Case& c : cases)
    {
        const GIDebugLayout layout = ComputeGIDebugLayout(c.screenW, c.screenH, c.texW, c.texH, c.scale);
        EXPECT_EQ(c.frame.x, layout.frame.x);
        EXPECT_EQ(c.frame.width, layout.frame.width) << c.screenW << " " << c.scale;
        EXPECT_EQ(c.frame.height, layout.frame.height) << c.screenW << " " << c.scale;
        EXPECT_EQ(c.texture.x, layout.texture.x);
        EXPECT_EQ(c.texture.y, layout.texture.y);
        EXPECT_EQ(c.texture.width, layout.texture.width) << c.screenW << " " << c.scale;
        EXPECT_EQ(c.texture.height, layout.texture.height) << c.screenW << " " << c.scale;
    }
}

TEST(GIDebugSelection, StepsWrapAroundTheList)
{
    // Each row is index, step, count and expected index. A step may exceed the count: 2 + 7 = 9
    // wraps to 4 in a list of five. Negative sums must wrap upwards, which a plain C++ remainder
    // does not do: 0 - 1 gives 4, and 1 - 6 = -5 gives 0. A list of one stays at 0.
    const int32_t cases[][4] = {{4, 1, 5, 0}, {0, -1, 5, 4}, {2, 7, 5, 4}, {1, -6, 5, 0}, {0, 1, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[3], StepDebugIndex(c[0], c[1], c[2])) << c[0] << " " << c[1] << " " << c[2];
}

class GIDebugTest : public GIManagerTest
{
public:
    const Hash128 kRad = TestKey(0x13);
    const Hash128 kId = TestKey(0x53);
    void SetUp() override
    {
        // The base fixture goes first, because the settings, folder and manager used below come
        // from it.
        GIManagerTest::SetUp();
        m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        WriteSystem(kRad, kId, 8, 4);
        // Places the 8 by 4 system at x 8, y 2 of a 16 wide atlas. Files and mapping must be ready
        // before Update, and FrameUpdate follows it, so the tests start with the atlas textures
        // present.
        MapSystem(kRad, kId, AddAtlas(16, TestKey(0x93), 0), 8, 2);
        Update();
        m_Manager->FrameUpdate();
    }
};

TEST_F(GIDebugTest, TheIrradianceTextureIsTheSystemsRectangleAndFollowsTheOutputCounter)
{
    Texture2D* texture = GetSystemDebugTexture(*m_Manager, kId, 3);
    ASSERT_NE(nullptr, texture);
    m_Objects.push_back(texture);
    EXPECT_EQ(8, texture->GetDataWidth());
    EXPECT_EQ(4, texture->GetDataHeight());
    const AtlasTextureRecord& record = *m_Manager->GetAtlasTextures().begin()->second;
    // The system's first texel lies two rows of 16 down and 8 across: (2 × 16 + 8) × 4 = byte 160
    // of the atlas. The copy starts at that texel, so its byte 0 matches.
    const uint8_t* atlas = record.pixels[0] + (2 * 16 + 8) * 4;
    const uint8_t* copy = texture->GetImageData()->ImagePixels(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(atlas[i], copy[i]);

    const Hash128 before = GetSystemDebugTextureKey(*m_Manager, kId, 3);
    // Asking twice with no new output gives the same key, so a caller can compare keys to decide
    // on a rebuild.
    EXPECT_EQ(before, GetSystemDebugTextureKey(*m_Manager, kId, 3));
    // Raises the changed flag by hand, as if new output had arrived. The key moves only after the
    // next FrameUpdate has seen the flag.
    const_cast<AtlasTextureRecord&>(record).changed[0].store(true);
    m_Manager->FrameUpdate();
    EXPECT_NE(before, GetSystemDebugTextureKey(*m_Manager, kId, 3));
    EXPECT_EQ(nullptr, GetSystemDebugTexture(*m_Manager, kId, 0));
}

TEST_F(GIDebugTest, WithoutASelectionNothingIsBuiltAndAnUnchangedKeyKeepsTheTexture)
{
    GIDebugViewState state;
    DrawGIDebugView(state, *m_Manager);
    EXPECT_EQ(nullptr, state.texture);
    EXPECT_FALSE(state.textureKey.IsValid());

    state.systemId = kId;
    RefreshDebugTexture(state, *m_Manager);
    ASSERT_NE(nullptr, state.texture);
    Texture2D* first = state.texture;
    // The key is unchanged, so the refresh must keep the same object and not build a second one.
    RefreshDebugTexture(state, *m_Manager);
    EXPECT_EQ(first, state.texture);
    // This texture was never added to m_Objects, so the test deletes it itself.
    DeleteObjectNow(state.texture);
}
// Ten input-workspace points: a 3 × 4 texture of their lit colours, the last two texels left empty.
TEST_F(GIDebugTest, TheInputWorkspaceKindShowsOneTexelAPoint)
{
    const Hash128 rad = TestKey(0x14), id = TestKey(0x54);
    WriteSystem(rad, id, 8, 4);
    // Write truncates, so this replaces a file already stored under the same key and extension; it
    // must come after WriteSystem and before Update. The first block's 160 bytes are ten points of
    // 16 bytes.
    m_Folder.Write(rad, "iws.neo", Bytes().Header(16).Raw(id.u64, 16).Block(1, 160, 0).Block(2, 8, 2).Block(3, 0, 0).Block(4, 12, 4).data);
    MapSystem(rad, id, AddAtlas(16, TestKey(0x94), 1));
    Update();
    m_Manager->FrameUpdate();
    dynamic_array<GIDebugLitPoint> points;
    ASSERT_TRUE(GetInputWorkspaceLitPoints(*m_Manager, id, points));
    ASSERT_EQ(10u, points.size());
    EXPECT_EQ(0x01000000u, points[0].word);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GetSystemDebugTextureSize(*m_Manager, id, 7, w, h));
    EXPECT_EQ(3, w);
    EXPECT_EQ(4, h);
    Texture2D* texture = GetSystemDebugTexture(*m_Manager, id, 7);
    ASSERT_NE(nullptr, texture);
    m_Objects.push_back(texture);
    const uint8_t* texels = texture->GetImageData()->ImagePixels(0);
    // Texel 9 holds the tenth and last point, so its alpha byte, 9 × 4 + 3 = 39, is opaque. Texels
    // 10 and 11, bytes 40 to 47, have no point and must be zero in every channel.
    EXPECT_EQ(255, texels[9 * 4 + 3]);
    for (int i = 10 * 4; i < 12 * 4; ++i)
        EXPECT_EQ(0, texels[i]) << i;
}
} // namespace
