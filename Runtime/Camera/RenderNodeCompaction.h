// Render nodes filled by parallel jobs: each job writes the nodes of its visible renderers from the start
// of its own output range and may write fewer than the range holds (renderers that cannot draw, or that
// are left to the main thread). Compaction closes the gaps so the records lie in one run from index 0.
#pragma once
#include "Runtime/Foundation/Threads/JobRanges.h"

struct RenderNode;

// ranges: the jobs' output ranges in index order; produced[j]: how many records job j wrote from
// ranges[j].start (updated to the counts after the moves). Every gap before the last record is filled
// with the last records of the highest-numbered jobs, so later jobs' records may move ahead of earlier
// ones. Returns the number of records, now at [0, count).
int CompactRenderNodeRanges(RenderNode* nodes, const JobRange* ranges, int* produced, int jobCount);
