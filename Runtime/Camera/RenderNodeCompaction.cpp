/*
 * Fills gaps from the front with records taken from the back until the two cursors meet.
 */
#include "Runtime/Camera/RenderNodeCompaction.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

int CompactRenderNodeRanges(RenderNode* nodes, const JobRange* ranges, int* produced, int jobCount)
{
    int source = jobCount - 1;
    for (int j = 0; j + 1 < jobCount; ++j)
    {
        const int end = ranges[j + 1].start;
        for (int slot = ranges[j].start + produced[j]; slot < end; ++slot)
        {
            while (source > j && produced[source] == 0)
                --source;
            // The jobs above j are drained, so j's own records end the run.
            if (source <= j)
                break;
            // With starts 0 and 4 and counts 2 and 3, record 6 moves to slot 2, then 5 to 3.
            --produced[source];
            nodes[slot] = nodes[ranges[source].start + produced[source]];
            ++produced[j];
        }
        if (source <= j)
            break;
    }
    int count = 0;
    for (int j = 0; j < jobCount; ++j)
        count += produced[j];
    return count;
}
