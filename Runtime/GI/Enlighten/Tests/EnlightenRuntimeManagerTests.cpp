// The runtime manager: which systems and probe sets a mapping brings in, what bad or missing data
// leaves out, the atlas records systems share, and the falloff table lights read.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/InputLightFalloffTable.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
const Hash128 kManagerRadA = TestKey(0x10);
const Hash128 kManagerRadB = TestKey(0x30);
const Hash128 kManagerIdA = TestKey(0x50);
const Hash128 kManagerIdB = TestKey(0x70);
const Hash128 kAtlas = TestKey(0x90);
const Hash128 kManagerProbeSet = TestKey(0xa0);
const Hash128 kManagerProbeId = TestKey(0xb0);

size_t CountOf(const std::vector<CapturedLogEntry>& entries, const std::string& message)
{
    size_t n = 0;
    for (const CapturedLogEntry& entry : entries)
        n += entry.message == message;
    return n;
}

// The result is copied into a std::string, so the characters outlive the temporary that
// HashToHexString returns.
std::string Hex(const Hash128& hash) { return HashToHexString(hash).c_str(); }

TEST_F(GIManagerTest, AnEmptyMappingRemovesEverythingAndRegistersNoRealtimeLightmap)
{
    WriteSystem(kManagerRadA, kManagerIdA);
    MapSystem(kManagerRadA, kManagerIdA, AddAtlas(64, kAtlas, 0));
    Update();
    // Shows that the system and its lightmap were there first; without this the empty checks below
    // could pass for nothing.
    ASSERT_EQ(1u, m_Manager->GetAddedSystems().size());
    ASSERT_EQ(1u, m_Settings->GetSharedData().tables.realtime.size());

    // Both the system entries and their atlases are emptied, which the second Update takes as
    // removal.
    Mapping().Systems().resize_uninitialized(0);
    Mapping().SystemAtlases().resize_uninitialized(0);
    Update();
    EXPECT_TRUE(m_Manager->GetAddedSystems().empty());
    EXPECT_TRUE(m_Manager->GetDataStore().Systems().empty());
    EXPECT_FALSE(m_Manager->GetUpdateManager()->IsSystemKnown(Geo::GeoGuid::FromBytes(kManagerIdA.u64)));
    EXPECT_EQ(0u, m_Settings->GetSharedData().tables.realtime.size());
}

TEST_F(GIManagerTest, TwoEntriesOfOneRadiosityHashLoadAndAddItOnce)
{
    WriteSystem(kManagerRadA, kManagerIdA);
    const int32_t atlas = AddAtlas(64, kAtlas, 0);
    MapSystem(kManagerRadA, kManagerIdA, atlas);
    MapSystem(kManagerRadA, kManagerIdA, atlas);
    Update();
    EXPECT_EQ(1u, m_Manager->GetDataStore().Systems().size());
    EXPECT_EQ(1u, m_Manager->GetAddedSystems().size());
    // Two references are what one added system holds on its atlas record; a second add of the same
    // hash would raise the count.
    EXPECT_EQ(2, m_Manager->GetAtlasTextures().begin()->second->references.load());
}

TEST_F(GIManagerTest, MissingFilesAreReportedOncePerUpdateAndTheOthersAreAdded)
{
    WriteSystem(kManagerRadA, kManagerIdA);
    const int32_t atlas = AddAtlas(64, kAtlas, 0);
    MapSystem(kManagerRadA, kManagerIdA, atlas);
    MapSystem(kManagerRadB, kManagerIdB, atlas, 16, 0);
    // The second round shows that a missing system is tried and reported again in the next Update,
    // while the loaded one stays added and causes no loading error.
    for (int round = 0; round < 2; ++round)
    {
        LogCapture log;
        Update();
        const auto entries = log.Take();
        EXPECT_EQ(1u, CountOf(entries, "Failed loading Enlighten system data for hash: 0x" + Hex(kManagerRadB))) << round;
        EXPECT_EQ(1u, CountOf(entries, "Error adding Enlighten system data: " + Hex(kManagerRadB) + ". RadiosityData is missing.")) << round;
        EXPECT_EQ(0u, CountOf(entries, "Failed loading Enlighten system data for hash: 0x" + Hex(kManagerRadA))) << round;
        ASSERT_EQ(1u, m_Manager->GetAddedSystems().size());
        EXPECT_EQ(1u, m_Manager->GetAddedSystems().count(kManagerIdA));
    }
    EXPECT_EQ(32u, Hex(kManagerRadB).size());
}

// A file that fails after the core was read (normals, texel ids) drops what was held for the hash: the
// cluster albedo read after it is all that is left, and the system is not added.
TEST_F(GIManagerTest, AMissingCompanionOfTheCoreLeavesNoSystem)
{
    for (const char* companion : {"rgb", "ecm"})
    {
        // A new folder for each companion, so that the file removed in the first round is not
        // missing in the second.
        GIFolder folder;
        m_Folder.path = folder.path;
        WriteSystem(kManagerRadA, kManagerIdA);
        // Removed after WriteSystem, so this one file is the only difference from a system that
        // loads.
        std::filesystem::remove(folder.path / GIFileRelativePath(kManagerRadA, companion).c_str());
        Mapping().Systems().resize_uninitialized(0);
        MapSystem(kManagerRadA, kManagerIdA, AddAtlas(64, kAtlas, 0));
        // A new manager starts with an empty store, so the data checked below was read in this
        // round.
        MakeManager();
        Update();
        EXPECT_TRUE(m_Manager->GetAddedSystems().empty()) << companion;
        // The hash keeps its entry in the store although the system is not added: an entry is no
        // proof of a usable system.
        ASSERT_EQ(1u, m_Manager->GetDataStore().Systems().count(kManagerRadA)) << companion;
        const RadiosityData& data = m_Manager->GetDataStore().Systems().at(kManagerRadA);
        EXPECT_EQ(nullptr, data.radiosityCore) << companion;
        EXPECT_EQ(nullptr, data.inputWorkspace) << companion;
        EXPECT_NE(nullptr, data.clusterAlbedo) << companion;
    }
}

TEST_F(GIManagerTest, ASystemWhoseWorkspaceNamesAnotherSystemIsNotAdded)
{
    WriteSystem(kManagerRadA, kManagerIdA);
    // Replaces the workspace file with one that carries the identifier of B, while the folder hash
    // and the mapping still say A.
    m_Folder.Write(kManagerRadA, "iws.neo", InputWorkspaceFileOf(kManagerIdB));
    MapSystem(kManagerRadA, kManagerIdA, AddAtlas(64, kAtlas, 0));
    LogCapture log;
    Update();
    EXPECT_TRUE(m_Manager->GetAddedSystems().empty());
    EXPECT_LE(1u, CountOf(log.Take(), "Error adding Enlighten system " + Hex(kManagerRadA) + ": Failed to allocate system."));
}

TEST_F(GIManagerTest, ASystemWhoseAtlasIndexIsPastTheAtlasesIsLeftOut)
{
    WriteSystem(kManagerRadA, kManagerIdA);
    WriteSystem(kManagerRadB, kManagerIdB);
    MapSystem(kManagerRadA, kManagerIdA, AddAtlas(64, kAtlas, 0));
    // The scene has one atlas, so 0 is the only valid index and 7 is past the end.
    MapSystem(kManagerRadB, kManagerIdB, 7);
    LogCapture log;
    Update();
    EXPECT_EQ(1u, m_Manager->GetAddedSystems().count(kManagerIdA));
    EXPECT_EQ(0u, m_Manager->GetAddedSystems().count(kManagerIdB));
    EXPECT_LE(1u, CountOf(log.Take(), "Error adding Enlighten system " + Hex(kManagerRadB) + ": its atlas index 7 is outside the scene's 1 atlases."));
    EXPECT_FALSE(m_Manager->GetUpdateManager()->IsSystemKnown(Geo::GeoGuid::FromBytes(kManagerIdB.u64)));
}

TEST_F(GIManagerTest, TwoSystemsOfOneAtlasShareItsRecordUntilBothAreGone)
{
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    WriteSystem(kManagerRadA, kManagerIdA);
    WriteSystem(kManagerRadB, kManagerIdB);
    const int32_t atlas = AddAtlas(64, kAtlas, 0);
    MapSystem(kManagerRadA, kManagerIdA, atlas);
    MapSystem(kManagerRadB, kManagerIdB, atlas, 16, 0);
    Update();
    ASSERT_EQ(1u, m_Manager->GetAtlasTextures().size());
    AtlasTextureRecord* record = m_Manager->GetAtlasTextures().begin()->second;
    // Each added system holds two references on its record, so two systems give 4 and the removal
    // of one leaves 2.
    EXPECT_EQ(4, record->references.load());

    Mapping().Systems().erase(Mapping().Systems().begin() + 1);
    Update();
    EXPECT_EQ(2, record->references.load());
    const int32_t irradiance = record->textureIDs[0];
    EXPECT_NE(nullptr, PPtrBase::Resolve(irradiance));

    Mapping().Systems().resize_uninitialized(0);
    Update();
    // At 0 references the record is still listed: Update only lets go of it, and the FrameUpdate
    // below removes it and destroys its texture.
    ASSERT_EQ(1u, m_Manager->GetAtlasTextures().size());
    EXPECT_EQ(0, record->references.load());
    m_Manager->FrameUpdate();
    EXPECT_TRUE(m_Manager->GetAtlasTextures().empty());
    EXPECT_EQ(nullptr, PPtrBase::Resolve(irradiance));
}

TEST_F(GIManagerTest, ASystemPointsAtItsRectangleOfTheAtlasAndOutsideItAtNothing)
{
    struct Case
    {
        int32_t x, y, w, h;
        bool inside;
    };
    // A rectangle is inside when its far edge is at most 64: 48 + 16 = 64 fits, 49 + 16 = 65 and
    // 60 + 8 = 68 do not, and neither does a negative start.
    const Case cases[] = {{16, 8, 16, 16, true}, {48, 48, 16, 16, true}, {49, 0, 16, 16, false}, {0, 60, 16, 8, false}, {-1, 0, 4, 4, false}};
    for (const Case& c : cases)
    {
        Mapping().Systems().resize_uninitialized(0);
        Mapping().SystemAtlases().resize_uninitialized(0);
        MapSystem(kManagerRadA, kManagerIdA, AddAtlas(64, kAtlas, 0), c.x, c.y);
        MakeManager();
        AtlasedSystem system(nullptr, nullptr);
        uint8_t* texels = m_Manager->GetSystemOutputTexels(kManagerIdA, &system, 0, c.w, c.h);
        ASSERT_EQ(1u, m_Manager->GetAtlasTextures().size());
        AtlasTextureRecord* record = m_Manager->GetAtlasTextures().begin()->second;
        ASSERT_NE(nullptr, record->pixels[0]);
        // A row is 64 texels of 4 bytes, or 256 bytes, so the first case starts at 8 * 256 + 16 *
        // 4 = 2112.
        if (c.inside)
            EXPECT_EQ(record->pixels[0] + c.y * 256 + c.x * 4, texels) << c.x << "," << c.y;
        else
            EXPECT_EQ(nullptr, texels) << c.x << "," << c.y;
        // Row pitch and atlas are given even for a rectangle that lies outside; only the texel
        // pointer is null then.
        EXPECT_EQ(256, m_Manager->GetSystemOutputRowPitch(kManagerIdA, 0));
        EXPECT_EQ(record, system.GetAtlas());
    }
}

TEST_F(GIManagerTest, WithoutRGB9e5TheIrradianceAtlasIsRGBMAndTheKitWritesRGBA8)
{
    for (bool rgb9e5 : {false, true})
    {
        // Set before the manager is made and its textures are built, since KindOf picks the
        // irradiance format from this capability.
        UseRGB9e5(rgb9e5);
        MakeManager();
        Mapping().Systems().resize_uninitialized(0);
        Mapping().SystemAtlases().resize_uninitialized(0);
        WriteSystem(kManagerRadA, kManagerIdA);
        MapSystem(kManagerRadA, kManagerIdA, AddAtlas(64, kAtlas, 0));
        Update();
        ASSERT_EQ(1u, m_Manager->GetAtlasTextures().size()) << rgb9e5;
        auto* texture = static_cast<Texture2D*>(PPtrBase::Resolve(m_Manager->GetAtlasTextures().begin()->second->textureIDs[0]));
        ASSERT_NE(nullptr, texture);
        EXPECT_STREQ(rgb9e5 ? "Velmo GI (64x64) Irradiance RGB9e5" : "Velmo GI (64x64) Irradiance RGBM", texture->GetObjectName());
        EXPECT_EQ(rgb9e5 ? 22 : 4, texture->GetFormat());
        EXPECT_EQ(rgb9e5 ? 0 : 2, texture->GetUsageMode());
        // The solver's output format has to match the texture: 5 goes with format 22, and 6 with
        // format 4 and usage 2.
        EXPECT_EQ(rgb9e5 ? 5 : 6, m_Manager->GetUpdateManager()->GetProperties().m_IrradianceOutputFormat);
        // Ends the manager before the next round changes the capability, so its textures are not
        // carried over.
        m_Manager.reset();
    }
}

TEST_F(GIManagerTest, AProbeSetJoinsOnlyWhenTheSceneProbesHoldIt)
{
    WriteProbeSet(kManagerProbeSet, kManagerProbeId, 3);
    // First index 2 and three probes make the output 2 + 3 = 5 long.
    MapProbeSet(kManagerProbeSet, 2, 3);
    Update();
    EXPECT_EQ(5u, m_Manager->GetLightProbeOutput().size());
    ASSERT_EQ(1u, m_Manager->GetAddedProbeSets().count(kManagerProbeId));
    EXPECT_EQ(&m_Manager->GetLightProbeOutput(), m_Probes->GetGIOutputs());

    // Loaded but not part of the scene's probes: left out without a message.
    m_Probes->ProbeSets().resize_uninitialized(0);
    // The mapping is left as it was, so a new manager loads the set again; only its place among
    // the scene's probes is gone.
    MakeManager();
    LogCapture log;
    Update();
    EXPECT_TRUE(m_Manager->GetAddedProbeSets().empty());
    EXPECT_EQ(1u, m_Manager->GetDataStore().ProbeSets().count(kManagerProbeSet));
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(GIManagerTest, AChangedProbeCountResizesAndZeroesTheOutput)
{
    WriteProbeSet(kManagerProbeSet, kManagerProbeId, 2);
    MapProbeSet(kManagerProbeSet, 0, 2);
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    Update();
    m_Manager->FrameUpdate();
    // Lights the probes through the environment, so that the output is above 0 and the zeros
    // checked later prove a reset.
    m_Manager->GetUpdateManager()->SetEnvironment(Geo::GeoGuid{0, 8}, 1, std::vector<float>(24, 1.0f).data());
    m_Manager->FrameUpdate();
    ASSERT_GT(m_Manager->GetLightProbeOutput()[0].sh[0], 0.0f);

    m_Probes->SetProbeCount(4);
    // Takes the light away before the Update, so that it cannot fill the new output with values
    // again.
    m_Manager->GetUpdateManager()->InvalidateEnvironment(Geo::GeoGuid{0, 8});
    Update();
    ASSERT_EQ(4u, m_Manager->GetLightProbeOutput().size());
    for (const SphericalHarmonicsL2& probe : m_Manager->GetLightProbeOutput())
        for (float value : probe.sh)
            EXPECT_EQ(0.0f, value);
}

// A probe set whose core claims more probes than follow its first index writes only into its slice.
TEST_F(GIManagerTest, AProbeSetNeverWritesPastTheOutputArray)
{
    // The core claims 50 probes, while the mapping gives it 2 places in the output.
    WriteProbeSet(kManagerProbeSet, kManagerProbeId, 50);
    MapProbeSet(kManagerProbeSet, 0, 2);
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    Update();
    ASSERT_EQ(2u, m_Manager->GetLightProbeOutput().size());
    m_Manager->FrameUpdate();
    m_Manager->GetUpdateManager()->SetEnvironment(Geo::GeoGuid{0, 8}, 1, std::vector<float>(24, 1.0f).data());
    m_Manager->FrameUpdate();
    // A value in the last place shows that the solve did run and filled the slice to its end.
    EXPECT_GT(m_Manager->GetLightProbeOutput()[1].sh[0], 0.0f);
}

TEST_F(GIManagerTest, ARendererWithoutAMappingQueuesNothing)
{
    EXPECT_FALSE(m_Manager->QueueRendererMaterialUpdate(12345));
    EXPECT_TRUE(m_Manager->GetPendingMaterialUpdates().empty());
}

TEST_F(GIManagerTest, AddedSystemsWaitForTheirMaterials)
{
    WriteSystem(kManagerRadA, kManagerIdA);
    WriteSystem(kManagerRadB, kManagerIdB);
    const int32_t atlas = AddAtlas(64, kAtlas, 0);
    // B is mapped before A, yet A comes first in the pending list checked below, so its order is
    // not that of the mapping.
    MapSystem(kManagerRadB, kManagerIdB, atlas, 16, 0);
    MapSystem(kManagerRadA, kManagerIdA, atlas);
    Update();
    ASSERT_EQ(2u, m_Manager->GetPendingMaterialUpdates().size());
    EXPECT_EQ(kManagerIdA, *m_Manager->GetPendingMaterialUpdates().begin());
    EXPECT_EQ(kManagerIdB, *(m_Manager->GetPendingMaterialUpdates().begin() + 1));
}

TEST_F(GIManagerTest, TheFalloffTableStartsWithTwoZerosAndFollowsTheLightCurve)
{
    VelmoInputLightFalloffTable* table = m_Manager->GetInputLightFalloffTable();
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(table, m_Manager->GetInputLightFalloffTable());
    EXPECT_EQ(0.0f, table->table[0]);
    EXPECT_EQ(0.0f, table->table[1]);
    // Entry 8 is the seventh sample, distance 0.25: x = 0.0625 and 1 / (1 + 25 * 0.0625) = 1 /
    // 2.5625 = 0.390244.
    EXPECT_NEAR(0.390244f, table->table[8], 1e-5f);
    EXPECT_NEAR(GIEngineLightAttenuation(0.68138516f * 0.68138516f), table->table[2], 1e-6f);
    // A light's reference keeps the table after the manager let go of it.
    table->AddReference();
    m_Manager.reset();
    EXPECT_EQ(1, table->references.load());
    EXPECT_NEAR(0.390244f, table->table[8], 1e-5f);
    // Drops the last reference, which frees the table and the holder; the pointer is dead from
    // here on.
    table->RemoveReference();
}

TEST_F(GIManagerTest, TheSolverPropertiesAreSentOnceUntilTheSettingsChange)
{
    Update();
    EXPECT_EQ(2, m_Manager->GetWorkerProperties().m_State);
    EXPECT_FLOAT_EQ(0.2f, m_Manager->GetWorkerProperties().m_Fifth);
    EXPECT_FLOAT_EQ(1.0f, m_Manager->GetWorkerProperties().m_BounceScale);
    m_Settings->GetGISettings().m_BounceScale = 2.5f;
    // With false passed, the changed setting alone is enough to have the new value reach the
    // worker.
    m_Manager->UpdateSolverProperties(false);
    EXPECT_FLOAT_EQ(2.5f, m_Manager->GetWorkerProperties().m_BounceScale);
}

TEST_F(GIManagerTest, TheDataFolderOfASceneIsBesideIt)
{
    // The folder GI goes in front of the file's name and the extension is dropped; a scene without
    // a folder gets no leading slash.
    EXPECT_STREQ("Assets/Levels/GI/level1", GIDataFolderOfScene("Assets/Levels/level1.scene").c_str());
    EXPECT_STREQ("GI/main", GIDataFolderOfScene("main.scene").c_str());
}
} // namespace
