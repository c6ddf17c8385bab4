/*
 * Checks the arithmetic that turns item counts into work: how many workers to start, how many jobs
 * to make, and how the items are divided among them. The first two tests run tables of inputs and
 * expected results. The last one fills a block range list over caller-supplied storage and then
 * drains it. Everything runs on the test's own thread.
 */
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include <gtest/gtest.h>
#include <atomic>
#include <vector>

namespace
{
TEST(JobRanges, WorkerCountFollowsTheProcessorsWithinOneTo128)
{
    struct Case
    {
        int requested;
        int processors;
        int expected;
    };
    // A request of -1 takes one less than the processors, held within 1 to 128: 8 gives 7, 1 gives
    // 1, and 200 gives 199, cut to 128. Other requests are only clamped, so 0 and -9 both give 1.
    const Case cases[] = {{-1, 1, 1}, {-1, 2, 1}, {-1, 8, 7}, {-1, 200, 128}, {0, 8, 1}, {5, 8, 5}, {500, 8, 128}, {-9, 8, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeJobWorkerCount(c.requested, c.processors), c.expected) << c.requested << " on " << c.processors;
}

TEST(JobRanges, JobCountAndSplitTables)
{
    struct Case
    {
        int workers;
        int items;
        int minPerJob;
        int jobs;
        int rangeSize;
        int ranges;
        int lastCount;
    };
    // The range size is items over jobs rounded up, so there can be fewer ranges than jobs. For
    // 1000 items and 16 jobs the size is 63: fifteen ranges cover 945 and the last takes 55.
    const Case cases[] = {
        {4, 100, 1, 10, 10, 10, 10},
        {4, 100, 30, 4, 25, 4, 25},
        {7, 10, 1, 10, 1, 10, 1},
        {16, 17, 1, 16, 2, 9, 1},      // 17 items over 16 jobs: size 2, 9 ranges, the last with 1
        {0, 100, 1, 1, 100, 1, 100},   // no workers: one job
        {100, 1000, 1, 16, 63, 16, 55},  // never more than 16 jobs
        {4, 100, 0, 10, 10, 10, 10},   // a minimum below 1 counts as 1
    };
    for (const Case& c : cases)
    {
        const int jobs = CalculateJobCount(c.workers, c.items, c.minPerJob);
        EXPECT_EQ(jobs, c.jobs) << c.items << "/" << c.workers;
        // Sized by the job count, which is the upper limit for the ranges written.
        std::vector<JobRange> ranges(static_cast<size_t>(jobs));
        ASSERT_EQ(SplitJobRanges(ranges.data(), c.items, jobs), c.ranges);
        int covered = 0;
        for (int i = 0; i < c.ranges; ++i)
        {
            // Comparing each start with the items covered so far rules out gaps and overlaps.
            EXPECT_EQ(ranges[i].start, covered);
            EXPECT_EQ(ranges[i].total, c.ranges);
            EXPECT_EQ(ranges[i].count, i + 1 < c.ranges ? c.rangeSize : c.lastCount);
            covered += ranges[i].count;
        }
        EXPECT_EQ(covered, c.items);
    }
    EXPECT_EQ(CalculateJobCount(4, 0, 1), 0);
    JobRange unused;
    EXPECT_EQ(SplitJobRanges(&unused, 0, 4), 0);
}

TEST(BlockRangeList, SplitsAtBlockBoundariesAndHandsOutTheHighestBlockFirst)
{
    BlockRangeList::Range storage[8];
    std::atomic<int> remaining[4];
    // Blocks of 10 items, with room for 8 ranges and 4 blocks.
    BlockRangeList list(10, storage, 8, remaining, 4);
    ASSERT_TRUE(list.AddItems(4));    // block 0: [0,4)
    ASSERT_TRUE(list.AddItems(8));    // block 0: [4,10), block 1: [10,12)
    ASSERT_TRUE(list.AddItems(3));    // block 1: [12,15)
    ASSERT_EQ(list.GetRangeCount(), 4);
    ASSERT_EQ(list.GetBlockCount(), 2);
    const int expected[][3] = {{0, 4, 0}, {4, 6, 0}, {10, 2, 1}, {12, 3, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list.GetRange(i).start, expected[i][0]);
        EXPECT_EQ(list.GetRange(i).count, expected[i][1]);
        EXPECT_EQ(list.GetRange(i).block, expected[i][2]);
    }
    // Last range of the highest non-empty block first.
    const int order[] = {12, 10, 4, 0};
    for (int start : order)
    {
        const BlockRangeList::Range* range = list.TakeRange();
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->start, start);
    }
    EXPECT_EQ(list.TakeRange(), nullptr);
    // No room: refused without a partial append.
    EXPECT_FALSE(list.AddItems(100));
    // Adding 100 items after item 15 would reach item 115, far beyond four blocks of 10, and the
    // count still has to be 4.
    EXPECT_EQ(list.GetRangeCount(), 4);
}
}
