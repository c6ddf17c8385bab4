// Albedo and emission: the CPU clean-up of rendered images, the device the albedo render needs, the fast
// emission path and the albedo updates the frame hands to the solver.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Platform/GIKit/ContainerReaders.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/GI/Enlighten/GIMetaPass.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"

namespace
{
// Runs small hand-made images through DilateAndDownsample, then checks that albedo and emission
// changes travel from a renderer to the solver's queue. The fixture maps two systems on one atlas
// and gives the first a renderer; its final Update() leaves both waiting for a material render.
// UpdateRendererEmission puts a system straight into the pending albedo set, and FrameUpdate
// empties both sets. No graphics device exists here, so material renders fail and only the
// emission path reaches an issue.
const Hash128 kGIMaterialUpdatesRad = TestKey(0x12);
const Hash128 kGIMaterialUpdatesId = TestKey(0x52);
const Hash128 kOtherRad = TestKey(0x32);
const Hash128 kOtherId = TestKey(0x72);

TEST(GIDilation, ACoveredTexelFillsItsEmptyNeighbours)
{
    // 2 × 2 with texel (1, 0) covered: every empty texel becomes its copy (n = 1, total = its alpha).
    uint8_t image[16] = {};
    const uint8_t covered[4] = {200, 100, 50, 128};
    // Texel (1, 0) starts at byte 4, since texels are four bytes each and rows follow one another.
    std::memcpy(image + 4, covered, 4);
    uint8_t out[16] = {};
    // The 0 is the number of halvings and the 1 the number of dilation passes, so the output keeps
    // the 2 × 2 size.
    DilateAndDownsample(image, 2, 2, 0, 1, out, nullptr);
    for (int texel = 0; texel < 4; ++texel)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(covered[c], out[texel * 4 + c], 1) << texel << " " << c;
}

TEST(GIDilation, NeighboursOfAnotherIdentifierDoNotMix)
{
    uint8_t image[16] = {};
    image[4 + 3] = 255;
    image[4 + 0] = 90;
    GIImage ids;
    // Identifiers run row by row: the top row is 1 and the bottom row 2, so the covered texel may
    // fill only its left neighbour.
    uint32_t values[4] = {1, 1, 2, 2};
    ids.values = values;
    ids.width = 2;
    ids.height = 2;
    uint8_t out[16];
    // A non-zero fill tells texels written as zero from texels the call never touched.
    std::memset(out, 0xAB, sizeof(out));
    DilateAndDownsample(image, 2, 2, 0, 1, out, &ids);
    EXPECT_EQ(90, out[0]);
    EXPECT_EQ(255, out[3]);
    // The second row carries identifier 2: its texels stay unwritten (zero in the cleared buffers).
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(0, out[i]) << i;
    // The identifiers live in a stack array, so the image drops its pointer before it is
    // destroyed.
    ids.values = nullptr;
}

TEST(GIDilation, HalvingAveragesBlocksAndKeepsHalfTheSize)
{
    // 64 × 32 (larger than the stack buffers) halved once: 32 × 16 texels, each the mean of its 2 × 2 block.
    std::vector<uint8_t> image(64 * 32 * 4);
    // i / 4 is the texel index, and the width is even, so even columns hold 10 and odd ones 30.
    // Each 2 × 2 block then averages (10 + 30 + 10 + 30) / 4 = 20.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t((i / 4) % 2 == 0 ? 10 : 30);
    // Four extra bytes after the image catch a write past its end.
    std::vector<uint8_t> out(32 * 16 * 4 + 4, 0xEE);
    DilateAndDownsample(image.data(), 64, 32, 1, 0, out.data(), nullptr);
    for (size_t i = 0; i < 32 * 16 * 4; ++i)
        ASSERT_EQ(20, out[i]) << i;
    EXPECT_EQ(0xEE, out[32 * 16 * 4]);
}

TEST(GIMetaPassDevice, WithoutADeviceTheAlbedoRenderFailsWithItsMessage)
{
    LogCapture log;
    uint8_t out[16];
    MetaPassRequestList requests;
    EXPECT_FALSE(RenderGIAlbedo(2, 2, requests, out, 0, 0, kMetaPassAlbedo, true, nullptr));
    const auto entries = log.Take();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Error: Global Illumination requires a graphics device to render albedo.", entries[0].message);
}

class GIMaterialTest : public GIManagerTest
{
public:
    void SetUp() override
    {
        GIManagerTest::SetUp();
        m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        WriteSystem(kGIMaterialUpdatesRad, kGIMaterialUpdatesId, 64, 32);
        WriteSystem(kOtherRad, kOtherId, 16, 16);
        const int32_t atlas = AddAtlas(128, TestKey(0x92), 0);
        MapSystem(kGIMaterialUpdatesRad, kGIMaterialUpdatesId, atlas);
        MapSystem(kOtherRad, kOtherId, atlas, 64, 0);
        EnlightenRendererInformation renderer;
        renderer.renderer.SetInstanceID(4242);
        renderer.systemId = 0;
        renderer.instanceHash = Hash128(5, 6);
        Mapping().Renderers().push_back(renderer);
        // The link runs both ways: the renderer names system 0, and system 0 names a range of one
        // entry starting at renderer 0.
        Mapping().Systems()[0].rendererIndex = 0;
        Mapping().Systems()[0].rendererSize = 1;
        // The lookup by instance ID has to be rebuilt after the renderer list changes, or the
        // emission updates below would not find 4242.
        Mapping().RebuildRendererIndex();
        Update();
    }
    RadiosityData& Data(const Hash128& rad) { return m_Manager->GetDataStore().Systems().at(rad); }
};

TEST_F(GIMaterialTest, AnAnimatedEmissionReachesTheBufferInLinearAndQueuesItsSystem)
{
    ASSERT_TRUE(m_Manager->UpdateRendererEmission(4242, ColorRGBAf(2.0f, 0.5f, 0.0f, 1.0f)));
    const Enlighten::FlatMaterialValue& emission = Data(kGIMaterialUpdatesRad).emissiveBuffer->emission;
    // The conversion follows the sRGB curve below 1 (0.5 gives 0.214) and the power 2.2 above it
    // (2.0 gives 2^2.2 = 4.595).
    EXPECT_NEAR(4.595f, emission.rgba[0], 1e-3f);
    EXPECT_NEAR(0.214f, emission.rgba[1], 1e-3f);
    EXPECT_EQ(0.0f, emission.rgba[2]);
    EXPECT_EQ(1.0f, emission.rgba[3]);
    ASSERT_EQ(1u, m_Manager->GetPendingAlbedoUpdates().size());
    EXPECT_EQ(kGIMaterialUpdatesId, *m_Manager->GetPendingAlbedoUpdates().begin());
    // The albedo texture keeps the half size of the 64 × 32 output.
    int32_t w = 0, h = 0;
    Enlighten::GetTextureSize(Data(kGIMaterialUpdatesRad).radiosityCore, 1, w, h);
    EXPECT_EQ(32, w);
    EXPECT_EQ(16, h);

    // Instance 999 is in no mapping, so the update is turned down.
    EXPECT_FALSE(m_Manager->UpdateRendererEmission(999, ColorRGBAf(1, 1, 1, 1)));
}

TEST_F(GIMaterialTest, OneFailingAlbedoIssueIsReportedAndBothLeaveTheSet)
{
    ASSERT_TRUE(m_Manager->UpdateRendererEmission(4242, ColorRGBAf(1, 1, 1, 1)));
    // A second renderer on the other system, whose cluster albedo data then goes: its issue fails.
    EnlightenRendererInformation renderer;
    renderer.renderer.SetInstanceID(4343);
    renderer.systemId = 1;
    Mapping().Renderers().push_back(renderer);
    Mapping().RebuildRendererIndex();
    ASSERT_TRUE(m_Manager->UpdateRendererEmission(4343, ColorRGBAf(1, 1, 1, 1)));
    // The data goes only after both emission updates are queued, so the failure happens at the
    // issue. The entry stays in the data store, hence the pointer is cleared with it.
    Enlighten::FreeClusterAlbedoWorkspaceMaterialData(Data(kOtherRad).clusterAlbedo);
    Data(kOtherRad).clusterAlbedo = nullptr;
    ASSERT_EQ(2u, m_Manager->GetPendingAlbedoUpdates().size());

    LogCapture log;
    m_Manager->FrameUpdate();
    size_t failures = 0;
    // Each comparison adds 0 or 1; other messages of the frame, such as a failed material render,
    // are not counted.
    for (const CapturedLogEntry& entry : log.Take())
        failures += entry.message == "Failed to issue albedo update.";
    EXPECT_EQ(1u, failures);
    // The counter moves for the issue that succeeded and not for the failed one.
    EXPECT_EQ(1, m_Manager->GetAlbedoUpdateCounter());
    EXPECT_TRUE(m_Manager->GetPendingAlbedoUpdates().empty());
    EXPECT_EQ(1, Data(kGIMaterialUpdatesRad).emissiveBuffer->emission.updateCount);
}

// Material renders fail without a device: the systems leave the pending renders without moving on.
TEST_F(GIMaterialTest, WithoutADeviceMaterialRendersAreDropped)
{
    ASSERT_EQ(2u, m_Manager->GetPendingMaterialUpdates().size());
    m_Manager->FrameUpdate();
    EXPECT_TRUE(m_Manager->GetPendingMaterialUpdates().empty());
    EXPECT_TRUE(m_Manager->GetPendingAlbedoUpdates().empty());
    EXPECT_EQ(0, m_Manager->GetAlbedoUpdateCounter());
}
} // namespace
