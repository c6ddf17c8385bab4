/*
 * Sizes parallel-for work in two ways: an even split into ranges computed up front, and a block
 * list whose ranges threads claim one by one. The block list is filled by a single thread, then
 * drained through one atomic counter per block, which serves both as the number of ranges left and
 * as the index of the next one.
 */
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

int CalculateJobCount(int workerCount, int itemCount, int minItemsPerJob)
{
    if (itemCount <= 0)
        return 0;
    if (workerCount <= 0)
        return 1;
    const int perJob = minItemsPerJob < 1 ? 1 : minItemsPerJob;
    // Rounds up without adding to itemCount first, which could overflow. With 3 workers, 100 items
    // and at least 8 per job this gives 13, and the worker limit of 8 then cuts it to 8.
    int count = itemCount / perJob + (itemCount % perJob != 0 ? 1 : 0);
    const int workerLimit = 2 * workerCount + 2;
    if (count > workerLimit)
        count = workerLimit;
    if (count > kMaxJobsPerParallelFor)
        count = kMaxJobsPerParallelFor;
    return count;
}

int CalculateJobCountWithMinIndicesPerJob(int itemCount, int minItemsPerJob)
{
    return CalculateJobCount(GetJobWorkerThreadCount(), itemCount, minItemsPerJob);
}

int SplitJobRanges(JobRange* ranges, int itemCount, int jobCount)
{
    if (itemCount <= 0)
        return 0;
    if (jobCount < 1)
        jobCount = 1;
    const int size = itemCount / jobCount + (itemCount % jobCount != 0 ? 1 : 0);
    // Rounding the size up can leave fewer ranges than jobs asked for: 5 items for 4 jobs give
    // size 2 and the 3 ranges 2, 2 and 1. Callers must go by the returned count.
    const int count = itemCount / size + (itemCount % size != 0 ? 1 : 0);
    for (int i = 0; i < count; ++i)
    {
        ranges[i].start = i * size;
        ranges[i].count = size;
        ranges[i].total = count;
    }
    ranges[count - 1].count = itemCount - (count - 1) * size;
    return count;
}

BlockRangeList::BlockRangeList(int blockCapacity, Range* ranges, int maxRanges, std::atomic<int>* blockRemaining, int maxBlocks)
    : m_BlockCapacity(blockCapacity < 1 ? 1 : blockCapacity)
    , m_Ranges(ranges)
    , m_MaxRanges(maxRanges)
    , m_BlockRemaining(blockRemaining)
    , m_MaxBlocks(maxBlocks < 64 ? maxBlocks : 64)
    , m_RangeCount(0)
    , m_BlockCount(0)
    , m_ItemCount(0)
{
}

bool BlockRangeList::AddItems(int count)
{
    if (count <= 0)
        return true;
    // Check the room first so a refused request leaves the list unchanged.
    int ranges = 0;
    int blocks = m_BlockCount;
    int fill = m_ItemCount - (m_BlockCount > 0 ? (m_BlockCount - 1) * m_BlockCapacity : 0);
    // With no block yet, pretending the current one is full makes the loop open the first. For
    // capacity 10 holding 7 items, adding 8 takes 3, opens a second block and takes 5: two ranges.
    if (m_BlockCount == 0)
        fill = m_BlockCapacity;
    for (int left = count; left > 0;)
    {
        if (fill == m_BlockCapacity)
        {
            ++blocks;
            fill = 0;
        }
        const int take = left < m_BlockCapacity - fill ? left : m_BlockCapacity - fill;
        fill += take;
        left -= take;
        ++ranges;
    }
    if (m_RangeCount + ranges > m_MaxRanges || blocks > m_MaxBlocks)
        return false;

    for (int left = count; left > 0;)
    {
        const int blockStart = (m_BlockCount - 1) * m_BlockCapacity;
        if (m_BlockCount == 0 || m_ItemCount == blockStart + m_BlockCapacity)
        {
            // A block's ranges are appended in a row, so its first index plus the counter is
            // enough to find each of them.
            m_FirstRangeOfBlock[m_BlockCount] = m_RangeCount;
            m_BlockRemaining[m_BlockCount].store(0, std::memory_order_relaxed);
            ++m_BlockCount;
            continue;
        }
        const int room = blockStart + m_BlockCapacity - m_ItemCount;
        const int take = left < room ? left : room;
        Range& range = m_Ranges[m_RangeCount++];
        range.start = m_ItemCount;
        range.count = take;
        range.block = m_BlockCount - 1;
        // Counted only after the range is written; the release pairs with the acquire in
        // TakeRange, so a thread that sees the count sees the range.
        m_BlockRemaining[m_BlockCount - 1].fetch_add(1, std::memory_order_release);
        m_ItemCount += take;
        left -= take;
    }
    return true;
}

const BlockRangeList::Range* BlockRangeList::TakeRange()
{
    for (int block = m_BlockCount - 1; block >= 0; --block)
    {
        int remaining = m_BlockRemaining[block].load(std::memory_order_acquire);
        while (remaining > 0)
        {
            // A failed exchange reloads remaining, so the loop retries until it claims a range or
            // the block is empty. Going from 3 to 2 claims the block's third range, at first index
            // + 2.
            if (m_BlockRemaining[block].compare_exchange_weak(remaining, remaining - 1, std::memory_order_acq_rel))
                return &m_Ranges[m_FirstRangeOfBlock[block] + remaining - 1];
        }
    }
    return nullptr;
}
