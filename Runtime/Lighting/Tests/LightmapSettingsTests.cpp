// Lightmap settings and the realtime-GI mapping: additive merges and removals with their index fix-ups, the
// lightmap limit, the mode warning, the copy-on-write tables render jobs hold, the probe-set lookups, and the
// stored form read back (whole and damaged).
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/BakedLightmapBinding.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbeInterpolation.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/SceneLightingData.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Owns the objects made through New and deletes them after each test, whatever their class, so
// tests must not delete them themselves.
class LightmapSettingsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
        m_Objects.clear();
    }
    template<class T>
    T* New()
    {
        // The cast holds because the object is produced from T's own type record.
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(object);
        return object;
    }
    // Settings with `count` default lightmaps. The list is edited directly, so the shared table
    // that render jobs read has to be rebuilt afterwards; without that, checks on tables.baked
    // would see the old table.
    LightmapSettings* WithLightmaps(int count)
    {
        LightmapSettings* settings = New<LightmapSettings>();
        settings->GetLightmaps().resize_initialized(size_t(count), LightmapData());
        settings->RebuildLightmapTable();
        return settings;
    }
    // The indices 0xFFFE and 0xFFFF are markers and not positions in the list: merges and removals
    // leave them alone, and drawing binds nothing for them.
    MeshRenderer* RendererAt(uint16_t index, uint16_t dynamicIndex = 0xFFFF)
    {
        MeshRenderer* renderer = New<MeshRenderer>();
        renderer->SetLightmapIndex(index);
        renderer->SetLightmapIndexDynamic(dynamicIndex);
        return renderer;
    }
    std::vector<Object*> m_Objects;
};

// A mapping of `systems` systems, one renderer and one atlas each (renderer ids from firstID).
EnlightenSceneMapping MappingOf(int systems, int32_t firstID)
{
    // MappingOf(3, 200), for example, gives renderers 200, 201 and 202 on systems 0, 1 and 2. Each
    // position stored in it counts from 0, so merging it behind another mapping must shift them
    // all.
    EnlightenSceneMapping mapping;
    for (int s = 0; s < systems; ++s)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer.SetInstanceID(firstID + s);
        renderer.systemId = s;
        mapping.Renderers().push_back(renderer);
        EnlightenSystemInformation system;
        // A system names its renderers as a range in the renderer list, here one entry starting at
        // s.
        system.rendererIndex = uint32_t(s);
        system.rendererSize = 1;
        system.atlasIndex = s;
        // The renderer's id is in the hash, so a test can tell which system a lookup reached: the
        // system of renderer 201 has Hash128(201, 1).
        system.inputSystemHash = Hash128(uint64_t(firstID + s), 1);
        mapping.Systems().push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = s;
        mapping.SystemAtlases().push_back(atlas);
    }
    // Lookups by renderer id go through an index built from the list, so it must be rebuilt once
    // the list has been filled directly.
    mapping.RebuildRendererIndex();
    return mapping;
}

// 200 damaged copies of the stored bytes (cut short or with four bits flipped) read into target by stream and by
// name, each followed by PostLoad and the check of the round.
template<class Check>
void ReadDamagedCopies(Object& target, const dynamic_array<uint8_t>& bytes, const TypeTree& tree, uint32_t seed, Check check)
{
    // The seed fixes the whole run. `check` draws from the same generator, so adding or removing a
    // draw there changes the damage of the later rounds.
    std::mt19937 random(seed);
    for (int round = 0; round < 200; ++round)
    {
        // Each round starts from the whole bytes. A cut keeps between 0 and size - 1 of them, so
        // `bytes` must not be empty or the remainder would divide by zero.
        dynamic_array<uint8_t> copy = bytes;
        if (round % 2 == 0)
            copy.resize_uninitialized(random() % copy.size());
        else
            for (int flip = 0; flip < 4; ++flip)
                copy[random() % copy.size()] ^= uint8_t(1u << (random() % 8));
        {
            // Catches the messages that damaged data causes. Its scope ends before `check`, so
            // failures reported there are outside the capture.
            LogCapture log;
            MemoryCacheReader reader(copy);
            // Rounds 0 and 1 of each four are streamed, 2 and 3 read by name, so both kinds of
            // damage meet both readers. The result is ignored because either outcome is allowed.
            if (round % 4 < 2)
                ReadObjectFromCache(target, reader, 0, copy.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
            else
                ReadObjectByName(target, tree.Root(), reader, 0, copy.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
            // Runs after failed reads as well: the target is reused, and whatever fields it now
            // holds must be brought back into agreement.
            target.PostLoad(0);
        }
        check(round, random);
    }
}
}  // namespace

TEST_F(LightmapSettingsTest, AnAdditiveSceneMovesBehindThePresentLightmapsAndBackWhenTheFirstLeaves)
{
    LightmapSettings* active = WithLightmaps(5);
    // Records the five lightmaps as the range of scene 1. The later unload finds what to remove
    // through this record.
    active->ResetSceneRanges(1);
    LightmapSettings* loaded = WithLightmaps(3);
    // The loaded scene's objects as one mixed list: its settings and its renderers, two of which
    // carry the markers.
    std::vector<Object*> objects = {loaded, RendererAt(0), RendererAt(1), RendererAt(2), RendererAt(0xFFFE), RendererAt(0xFFFF)};
    active->MergeLoadedScene(2, objects.data(), objects.size());
    // The loaded lightmaps go behind the five present ones, so 0, 1 and 2 become 5, 6 and 7, while
    // the markers keep their values.
    const uint16_t expected[] = {5, 6, 7, 0xFFFE, 0xFFFF};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], static_cast<Renderer*>(objects[size_t(i + 1)])->GetLightmapIndex()) << i;
    ASSERT_EQ(2u, active->GetLightmapRanges().size());
    EXPECT_EQ((SceneIndexRange{1, 0, 5}), active->GetLightmapRanges()[0]);
    EXPECT_EQ((SceneIndexRange{2, 5, 3}), active->GetLightmapRanges()[1]);
    // The table for rendering has followed the merge without an explicit rebuild: 5 + 3 = 8.
    EXPECT_EQ(8u, active->GetSharedData().tables.baked.size());

    // The first scene leaves: the second's lightmaps and its renderers' indices move back to 0..2.
    std::vector<Renderer*> live;
    // Starts at 1 because the first object is the settings and not a renderer.
    for (size_t i = 1; i < objects.size(); ++i)
        live.push_back(static_cast<Renderer*>(objects[i]));
    // Removing the range (0, 5) takes 5 off each index that lay behind it, so 5, 6 and 7 return to
    // 0, 1 and 2.
    active->UnloadScene(1, live.data(), live.size());
    const uint16_t after[] = {0, 1, 2, 0xFFFE, 0xFFFF};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(after[i], live[size_t(i)]->GetLightmapIndex()) << i;
    ASSERT_EQ(1u, active->GetLightmapRanges().size());
    EXPECT_EQ((SceneIndexRange{2, 0, 3}), active->GetLightmapRanges()[0]);
    // The last range leaving shifts nobody.
    active->UnloadScene(2, live.data(), live.size());
    // No lightmaps are left behind the removed range, so the index stays at 0 although the list is
    // now empty.
    EXPECT_EQ(0, live[0]->GetLightmapIndex());
    EXPECT_TRUE(active->GetLightmaps().empty());
}

TEST_F(LightmapSettingsTest, AppendingPastTheLimitIsRefusedAndChangesNothing)
{
    // Three free places are left: 65530 of 65533. The limit keeps real indices at 65532 or lower,
    // below the markers 0xFFFE and 0xFFFF.
    LightmapSettings* active = WithLightmaps(kMaxLightmapCount - 3);
    dynamic_array<LightmapData> four(kMemTempAlloc);
    four.resize_initialized(4, LightmapData());
    {
        LogCapture log;
        // 65530 + 4 = 65534 is one too many. The append is refused as a whole rather than filled
        // up to the limit.
        active->AppendLightmaps(7, four);
        EXPECT_EQ(1u, log.Count("Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    }
    EXPECT_EQ(size_t(kMaxLightmapCount - 3), active->GetLightmaps().size());
    // No range may be recorded for the refused scene, or its unload would later remove lightmaps
    // it never added.
    EXPECT_TRUE(active->GetLightmapRanges().empty());
    // Shrinking leaves the first three entries as they were, so nothing uninitialised is passed
    // on. Three fit exactly, which shows that the limit itself is allowed.
    four.resize_uninitialized(3);
    active->AppendLightmaps(7, four);
    EXPECT_EQ(size_t(kMaxLightmapCount), active->GetLightmaps().size());
}

TEST_F(LightmapSettingsTest, ADifferentModeWarnsWithTheActiveModeFirstAndLast)
{
    LightmapSettings* active = WithLightmaps(1);
    LightmapSettings* loaded = WithLightmaps(1);
    // Only the loaded settings change; the active ones keep the default, which the message names
    // as Directional.
    loaded->SetLightmapsMode(kLightmapsNonDirectional);
    Object* objects[] = {loaded};
    LogCapture log;
    active->MergeLoadedScene(2, objects, 1);
    EXPECT_EQ(1u, log.Count("The loaded level has a different lightmaps mode than the current one. Current: Directional. Loaded: "
                            "Non-Directional. Will use: Directional."));
    // The merge warns but does not adopt the loaded mode.
    EXPECT_EQ(kLightmapsDirectional, active->GetLightmapsMode());
}

TEST_F(LightmapSettingsTest, ARenderJobKeepsTheTablesItTook)
{
    LightmapSettings* active = WithLightmaps(2);
    // Takes a reference, as a render job would, and so makes the block shared. It has to be
    // released by hand.
    SharedLightmapData* held = active->AcquireSharedData();
    dynamic_array<LightmapData> more(kMemTempAlloc);
    more.resize_initialized(3, LightmapData());
    // With a second holder the append must build a new block. Editing the old one in place would
    // change the table under a job that is reading it.
    active->AppendLightmaps(4, more);
    EXPECT_EQ(2u, held->tables.baked.size());
    EXPECT_EQ(5u, active->GetSharedData().tables.baked.size());
    EXPECT_NE(held, &active->GetSharedData());
    // The settings already use another block, so this was the last use of `held`.
    held->Release();
}

TEST_F(LightmapSettingsTest, MappingMergeAndRemovalMoveTheIndicesThatFollow)
{
    EnlightenSceneMapping mapping = MappingOf(5, 100);
    // Makes the five present systems the range of set 1, as the removal below needs to find it.
    mapping.ResetDataSets(1);
    mapping.Merge(2, MappingOf(3, 200));
    ASSERT_EQ(8u, mapping.GetSystemCount());
    // The merged set starts at position 5 in each of the three lists, so its first system's
    // renderer and atlas positions and its first atlas's system all go from 0 to 5.
    EXPECT_EQ(5u, mapping.Systems()[5].rendererIndex);
    EXPECT_EQ(5, mapping.Systems()[5].atlasIndex);
    EXPECT_EQ(5, mapping.SystemAtlases()[5].firstSystemId);
    ASSERT_NE(nullptr, mapping.FindRenderer(201));
    // Renderer 201 was on system 1 of its own mapping and is now on 1 + 5 = 6. Its hash is
    // unchanged, since a hash names a system by content and not by position.
    EXPECT_EQ(6, mapping.FindRenderer(201)->systemId);
    EXPECT_EQ(Hash128(201, 1), mapping.GetRendererSystemHash(201));
    // 150 lies between the two groups of ids (100 to 104 and 200 to 202), so a lookup that settled
    // for the nearest entry would be caught.
    EXPECT_EQ(nullptr, mapping.FindRenderer(150));

    // The first set goes: the second's first system moves down by five, atlases from 5 on by five.
    const MappingRemoval removal = mapping.RemoveDataSet(mapping.FindDataSet(1));
    // Callers use this pair to fix atlas indices kept elsewhere: those from `end` on go down by
    // `shift`.
    EXPECT_EQ(5, removal.end);
    EXPECT_EQ(5, removal.shift);
    ASSERT_EQ(1u, mapping.DataSets().size());
    EXPECT_EQ((SceneIndexRange{2, 0, 3}), mapping.DataSets()[0]);
    EXPECT_EQ(0u, mapping.Systems()[0].rendererIndex);
    EXPECT_EQ(0, mapping.Systems()[0].atlasIndex);
    // 6 - 5 = 1. The lookup by id sees the new position, so the removal has updated the index too.
    EXPECT_EQ(1, mapping.FindRenderer(201)->systemId);
    // The last set going gives (-1, 0).
    const MappingRemoval last = mapping.RemoveDataSet(0);
    // With nothing left behind the removed set there is nothing to move, and -1 marks that.
    EXPECT_EQ(-1, last.end);
    EXPECT_EQ(0, last.shift);
    EXPECT_EQ(0u, mapping.GetSystemCount());
}

TEST_F(LightmapSettingsTest, TerrainChunksAndRealtimeGINeeds)
{
    EnlightenSceneMapping mapping = MappingOf(4, 300);
    // All four systems belong to one terrain renderer of 2 x 2 chunks.
    for (EnlightenRendererInformation& renderer : mapping.Renderers())
        renderer.renderer.SetInstanceID(300);
    // The ids were changed in place, so the index built by MappingOf no longer matches them.
    mapping.RebuildRendererIndex();
    mapping.TerrainChunks().push_back(EnlightenTerrainChunksInformation{0, 2, 2});
    Vector4f st;
    // Hash (302, 1) belongs to the third of the four systems, chunk 2. In a 2 x 2 grid that is
    // column 2 % 2 = 0 and row 2 / 2 = 1, so the scale is 0.5 each way and the offset (0, 0.5).
    ASSERT_TRUE(mapping.GetTerrainChunkST(300, Hash128(302, 1), st));
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.0f, 0.5f), st);
    // Four entries now share the id 300, and the lookup gives the one on the first system.
    EXPECT_EQ(0, mapping.FindRenderer(300)->systemId);

    struct Case
    {
        bool realtime, baked;
        uint32_t environment;
        bool needs;
    };
    // Realtime GI is needed when realtime lightmaps are on, unless baked lightmaps are on and the
    // environment mode is 1. The second row shows that mode 1 alone does not count while baked
    // lightmaps are off.
    const Case cases[] = {{false, true, 0, false}, {true, false, 1, true}, {true, true, 1, false}, {true, true, 0, true}};
    for (const Case& c : cases)
    {
        GISettings settings;
        settings.m_EnableRealtimeLightmaps = c.realtime;
        settings.m_EnableBakedLightmaps = c.baked;
        settings.m_EnvironmentLightingMode = c.environment;
        EXPECT_EQ(c.needs, settings.NeedsRealtimeGI()) << c.realtime << c.baked << c.environment;
    }
}

TEST_F(LightmapSettingsTest, ProbeSetLookupsAndGIOutputs)
{
    LightProbes& probes = *New<LightProbes>();
    probes.SetProbeCount(4);
    // The larger hash goes in first, so the lookup table cannot rely on the order in which sets
    // were added.
    probes.ProbeSets().push_back(LightProbeSetEntry{Hash128(9, 0), 2, 2});
    probes.ProbeSets().push_back(LightProbeSetEntry{Hash128(3, 5), 0, 2});
    dynamic_array<ProbeSetLookupRecord> table(kMemTempAlloc);
    BuildProbeSetLookup(probes, table);
    // The result is the set's first probe and not its place in the list: this set was added second
    // but starts at probe 0, and the other was added first but starts at 2.
    EXPECT_EQ(0, FindProbeSetIndex(table, Hash128(3, 5)));
    EXPECT_EQ(2, FindProbeSetIndex(table, Hash128(9, 0)));
    EXPECT_EQ(-1, FindProbeSetIndex(table, Hash128(10, 0)));  // above every record
    EXPECT_EQ(-1, FindProbeSetIndex(table, Hash128(5, 0)));   // between two

    // Static because the callback is a plain function pointer and its lambda can capture nothing.
    // It is set to 0 separately, since a static keeps its value if the test is repeated in one
    // process.
    static int s_Changes;
    s_Changes = 0;
    auto count = [] { ++s_Changes; };
    // The plus turns the lambda into a function pointer. The same pointer is passed to Unregister
    // below, which must run because the callback list outlives this test.
    GetLightingDataChangedCallbacks().Register(+count);
    dynamic_array<SphericalHarmonicsL2> three(kMemTempAlloc), four(kMemTempAlloc);
    // The contents stay uninitialised, as only the sizes and addresses of these arrays matter
    // here.
    three.resize_uninitialized(3);
    four.resize_uninitialized(4);
    // Outputs must have one entry for each probe: 3 against 4 is refused, nothing is attached and
    // no callback runs.
    EXPECT_FALSE(SetSceneGIOutputs(probes, &three));
    EXPECT_EQ(nullptr, probes.GetGIOutputs());
    EXPECT_EQ(0, s_Changes);
    EXPECT_TRUE(SetSceneGIOutputs(probes, &four));
    EXPECT_EQ(&four, probes.GetGIOutputs());
    // Detaching is accepted and counts as a change, which makes two calls in all. It also keeps
    // the probes from pointing at a local array that is about to go.
    EXPECT_TRUE(SetSceneGIOutputs(probes, nullptr));
    EXPECT_EQ(nullptr, probes.GetGIOutputs());
    EXPECT_EQ(2, s_Changes);
    GetLightingDataChangedCallbacks().Unregister(+count);

    dynamic_array<OcclusionSceneEntry> none(kMemTempAlloc);
    const uint32_t id[4] = {1, 2, 3, 4};
    // An empty table is valid input and gives "not found" and 0.
    EXPECT_EQ(nullptr, FindOcclusionSceneEntry(none, id));
    EXPECT_EQ(0, CountOcclusionStaticRenderers(none));
}

TEST_F(LightmapSettingsTest, TheStoredFormReadsBackWholeAndDamaged)
{
    LightmapSettings* written = WithLightmaps(2);
    written->SetLightmapsMode(kLightmapsNonDirectional);
    written->GetGISettings().m_AlbedoBoost = 2.5f;
    // Mode 1 together with baked lightmaps turned off is a combination that storage does not keep.
    // The check after reading expects 0.
    written->GetGISettings().m_EnvironmentLightingMode = 1;
    written->GetGISettings().m_EnableBakedLightmaps = false;
    written->GetEnlightenSceneMapping() = MappingOf(2, 400);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    }
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
    for (bool byName : {false, true})
    {
        // New settings for each reader, so the second cannot pass on values the first one left.
        LightmapSettings* read = New<LightmapSettings>();
        MemoryCacheReader reader(bytes);
        // gtest's ASSERT macros are written so that they can stand in an if and else without
        // braces.
        if (byName)
            ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
        else
            ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
        EXPECT_EQ(2u, read->GetLightmaps().size()) << byName;
        EXPECT_EQ(kLightmapsNonDirectional, read->GetLightmapsMode()) << byName;
        EXPECT_EQ(2.5f, read->GetGISettings().m_AlbedoBoost) << byName;
        // Baked environment lighting without baked lightmaps is stored as realtime.
        EXPECT_EQ(0u, read->GetGISettings().m_EnvironmentLightingMode) << byName;
        // PostLoad has not been called here, so the read itself must have rebuilt the index by
        // renderer id. The null check has to stop the test, because the next line follows the
        // pointer.
        ASSERT_NE(nullptr, read->GetEnlightenSceneMapping().FindRenderer(401)) << byName;
        EXPECT_EQ(1, read->GetEnlightenSceneMapping().FindRenderer(401)->systemId) << byName;
    }
    LightmapSettings* damaged = New<LightmapSettings>();
    // The same settings take all 200 rounds. After each one the mode must be one of the two known
    // values, and the table must be as long as the list, or an index valid for one could run past
    // the other.
    ReadDamagedCopies(*damaged, bytes, tree, 157, [&](int round, std::mt19937&) {
        EXPECT_TRUE(damaged->GetLightmapsMode() == 0 || damaged->GetLightmapsMode() == 1) << round;
        EXPECT_LE(damaged->GetLightmaps().size(), size_t(kMaxLightmapCount)) << round;
        EXPECT_EQ(damaged->GetLightmaps().size(), damaged->GetSharedData().tables.baked.size()) << round;
    });
}

TEST_F(LightmapSettingsTest, ALightProbeSetReadsBackAndDamagedSetsAreRefusedWhole)
{
    LightProbes* written = New<LightProbes>();
    // One tetrahedron with a corner at the origin and edges of length 2 along the axes, so the
    // weights at a point are easy to work out.
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 2)};
    SphericalHarmonicsL2 sh[4];
    for (int i = 0; i < 4; ++i)
    {
        sh[i].SetZero();
        // Probe i gets red i, so the interpolated value tells how much each corner contributed.
        sh[i].AddAmbient(ColorRGBAf(float(i), 0, 0, 1));
    }
    const int32_t cells[1][4] = {{0, 1, 2, 3}};
    // -1 means that there is no cell across that face. With a single cell this holds for all four.
    const int32_t neighbours[1][4] = {{-1, -1, -1, -1}};
    ASSERT_TRUE(written->SetProbes(positions, sh, 4, cells, neighbours, 1));
    // A cell naming a probe that is not there, or four probes in one plane, is refused.
    const int32_t outside[1][4] = {{0, 1, 2, 4}};
    // Four probes have the indices 0 to 3, so 4 is just past the end.
    EXPECT_FALSE(New<LightProbes>()->SetProbes(positions, sh, 4, outside, neighbours, 1));
    const Vector3f flat[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    // These four points share z = 0 and enclose no volume, so no weights can be computed for the
    // cell.
    EXPECT_FALSE(New<LightProbes>()->SetProbes(flat, sh, 4, cells, neighbours, 1));
    // A GI probe set over the last three probes.
    const Hash128 setHash(0x1122334455667788ull, 0x99aabbccddeeff00ull);
    written->ProbeSets().push_back(LightProbeSetEntry{setHash, 1, 3});

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    }
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
    LightProbes* read = New<LightProbes>();
    {
        MemoryCacheReader reader(bytes);
        ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
    }
    // Called before any lookup, as ReadDamagedCopies also does after each of its reads.
    read->PostLoad(0);
    ASSERT_EQ(4, read->GetProbeCount());
    ASSERT_NE(nullptr, read->GetTetrahedra());
    SphericalHarmonicsL2 ambient, out;
    ambient.SetZero();
    int32_t cell = -1;
    // At (0.5, 0.5, 0.5) the weights are 0.25 for each corner: red 0.25 x (0 + 1 + 2 + 3).
    ASSERT_TRUE(InterpolateLightProbe(read->GetTetrahedra(), read->GetProbeData(), read->GetProbeCount(), Vector3f(0.5f, 0.5f, 0.5f), ambient, cell,
                                      out));
    // Each of the three far corners weighs 0.5 / 2 = 0.25 and the origin takes the remaining 0.25,
    // so red is 0.25 x 6 = 1.5.
    EXPECT_NEAR(1.5f, out.sh[0], 1e-5f);
    ASSERT_EQ(1u, read->ProbeSets().size());
    EXPECT_EQ(setHash, read->ProbeSets()[0].hash);
    EXPECT_EQ(1, read->ProbeSets()[0].firstProbe);
    EXPECT_EQ(3, read->ProbeSets()[0].probeCount);
    // Probe lighting reads the GI outputs once they are attached to a set with GI probe sets, the baked ones otherwise.
    dynamic_array<SphericalHarmonicsL2> outputs(kMemTempAlloc);
    outputs.resize_initialized(4, SphericalHarmonicsL2());
    read->SetGIOutputs(&outputs);
    EXPECT_EQ(outputs.data(), read->GetLitProbeData());
    // The outputs are still attached, but without probe sets nothing would fill them, so lighting
    // goes back to the baked data.
    read->ProbeSets().resize_uninitialized(0);
    EXPECT_EQ(read->GetProbeData(), read->GetLitProbeData());
    // `outputs` is destroyed at the end of this test, before TearDown deletes `read`, so the
    // pointer must be taken back first.
    read->SetGIOutputs(nullptr);

    LightProbes* damaged = New<LightProbes>();
    ReadDamagedCopies(*damaged, bytes, tree, 1200, [&](int round, std::mt19937& random) {
        // Whatever was kept fits together: every walk stays inside the arrays and gives finite values or the ambient.
        int32_t start = int32_t(random() % 3) - 1;
        // The start cell is drawn from -1 to 1. With one stored cell, 1 is already past the end,
        // so the search must also cope with a start that does not fit the data.
        const bool found = InterpolateLightProbe(damaged->GetTetrahedra(), damaged->GetProbeData(), damaged->GetProbeCount(),
                                                 Vector3f(0.5f, 0.5f, 0.5f), ambient, start, out);
        // The values must be finite only if the lookup reports success.
        for (float f : out.sh)
            EXPECT_TRUE(std::isfinite(f) || !found) << round;
        // A kept probe set lies inside the kept probes: the GI runtime writes its outputs there.
        for (const LightProbeSetEntry& set : damaged->ProbeSets())
            EXPECT_TRUE(set.firstProbe >= 0 && set.probeCount >= 0 && set.firstProbe + set.probeCount <= damaged->GetProbeCount()) << round;
    });
}

// A renderer's stored baked index is checked against the active scene's lightmaps as it draws: inside, its lightmap
// and scale-offset are bound; past the list, the renderer is named once in the log and draws without one; the markers
// bind nothing and log nothing.
TEST_F(LightmapSettingsTest, ABakedIndexPastTheScenesLightmapsIsLoggedOnceAndDrawsWithoutOne)
{
    // The name tables belong to the process, so they are set up only if no earlier test has done
    // it.
    if (ShaderKeywordNames::Count() == 0)
        ShaderKeywordNames::Initialize();
    if (!ShaderPropertyNames::IsInitialized())
        ShaderPropertyNames::Initialize();
    LightmapSettings* settings = New<LightmapSettings>();
    Texture2D* lightmap = New<Texture2D>();
    LightmapData entry;
    entry.m_Lightmap = PPtr<Texture2D>(lightmap);
    settings->GetLightmaps().push_back(entry);
    settings->RebuildLightmapTable();
    // Drawing finds the settings through this global slot. The previous occupant is kept and put
    // back at the end, or later tests would find settings that TearDown has deleted.
    GameManager* saved = GameManagerInSlotIfLoaded(kLightmapSettingsSlot);
    SetGameManagerInSlot(kLightmapSettingsSlot, settings);
    RecordingGfxDevice device;
    struct Case
    {
        uint16_t index;
        bool bound;
        size_t logged;
    };
    // With one lightmap only index 0 is inside. Index 5 comes twice: the first draw logs the
    // renderer and the second stays silent, though both draw without a lightmap.
    const Case cases[] = {{0, true, 0}, {5, false, 1}, {5, false, 0}, {0xFFFE, false, 0}, {0xFFFF, false, 0}};
    // One renderer serves all cases, because the message is given once for each renderer and a new
    // one would log again in the third case.
    MeshRenderer* renderer = RendererAt(0);
    // Four different values, none of them 0, so the bound vector cannot be confused with the
    // cleared one.
    renderer->SetLightmapST(Vector4f(0.5f, 0.25f, 0.125f, 0.75f));
    CullResults results;
    RenderNode node;
    node.renderer = renderer;
    results.nodes.nodes.push_back(node);
    const int32_t lightmapOn = ShaderKeywordNames::IndexForName("LIGHTMAP_ON");
    int32_t texture = -1, scaleOffset = -1;
    // The positions found here index the device's value arrays below, so a missing name has to
    // stop the test.
    ASSERT_TRUE(FindBuiltinTextureName("velmo_Lightmap", texture));
    ASSERT_TRUE(FindBuiltinVectorName("velmo_LightmapST", scaleOffset));
    for (const Case& c : cases)
    {
        renderer->SetLightmapIndex(c.index);
        // Clears what the previous case bound. Without this, the lightmap of the first case would
        // still be there when later cases expect texture 0 and a zero vector.
        device.GetBuiltinValues().Reset();
        ShaderKeywordSet keywords;
        // A new capture for each case, so the counts cover this draw alone.
        LogCapture log;
        // The last argument picks the node in `results`, which has just one.
        BindNodeBakedLightmap(device, keywords, results, 0);
        EXPECT_EQ(c.bound, keywords.IsEnabled(lightmapOn)) << c.index;
        EXPECT_EQ(c.bound ? lightmap->GetTextureID() : 0, device.GetBuiltinValues().textures[texture].textureID) << c.index;
        EXPECT_EQ(c.bound ? renderer->GetLightmapST() : Vector4f(0, 0, 0, 0), device.GetBuiltinValues().vectors[scaleOffset]) << c.index;
        // The renderer's name (its game object's; this one has none).
        EXPECT_EQ(c.logged, log.Count(std::string("Renderer '") + renderer->GetObjectName() +
                                      "' uses baked lightmap 5, but the scene has 1: it is drawn without one"))
            << c.index;
    }
    // Must come before TearDown deletes `settings`, so that the slot never points at a deleted
    // object.
    SetGameManagerInSlot(kLightmapSettingsSlot, saved);
}
