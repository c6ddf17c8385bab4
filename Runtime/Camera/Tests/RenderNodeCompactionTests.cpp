/*
 * Checks how nodes are divided among jobs and how the gaps the jobs leave are closed afterwards.
 * Each job owns a contiguous range and fills it from the start, possibly only in part; compaction
 * then moves records so that the first count slots are all filled. Records are compared as sets,
 * so their order after compaction is not part of the check.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <vector>
#include "Runtime/Camera/RenderNodeCompaction.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

namespace
{
// Each produced record carries its job and place in the layer field; empty slots carry -1.
std::vector<RenderNode> Filled(const std::vector<JobRange>& ranges, const std::vector<int>& produced, int total)
{
    std::vector<RenderNode> nodes(static_cast<size_t>(total));
    for (RenderNode& node : nodes)
        node.layer = -1;
    // Job 2's record 5 gets 20005; the tags stay unique while a job makes fewer than 10000
    // records.
    for (size_t j = 0; j < ranges.size(); ++j)
        for (int i = 0; i < produced[j]; ++i)
            nodes[size_t(ranges[j].start + i)].layer = int32_t(j * 10000 + size_t(i));
    return nodes;
}
}  // namespace

TEST(RenderNodeCompaction, AThousandNodesOnThreeWorkersAreEightJobsOf125)
{
    // 1000 / 128 is 7.8, rounded up to 8 jobs, so the equal share of 125 ends up below 128.
    const int jobs = CalculateJobCount(3, 1000, 128);
    ASSERT_EQ(jobs, 8);
    JobRange ranges[kMaxJobsPerParallelFor];
    ASSERT_EQ(SplitJobRanges(ranges, 1000, jobs), 8);
    for (int j = 0; j < 8; ++j)
    {
        EXPECT_EQ(ranges[j].start, 125 * j);
        EXPECT_EQ(ranges[j].count, 125);
    }
}

TEST(RenderNodeCompaction, GapsCloseWithTheLastRecordsOfLaterJobs)
{
    struct Case
    {
        std::vector<int> sizes, produced;
        int count;
    };
    // In the first case slots 90 to 124 are empty: the 35 records in slots 215 to 249 fill them,
    // leaving 215.
    const Case cases[] = {
        {{125, 125}, {90, 125}, 215},
        {{125, 125, 125}, {125, 0, 125}, 250},
        {{125, 125, 125}, {0, 3, 0}, 3},
        {{125, 125, 125}, {0, 0, 0}, 0},
        {{100, 100, 50}, {10, 100, 50}, 160},
        {{100}, {40}, 40},
    };
    for (const Case& c : cases)
    {
        std::vector<JobRange> ranges;
        int total = 0;
        for (int size : c.sizes)
        {
            ranges.push_back(JobRange{total, size, int(c.sizes.size())});
            total += size;
        }
        std::vector<RenderNode> nodes = Filled(ranges, c.produced, total);
        std::set<int32_t> before;
        for (const RenderNode& node : nodes)
            if (node.layer >= 0)
                before.insert(node.layer);
        // Compaction takes the counts through a mutable pointer, so it works on a copy of the
        // constant case.
        std::vector<int> produced = c.produced;
        const int count = CompactRenderNodeRanges(nodes.data(), ranges.data(), produced.data(), int(ranges.size()));
        ASSERT_EQ(count, c.count) << c.produced[0];
        // Every record exactly once in [0, count), nothing lost or doubled.
        std::set<int32_t> after;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_GE(nodes[size_t(i)].layer, 0) << "slot " << i;
            after.insert(nodes[size_t(i)].layer);
        }
        // A doubled record would leave fewer distinct tags than count, so comparing the sets
        // catches it as well as a lost one.
        EXPECT_EQ(after, before);
        int sum = 0;
        for (int p : produced)
            sum += p;
        // Only the sum of the per-job counts is checked after compaction, not how it is spread
        // over the jobs.
        EXPECT_EQ(sum, count);
    }
}
