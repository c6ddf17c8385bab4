/*
 * Checks how a range of cull records is divided between the deferred and forward loops, and that
 * the G-buffer then draws exactly what the split leaves to it, whether in one call, in job ranges
 * or through worker jobs. Tests fill the fixture's cull results, run SplitDeferredObjects over a
 * range and pass the split and a light-layer table to a draw function. The nodes' draw callback
 * draws nothing; it notes its calls in two file-level variables, cleared in SetUp, from which the
 * tests read count and order. A split's flags count from the start of its range, not from the
 * start of the record list.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
int s_DeferredObjectSplitDraws = 0;
std::vector<int> s_DrawnNodes;
// Stands in for a node's real drawing: the node index it keeps shows which records were drawn and
// in what order, which a count alone could not.
void CountDraw(GfxDevice&, const RenderNodeQueue&, int node, int)
{
    ++s_DeferredObjectSplitDraws;
    s_DrawnNodes.push_back(node);
}

// Records of materials with and without a deferred pass at view depths, their nodes' boxes of half-size 1.
class DeferredObjectSplitTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        // Deferred passes are kept only by a device that shades deferred.
        GraphicsCapsInstance().hasDeferredShading = true;
        s_DeferredObjectSplitDraws = 0;
        s_DrawnNodes.clear();
    }
    static std::string Pass(const char* lightMode)
    {
        return std::string("{\"glsl\":\"#version 300 es\\nP\\n\",\"name\":\"\",\"tags\":{\"LightMode\":\"") + lightMode + "\"}}";
    }
    // The passes argument is one or more Pass() strings joined by commas; they all land in a
    // single subshader.
    Material* MaterialWith(const std::string& name, const std::string& passes)
    {
        return MakeMaterial(MakeShader("{\"name\":\"" + name + "\",\"fallback\":\"\",\"subshaders\":[{\"passes\":[" + passes + "]}]}"));
    }
    // Adds one node and one record together, so record i always refers to node i. The tests rely
    // on this when they compare drawn node indices with record indices.
    void Add(Material* material, float depth)
    {
        RenderNode node;
        node.drawCallback = &CountDraw;
        // Centre and half-size: depth 10.5 gives a box from z 9.5 to 11.5.
        node.worldBounds = AABB(Vector3f(0, 0, depth), Vector3f(1, 1, 1));
        results.nodes.nodes.push_back(node);
        VisibleDrawRecord record{};
        // Read before the push below, so it equals the index of the node just added.
        record.nodeIndex = int32_t(results.records.size());
        record.material = material;
        record.queue = 2000;
        record.distance = depth;
        record.sequence = uint32_t(results.records.size());
        results.records.push_back(record);
    }
    // count records of one material with a deferred pass, split over [begin, end); the light-layer table empty.
    void AddDeferredRecords(const char* name, int count, size_t begin, size_t end, DeferredObjectSplit& split)
    {
        Material* deferred = MaterialWith(name, Pass("Deferred"));
        for (int i = 0; i < count; ++i)
            Add(deferred, 1.0f);
        // At depth 1 every box lies inside the shadow distance of 10, so the records differ only
        // by their index.
        SplitDeferredObjects(results, begin, end, 10.0f, 0, false, split);
        AssignLightLayerStencilBits(layers, 0);
    }
    CullResults results;
    // Filled by AddDeferredRecords. Tests that call SplitDeferredObjects themselves declare a
    // local table of the same name, which hides this one.
    LightLayerStencilTable layers;
};

TEST_F(DeferredObjectSplitTest, RecordsWithoutADeferredPassGoForwardAndTheShadowDistanceIsMarked)
{
    // Has both passes, so the cases also show that a forward pass beside the deferred one does not
    // send a record forward.
    Material* deferred = MaterialWith("Split/Deferred", Pass("ForwardBase") + "," + Pass("Deferred"));
    Material* forwardOnly = MaterialWith("Split/Forward", Pass("ForwardBase"));
    struct Case
    {
        Material* material;
        float depth;
        bool forward;
        bool within;
    };
    // Shadow distance 10: a box reaching back over it (depth 10.5, half-size 1) is within; depth 12 is beyond.
    const Case cases[] = {{deferred, 2.0f, false, true}, {forwardOnly, 3.0f, true, true}, {deferred, 10.5f, false, true},
                          {deferred, 12.0f, false, false}, {forwardOnly, 40.0f, true, false}};
    for (const Case& c : cases)
        Add(c.material, c.depth);
    DeferredObjectSplit split;
    SplitDeferredObjects(results, 0, results.records.size(), 10.0f, 0, false, split);
    // One flag entry per record of the range, forward ones included; the loop below indexes by it,
    // hence the ASSERT.
    ASSERT_EQ(results.records.size(), split.flags.size());
    std::vector<int32_t> forward;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].within, (split.flags[i] & kDeferredWithinShadowDistance) != 0) << "record " << i;
        // Records without a deferred form are not flagged: the G-buffer has nothing to skip for them.
        EXPECT_EQ(0, split.flags[i] & kDeferredDrawnForward) << "record " << i;
        // Cases 1 and 4 end up here, so the split's forward list has to be {1, 4}, in record
        // order.
        if (cases[i].forward)
            forward.push_back(int32_t(i));
    }
    EXPECT_EQ(forward, std::vector<int32_t>(split.forward.begin(), split.forward.end()));
    // No node receives shadows (they have no renderer): the receiver box stays empty.
    EXPECT_FALSE(split.receivers);
    EXPECT_TRUE(std::isinf(split.receiverMin.x) && split.receiverMin.x > 0);
    EXPECT_TRUE(std::isinf(split.receiverMax.z) && split.receiverMax.z < 0);

    // The G-buffer draws the deferred records only.
    LightLayerStencilTable layers;
    AssignLightLayerStencilBits(layers, 0);
    // Cases 0, 2 and 3. Lying beyond the shadow distance, as case 3 does, does not keep a record
    // out of the G-buffer.
    EXPECT_EQ(3, DrawGBufferRecords(*device, results, 0, results.records.size(), split, layers, *gPassShaderState));
    EXPECT_EQ(3, s_DeferredObjectSplitDraws);
}

TEST_F(DeferredObjectSplitTest, JobsOverPartsOfTheSplitDrawEveryKeptRecordOnce)
{
    // The loop's records are [5, 305) of 310; the split marks every third one for the forward loop.
    DeferredObjectSplit split;
    AddDeferredRecords("Split/Jobs", 310, 5, 305, split);
    ASSERT_EQ(300u, split.flags.size());
    std::vector<int> kept;
    for (size_t i = 0; i < split.flags.size(); ++i)
    {
        // Flag i belongs to record 5 + i. Of the 300 flags 100 are marked, which leaves 200
        // records to draw, starting with 6 and 7.
        if (i % 3 == 0)
            split.flags[i] |= kDeferredDrawnForward;
        else
            kept.push_back(int(5 + i));
    }
    for (int jobCount : {1, 2, 3, 8})
    {
        s_DrawnNodes.clear();
        dynamic_array<GBufferJobRange> jobs(kMemTempAlloc);
        // Splits the length of the range with at least 128 records per job: two jobs end at 151
        // and 300, while asking for eight yields only three, ending at 128, 256 and 300.
        SplitGBufferJobs(300, jobCount, 128, jobs);
        int draws = 0;
        for (const GBufferJobRange& job : jobs)
            draws += DrawGBufferRecords(*device, results, 5 + job.first, 5 + job.end, split, layers, *gPassShaderState);
        EXPECT_EQ(int(kept.size()), draws) << jobCount << " jobs";
        // Comparing whole lists also catches a record lost or drawn twice where two jobs meet, and
        // any change of order.
        EXPECT_EQ(kept, s_DrawnNodes) << jobCount << " jobs";
    }
}

TEST_F(DeferredObjectSplitTest, WithGraphicsJobsTheGBufferRecordsInTheWorkersCountOfJobsWithTheirOwnPassState)
{
    DeferredObjectSplit split;
    AddDeferredRecords("Split/Workers", 400, 0, 400, split);
    std::vector<int> all;
    for (int i = 0; i < 400; ++i)
        all.push_back(i);
    // Kept to show that the jobs leave the shared pass state's keywords as they were.
    const ShaderKeywordSet keywords = gPassShaderState->m_Keywords;
    // Without graphics jobs one job records; with them, three workers give max(128, 400 / 3 + 1) = 134 per job.
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    // The hooks outlive this test, so the old one is put back at the end; the checks between are
    // EXPECTs, which do not return early and skip that.
    const auto saved = hooks.graphicsJobsEnabled;
    InitializeJobSystem(3);
    for (bool jobs : {false, true})
    {
        // The unary plus turns the lambda into a plain function pointer, without which the two
        // branches of the conditional would have no common type.
        hooks.graphicsJobsEnabled = jobs ? +[] { return true; } : nullptr;
        EXPECT_EQ(jobs ? 3 : 1, device->GetJobThreadCount());
        s_DrawnNodes.clear();
        EXPECT_EQ(400, DrawGBufferRecordsInJobs(*device, results, 0, 400, split, layers));
        // With jobs the ranges are [0, 134), [134, 268) and [268, 400), and the draws must still
        // come out in record order.
        EXPECT_EQ(all, s_DrawnNodes) << (jobs ? "jobs" : "one job");
        EXPECT_TRUE(keywords == gPassShaderState->m_Keywords);
    }
    hooks.graphicsJobsEnabled = saved;
    CleanupJobSystem();
}

TEST_F(DeferredObjectSplitTest, AnEmptyListSplitsIntoNothing)
{
    DeferredObjectSplit split;
    // A leftover entry, to show that the split clears its output even when the range is empty.
    split.forward.push_back(3);
    SplitDeferredObjects(results, 0, 0, 10.0f, 2, true, split);
    EXPECT_TRUE(split.flags.empty());
    EXPECT_TRUE(split.forward.empty());
    EXPECT_FALSE(split.receivers);
    LightLayerStencilTable layers;
    AssignLightLayerStencilBits(layers, 0);
    EXPECT_EQ(0, DrawGBufferRecords(*device, results, 0, 0, split, layers, *gPassShaderState));
}
}  // namespace
