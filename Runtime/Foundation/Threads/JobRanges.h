// Splitting n items into parallel-for jobs: how many jobs, and which items each one takes.
#pragma once
#include <atomic>
#include <cstdint>

enum { kMaxJobsPerParallelFor = 16 };

struct JobRange
{
    int start;
    int count;
    int total;   // the number of ranges of the split
};

// 1 without workers, else min(16, 2 x workers + 2, ceil(items / minItemsPerJob)); 0 for no items.
int CalculateJobCount(int workerCount, int itemCount, int minItemsPerJob);
// The same with the main queue's worker count.
int CalculateJobCountWithMinIndicesPerJob(int itemCount, int minItemsPerJob);

// Per-job size s = ceil(items / jobCount); c = ceil(items / s) ranges {i x s, s, c}, the last
// one holding the rest. ranges must have room for jobCount entries. Returns c.
int SplitJobRanges(JobRange* ranges, int itemCount, int jobCount);

// Ranges for uneven work: items are appended to blocks of a fixed capacity and recorded as
// {start, count} ranges with their block; workers take ranges from the highest non-empty
// block down, the last remaining range of that block first.
class BlockRangeList
{
public:
    struct Range
    {
        int start;
        int count;
        int block;
    };

    // The caller owns the storage: room for maxRanges ranges and maxBlocks block counters.
    BlockRangeList(int blockCapacity, Range* ranges, int maxRanges, std::atomic<int>* blockRemaining, int maxBlocks);

    // Appends count items as one range; it is split where a block fills up. False (nothing
    // appended) when the storage is full.
    bool AddItems(int count);
    int GetRangeCount() const { return m_RangeCount; }
    int GetBlockCount() const { return m_BlockCount; }
    const Range& GetRange(int index) const { return m_Ranges[index]; }

    // Any thread, after the last AddItems: the next range to work on, or null when none is left.
    const Range* TakeRange();

private:
    int m_BlockCapacity;
    Range* m_Ranges;
    int m_MaxRanges;
    std::atomic<int>* m_BlockRemaining;
    int m_MaxBlocks;
    int m_RangeCount;
    int m_BlockCount;
    int m_ItemCount;
    int m_FirstRangeOfBlock[64];
};
