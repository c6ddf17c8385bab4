/*
 * Checks which draws reach the device when visible nodes are batched, and in what order. The nodes
 * carry two recording callbacks that write text into one shared list, and the tests compare that
 * list with expected strings. The fixture builds materials from shader JSON and fills a cull
 * result with nodes and records. The tests then drive the batcher, the dynamic property sheet, the
 * forward entry builder and the job split over that data. The list outlives each test, so it has
 * to be cleared before a sequence is recorded.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderLoops/DynamicPropertySheet.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// What reached the device: "run a,b" for a batch, "one n" for a single draw.
std::vector<std::string> s_DrawBatcherDraws;

// A run of a single node is written as "one n", the same text DrawOne gives, so expected strings
// do not depend on which callback drew a lone node. Nodes 0 and 1 together give "run 0,1".
void DrawRun(GfxDevice&, const RenderNodeQueue&, const int32_t* nodes, int count, uint32_t, const InstancingLayout*)
{
    // Both prefixes are four characters long; the job test strips them with substr(4).
    std::string text = count == 1 ? "one " : "run ";
    for (int i = 0; i < count; ++i)
        text += (i != 0 ? "," : "") + std::to_string(nodes[i]);
    s_DrawBatcherDraws.push_back(text);
}

void DrawOne(GfxDevice&, const RenderNodeQueue&, int node, int)
{
    s_DrawBatcherDraws.push_back("one " + std::to_string(node));
}

class DrawBatcherTest : public ShaderRuntimeTest
{
protected:
    // Returns one pass as JSON. An empty light mode leaves out the tags object and an empty type
    // leaves out the type key, so neither appears as an empty value.
    static std::string Pass(const std::string& lightMode, const std::string& type = "")
    {
        return "{" + (type.empty() ? std::string() : "\"type\":\"" + type + "\",") + "\"glsl\":\"#version 300 es\\nP\\n\",\"name\":\"\"" +
               (lightMode.empty() ? std::string() : ",\"tags\":{\"LightMode\":\"" + lightMode + "\"}") + "}";
    }
    // The passes keep their order in the single subshader, so a pass index is the position in the
    // vector.
    Material* MaterialWith(const std::string& name, const std::vector<std::string>& passes, const std::string& queue = "Transparent")
    {
        std::string list;
        for (const std::string& pass : passes)
            list += (list.empty() ? "" : ",") + pass;
        return MakeMaterial(MakeShader("{\"name\":\"" + name + "\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"Queue\":\"" + queue +
                                       "\"},\"passes\":[" + list + "]}]}"));
    }
    // Batchable nodes (a run callback) unless single is set.
    void AddNodes(int count, bool single = false)
    {
        for (int i = 0; i < count; ++i)
        {
            RenderNode node;
            node.drawCallback = &DrawOne;
            node.drawRunCallback = single ? nullptr : &DrawRun;
            results.nodes.nodes.push_back(node);
        }
    }
    // Node must be an index into the list filled by AddNodes. The sequence is read before the
    // push, so the first record gets 0 and equals its place in the list.
    void AddRecord(Material* material, int node)
    {
        VisibleDrawRecord record{};
        record.nodeIndex = node;
        record.material = material;
        record.queue = MaterialRenderQueue(*material);
        record.sequence = uint32_t(results.records.size());
        results.records.push_back(record);
    }
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        s_DrawBatcherDraws.clear();
    }
    CullResults results;
};
}  // namespace

TEST_F(DrawBatcherTest, LODFadeBandsOddNegativeScaleAndFailedPasses)
{
    Material* material = MaterialWith("Tests/Batched", {Pass("")});
    AddNodes(4);
    {
        DrawBatcher batcher(*device, results.nodes, true);
        ASSERT_NE(batcher.ApplyPass(*material, 0, *gPassShaderState), -1);
        // 0.5 and 0.53 fall in one sixteenth; 0.57 does not.
        const float fades[] = {0.5f, 0.53f, 0.57f};
        // Fade times sixteen gives 8, 8.48 and 9.12, so the third node lands in the next band and
        // starts a new run. The fade is set before Add because it applies to the node being added.
        for (int i = 0; i < 3; ++i)
        {
            batcher.SetNodeLODFade(fades[i]);
            batcher.Add(i, 0);
        }
        // The draws are read after Flush, since the last run may still be open until then.
        batcher.Flush();
        EXPECT_EQ(s_DrawBatcherDraws, (std::vector<std::string>{"run 0,1", "one 2"}));

        // An odd-negative-scale node between normal ones breaks twice.
        s_DrawBatcherDraws.clear();
        // No fade is set in this loop, so the three nodes do not differ in it and the scale sign
        // alone can break the run.
        const bool odd[] = {false, true, false};
        for (int i = 0; i < 3; ++i)
        {
            batcher.SetOddNegativeScale(odd[i]);
            batcher.Add(i, 0);
        }
        batcher.Flush();
        EXPECT_EQ(s_DrawBatcherDraws, (std::vector<std::string>{"one 0", "one 1", "one 2"}));
        int32_t index;
        ASSERT_TRUE(FindBuiltinVectorName("velmo_WorldTransformParams", index));
        // The last node added has normal scale, so w ends at 1 although the middle node was odd.
        EXPECT_EQ(device->GetBuiltinValues().GetVector(index).w, 1.0f);

        // A pass that cannot be applied only clears the sheet.
        s_DrawBatcherDraws.clear();
        // The material has one pass, so index 5 fails with -1.
        EXPECT_EQ(batcher.ApplyPass(*material, 5, *gPassShaderState), -1);
        // Set after the failed apply, so the count of 0 below shows that Flush dropped the value
        // along with the undrawn node.
        batcher.GetSheet().SetVector(42, Vector4f(1, 2, 3, 4), 0);
        batcher.Add(3, 0);
        batcher.Flush();
        EXPECT_TRUE(s_DrawBatcherDraws.empty());
        EXPECT_EQ(batcher.GetSheet().GetPropertyCount(), 0);
    }
}

TEST_F(DrawBatcherTest, TheDynamicSheetConvertsColoursAndRecordsAdditions)
{
    // A result of 1 makes the sheet convert colours from gamma to linear.
    SetActiveColorSpaceQuery([]() { return int32_t(1); });
    DynamicPropertySheet sheet;
    sheet.SetVector(7, Vector4f(1.0f, 2.0f, 0.5f, 0.5f), kShaderPropStoreColor);
    ASSERT_EQ(sheet.GetDynamicProperties().size(), 1u);
    const uint32_t descriptor = sheet.GetDynamicProperties()[0].descriptor;
    EXPECT_NE(descriptor & (1u << 30), 0u);
    EXPECT_EQ(PropertyDescArraySize(descriptor), 1u);
    EXPECT_EQ(sheet.GetValueSize(), 16u);
    // The stored values (reading through FetchVector would turn them back into gamma space).
    const float* stored = sheet.GetValuePtr(sheet.FindProperty(7, kShaderPropVector));
    EXPECT_EQ(stored[0], 1.0f);
    // The power curve also holds above one: 2 becomes about 4.59, while 1 stays 1 and alpha is
    // left as given.
    EXPECT_FLOAT_EQ(stored[1], std::pow(2.0f, 2.2f));
    EXPECT_EQ(stored[3], 0.5f);
    // A plain value under a colour's name is converted too; a second set adds no record.
    sheet.SetVector(7, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), 0);
    // 0.5 converts to about 0.22, so a value below 0.5 proves the conversion ran even though no
    // colour flag was passed.
    EXPECT_LT(sheet.GetValuePtr(sheet.FindProperty(7, kShaderPropVector))[0], 0.5f);
    EXPECT_EQ(sheet.GetDynamicProperties().size(), 1u);
    SetActiveColorSpaceQuery(nullptr);
}

TEST_F(DrawBatcherTest, ForwardEntriesPassesAndJobs)
{
    // Base and additional-light passes without additional lights: one entry, first and only pass.
    Material* lit = MaterialWith("Tests/Lit", {Pass("ForwardBase"), Pass("ForwardAdd")});
    Material* twoPass = MaterialWith("Tests/TwoPass", {Pass(""), Pass("")});
    Material* grab = MaterialWith("Tests/Grab", {"{\"type\":\"grab\"}", Pass("")});
    AddNodes(3);
    AddRecord(lit, 0);
    AddRecord(twoPass, 1);
    dynamic_array<ForwardDrawEntry> entries(kMemTempAlloc);
    EXPECT_FALSE(BuildForwardDrawEntries(results, 0, results.records.size(), entries));
    // One entry for the lit record plus two for the two-pass record.
    ASSERT_EQ(entries.size(), 3u);
    // Bits 8 to 15 of the flags hold the light mode.
    EXPECT_EQ(entries[0].flags & 0xFF00, uint32_t(kLightModeForwardBase) << 8);
    EXPECT_NE(entries[0].flags & kForwardEntryFirstPass, 0u);
    EXPECT_EQ(entries[0].flags & kForwardEntryMultiPass, 0u);
    // Entry 2 is the second pass of the two-pass material, so it is marked multi-pass but not
    // first.
    EXPECT_EQ(entries[2].flags & (kForwardEntryFirstPass | kForwardEntryMultiPass), kForwardEntryMultiPass);

    AddRecord(grab, 2);
    EXPECT_TRUE(BuildForwardDrawEntries(results, 0, results.records.size(), entries));
    EXPECT_EQ(ForwardJobCount(entries.size(), true, 8), 1);
    // Zero entries still count as one job.
    EXPECT_EQ(ForwardJobCount(0, false, 8), 1);
    // Here the worker count is the limit, as 1000 entries would fill more than four jobs.
    EXPECT_EQ(ForwardJobCount(1000, false, 4), 4);
    // At least 128 entries a job: 300 entries on 8 workers take 3 jobs.
    EXPECT_EQ(ForwardJobCount(300, false, 8), 3);
}

TEST_F(DrawBatcherTest, OneAndFourJobsDrawTheSameSequence)
{
    Material* a = MaterialWith("Tests/A", {Pass("")});
    Material* b = MaterialWith("Tests/B", {Pass("")});
    AddNodes(1200);
    // Material b takes nodes 0 to 6, a takes 7 to 20, b takes 21 to 27, and so on. An even split
    // into four would cut before node 300, inside the b run of 294 to 300.
    for (int i = 0; i < 1200; ++i)
        AddRecord((i / 7) % 3 == 0 ? b : a, i);
    // Split runs at job boundaries still draw every node once, in order.
    std::vector<std::string> sequences[2];
    const int workers[2] = {1, 4};
    for (int k = 0; k < 2; ++k)
    {
        s_DrawBatcherDraws.clear();
        DrawForwardRecordRange(*device, results, 0, results.records.size(), workers[k]);
        std::string nodes;
        // Dropping the prefix and joining with commas hides where runs were cut: "run 1,2" then
        // "one 3" reads the same as "run 1,2,3".
        for (const std::string& draw : s_DrawBatcherDraws)
            nodes += draw.substr(4) + ",";
        sequences[k].push_back(nodes);
    }
    EXPECT_EQ(sequences[0], sequences[1]);
    std::string expected;
    for (int i = 0; i < 1200; ++i)
        expected += std::to_string(i) + ",";
    // Equal sequences could both lack the same node, so one is also checked against the full list.
    EXPECT_EQ(sequences[0][0], expected);
}
