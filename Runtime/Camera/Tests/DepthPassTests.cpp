/*
 * Exercises how culled draw records become depth and replacement draws. The fixture builds shaders
 * from JSON and adds records whose nodes draw through a counting callback. The build functions
 * filter and sort records into items, and the render functions draw those items and return a count
 * that the tests compare with the callback's. That counter is shared by the tests, so it is set to
 * 0 before each group of renders. Separate tests cover the sort key and the split into jobs.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// Lives across tests and accumulates over several renders, so a test that reads it must clear it
// first.
int s_DepthPassDraws = 0;
void CountDepthDraw(GfxDevice&, const RenderNodeQueue&, int, int)
{
    ++s_DepthPassDraws;
}

class DepthPassTest : public ShaderRuntimeTest
{
protected:
    // The text is parsed as JSON, so the shader source carries the two-character escape for a line
    // break, not a real one. An empty light mode leaves the tags object out altogether.
    static std::string Pass(const std::string& lightMode)
    {
        return "{\"glsl\":\"#version 300 es\\nP\\n\",\"name\":\"\"" + (lightMode.empty() ? std::string() : ",\"tags\":{\"LightMode\":\"" + lightMode + "\"}") +
               "}";
    }
    // The tags argument is a complete JSON object and each pass is one too. They are joined with
    // commas into a single subshader, so pass order in the vector is pass order in the shader.
    Shader* Make(const std::string& name, const std::string& tags, const std::vector<std::string>& passes)
    {
        std::string list;
        for (const std::string& pass : passes)
            list += (list.empty() ? "" : ",") + pass;
        return MakeShader("{\"name\":\"" + name + "\",\"fallback\":\"\",\"subshaders\":[{\"tags\":" + tags + ",\"passes\":[" + list + "]}]}");
    }
    // A material of an opaque shader with a shadow-caster pass, and a replacement by "RenderType" that has its tag.
    Material* MakeOpaqueCasterAndReplacement(const std::string& name, ReplacementInfo& info)
    {
        Shader* caster = Make("Tests/" + name + "Caster", "{\"Queue\":\"Geometry\",\"RenderType\":\"Opaque\"}", {Pass(""), Pass("ShadowCaster")});
        info.shader = MakeShader("{\"name\":\"Tests/" + name + "Replacement\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"RenderType\":\"Opaque\"},"
                                 "\"passes\":[" + Pass("") + "]}]}");
        // Without a tag the replacement's first subshader would be taken for any material, so the
        // tag must be set for RenderType to matter.
        info.tagID = ShaderTagNames::BuiltinTags().renderType;
        return MakeMaterial(caster);
    }
    // One node per record, drawn through the counting callback.
    void AddRecord(CullResults& results, Material* material, float distance)
    {
        // Each call appends one node and one record, so record i uses node i as long as no record
        // has been removed. Tests that change a node by its record's index rely on this.
        RenderNode node;
        node.drawCallback = &CountDepthDraw;
        results.nodes.nodes.push_back(node);
        VisibleDrawRecord record{};
        record.nodeIndex = int32_t(results.nodes.nodes.size() - 1);
        record.material = material;
        // The queue is copied when the record is added, so a custom queue must be set on the
        // material before this call. A null material gets 2000.
        record.queue = material != nullptr ? MaterialRenderQueue(*material) : 2000;
        record.distance = distance;
        // Read before the record is appended, so the sequence equals the record's own index.
        record.sequence = uint32_t(results.records.size());
        results.records.push_back(record);
    }
};
}  // namespace

// Of five records two drop out: record 1 has no ShadowCaster pass and record 2 sits in the
// transparent queue. Record 3 uses the same transparent shader but was lowered to 2500, which
// still counts as opaque.
TEST_F(DepthPassTest, OnlyOpaqueShadowCastersReachTheDepthTextureNearestFirst)
{
    Shader* caster = Make("Tests/Caster", "{\"Queue\":\"Geometry\"}", {Pass(""), Pass("ShadowCaster")});
    Shader* plain = Make("Tests/Plain", "{\"Queue\":\"Geometry\"}", {Pass("")});
    Shader* transparent = Make("Tests/TransparentCaster", "{\"Queue\":\"Transparent\"}", {Pass(""), Pass("ShadowCaster")});
    Material* opaque = MakeMaterial(caster);
    Material* lowered = MakeMaterial(transparent);
    lowered->SetCustomRenderQueue(2500);
    CullResults results;
    AddRecord(results, opaque, 5.0f);
    AddRecord(results, MakeMaterial(plain), 1.0f);
    AddRecord(results, MakeMaterial(transparent), 1.0f);
    AddRecord(results, lowered, 3.0f);
    AddRecord(results, opaque, 2.0f);

    dynamic_array<DepthItem> items(kMemTempAlloc);
    // An empty replacement selects the depth texture path, where the ShadowCaster pass decides
    // which records take part.
    BuildDepthItems(results, ReplacementInfo(), items);
    ASSERT_EQ(items.size(), 3u);
    // Nearer first within one subshader, whatever the material.
    std::vector<int32_t> order;
    for (const DepthItem& item : items)
        order.push_back(item.record);
    // The kept distances are 2, 3 and 5 for records 4, 3 and 0.
    EXPECT_EQ(order, (std::vector<int32_t>{4, 3, 0}));

    s_DepthPassDraws = 0;
    // The macro takes the counter by reference, so it is read after the render has run. The next
    // line pins the number, as two equal zeros would pass here.
    EXPECT_EQ(RenderDepthOfRecords(*device, results, ReplacementInfo(), *gPassShaderState), s_DepthPassDraws);
    EXPECT_EQ(s_DepthPassDraws, 3);
}

TEST_F(DepthPassTest, ReplacementSubShadersFollowTheTagValue)
{
    const int32_t renderType = ShaderTagNames::BuiltinTags().renderType;
    Shader* replacement = MakeShader(
        "{\"name\":\"Tests/Replacement\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"RenderType\":\"Opaque\"},\"passes\":[" + Pass("") +
        "]},{\"tags\":{\"RenderType\":\"Transparent\"},\"passes\":[" + Pass("") + "," + Pass("") + "]}]}");
    Shader* transparent = Make("Tests/Glass", "{\"RenderType\":\"Transparent\"}", {Pass("")});
    Shader* untagged = Make("Tests/Untagged", "{\"Queue\":\"Geometry\"}", {Pass("")});
    Shader* other = Make("Tests/Cutout", "{\"RenderType\":\"Cutout\"}", {Pass("")});
    Material* glass = MakeMaterial(transparent);
    Material* overridden = MakeMaterial(transparent);
    // The override replaces the shader's own tag value for this material only, so glass and
    // overridden share a shader but pick different subshaders.
    overridden->SetTagOverride(renderType, ShaderTagNames::IdForName("Opaque"));

    ReplacementInfo info;
    // With no replacement shader the result is the shader's own active subshader.
    EXPECT_EQ(FindReplacementSubShader(*transparent, info, *glass), transparent->ActiveSubShaderIndex());
    info.shader = replacement;
    // A replacement without a tag takes subshader 0, even for a shader that has no RenderType.
    EXPECT_EQ(FindReplacementSubShader(*untagged, info, *glass), 0);
    info.tagID = renderType;
    EXPECT_EQ(FindReplacementSubShader(*transparent, info, *glass), 1);
    EXPECT_EQ(FindReplacementSubShader(*transparent, info, *overridden), 0);
    // Once a tag is set, a missing value and a value that no subshader carries both give -1,
    // meaning the record is not drawn.
    EXPECT_EQ(FindReplacementSubShader(*untagged, info, *MakeMaterial(untagged)), -1);
    EXPECT_EQ(FindReplacementSubShader(*other, info, *MakeMaterial(other)), -1);

    // Every pass of the chosen subshader draws; records without one draw nothing.
    CullResults results;
    // Glass picks the two-pass subshader, overridden the one-pass subshader and the cutout none,
    // so 2 + 1 + 0 = 3 draws.
    AddRecord(results, glass, 1.0f);
    AddRecord(results, overridden, 1.0f);
    AddRecord(results, MakeMaterial(other), 1.0f);
    s_DepthPassDraws = 0;
    EXPECT_EQ(RenderReplacementOfRecords(*device, results, info, *gPassShaderState), 3);
    EXPECT_EQ(s_DepthPassDraws, 3);
}

// A camera rendering with a replacement shader keeps the records its shader has a subshader for, each taking the
// replacement's queue unless its material has one of its own; the range form draws only its range.
TEST_F(DepthPassTest, AReplacementRenderKeepsTheMatchingRecordsUnderTheReplacementsQueue)
{
    const int32_t renderType = ShaderTagNames::BuiltinTags().renderType;
    Shader* replacement = MakeShader("{\"name\":\"Tests/Overlay\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"RenderType\":\"Opaque\","
                                     "\"Queue\":\"Transparent\"},\"passes\":[" + Pass("") + "," + Pass("") + "]}]}");
    Shader* opaque = Make("Tests/Solid", "{\"RenderType\":\"Opaque\"}", {Pass("")});
    Shader* cutout = Make("Tests/Leaves", "{\"RenderType\":\"Cutout\"}", {Pass("")});
    Material* solid = MakeMaterial(opaque);
    Material* ownQueue = MakeMaterial(opaque);
    ownQueue->SetCustomRenderQueue(1000);
    CullResults results;
    AddRecord(results, solid, 1.0f);
    AddRecord(results, MakeMaterial(cutout), 2.0f);
    AddRecord(results, ownQueue, 3.0f);
    AddRecord(results, nullptr, 4.0f);
    // Read from the replacement shader itself. The check that it exceeds 2500 makes sure it
    // differs from the queue the solid record started with.
    const int32_t transparentQueue = replacement->GetRuntimeShader()->queue;
    ASSERT_GT(transparentQueue, 2500);

    ReplacementInfo info;
    // Without a replacement shader nothing is filtered, not even the record with a null material.
    KeepReplacementRecords(results, info);
    EXPECT_EQ(results.records.size(), 4u);
    info.shader = replacement;
    info.tagID = renderType;
    // Drops the cutout record, which has no matching subshader, and the one with no material. The
    // survivors move up, so ownQueue's record goes from index 2 to index 1.
    KeepReplacementRecords(results, info);
    ASSERT_EQ(results.records.size(), 2u);
    EXPECT_EQ(results.records[0].material, solid);
    EXPECT_EQ(results.records[0].queue, transparentQueue);
    EXPECT_EQ(results.records[1].material, ownQueue);
    EXPECT_EQ(results.records[1].queue, 1000);

    // Both passes of the subshader draw for each record of the range.
    s_DepthPassDraws = 0;
    // Two records remain, so this range reaches only record 1 and its two passes. The next one
    // runs past the end and is cut to both records, giving 4 draws.
    EXPECT_EQ(RenderReplacementOfRecordRange(*device, results, info, *gPassShaderState, 1, 2), 2);
    EXPECT_EQ(RenderReplacementOfRecordRange(*device, results, info, *gPassShaderState, 0, 9), 4);
    EXPECT_EQ(s_DepthPassDraws, 6);
    // The range form draws nothing without a replacement shader; it does not fall back to the
    // materials' own shaders.
    EXPECT_EQ(RenderReplacementOfRecordRange(*device, results, ReplacementInfo(), *gPassShaderState, 0, 2), 0);
}

// The depth-normals items sort by the renderers' sorting key first, then nearer first within one material.
TEST_F(DepthPassTest, ReplacementItemsFollowTheSortingKeyThenTheDistance)
{
    Shader* replacement = MakeShader("{\"name\":\"Tests/Normals\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"RenderType\":\"Opaque\"},"
                                     "\"passes\":[" + Pass("") + "]}]}");
    Shader* opaque = Make("Tests/Stone", "{\"RenderType\":\"Opaque\"}", {Pass("")});
    Shader* glass = Make("Tests/Pane", "{\"RenderType\":\"Transparent\"}", {Pass("")});
    Material* stone = MakeMaterial(opaque);
    CullResults results;
    AddRecord(results, stone, 9.0f);
    AddRecord(results, stone, 2.0f);
    AddRecord(results, MakeMaterial(glass), 1.0f);
    AddRecord(results, stone, 5.0f);
    AddRecord(results, stone, 7.0f);
    // Node indices equal record indices here. Record 3 moves ahead of the default key and record 4
    // behind it, whatever their distances.
    results.nodes.nodes[3].sortingKey = kDefaultSortingKey - 1;
    results.nodes.nodes[4].sortingKey = kDefaultSortingKey + 1;
    ReplacementInfo info;
    info.shader = replacement;
    info.tagID = ShaderTagNames::BuiltinTags().renderType;
    dynamic_array<ReplacementItem> items(kMemTempAlloc);
    BuildReplacementItems(results, info, items);
    std::vector<int32_t> order;
    for (const ReplacementItem& item : items)
        order.push_back(item.record);
    // Record 3 leads by its key, records 1 and 0 follow at distances 2 and 9, and record 4 comes
    // last by its key. Record 2 is transparent and has no subshader in the replacement.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 0, 4}));
    s_DepthPassDraws = 0;
    EXPECT_EQ(RenderReplacementOfRecords(*device, results, info, *gPassShaderState), 4);
    EXPECT_EQ(s_DepthPassDraws, 4);
}

TEST(DepthSortKey, NearerNegativeDistancesSortFirstWithinOneGroup)
{
    EXPECT_LT(DepthSortKey(7, 10, -1.0f, 0), DepthSortKey(7, 10, -8.0f, 0));
    // The last argument outranks distance: the far item with 0 sorts before the near item with 1.
    EXPECT_LT(DepthSortKey(7, 10, -100.0f, 0), DepthSortKey(7, 10, -1.0f, 1));
    // Only the low 16 bits of the first argument are kept, so values that differ above them share
    // this part of the key.
    EXPECT_EQ(DepthSortKey(0x12345, 0, 0.0f, 0) & 0xFFFF, 0x2345u);
    // The shift binds tighter than the mask, so this reads bits 42 to 55. A distance of zero fills
    // them with ones, so it does not give the smallest key.
    EXPECT_EQ(DepthSortKey(0, 0, 0.0f, 0) >> 42 & 0x3FFF, 0x3FFFu);
}

// The depth and replacement items are split among at most one job per 256 items and the device's job count; the last
// job takes what the even split leaves.
TEST(DepthPassJobs, AtMostOneJobPer256ItemsAndTheDevicesCount)
{
    struct Case
    {
        int32_t items, deviceJobs;
        std::vector<std::pair<int32_t, int32_t>> ranges;
    };
    // The job count is the items divided by 256, rounded up, then limited by the device's count.
    // 1025 items give 5 jobs of 205. 1001 items would give 4, but the device allows 2, so they
    // split into 500 and 501. No items give no job, while a device count of 0 still gives one.
    const Case cases[] = {
        {300, 8, {{0, 150}, {150, 150}}},
        {10, 8, {{0, 10}}},
        {1025, 8, {{0, 205}, {205, 205}, {410, 205}, {615, 205}, {820, 205}}},
        {1001, 2, {{0, 500}, {500, 501}}},
        {0, 8, {}},
        {5, 0, {{0, 5}}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<PassJobRange> jobs(kMemTempAlloc);
        SplitPassJobs(c.items, c.deviceJobs, jobs);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const PassJobRange& job : jobs)
            got.emplace_back(job.first, job.count);
        EXPECT_EQ(got, c.ranges) << c.items << " items, " << c.deviceJobs << " jobs";
    }
}

// With graphics jobs the depth and replacement passes hand their sorted items to the device's asynchronous execution,
// split by its job count at most one job per 256 items; every item is drawn once, each job with its own copy of the
// pass state, so the caller's keywords stay as they were.
TEST_F(DepthPassTest, WithGraphicsJobsBothPassesDrawInTheDevicesJobs)
{
    ReplacementInfo info;
    Material* material = MakeOpaqueCasterAndReplacement("Jobs", info);
    CullResults results;
    for (int i = 0; i < 300; ++i)
        AddRecord(results, material, float(i));
    // Snapshot of the caller's keywords, compared after both passes in each case to show that
    // drawing left them unchanged.
    const ShaderKeywordSet keywords = gPassShaderState->m_Keywords;

    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    // The hooks are global, so the previous value is kept and put back at the end, before the job
    // system is shut down.
    const auto saved = hooks.graphicsJobsEnabled;
    InitializeJobSystem(8);
    struct Case
    {
        bool jobs;
        std::vector<int> items;
    };
    // The expected list has one entry per submission, holding its number of jobs. 300 items need
    // two jobs at 256 each, or a single one when graphics jobs are off.
    for (const Case& c : {Case{false, {1}}, Case{true, {2}}})
    {
        // The plus sign turns the lambda into a plain function pointer. A null hook means graphics
        // jobs are off.
        hooks.graphicsJobsEnabled = c.jobs ? +[] { return true; } : nullptr;
        device->asyncItems.clear();
        s_DepthPassDraws = 0;
        EXPECT_EQ(300, RenderDepthOfRecords(*device, results, ReplacementInfo(), *gPassShaderState));
        EXPECT_EQ(300, s_DepthPassDraws);
        EXPECT_EQ(c.items, device->asyncItems) << (c.jobs ? "jobs" : "one job");
        // Cleared between the two passes so that each is checked for exactly one submission of its
        // own.
        device->asyncItems.clear();
        s_DepthPassDraws = 0;
        EXPECT_EQ(300, RenderReplacementOfRecords(*device, results, info, *gPassShaderState));
        EXPECT_EQ(300, s_DepthPassDraws);
        EXPECT_EQ(c.items, device->asyncItems) << (c.jobs ? "jobs" : "one job");
        EXPECT_TRUE(keywords == gPassShaderState->m_Keywords);
    }
    // An empty list hands nothing to the device.
    device->asyncItems.clear();
    EXPECT_EQ(0, RenderDepthOfRecords(*device, CullResults(), ReplacementInfo(), *gPassShaderState));
    EXPECT_TRUE(device->asyncItems.empty());
    hooks.graphicsJobsEnabled = saved;
    CleanupJobSystem();
}

// The list forms draw only the records they are given, in the passes' own order.
TEST_F(DepthPassTest, TheListFormsDrawOnlyTheListedRecords)
{
    ReplacementInfo info;
    Material* material = MakeOpaqueCasterAndReplacement("List", info);
    CullResults results;
    // Distances a power of two apart fall in different bands of the key.
    for (int i = 0; i < 6; ++i)
        AddRecord(results, material, float(1 << (6 - i)));
    dynamic_array<int32_t> list(kMemTempAlloc);
    // The order is shuffled to show that the list only selects records and does not set the draw
    // order.
    for (int32_t r : {4, 1, 9, 2})
        list.push_back(r);
    dynamic_array<ReplacementItem> items(kMemTempAlloc);
    // The optional list narrows the records considered; without it the whole result is used.
    BuildReplacementItems(results, info, items, &list);
    std::vector<int32_t> order;
    for (const ReplacementItem& item : items)
        order.push_back(item.record);
    // Record 9 does not exist; the rest nearer first.
    EXPECT_EQ((std::vector<int32_t>{4, 2, 1}), order);
    s_DepthPassDraws = 0;
    EXPECT_EQ(3, RenderReplacementOfRecords(*device, results, info, *gPassShaderState, &list));
    EXPECT_EQ(3, RenderDepthOfRecords(*device, results, ReplacementInfo(), *gPassShaderState, false, &list));
    // Three draws from each of the two passes, as the counter is not cleared between them.
    EXPECT_EQ(6, s_DepthPassDraws);
}
